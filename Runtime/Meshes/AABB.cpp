/*
 * Geometry helpers for culling, picking and clipping, mostly on boxes kept as a centre and half
 * extents, so that most tests work axis by axis on distances from the centre. The box, sphere, ray
 * and plane tests build on one another: the sphere test uses the squared distance, and the polygon
 * clipper uses the segment test. The rest transform boxes, derive frustum corners and compute
 * vertex normals. Nothing is kept between calls; results go to the return value and the out
 * parameters.
 */
#include "Runtime/Meshes/AABB.h"

#include <algorithm>
#include <cmath>
#include <limits>

// Starts inside out, so the first point taken in becomes both minimum and maximum. Until then the
// box overlaps no finite box.
MinMaxAABB::MinMaxAABB()
{
    const float inf = std::numeric_limits<float>::infinity();
    m_Min = Vector3f(inf, inf, inf);
    m_Max = Vector3f(-inf, -inf, -inf);
}

// Bits 0, 1 and 2 of the index choose the positive side in x, y and z: corner 5 is (+, -, +).
// GetFrustumCorners uses another order.
void GetAABBCorners(const AABB& box, Vector3f out[8])
{
    for (int i = 0; i < 8; ++i)
    {
        const Vector3f sign((i & 1) ? 1.0f : -1.0f, (i & 2) ? 1.0f : -1.0f, (i & 4) ? 1.0f : -1.0f);
        out[i] = box.m_Center + Scale(sign, box.m_Extent);
    }
}

// Each new half extent is the furthest reach of the corners along that axis: the sum of the
// absolute matrix terms times the old extents. A quarter turn about z takes extents (1, 2, 3) to
// (2, 1, 3). The result is written last, so out may be the box itself.
void TransformAABB(const AABB& box, const Matrix4x4f& m, AABB& out)
{
    const Vector3f center = m.MultiplyPoint3(box.m_Center);
    Vector3f extent;
    for (int i = 0; i < 3; ++i)
        extent[i] =
            std::fabs(m.Get(i, 0) * box.m_Extent.x) + std::fabs(m.Get(i, 1) * box.m_Extent.y) + std::fabs(m.Get(i, 2) * box.m_Extent.z);
    out = AABB(center, extent);
}

// Reaches the bounds by moving all eight corners, at more cost than TransformAABB.
void TransformAABBCorners(const AABB& box, const Matrix4x4f& m, AABB& out)
{
    Vector3f corners[8];
    GetAABBCorners(box, corners);
    MinMaxAABB bounds;
    for (const Vector3f& corner : corners)
        bounds.Encapsulate(m.MultiplyPoint3(corner));
    out = bounds.ToAABB();
}

// Points on a face count as contained.
bool AABBContains(const AABB& box, const Vector3f& p)
{
    for (int i = 0; i < 3; ++i)
        if (p[i] < box.m_Center[i] - box.m_Extent[i] || p[i] > box.m_Center[i] + box.m_Extent[i])
            return false;
    return true;
}

// Shared faces are allowed, so a box lies inside itself. The negated test makes a NaN bound fail.
bool IsAABBInsideAABB(const AABB& inner, const AABB& outer)
{
    for (int i = 0; i < 3; ++i)
        if (!(inner.m_Center[i] - inner.m_Extent[i] >= outer.m_Center[i] - outer.m_Extent[i] &&
              inner.m_Center[i] + inner.m_Extent[i] <= outer.m_Center[i] + outer.m_Extent[i]))
            return false;
    return true;
}

// Adds the squared overshoot past the nearer face on each axis, and nothing where the point is
// between the faces. With an offset of 3 and an extent of 1 an axis adds (3 - 1)^2 = 4; a point
// inside gives 0.
float CalculateSqrDistance(const Vector3f& p, const AABB& box)
{
    float sum = 0.0f;
    for (int i = 0; i < 3; ++i)
    {
        const float v = p[i] - box.m_Center[i];
        const float e = box.m_Extent[i];
        if (v < -e)
            sum += (v + e) * (v + e);
        else if (v > e)
            sum += (v - e) * (v - e);
    }
    return sum;
}

// Touching boxes count: centres 2 apart with extents of 1 each give 2 <= 2.
bool IntersectAABBAABB(const AABB& a, const AABB& b)
{
    for (int i = 0; i < 3; ++i)
        if (!(std::fabs(a.m_Center[i] - b.m_Center[i]) <= a.m_Extent[i] + b.m_Extent[i]))
            return false;
    return true;
}

