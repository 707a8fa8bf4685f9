#include "kits/ui/UIButtonRotation.h"

#include "kits/ui/UITweener.h"

namespace UI
{
Quaternion UIButtonRotation::Capture() const
{
    return LocalRotation(*tweenTarget);
}

void UIButtonRotation::TweenTo(const Quaternion& value)
{
    TweenRotation::Begin(*UIBehaviour::ObjectOf(tweenTarget), duration, value)->method = UITweener::Method::EaseInOut;
}

void UIButtonRotation::Rest(TweenRotation& tween)
{
    tween.set_value(mRest);
}

} // namespace UI
