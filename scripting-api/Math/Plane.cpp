/*
 * Intersects a ray with a plane by solving normal . (origin + enter * direction) + distance = 0
 * for enter.
 */
#include "scripting-api/Math/Plane.h"

#include "scripting-api/Math/Mathf.h"

namespace VelkoEngine
{
bool Plane::Raycast(const Ray& ray, float& enter) const
{
    float denominator = Vector3::Dot(ray.direction(), m_Normal);
    if (Mathf::Approximately(denominator, 0.0f))
    {
        enter = 0.0f;
        return false;
    }
    // Normal (0, 1, 0), distance -2, origin height 5 and direction (0, -1, 0) give (-5 + 2) / -1 =
    // 3.
    enter = (-Vector3::Dot(ray.origin(), m_Normal) - m_Distance) / denominator;
    return enter > 0.0f;
}
} // namespace VelkoEngine
