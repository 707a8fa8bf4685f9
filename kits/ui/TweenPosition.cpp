/*
 * Moves a transform between two positions. Each step goes through set_value, which picks one of
 * three routes: shifting an anchored rectangle, or writing the world or the local position.
 */
#include "kits/ui/TweenPosition.h"

#include "Runtime/Objects/BaseClasses/GameObject.h"
#include "kits/ui/TweenTargets.h"
#include "kits/ui/UIRect.h"
#include "kits/ui/WexelMath.h"

namespace UI
{
void TweenPosition::Awake()
{
    mRect = UIBehaviour::Get<UIRect>(gameObject());
}

Vector3 TweenPosition::value() const
{
    return worldSpace ? Position(*transform()) : LocalPosition(*transform());
}

void TweenPosition::set_value(const Vector3& v)
{
    // A rectangle destroyed alone reads as none; it is not looked up again.
    if (TweenLive(mRect) != nullptr && mRect->isAnchored() && !worldSpace)
    {
        const Vector3 now = LocalPosition(*transform());
        // MoveRect takes an offset, not a position: from (10, 0) to a value of (25, 5) it is given
        // 15 and 5. The z of the value is not used on this route.
        WexelMath::MoveRect(*mRect, v.x - now.x, v.y - now.y);
    }
    else if (worldSpace)
        SetPosition(*transform(), v);
    else
        SetLocalPosition(*transform(), v);
}

void TweenPosition::OnUpdate(float factor, bool)
{
    set_value(from * (1.0f - factor) + to * factor);
}

TweenPosition* TweenPosition::Begin(GameObject& go, float duration, const Vector3& pos)
{
    return BeginFromTo<TweenPosition>(go, duration, pos);
}
} // namespace UI
