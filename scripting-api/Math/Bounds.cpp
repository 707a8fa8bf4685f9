#include "scripting-api/Math/Bounds.h"

#include "Runtime/Math/MathScriptBindings.h"
#include "scripting-api/Math/MathBoxing.h"
#include "scripting-api/Math/MathCallSlot.h"
#include "scripting-api/Math/MathText.h"

namespace VelkoEngine
{
namespace
{
using Detail::AsNative;
using Detail::FloatsFromScript;
} // namespace

bool Bounds::Contains(const Vector3& point) const
{
    return ScriptBoundsContains(AsNative<BoundsValue>(*this), FloatsFromScript<Vector3f>(point));
}

float Bounds::SqrDistance(const Vector3& point) const
{
    return ScriptBoundsSqrDistance(AsNative<BoundsValue>(*this), FloatsFromScript<Vector3f>(point));
}

bool Bounds::IntersectRay(const Ray& ray) const
{
    float distance = 0.0f;
    return IntersectRay(ray, distance);
}

bool Bounds::IntersectRay(const Ray& ray, float& distance) const
{
    distance = 0.0f;
    return ScriptBoundsIntersectRay(AsNative<RayValue>(ray), AsNative<BoundsValue>(*this), distance);
}

Vector3 Bounds::ClosestPoint(const Vector3& point) const
{
    return AsNative<Vector3>(ScriptBoundsClosestPoint(AsNative<BoundsValue>(*this), FloatsFromScript<Vector3f>(point)));
}

bool Bounds::Equals(ScriptingObjectPtr other) const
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

int32_t Bounds::GetHashCode() const
{
    return m_Center.GetHashCode() ^ Detail::ShiftLeft(m_Extents.GetHashCode(), 2);
}

ScriptingStringPtr Bounds::ToString() const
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
