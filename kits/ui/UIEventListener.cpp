#include "kits/ui/UIEventListener.h"
#include "kits/ui/UIClassAttributes.h"
#include "kits/ui/UIEventArguments.h"

namespace UI
{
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

namespace
{
const ClassAttributes<UIEventListener> s_UIEventListenerClassAttributes{VelkoEngine::ComponentMenu("Wexel/Internal/Event Listener")};
} // namespace
} // namespace UI
