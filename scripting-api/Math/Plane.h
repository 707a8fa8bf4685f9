#pragma once

#include "scripting-api/Math/Ray.h"
#include "scripting-api/Math/Vector.h"

namespace VelkoEngine
{
// The points p with normal . p + distance = 0. Normals are normalised by
// Vector3::Normalize, so a short one becomes zero.
struct Plane
{
    Vector3 m_Normal;
    float m_Distance = 0.0f;

    constexpr Plane() = default;
    // The distance uses the normal as passed, before normalisation.
    Plane(const Vector3& inNormal, const Vector3& inPoint)
        : m_Normal(Vector3::Normalize(inNormal)), m_Distance(-Vector3::Dot(inNormal, inPoint))
    {
    }
    Plane(const Vector3& inNormal, float d) : m_Normal(Vector3::Normalize(inNormal)), m_Distance(d) {}
    // Through three points, the normal along (b - a) x (c - a).
    Plane(const Vector3& a, const Vector3& b, const Vector3& c)
        : m_Normal(Vector3::Normalize(Vector3::Cross(b - a, c - a))), m_Distance(-Vector3::Dot(m_Normal, a))
    {
    }

    Vector3 normal() const { return m_Normal; }
    float distance() const { return m_Distance; }

    // A ray parallel to the plane gives enter 0 and false; a plane behind
    // the origin gives a negative enter and false.
    bool Raycast(const Ray& ray, float& enter) const;
};
} // namespace VelkoEngine
