#include "kits/ui/UIKeyBinding.h"

#include "kits/ui/UIClassAttributes.h"
#include "kits/ui/UIInput.h"
#include "kits/ui/WexelTools.h"

namespace UI
{
namespace
{
const int kKeyBindUp = 273, kKeyBindDown = 274, kKeyBindRight = 275, kKeyBindLeft = 276, kKeyBindTab = 9;
const int kKeyBindRightShift = 303, kKeyBindLeftShift = 304, kKeyBindRightControl = 305, kKeyBindLeftControl = 306;
const int kKeyBindRightAlt = 307, kKeyBindLeftAlt = 308;

bool ShiftHeld()
{
    const UICamera::Input& in = UICamera::input();
    return in.key(kKeyBindLeftShift) || in.key(kKeyBindRightShift);
}
} // namespace

bool UIKeyBinding::IsModifierActive() const
{
    const UICamera::Input& in = UICamera::input();
    switch (modifier)
    {
    case Modifier::None:
        return true;
    case Modifier::Shift:
        return ShiftHeld();
    case Modifier::Control:
        return in.key(kKeyBindLeftControl) || in.key(kKeyBindRightControl);
    case Modifier::Alt:
        return in.key(kKeyBindLeftAlt) || in.key(kKeyBindRightAlt);
    }
    return false;
}

void UIKeyBinding::Start()
{
    UIInput* input = UIBehaviour::Get<UIInput>(gameObject());
    mIsInput = input != nullptr;
    if (input != nullptr)
        mSubscriptions.Add(*input, &UIInput::onSubmit, [this] { OnSubmit(); });
}

void UIKeyBinding::OnSubmit()
{
    if (UICamera::currentKey == keyCode && IsModifierActive())
        mIgnoreUp = true;
}

void UIKeyBinding::Update()
{
    if (keyCode == 0 || !IsModifierActive())
        return;
    const UICamera::Input& in = UICamera::input();
    if (action == Action::PressAndClick)
    {
        if (UICamera::inputHasFocus)
            return;
        UICamera::currentTouch = &UICamera::controller;
        UICamera::currentScheme = UICamera::ControlScheme::Mouse;
        UICamera::currentTouch->current = gameObject();
        if (in.keyDown(keyCode))
            UICamera::Notify(gameObject(), "OnPress", true);
        if (in.keyUp(keyCode))
        {
            UICamera::Notify(gameObject(), "OnPress", false);
            UICamera::Notify(gameObject(), "OnClick");
        }
        UICamera::currentTouch->current = nullptr;
    }
    else if (action == Action::Select && in.keyUp(keyCode))
    {
        if (mIsInput)
        {
            if (!mIgnoreUp && !UICamera::inputHasFocus)
                UICamera::set_selectedObject(gameObject());
            mIgnoreUp = false;
        }
        else
            UICamera::set_selectedObject(gameObject());
    }
}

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

namespace
{
const ClassAttributes<UIKeyBinding> s_UIKeyBindingClassAttributes{VelkoEngine::ComponentMenu("Game/UI/Key Binding")};
const ClassAttributes<UIButtonKeys> s_UIButtonKeysClassAttributes{RequiresEngineComponent("Collider"),
                                                                  VelkoEngine::ComponentMenu("Wexel/Interaction/Button Keys")};
} // namespace
} // namespace UI
