#include "kits/ui/UIButtonOffset.h"

#include "kits/ui/UITweener.h"

namespace UI
{
Vector3 UIButtonOffset::Capture() const
{
    return LocalPosition(*tweenTarget);
}

void UIButtonOffset::TweenTo(const Vector3& value)
{
    TweenPosition::Begin(*UIBehaviour::ObjectOf(tweenTarget), duration, value)->method = UITweener::Method::EaseInOut;
}

void UIButtonOffset::Rest(TweenPosition& tween)
{
    tween.set_value(mRest);
}

} // namespace UI
