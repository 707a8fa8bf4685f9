#pragma once

#include <string>

#include "kits/ui/UICamera.h"

namespace UI
{
// Shows or hides an object on click.
class UIButtonActivate : public UIBehaviour, public UIEventReceiver
{
public:
    GameObject* target = nullptr;
    bool state = true;
    void OnClick();
    void OnUIEvent(const std::string& name, const UIEventArgument&) override
    {
        if (name == "OnClick")
            OnClick();
    }
};
} // namespace UI