// Touching boxes don't count here, and neither do two flat boxes lying in the same plane, since 0
// < 0 fails.
bool IntersectAABBAABBStrict(const AABB& a, const AABB& b)
{
    for (int i = 0; i < 3; ++i)
        if (!(std::fabs(a.m_Center[i] - b.m_Center[i]) < a.m_Extent[i] + b.m_Extent[i]))
            return false;
    return true;
}

bool MinMaxAABBOverlap(const MinMaxAABB& a, const MinMaxAABB& b)
{
    for (int i = 0; i < 3; ++i)
        if (a.m_Min[i] > b.m_Max[i] || a.m_Max[i] < b.m_Min[i])
            return false;
    return true;
}

// Compares squares to avoid a root. A sphere that only touches the box is outside.
bool IntersectSphereAABB(const AABB& box, const Sphere& sphere)
{
    return CalculateSqrDistance(sphere.center, box) < sphere.radius * sphere.radius;
}

float TriangleArea(const Vector3f& a, const Vector3f& b, const Vector3f& c)
{
    return 0.5f * Magnitude(Cross(b - a, c - a));
}

// Narrows the range of t where the ray is between both faces of every axis. From x = -5 along +x,
// a box at 0 with extent 1 gives t1 = 6 and t2 = 4, so the range is 4 to 6. Distances are in
// lengths of the direction, and tNear is negative when the origin is inside the box.
bool IntersectRayAABBRange(const Ray& ray, const AABB& box, float& tNear, float& tFar)
{
    tNear = -std::numeric_limits<float>::infinity();
    tFar = std::numeric_limits<float>::infinity();
    for (int i = 0; i < 3; ++i)
    {
        const float v = box.m_Center[i] - ray.origin[i];
        // A zero direction component gives infinity on purpose: between the faces the two results
        // have opposite signs and limit nothing, outside them they share a sign and the test below
        // fails.
        const float k = 1.0f / ray.direction[i];
        const float t1 = k * (v + box.m_Extent[i]);
        const float t2 = k * (v - box.m_Extent[i]);
        // 0 x inf (origin on a slab face of a parallel ray) counts as inside.
        const float lo = std::isnan(t1) || std::isnan(t2) ? -std::numeric_limits<float>::infinity() : std::min(t1, t2);
        const float hi = std::isnan(t1) || std::isnan(t2) ? std::numeric_limits<float>::infinity() : std::max(t1, t2);
        tFar = std::min(tFar, hi);
        tNear = std::max(tNear, lo);
        // The ray misses if it leaves one axis before entering another, or if the box is wholly
        // behind the origin.
        if (tFar < tNear || tFar < 0.0f)
            return false;
    }
    return true;
}

bool IntersectRayAABB(const Ray& ray, const AABB& box, float& t)
{
    float tFar;
    return IntersectRayAABBRange(ray, box, t, tFar);
}

// Planes satisfy dot(normal, p) + d = 0. From a height of 5 straight down to the ground plane, dt
// = -1 and t = 5. An origin on the plane gives t = 0 and is no hit; t is left alone only for a
// parallel ray.
bool IntersectRayPlane(const Ray& ray, const Plane& plane, float& t)
{
    const float dt = Dot(ray.direction, plane.normal);
    if (std::fabs(dt) <= 0.000001f)
        return false;
    t = (-Dot(ray.origin, plane.normal) - plane.d) / dt;
    return t > 0.0f;
}

// Both end points count as hits. The point is written only on success.
bool IntersectSegmentPlane(const Vector3f& p0, const Vector3f& p1, const Plane& plane, Vector3f& point)
{
    const Vector3f u = p1 - p0;
    const float dt = Dot(u, plane.normal);
    if (std::fabs(dt) <= 0.000001f)
        return false;
    const float t = (-Dot(p0, plane.normal) - plane.d) / dt;
    if (t < 0.0f || t > 1.0f)
        return false;
    point = p0 + u * t;
    return true;
}

bool IntersectAABBPlaneBounds(const AABB& box, const Plane* planes, int count)
{
    for (int i = 0; i < count; ++i)
    {
        const Plane& p = planes[i];
        const float radius =
            std::fabs(p.normal.x) * box.m_Extent.x + std::fabs(p.normal.y) * box.m_Extent.y + std::fabs(p.normal.z) * box.m_Extent.z;
        if (p.GetDistanceToPoint(box.m_Center) + radius < 0.0f)
            return false;
    }
    return true;
}

bool IntersectAABBFrustumFull(const AABB& box, const Plane planes[6])
{
    return IntersectAABBPlaneBounds(box, planes, 6);
}

