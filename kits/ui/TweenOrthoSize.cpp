/*
 * Reads and writes the orthographic size of the camera on the tween's own object, queried afresh
 * at each call.
 */
#include "kits/ui/TweenOrthoSize.h"

#include "Runtime/Objects/BaseClasses/GameObject.h"
#include "Runtime/Rendering/Camera/Camera.h"
#include "kits/ui/TweenTargets.h"

namespace UI
{
Camera* TweenOrthoSize::cachedCamera() const
{
    return TweenCameraOf(*this);
}

float TweenOrthoSize::value() const
{
    const Camera* cam = TweenCameraOf(*this);
    // No camera reads as 0, so a start captured from such an object is 0 as well.
    return cam != nullptr ? cam->GetOrthographicSize() : 0.0f;
}

void TweenOrthoSize::set_value(float v)
{
    if (Camera* cam = TweenCameraOf(*this))
        cam->SetOrthographicSize(v);
}

TweenOrthoSize* TweenOrthoSize::Begin(GameObject& go, float duration, float to)
{
    return BeginFromTo<TweenOrthoSize>(go, duration, to);
}
} // namespace UI
