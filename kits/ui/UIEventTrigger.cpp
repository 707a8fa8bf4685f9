#include "kits/ui/UIEventTrigger.h"
#include "kits/ui/UIClassAttributes.h"
#include "kits/ui/UIEventArguments.h"

namespace UI
{
UIEventTrigger* UIEventTrigger::current = nullptr;

void UIEventTrigger::Run(EventDelegate::List& list)
{
    const CurrentDuringRun<UIEventTrigger> running(current, this);
    EventDelegate::Execute(&list);
}

void UIEventTrigger::OnUIEvent(const std::string& name, const UIEventArgument& arg)
{
    const bool flag = ArgumentOr(arg, false);
    if (name == "OnHover")
        Run(flag ? onHoverOver : onHoverOut);
    else if (name == "OnPress")
        Run(flag ? onPress : onRelease);
    else if (name == "OnSelect")
        Run(flag ? onSelect : onDeselect);
    else if (name == "OnClick")
        Run(onClick);
    else if (name == "OnDoubleClick")
        Run(onDoubleClick);
}

namespace
{
const ClassAttributes<UIEventTrigger> s_UIEventTriggerClassAttributes{VelkoEngine::ComponentMenu("Wexel/Interaction/Event Trigger")};
} // namespace
} // namespace UI
