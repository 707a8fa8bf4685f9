#pragma once

#include <cmath>

#include "Runtime/Rendering/Camera/Camera.h"
#include "kits/ui/UITypes.h"

namespace UI
{
// Where the camera's ray through a screen point meets the plane through
// `point` facing `normal`; false when it runs along the plane or the plane
// lies behind the camera.
inline bool ScreenRayHitsPlane(const Camera& cam, const Vector2& screen, const Vector3& point, const Vector3& normal, Vector3& hit)
{
    const CameraRay ray = cam.ScreenPointToRay(Vector2f(screen.x, screen.y));
    const Vector3 origin(ray.origin.x, ray.origin.y, ray.origin.z);
    const Vector3 dir(ray.direction.x, ray.direction.y, ray.direction.z);
    const float denom = Vector3::Dot(dir, normal);
    if (std::fabs(denom) < 1e-8f)
        return false;
    const float distance = Vector3::Dot(point - origin, normal) / denom;
    if (distance < 0.0f)
        return false;
    hit = origin + dir * distance;
    return true;
}
} // namespace UI
