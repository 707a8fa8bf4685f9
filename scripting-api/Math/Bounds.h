#pragma once

#include <cstdint>

#include "Runtime/Simulation/Scripting/ScriptingTypes.h"
#include "scripting-api/Math/Ray.h"
#include "scripting-api/Math/Vector.h"

namespace VelkoEngine
{
// An axis-aligned box of centre and half-size, laid out as the engine's box.
// Extents are not kept non-negative. The box arithmetic is computed here;
// containment, distance, ray intersection and closest point go to the engine.
struct Bounds
{
    Vector3 m_Center;
    Vector3 m_Extents;

    constexpr Bounds() = default;
    Bounds(const Vector3& center, const Vector3& size) : m_Center(center), m_Extents(size * 0.5f) {}

    Vector3 center() const { return m_Center; }
    void set_center(const Vector3& value) { m_Center = value; }
    Vector3 extents() const { return m_Extents; }
    void set_extents(const Vector3& value) { m_Extents = value; }
    Vector3 size() const { return m_Extents * 2.0f; }
    void set_size(const Vector3& value) { m_Extents = value * 0.5f; }
    Vector3 min() const { return m_Center - m_Extents; }
    void set_min(const Vector3& value) { SetMinMax(value, max()); }
    Vector3 max() const { return m_Center + m_Extents; }
    void set_max(const Vector3& value) { SetMinMax(min(), value); }

    void SetMinMax(const Vector3& min, const Vector3& max)
    {
        m_Extents = (max - min) * 0.5f;
        m_Center = min + m_Extents;
    }
    void Encapsulate(const Vector3& point) { SetMinMax(Vector3::Min(min(), point), Vector3::Max(max(), point)); }
    void Encapsulate(const Bounds& bounds)
    {
        Encapsulate(bounds.m_Center - bounds.m_Extents);
        Encapsulate(bounds.m_Center + bounds.m_Extents);
    }
    // Grows the size by amount: each extent by half of it; the centre stays.
    void Expand(float amount)
    {
        amount *= 0.5f;
        m_Extents = m_Extents + Vector3(amount, amount, amount);
    }
    void Expand(const Vector3& amount) { m_Extents = m_Extents + amount * 0.5f; }
    // Touching boxes intersect.
    bool Intersects(const Bounds& bounds) const
    {
        Vector3 a0 = min(), a1 = max(), b0 = bounds.min(), b1 = bounds.max();
        return a0.x <= b1.x && a1.x >= b0.x && a0.y <= b1.y && a1.y >= b0.y && a0.z <= b1.z && a1.z >= b0.z;
    }

    // Points on the faces are inside.
    bool Contains(const Vector3& point) const;
    // 0 inside.
    float SqrDistance(const Vector3& point) const;
    bool IntersectRay(const Ray& ray) const;
    // The entry distance, negative when the ray starts inside; false when the
    // box is missed or lies behind the origin.
    bool IntersectRay(const Ray& ray, float& distance) const;
    Vector3 ClosestPoint(const Vector3& point) const;
    // The engine's side of IntersectRay.
    static bool Internal_IntersectRay(const Ray& ray, const Bounds& bounds, float& distance);

    // Exact per component; false unless a boxed Bounds.
    bool Equals(ScriptingObjectPtr other) const;
    int32_t GetHashCode() const;
    // "Center: (x, y, z), Extents: (x, y, z)"
    ScriptingStringPtr ToString() const;
    ScriptingStringPtr ToString(ScriptingStringPtr format) const;
};

// Centres and extents each with the vector tolerance.
inline bool operator==(const Bounds& lhs, const Bounds& rhs)
{
    return lhs.m_Center == rhs.m_Center && lhs.m_Extents == rhs.m_Extents;
}
inline bool operator!=(const Bounds& lhs, const Bounds& rhs)
{
    return !(lhs == rhs);
}
} // namespace VelkoEngine
