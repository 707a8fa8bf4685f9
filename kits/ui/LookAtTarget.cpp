/*
 * Turns an object part of the way toward its target in each LateUpdate, by a share of speed times
 * the frame time.
 */
#include "kits/ui/LookAtTarget.h"

#include "kits/ui/UIClassAttributes.h"
#include "kits/ui/UIExampleMotion.h"
#include "kits/ui/UISprings.h"

namespace UI
{
void LookAtTarget::LateUpdate()
{
    if (target == nullptr)
        return;
    Transform& t = *transform();
    const Vector3 dir = Position(*target) - Position(t);
    // Target and object nearly coincide below this distance, leaving no usable direction to face.
    if (Vector3::Magnitude(dir) > 0.001f)
        SetWorldRotation(t, Quaternion::Slerp(Rotation(t), Quaternion::LookRotation(dir), ExampleClamp01(speed * UIFrameTime(false))));
}

namespace
{
const ClassAttributes<LookAtTarget> s_LookAtTargetClassAttributes{VelkoEngine::ComponentMenu("Wexel/Examples/Look At Target")};
} // namespace
} // namespace UI
