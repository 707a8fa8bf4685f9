/*
 * Reads and writes the field of view of the camera on the tween's own object. The camera is
 * queried at each call, so no pointer is held between steps.
 */
#include "kits/ui/TweenFOV.h"

#include "Runtime/Objects/BaseClasses/GameObject.h"
#include "Runtime/Rendering/Camera/Camera.h"
#include "kits/ui/TweenTargets.h"

namespace UI
{
Camera* TweenFOV::cachedCamera() const
{
    return TweenCameraOf(*this);
}

float TweenFOV::value() const
{
    const Camera* cam = TweenCameraOf(*this);
    // Without a camera the value reads 0, and set_value does nothing.
    return cam != nullptr ? cam->GetFieldOfView() : 0.0f;
}

void TweenFOV::set_value(float v)
{
    if (Camera* cam = TweenCameraOf(*this))
        cam->SetFieldOfView(v);
}

TweenFOV* TweenFOV::Begin(GameObject& go, float duration, float to)
{
    return BeginFromTo<TweenFOV>(go, duration, to);
}
} // namespace UI
