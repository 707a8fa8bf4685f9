#include "kits/ui/UIEventListener.h"
#include "kits/ui/UIClassAttributes.h"

namespace UI
{
UIEventTrigger* UIEventTrigger::current = nullptr;

namespace
{
template <class T> T ArgumentOr(const UIEventArgument& arg, T fallback)
{
    return std::holds_alternative<T>(arg) ? std::get<T>(arg) : fallback;
}

} // namespace

UIEventListener* UIEventListener::Get(GameObject& go)
{
    UIEventListener* listener = UIBehaviour::Get<UIEventListener>(&go);
    return listener != nullptr ? listener : UIBehaviour::Add<UIEventListener>(go);
}

void UIEventListener::OnUIEvent(const std::string& name, const UIEventArgument& arg)
{
    GameObject* go = gameObject();
    if (name == "OnSubmit" && onSubmit)
        onSubmit(go);
    else if (name == "OnClick" && onClick)
        onClick(go);
    else if (name == "OnDoubleClick" && onDoubleClick)
        onDoubleClick(go);
    else if (name == "OnHover" && onHover)
        onHover(go, ArgumentOr(arg, false));
    else if (name == "OnPress" && onPress)
        onPress(go, ArgumentOr(arg, false));
    else if (name == "OnSelect" && onSelect)
        onSelect(go, ArgumentOr(arg, false));
    else if (name == "OnScroll" && onScroll)
        onScroll(go, ArgumentOr(arg, 0.0f));
    else if (name == "OnDrag" && onDrag)
        onDrag(go, ArgumentOr(arg, Vector2(0, 0)));
    else if (name == "OnDrop" && onDrop)
        onDrop(go, ArgumentOr<GameObject*>(arg, nullptr));
    else if (name == "OnKey" && onKey)
        onKey(go, ArgumentOr(arg, 0));
}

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

void UIForwardEvents::OnUIEvent(const std::string& name, const UIEventArgument& arg)
{
    if (target == nullptr)
        return;
    const bool forward = (name == "OnHover" && onHover) || (name == "OnPress" && onPress) || (name == "OnClick" && onClick) ||
                         (name == "OnDoubleClick" && onDoubleClick) || (name == "OnSelect" && onSelect) || (name == "OnDrag" && onDrag) ||
                         (name == "OnDrop" && onDrop) || (name == "OnSubmit" && onSubmit) || (name == "OnScroll" && onScroll);
    if (forward)
        UICamera::SendMessage(target, name, arg);
}

namespace
{
const ClassAttributes<UIEventListener> s_UIEventListenerClassAttributes{VelkoEngine::ComponentMenu("Wexel/Internal/Event Listener")};
const ClassAttributes<UIEventTrigger> s_UIEventTriggerClassAttributes{VelkoEngine::ComponentMenu("Wexel/Interaction/Event Trigger")};
const ClassAttributes<UIForwardEvents> s_UIForwardEventsClassAttributes{
    VelkoEngine::ComponentMenu("Wexel/Interaction/Forward Events (Legacy)")};
} // namespace
} // namespace UI
