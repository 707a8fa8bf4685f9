#include "kits/ui/UIButtonScale.h"

#include "kits/ui/UITweener.h"

namespace UI
{
Vector3 UIButtonScale::Capture() const
{
    return LocalScale(*tweenTarget);
}

void UIButtonScale::TweenTo(const Vector3& value)
{
    TweenScale::Begin(*UIBehaviour::ObjectOf(tweenTarget), duration, value)->method = UITweener::Method::EaseInOut;
}

void UIButtonScale::Rest(TweenScale& tween)
{
    tween.set_value(mRest);
}

} // namespace UI
