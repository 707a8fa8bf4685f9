/*
 * Turns a window about its vertical axis according to where it stands across the camera's view,
 * finding the camera and transform on enable and resetting the rotation on disable.
 */
#include "kits/ui/WindowAutoYaw.h"

#include "Runtime/Rendering/Camera/Camera.h"
#include "kits/ui/UIClassAttributes.h"
#include "kits/ui/WexelTools.h"

namespace UI
{
void WindowAutoYaw::OnEnable()
{
    if (uiCamera == nullptr)
        uiCamera = WexelTools::FindCameraForLayer(layer());
    mTrans = transform();
}

void WindowAutoYaw::OnDisable()
{
    SetLocalRotation(*mTrans, Quaternion::identity());
}

void WindowAutoYaw::Update()
{
    if (uiCamera == nullptr)
        return;
    const Vector3 p = Position(*mTrans);
    const float x = uiCamera->WorldToViewportPoint(Vector3f(p.x, p.y, p.z)).x;
    // Maps viewport x from 0 to 1 onto -1 to 1: 0.75 with a yawAmount of 20 gives 10 degrees, the
    // centre none.
    SetLocalRotation(*mTrans, Quaternion::Euler(0.0f, (x * 2.0f - 1.0f) * yawAmount, 0.0f));
}

namespace
{
const ClassAttributes<WindowAutoYaw> s_WindowAutoYawClassAttributes{VelkoEngine::ComponentMenu("Wexel/Examples/Window Auto-Yaw")};
} // namespace
} // namespace UI
