/*
 * Scales a transform between two sizes and runs the table step after each change.
 */
#include "kits/ui/TweenScale.h"

#include "Runtime/Objects/BaseClasses/GameObject.h"

namespace UI
{
void TweenScale::OnUpdate(float factor, bool)
{
    set_value(from * (1.0f - factor) + to * factor);
    // Comes after set_value, so the step runs with the new scale in place.
    TweenTableStep(*this, updateTable, mTable);
}

TweenScale* TweenScale::Begin(GameObject& go, float duration, const Vector3& scale)
{
    return BeginFromTo<TweenScale>(go, duration, scale);
}
} // namespace UI
