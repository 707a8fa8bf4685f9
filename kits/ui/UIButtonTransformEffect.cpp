#include "kits/ui/UIButtonTransformEffect.h"

#include "kits/ui/UITweener.h"

namespace UI
{
template <class TweenT, class RestT> void UIButtonTransformEffect<TweenT, RestT>::Start()
{
    if (mStarted)
        return;
    mStarted = true;
    if (tweenTarget == nullptr)
        tweenTarget = transform();
    mRest = Capture();
}

template <class TweenT, class RestT> void UIButtonTransformEffect<TweenT, RestT>::OnDisable()
{
    if (!mStarted || tweenTarget == nullptr)
        return;
    if (TweenT* tween = UIBehaviour::Get<TweenT>(UIBehaviour::ObjectOf(tweenTarget)))
    {
        Rest(*tween);
        tween->set_enabled(false);
    }
}

template <class TweenT, class RestT> void UIButtonTransformEffect<TweenT, RestT>::OnHover(bool isOver)
{
    if (!enabled())
        return;
    if (!mStarted)
        Start();
    TweenTo(isOver ? Hovered() : mRest);
}

template <class TweenT, class RestT> void UIButtonTransformEffect<TweenT, RestT>::OnPress(bool isPressed)
{
    if (!enabled())
        return;
    if (!mStarted)
        Start();
    TweenTo(isPressed ? Pressed() : (UICamera::IsHighlighted(gameObject()) ? Hovered() : mRest));
}

template class UIButtonTransformEffect<TweenPosition, Vector3>;
template class UIButtonTransformEffect<TweenRotation, Quaternion>;
template class UIButtonTransformEffect<TweenScale, Vector3>;
} // namespace UI
