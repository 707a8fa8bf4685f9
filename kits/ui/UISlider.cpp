/*
 * Turns pointer presses, drags and arrow keys into the value of a progress bar. OnStart attaches
 * the handlers through Listen, and mSubscriptions holds them. A press or drag on the track puts
 * the value right under the pointer, while the thumb's handlers keep the distance that
 * OnPressForeground stored in mOffset. The four pointer handlers ignore the controller scheme.
 */
#include "kits/ui/UISlider.h"

#include "Runtime/Objects/BaseClasses/GameObject.h"
#include "Runtime/Simulation/Physics/Collider.h"
#include "kits/ui/UIEventListener.h"
#include "kits/ui/UIWidget.h"

namespace UI
{
// Here direction doubles as the done mark: the value Upgraded, also its default, ends the call at
// once.
void UISlider::Upgrade()
{
    if (direction == Direction::Upgraded)
        return;
    mValue = oldRawValue;
    if (foreground != nullptr)
        mFG = UIBehaviour::Get<UIWidget>(foreground);
    if (direction == Direction::Horizontal)
        mFill = mInverted ? FillDirection::RightToLeft : FillDirection::LeftToRight;
    else
        mFill = mInverted ? FillDirection::TopToBottom : FillDirection::BottomToTop;
    // Without this mark a second call would overwrite mValue with oldRawValue again.
    direction = Direction::Upgraded;
}

void UISlider::OnStart()
{
    // The track takes the input only if it has a collider; otherwise the slider's own object does.
    GameObject* track = mBG != nullptr && mBG->gameObject()->QueryComponent<Collider>() != nullptr ? mBG->gameObject() : gameObject();
    Listen(
        *track, [this](GameObject* go, bool pressed) { OnPressBackground(go, pressed); },
        [this](GameObject* go, Vector2 delta) { OnDragBackground(go, delta); });
    // A thumb that is also the foreground widget gets no handlers of its own.
    if (thumb != nullptr && UIBehaviour::ObjectOf(thumb)->QueryComponent<Collider>() != nullptr &&
        (mFG == nullptr || thumb != mFG->transform()))
        ListenForeground(*UIBehaviour::ObjectOf(thumb));
}

void UISlider::ListenForeground(GameObject& go)
{
    Listen(
        go, [this](GameObject* g, bool pressed) { OnPressForeground(g, pressed); },
        [this](GameObject* g, Vector2 delta) { OnDragForeground(g, delta); });
}

void UISlider::Listen(GameObject& go, std::function<void(GameObject*, bool)> press, std::function<void(GameObject*, Vector2)> drag)
{
    UIEventListener* listener = UIEventListener::Get(go);
    mSubscriptions.Add(*listener, &UIEventListener::onPress, std::move(press));
    mSubscriptions.Add(*listener, &UIEventListener::onDrag, std::move(drag));
}

void UISlider::OnPressBackground(GameObject*, bool isPressed)
{
    if (UICamera::currentScheme == UICamera::ControlScheme::Controller)
        return;
    mCam = UICamera::currentCamera;
    set_value(ScreenToValue(UICamera::lastTouchPosition));
    // Runs after set_value, so the listener finds the value of the release point.
    if (!isPressed && onDragFinished)
        onDragFinished();
}

void UISlider::OnDragBackground(GameObject*, Vector2)
{
    if (UICamera::currentScheme == UICamera::ControlScheme::Controller)
        return;
    mCam = UICamera::currentCamera;
    set_value(ScreenToValue(UICamera::lastTouchPosition));
}

void UISlider::OnPressForeground(GameObject*, bool isPressed)
{
    if (UICamera::currentScheme == UICamera::ControlScheme::Controller)
        return;
    // Keeps the thumb from jumping to the pointer: at value 0.6 with the pointer at 0.5 the offset
    // is 0.1, and a drag to 0.7 sets 0.8.
    if (isPressed)
        mOffset = mFG == nullptr ? 0.0f : value() - ScreenToValue(UICamera::lastTouchPosition);
    else if (onDragFinished)
        onDragFinished();
}

void UISlider::OnDragForeground(GameObject*, Vector2)
{
    if (UICamera::currentScheme == UICamera::ControlScheme::Controller)
        return;
    mCam = UICamera::currentCamera;
    set_value(mOffset + ScreenToValue(UICamera::lastTouchPosition));
}

void UISlider::OnKey(int key)
{
    if (!enabled())
        return;
    // Five steps have four gaps, so a key moves by 0.25; without steps it moves by an eighth.
    const float step = numberOfSteps > 1 ? 1.0f / float(numberOfSteps - 1) : 0.125f;
    const int more = isHorizontal() ? 275 : 273;
    const int less = isHorizontal() ? 276 : 274;
    if (key == more)
        set_value(mValue + step);
    else if (key == less)
        set_value(mValue - step);
}

void UISlider::OnUIEvent(const std::string& name, const UIEventArgument& arg)
{
    // The type check comes first because std::get throws when the argument holds another type.
    if (name == "OnKey" && std::holds_alternative<int>(arg))
        OnKey(std::get<int>(arg));
}
} // namespace UI
