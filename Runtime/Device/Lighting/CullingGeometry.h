#pragma once

#include <cmath>

#include "Core/Math/Matrix4x4.h"
#include "Core/Math/Vector3.h"
#include "Runtime/Device/Meshes/AABB.h"

// Bounds and planes shared by culling, light culling and the render loops.

// A plane a·x + b·y + c·z + d = 0; a point is inside when the value is >= 0.
struct CullingPlane
{
    Vector3f normal;
    float distance = 0.0f;

    CullingPlane() = default;
    CullingPlane(const Vector3f& n, float d) : normal(n), distance(d) {}

    float GetDistanceToPoint(const Vector3f& p) const { return Dot(normal, p) + distance; }
    // Divides by the normal's length; a zero normal stays as it is.
    void Normalize()
    {
        const float length = Magnitude(normal);
        if (length > 0.0f)
        {
            normal /= length;
            distance /= length;
        }
    }
};

// Whole box behind the plane.
inline bool IsAABBOutsidePlane(const AABB& box, const CullingPlane& plane)
{
    const Vector3f absNormal(std::fabs(plane.normal.x), std::fabs(plane.normal.y), std::fabs(plane.normal.z));
    return Dot(plane.normal, box.m_Center) + plane.distance + Dot(absNormal, box.m_Extent) < 0.0f;
}

inline bool IntersectAABBPlanes(const AABB& box, const CullingPlane* planes, int count)
{
    for (int i = 0; i < count; ++i)
        if (IsAABBOutsidePlane(box, planes[i]))
            return false;
    return true;
}

// Squared distance from the centre to the box below radius squared.
inline bool IntersectSphereAABB(const Vector3f& center, float radius, const AABB& box)
{
    float distance = 0.0f;
    for (int i = 0; i < 3; ++i)
    {
        const float lo = box.m_Center[i] - box.m_Extent[i];
        const float hi = box.m_Center[i] + box.m_Extent[i];
        if (center[i] < lo)
            distance += (lo - center[i]) * (lo - center[i]);
        else if (center[i] > hi)
            distance += (center[i] - hi) * (center[i] - hi);
    }
    return distance < radius * radius;
}

// The centre moves as a point, the extents by the absolute rotation-scale part.
inline AABB TransformedAABB(const AABB& box, const Matrix4x4f& m)
{
    AABB result;
    result.m_Center = m.MultiplyPoint3(box.m_Center);
    for (int r = 0; r < 3; ++r)
        result.m_Extent[r] = std::fabs(m.Get(r, 0)) * box.m_Extent.x + std::fabs(m.Get(r, 1)) * box.m_Extent.y +
                            std::fabs(m.Get(r, 2)) * box.m_Extent.z;
    return result;
}

enum FrustumPlaneIndex
{
    kPlaneLeft = 0,
    kPlaneRight = 1,
    kPlaneBottom = 2,
    kPlaneTop = 3,
    kPlaneNear = 4,
    kPlaneFar = 5,
    kPlaneCount = 6,
};

// The six planes of a clip matrix (left, right, bottom, top, near, far),
// each divided by the length of its normal.
inline void ExtractProjectionPlanes(const Matrix4x4f& m, CullingPlane planes[kPlaneCount])
{
    for (int i = 0; i < kPlaneCount; ++i)
    {
        const int row = i / 2;
        const float sign = (i % 2) == 0 ? 1.0f : -1.0f;
        planes[i] = CullingPlane(Vector3f(m.Get(3, 0) + sign * m.Get(row, 0), m.Get(3, 1) + sign * m.Get(row, 1), m.Get(3, 2) + sign * m.Get(row, 2)),
                          m.Get(3, 3) + sign * m.Get(row, 3));
        planes[i].Normalize();
    }
}
