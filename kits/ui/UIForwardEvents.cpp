/*
 * Relays a UI message to target under the same name and with its argument unchanged when the flag
 * for that name is set; with no target, or with a name outside the nine listed, nothing is passed
 * on.
 */
#include "kits/ui/UIForwardEvents.h"
#include "kits/ui/UIClassAttributes.h"

namespace UI
{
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
const ClassAttributes<UIForwardEvents> s_UIForwardEventsClassAttributes{
    VelkoEngine::ComponentMenu("Wexel/Interaction/Forward Events (Legacy)")};
} // namespace
} // namespace UI
