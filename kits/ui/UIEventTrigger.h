#pragma once

#include <string>

#include "kits/ui/EventDelegate.h"
#include "kits/ui/UICamera.h"

namespace UI
{
// Runs the delegate list of each event and state.
class UIEventTrigger : public UIBehaviour, public UIEventReceiver
{
public:
    static UIEventTrigger* current;

    EventDelegate::List onHoverOver, onHoverOut, onPress, onRelease, onSelect, onDeselect, onClick, onDoubleClick;

    void OnUIEvent(const std::string& name, const UIEventArgument& arg) override;

private:
    void Run(EventDelegate::List& list);
};
} // namespace UI
