#pragma once

#include <string>

#include "kits/ui/UICamera.h"

namespace UI
{
// A click loads a level by name.
class LoadLevelOnClick : public UIBehaviour, public UIEventReceiver
{
public:
    std::string levelName;
    void OnUIEvent(const std::string& name, const UIEventArgument& arg) override;
};
} // namespace UI
