/*
 * Turns a transform between two sets of Euler angles, converting to a quaternion at each step.
 */
#include "kits/ui/TweenRotation.h"

#include <algorithm>

#include "Runtime/Objects/BaseClasses/GameObject.h"

namespace UI
{
void TweenRotation::set_value(const Quaternion& q)
{
    SetLocalRotation(*transform(), q);
}

void TweenRotation::SetStartToCurrentValue()
{
    from = value().eulerAngles();
}

void TweenRotation::SetEndToCurrentValue()
{
    to = value().eulerAngles();
}

void TweenRotation::OnUpdate(float factor, bool)
{
    const float f = std::clamp(factor, 0.0f, 1.0f);
    // Each angle runs through the numbers between its ends: 350 to 10 passes 180 at the midpoint,
    // not 0.
    set_value(Quaternion::Euler(Mathf::Lerp(from.x, to.x, f), Mathf::Lerp(from.y, to.y, f), Mathf::Lerp(from.z, to.z, f)));
}

TweenRotation* TweenRotation::Begin(GameObject& go, float duration, const Quaternion& rot)
{
    TweenRotation* comp = UITweener::Begin<TweenRotation>(go, duration);
    comp->from = comp->value().eulerAngles();
    comp->to = rot.eulerAngles();
    // Sampled once both ends are set, so a zero or negative duration applies the requested
    // rotation at once and leaves the tween disabled.
    if (duration <= 0.0f)
    {
        comp->Sample(1.0f, true);
        comp->set_enabled(false);
    }
    return comp;
}
} // namespace UI
