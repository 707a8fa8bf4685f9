/*
 * Tilts an object by the mouse's offset from the screen centre, easing toward each new tilt.
 */
#include "kits/ui/PanWithMouse.h"

#include "kits/ui/UIClassAttributes.h"

namespace UI
{
void PanWithMouse::Start()
{
    mTrans = transform();
    mStart = LocalRotation(*mTrans);
}

void PanWithMouse::Update()
{
    const float delta = RealTime::deltaTime();
    const Vector2 pos = UICamera::input().mousePosition ? UICamera::input().mousePosition() : Vector2(0, 0);
    // Keeps the divisions below away from zero.
    if (range < 0.1f)
        range = 0.1f;
    const Vector2 screen = ScreenSize();
    const float halfWidth = screen.x * 0.5f;
    const float halfHeight = screen.y * 0.5f;
    // On an 800-wide screen with range 1, x = 600 gives 0.5, or 2.5 degrees at degrees.x = 5.
    const float x = std::clamp((pos.x - halfWidth) / halfWidth / range, -1.0f, 1.0f);
    const float y = std::clamp((pos.y - halfHeight) / halfHeight / range, -1.0f, 1.0f);
    mRot = Vector2::Lerp(mRot, Vector2(x, y), delta * 5.0f);
    // Built from the starting rotation each time, so tilts never add up.
    SetLocalRotation(*mTrans, mStart * Quaternion::Euler(-mRot.y * degrees.y, mRot.x * degrees.x, 0.0f));
}

namespace
{
const ClassAttributes<PanWithMouse> s_PanWithMouseClassAttributes{VelkoEngine::ComponentMenu("Wexel/Examples/Pan With Mouse")};
} // namespace
} // namespace UI
