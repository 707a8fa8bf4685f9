#include "kits/ui/UIButtonKeys.h"

#include "kits/ui/UIKeyCodes.h"
#include "kits/ui/WexelTools.h"

namespace UI
{
bool UIButtonKeys::Counts(const UIButtonKeys* link)
{
    return link != nullptr && WexelTools::GetActive(link);
}

void UIButtonKeys::Select(UIButtonKeys* link)
{
    UICamera::set_selectedObject(link->gameObject());
}

void UIButtonKeys::OnEnable()
{
    GameObject* selected = UICamera::selectedObject();
    if (startsSelected && (selected == nullptr || !WexelTools::GetActive(selected)))
    {
        UICamera::currentScheme = UICamera::ControlScheme::Controller;
        UICamera::set_selectedObject(gameObject());
    }
}

void UIButtonKeys::OnKey(int key)
{
    if (!WexelTools::GetActive(this))
        return;
    UIButtonKeys* link = nullptr;
    if (key == kKeyBindLeft)
        link = selectOnLeft;
    else if (key == kKeyBindRight)
        link = selectOnRight;
    else if (key == kKeyBindUp)
        link = selectOnUp;
    else if (key == kKeyBindDown)
        link = selectOnDown;
    else if (key == kKeyBindTab)
    {
        UIButtonKeys* const backwards[] = {selectOnLeft, selectOnUp, selectOnDown, selectOnRight};
        UIButtonKeys* const forwards[] = {selectOnRight, selectOnDown, selectOnUp, selectOnLeft};
        for (UIButtonKeys* candidate : ShiftHeld() ? backwards : forwards)
            if (Counts(candidate))
            {
                Select(candidate);
                return;
            }
        return;
    }
    if (Counts(link))
        Select(link);
}

void UIButtonKeys::OnUIEvent(const std::string& name, const UIEventArgument& arg)
{
    if (name == "OnKey" && std::holds_alternative<int>(arg))
        OnKey(std::get<int>(arg));
    else if (name == "OnClick" && WexelTools::GetActive(this) && Counts(selectOnClick))
        Select(selectOnClick);
}
} // namespace UI
