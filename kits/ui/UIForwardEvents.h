#pragma once

#include <string>

#include "kits/ui/UICamera.h"

namespace UI
{
// Sends chosen messages on to another object, as they came.
class UIForwardEvents : public UIBehaviour, public UIEventReceiver
{
public:
    GameObject* target = nullptr;
    bool onHover = false, onPress = false, onClick = false, onDoubleClick = false, onSelect = false, onDrag = false, onDrop = false,
         onSubmit = false, onScroll = false;

    void OnUIEvent(const std::string& name, const UIEventArgument& arg) override;
};
} // namespace UI
