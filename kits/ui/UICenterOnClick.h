#pragma once

#include "kits/ui/UIGrid.h"

namespace UI
{
// Centres the clicked item in its scroll view.
class UICenterOnClick : public UIBehaviour, public UIEventReceiver
{
public:
    void OnClick();
    void OnUIEvent(const std::string& name, const UIEventArgument& arg) override;
};
} // namespace UI
