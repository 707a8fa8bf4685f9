#include "scripting-api/Math/Bounds.h"

#include "Core/Math/FloatMath.h"
#include "Core/Math/Vector3.h"
#include "scripting-api/Math/MathBoxing.h"
#include "scripting-api/Math/MathCallSlot.h"
#include "scripting-api/Math/MathText.h"
#include "scripting-api/ScriptApi.h"

namespace VelkoEngine
{
namespace
{
using Detail::AsNative;
using Detail::FloatsFromScript;
} // namespace

VELKO_API_VALUE_CALL_AS(Bounds, "INTERNAL_CALL_Internal_Contains", &Bounds::Contains, bool (*)(const Bounds&, const Vector3f&))
VELKO_API(Bounds, bool, Contains, (const Vector3& point) const, "Contains")
{
    const Vector3f p = FloatsFromScript<Vector3f>(point);
    const Vector3f center = AsNative<Vector3f>(m_Center);
    const Vector3f extents = AsNative<Vector3f>(m_Extents);
    for (int i = 0; i < 3; ++i)
    {
        if (p[i] < center[i] - extents[i] || p[i] > center[i] + extents[i])
            return false;
    }
    return true;
}

VELKO_API_VALUE_CALL_AS(Bounds, "INTERNAL_CALL_Internal_SqrDistance", &Bounds::SqrDistance, float (*)(const Bounds&, const Vector3f&))
VELKO_API(Bounds, float, SqrDistance, (const Vector3& point) const, "SqrDistance")
{
    const Vector3f p = FloatsFromScript<Vector3f>(point);
    const Vector3f center = AsNative<Vector3f>(m_Center);
    const Vector3f extents = AsNative<Vector3f>(m_Extents);
    float sum = 0.0f;
    for (int i = 0; i < 3; ++i)
    {
        const float v = p[i] - center[i];
        const float e = extents[i];
        if (v < -e)
            sum += (v + e) * (v + e);
        else if (v > e)
            sum += (v - e) * (v - e);
    }
    return sum;
}

VELKO_API_ROW(Bounds, "IntersectRay", (static_cast<bool (Bounds::*)(const Ray&) const>(&Bounds::IntersectRay)))
bool Bounds::IntersectRay(const Ray& ray) const
{
    float distance = 0.0f;
    return IntersectRay(ray, distance);
}

VELKO_API_ROW(Bounds, "IntersectRay", (static_cast<bool (Bounds::*)(const Ray&, float&) const>(&Bounds::IntersectRay)))
bool Bounds::IntersectRay(const Ray& ray, float& distance) const
{
    distance = 0.0f;
    return Internal_IntersectRay(ray, *this, distance);
}

// Slab test: true with the entry distance (negative when the ray starts
// inside); distance is written only on a hit.
VELKO_API_INTERNAL_NAMED(Bounds, bool, Internal_IntersectRay, (const Ray& ray, const Bounds& bounds, float& distance),
                         "INTERNAL_CALL_Internal_IntersectRay")
{
    const Vector3f origin = AsNative<Vector3f>(ray.m_Origin);
    const Vector3f direction = AsNative<Vector3f>(ray.m_Direction);
    const Vector3f center = AsNative<Vector3f>(bounds.m_Center);
    const Vector3f extents = AsNative<Vector3f>(bounds.m_Extents);
    float tNear = -kInfinity;
    float tFar = kInfinity;
    for (int i = 0; i < 3; ++i)
    {
        const float v = center[i] - origin[i];
        // A zero direction component gives infinite slab distances.
        const float k = 1.0f / direction[i];
        const float t1 = k * (v + extents[i]);
        const float t2 = k * (v - extents[i]);
        const float larger = t1 > t2 ? t1 : t2;
        const float smaller = t1 > t2 ? t2 : t1;
        if (larger < tFar)
            tFar = larger;
        if (smaller > tNear)
            tNear = smaller;
        if (tFar < tNear || tFar < 0.0f)
            return false;
    }
    distance = tNear;
    return true;
}

// The point clamped into the box.
VELKO_API_VALUE_CALL_AS(Bounds, "INTERNAL_CALL_Internal_GetClosestPoint", &Bounds::ClosestPoint,
                        Vector3f (*)(const Bounds&, const Vector3f&))
VELKO_API(Bounds, Vector3, ClosestPoint, (const Vector3& point) const, "ClosestPoint")
{
    const Vector3f p = FloatsFromScript<Vector3f>(point);
    const Vector3f center = AsNative<Vector3f>(m_Center);
    const Vector3f extents = AsNative<Vector3f>(m_Extents);
    float sum = 0.0f;
    Vector3f clamped;
    for (int i = 0; i < 3; ++i)
    {
        float v = p[i] - center[i];
        const float e = extents[i];
        if (v < -e)
        {
            sum += (v + e) * (v + e);
            v = -e;
        }
        else if (v > e)
        {
            sum += (v - e) * (v - e);
            v = e;
        }
        clamped[i] = v;
    }
    return sum == 0.0f ? point : AsNative<Vector3>(center + clamped);
}

VELKO_API(Bounds, bool, Equals, (ScriptingObjectPtr other) const, "Equals")
{
    const Bounds* b = Detail::UnboxAs<Bounds>(other);
    if (b == nullptr)
        return false;
    const Vector3* mine[] = {&m_Center, &m_Extents};
    const Vector3* theirs[] = {&b->m_Center, &b->m_Extents};
    for (int i = 0; i < 2; ++i)
        if (!(Detail::FloatEquals(mine[i]->x, theirs[i]->x) && Detail::FloatEquals(mine[i]->y, theirs[i]->y) &&
              Detail::FloatEquals(mine[i]->z, theirs[i]->z)))
            return false;
    return true;
}

VELKO_API(Bounds, int32_t, GetHashCode, () const, "GetHashCode")
{
    return m_Center.GetHashCode() ^ Detail::ShiftLeft(m_Extents.GetHashCode(), 2);
}

VELKO_API_OVERLOAD(Bounds, ScriptingStringPtr, ToString, () const, "ToString")
{
    const float center[] = {m_Center.x, m_Center.y, m_Center.z};
    const float extents[] = {m_Extents.x, m_Extents.y, m_Extents.z};
    return Detail::ToScriptString("Center: " + Detail::VectorText(center, 3) + ", Extents: " + Detail::VectorText(extents, 3));
}

ScriptingStringPtr Bounds::ToString(ScriptingStringPtr format) const
{
    const float center[] = {m_Center.x, m_Center.y, m_Center.z};
    const float extents[] = {m_Extents.x, m_Extents.y, m_Extents.z};
    return Detail::ToScriptString("Center: " + Detail::VectorText(center, 3, format) +
                                  ", Extents: " + Detail::VectorText(extents, 3, format));
}
} // namespace VelkoEngine
