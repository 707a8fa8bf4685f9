/*
 * Answers point and ray queries on a box of centre and half-size, gives the box equality, a hash
 * and text, and lists these members by name for the script runtime. Each query first copies script
 * values into the engine's Vector3f: a point argument through FloatsFromScript, stored boxes and
 * rays through AsNative as a plain bit copy. It then works through the three axes one at a time.
 * Both IntersectRay overloads end in the static Internal_IntersectRay, which holds the ray
 * arithmetic.
 */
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

bool Bounds::Contains(const Vector3& point) const
{
    const Vector3f p = FloatsFromScript<Vector3f>(point);
    const Vector3f center = AsNative<Vector3f>(m_Center);
    const Vector3f extents = AsNative<Vector3f>(m_Extents);
    for (int i = 0; i < 3; ++i)
    {
        // A negative extent leaves an empty range: centre 0 with extent -1 would need p >= 1 and p
        // <= -1 at once, so no point is inside.
        if (p[i] < center[i] - extents[i] || p[i] > center[i] + extents[i])
            return false;
    }
    return true;
}

float Bounds::SqrDistance(const Vector3& point) const
{
    const Vector3f p = FloatsFromScript<Vector3f>(point);
    const Vector3f center = AsNative<Vector3f>(m_Center);
    const Vector3f extents = AsNative<Vector3f>(m_Extents);
    float sum = 0.0f;
    for (int i = 0; i < 3; ++i)
    {
        // Only the part of the offset beyond a face adds to the sum. With centre 0 and extents 1,
        // the point (3, 0, -2) adds 4, 0 and 1, giving 5.
        const float v = p[i] - center[i];
        const float e = extents[i];
        if (v < -e)
            sum += (v + e) * (v + e);
        else if (v > e)
            sum += (v - e) * (v - e);
    }
    return sum;
}

bool Bounds::IntersectRay(const Ray& ray) const
{
    float distance = 0.0f;
    return IntersectRay(ray, distance);
}

bool Bounds::IntersectRay(const Ray& ray, float& distance) const
{
    // Internal_IntersectRay leaves distance alone on a miss, so this 0 is what the caller reads
    // when the result is false.
    distance = 0.0f;
    return Internal_IntersectRay(ray, *this, distance);
}

// Slab test: true with the entry distance (negative when the ray starts
// inside); distance is written only on a hit.
bool Bounds::Internal_IntersectRay(const Ray& ray, const Bounds& bounds, float& distance)
{
    const Vector3f origin = AsNative<Vector3f>(ray.m_Origin);
    const Vector3f direction = AsNative<Vector3f>(ray.m_Direction);
    const Vector3f center = AsNative<Vector3f>(bounds.m_Center);
    const Vector3f extents = AsNative<Vector3f>(bounds.m_Extents);
    // The ray is within all slabs seen so far between tNear and tFar. Both start unbounded and
    // each axis can only narrow them.
    float tNear = -kInfinity;
    float tFar = kInfinity;
    for (int i = 0; i < 3; ++i)
    {
        const float v = center[i] - origin[i];
        // A zero direction component gives infinite slab distances.
        const float k = 1.0f / direction[i];
        // Crossings of the two planes of this axis, in multiples of the direction's length. From
        // (0, 0, -5) along (0, 0, 1), a box at 0 with extents 1 gives 6 and 4 on z, while x and y
        // give plus and minus infinity and narrow nothing, so the distance is 4.
        const float t1 = k * (v + extents[i]);
        const float t2 = k * (v - extents[i]);
        // A negative direction component or a negative extent swaps the two crossings, so they are
        // sorted before they narrow the range.
        const float larger = t1 > t2 ? t1 : t2;
        const float smaller = t1 > t2 ? t2 : t1;
        if (larger < tFar)
            tFar = larger;
        if (smaller > tNear)
            tNear = smaller;
        // The ray leaves one slab before entering another, or the whole box lies behind the
        // origin.
        if (tFar < tNear || tFar < 0.0f)
            return false;
    }
    distance = tNear;
    return true;
}

// The point clamped into the box.
Vector3 Bounds::ClosestPoint(const Vector3& point) const
{
    const Vector3f p = FloatsFromScript<Vector3f>(point);
    const Vector3f center = AsNative<Vector3f>(m_Center);
    const Vector3f extents = AsNative<Vector3f>(m_Extents);
    // Serves only to tell whether some axis was clamped; the value itself is not returned.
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
        // Still relative to the centre, which the return adds back: centre 10, extent 1 and point
        // 14 turn v from 4 into 1, and the result is 11.
        clamped[i] = v;
    }
    // A point that needed no clamping is returned as passed, since subtracting and re-adding the
    // centre could round it.
    return sum == 0.0f ? point : AsNative<Vector3>(center + clamped);
}

bool Bounds::Equals(ScriptingObjectPtr other) const
{
    const Bounds* b = Detail::UnboxAs<Bounds>(other);
    if (b == nullptr)
        return false;
    // Pairs the fields so that one loop compares both. Unlike operator==, no tolerance applies,
    // and NaN matches NaN.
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
    // The shift makes the two hashes count differently; without it a box whose centre equals its
    // extents would always hash to 0. Hashes 5 and 3 give 5 ^ 12 = 9, and swapped they give 3 ^ 20
    // = 23.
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

// Point queries appear twice, as a member and under an INTERNAL_CALL_ name whose signature uses
// the engine's Vector3f. The casts pick one overload of IntersectRay or ToString, whose bare names
// would be ambiguous.
static const ScriptApiRows<Bounds> s_BoundsRows{
    ScriptApiRow::ValueCallAs<&Bounds::Contains, bool (*)(const Bounds&, const Vector3f&)>("INTERNAL_CALL_Internal_Contains"),
    ScriptApiRow::Method<&Bounds::Contains>("Contains"),
    ScriptApiRow::ValueCallAs<&Bounds::SqrDistance, float (*)(const Bounds&, const Vector3f&)>("INTERNAL_CALL_Internal_SqrDistance"),
    ScriptApiRow::Method<&Bounds::SqrDistance>("SqrDistance"),
    ScriptApiRow::Method<static_cast<bool (Bounds::*)(const Ray&) const>(&Bounds::IntersectRay)>("IntersectRay"),
    ScriptApiRow::Method<static_cast<bool (Bounds::*)(const Ray&, float&) const>(&Bounds::IntersectRay)>("IntersectRay"),
    ScriptApiRow::Internal<&Bounds::Internal_IntersectRay>("INTERNAL_CALL_Internal_IntersectRay"),
    ScriptApiRow::ValueCallAs<&Bounds::ClosestPoint, Vector3f (*)(const Bounds&, const Vector3f&)>(
        "INTERNAL_CALL_Internal_GetClosestPoint"),
    ScriptApiRow::Method<&Bounds::ClosestPoint>("ClosestPoint"),
    ScriptApiRow::Method<&Bounds::Equals>("Equals"),
    ScriptApiRow::Method<&Bounds::GetHashCode>("GetHashCode"),
    ScriptApiRow::Method<static_cast<ScriptingStringPtr (Bounds::*)() const>(&Bounds::ToString)>("ToString"),
};

} // namespace VelkoEngine
