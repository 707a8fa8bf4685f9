/*
 * Turns a key, with an optional modifier, into a press and click on its object or into selecting
 * it, by polling the camera's input in Update. On an object that holds a UIInput, Start subscribes
 * to onSubmit, and OnSubmit marks the coming key release as already spent. Update then consumes
 * that mark, so the key that submitted a field does not select it again.
 */
#include "kits/ui/UIKeyBinding.h"

#include "kits/ui/UIClassAttributes.h"
#include "kits/ui/UIInput.h"
#include "kits/ui/UIKeyCodes.h"

namespace UI
{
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
    // A key code of 0, the default, means no key is bound.
    if (keyCode == 0 || !IsModifierActive())
        return;
    const UICamera::Input& in = UICamera::input();
    if (action == Action::PressAndClick)
    {
        // Keys typed while a field has the focus must not click.
        if (UICamera::inputHasFocus)
            return;
        UICamera::currentTouch = &UICamera::controller;
        UICamera::currentScheme = UICamera::ControlScheme::Mouse;
        // The controller touch names this object only while the notifications below run.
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
            // Cleared on a release whether or not it selected anything, so one submission swallows
            // one release.
            mIgnoreUp = false;
        }
        else
            UICamera::set_selectedObject(gameObject());
    }
}

namespace
{
const ClassAttributes<UIKeyBinding> s_UIKeyBindingClassAttributes{VelkoEngine::ComponentMenu("Game/UI/Key Binding")};
const ClassAttributes<UIButtonKeys> s_UIButtonKeysClassAttributes{RequiresEngineComponent("Collider"),
                                                                  VelkoEngine::ComponentMenu("Wexel/Interaction/Button Keys")};
} // namespace
} // namespace UI
