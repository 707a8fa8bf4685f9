#pragma once

#include <string>

#include "kits/ui/UICamera.h"

namespace UI
{
// A click on a label's link opens it.
class OpenURLOnClick : public UIBehaviour, public UIEventReceiver
{
public:
    void OnUIEvent(const std::string& name, const UIEventArgument& arg) override;
};
} // namespace UI