// Strides are in bytes, so positions and normals may be interleaved in one vertex block.
void CalculateVertexNormals(const uint8_t* positions, uint32_t positionStride, const uint32_t* triangles, uint32_t vertexCount,
                            uint32_t triangleCount, uint8_t* normals, uint32_t normalStride)
{
    auto normalAt = [&](uint32_t v) -> Vector3f& { return *reinterpret_cast<Vector3f*>(normals + size_t(v) * normalStride); };
    auto positionAt = [&](uint32_t v) { return *reinterpret_cast<const Vector3f*>(positions + size_t(v) * positionStride); };
    for (uint32_t v = 0; v < vertexCount; ++v)
        normalAt(v) = Vector3f();
    for (uint32_t t = 0; t < triangleCount; ++t)
    {
        const uint32_t i0 = triangles[t * 3], i1 = triangles[t * 3 + 1], i2 = triangles[t * 3 + 2];
        // A triangle with an index out of range is skipped whole, before anything is read or
        // written through it.
        if (i0 >= vertexCount || i1 >= vertexCount || i2 >= vertexCount)
            continue;
        const Vector3f p0 = positionAt(i0);
        // Left unnormalised: its length is twice the triangle's area, so larger faces weigh more
        // in the sum.
        const Vector3f face = Cross(positionAt(i1) - p0, positionAt(i2) - p0);
        normalAt(i0) += face;
        normalAt(i1) += face;
        normalAt(i2) += face;
    }
    for (uint32_t v = 0; v < vertexCount; ++v)
    {
        Vector3f& n = normalAt(v);
        const float sum = Dot(n, n);
        // A vertex whose sum is zero, such as one no triangle uses, is left as it is rather than
        // divided by zero.
        if (sum != 0.0f)
            n *= 1.0f / std::sqrt(sum);
    }
}

void GetFrustumCorners(const Matrix4x4f& m, Vector3f out[8])
{
    // Four corners at z = -1 going round, then the four at z = 1 in the same order, so corner i
    // and corner i + 4 share an edge. InterpolateFrustumCorners depends on this pairing.
    static const float kSigns[8][3] = {{-1, -1, -1}, {1, -1, -1}, {1, 1, -1}, {-1, 1, -1}, {-1, -1, 1}, {1, -1, 1}, {1, 1, 1}, {-1, 1, 1}};
    for (int k = 0; k < 8; ++k)
    {
        const float x = kSigns[k][0], y = kSigns[k][1], z = kSigns[k][2];
        const float w = m.Get(3, 0) * x + m.Get(3, 1) * y + m.Get(3, 2) * z + m.Get(3, 3);
        // A w this close to zero has no usable quotient, so the corner gets a default value.
        if (std::fabs(w) <= 0.0000001f)
        {
            out[k] = Vector3f();
            continue;
        }
        out[k] = m.MultiplyPoint3(Vector3f(x, y, z)) / w;
    }
}

void InterpolateFrustumCorners(const Vector3f corners[8], float a, float b, Vector3f out[8])
{
    for (int i = 0; i < 4; ++i)
    {
        // Copied before writing, so out may be the input array. Between 10 and 110, a = 0.1 gives
        // 20.
        const Vector3f p = corners[i], q = corners[i + 4];
        out[i] = q * a + p * (1.0f - a);
        out[i + 4] = q * b + p * (1.0f - b);
    }
}

// Walks the edges and keeps the side where the distance isn't negative. Cutting off two
// neighbouring corners of a square leaves four points, two of them new. outCount starts again at
// 0, but newPointCount carries on from the caller's value, so one array can gather the cuts of
// several polygons. outPoints must not be the input, which is still read at the end.
bool ClipPolygonByPlane(int count, const Vector3f* points, const Plane& plane, int& outCount, Vector3f* outPoints, int& newPointCount,
                        Vector3f* newPoints)
{
    outCount = 0;
    if (count <= 2)
        return false;
    for (int k = 0; k < count; ++k)
    {
        const Vector3f& start = points[k];
        const Vector3f& end = points[(k + 1) % count];
        const bool startInside = !(plane.GetDistanceToPoint(start) < 0.0f);
        const bool endInside = !(plane.GetDistanceToPoint(end) < 0.0f);
        if (startInside && endInside)
        {
            outPoints[outCount++] = end;
            continue;
        }
        if (startInside == endInside)
            continue;
        Vector3f crossing;
        if (IntersectSegmentPlane(start, end, plane, crossing))
        {
            outPoints[outCount++] = crossing;
            newPoints[newPointCount++] = crossing;
        }
        // The end point follows the crossing, which keeps the polygon's winding.
        if (endInside)
            outPoints[outCount++] = end;
    }
    return outCount != 0;
}
