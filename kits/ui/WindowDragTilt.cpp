/*
 * Adds each frame's sideways movement to a tilt angle and springs that angle back towards 0,
 * starting from the position stored on enable.
 */
#include "kits/ui/WindowDragTilt.h"

#include "kits/ui/UIClassAttributes.h"
#include "kits/ui/UISprings.h"
#include "kits/ui/WexelMath.h"

namespace UI
{
void WindowDragTilt::OnEnable()
{
    mTrans = transform();
    mLastPos = Position(*mTrans);
}

void WindowDragTilt::Update()
{
    const Vector3 now = Position(*mTrans);
    // Moving 0.5 units at 30 degrees adds 15 before the spring shrinks the sum.
    mAngle += (now.x - mLastPos.x) * degrees;
    mLastPos = now;
    mAngle = WexelMath::SpringLerp(mAngle, 0.0f, 20.0f, UIFrameTime(false));
    SetLocalRotation(*mTrans, Quaternion::Euler(0.0f, 0.0f, -mAngle));
}

namespace
{
const ClassAttributes<WindowDragTilt> s_WindowDragTiltClassAttributes{VelkoEngine::ComponentMenu("Wexel/Examples/Window Drag Tilt")};
} // namespace
} // namespace UI
