/*
 * Geometry tests and conversions on boxes, spheres, rays, planes and frustum corners, plus vertex
 * normals for a mesh. Boxes come in two forms: centre with half-size, which suits distance and
 * plane tests, and minimum with maximum, which suits growing a box point by point. A plane keeps
 * the side where the signed distance is zero or more, and the culling and clipping code relies on
 * that sign. The larger routines at the end build on the small ones: polygons are clipped plane by
 * plane, and the surviving points are then projected into bounds or extended along a direction.
 * The functions keep no state between calls, so results depend on the arguments alone.
 */
#include "Runtime/Device/Meshes/AABB.h"
#include "Runtime/Device/Meshes/BoundsGeometry.h"

#include <algorithm>
#include <cmath>
#include <limits>

MinMaxAABB::MinMaxAABB()
{
    // An empty box is inside out, with minimum above maximum, so taking the smaller and larger
    // value with a first point gives exactly that point. A zero box would wrongly keep the origin
    // in the bounds.
    const float inf = std::numeric_limits<float>::infinity();
    m_Min = Vector3f(inf, inf, inf);
    m_Max = Vector3f(-inf, -inf, -inf);
}

void GetAABBCorners(const AABB& box, Vector3f out[8])
{
    for (int i = 0; i < 8; ++i)
    {
        // Bits 0, 1 and 2 of the index choose the positive side in x, y and z: corner 5 (binary
        // 101) is +x, -y, +z. GetMinMaxAABBCorners numbers its corners differently, so the two
        // arrays are not interchangeable.
        const Vector3f sign((i & 1) ? 1.0f : -1.0f, (i & 2) ? 1.0f : -1.0f, (i & 4) ? 1.0f : -1.0f);
        out[i] = box.m_Center + Scale(sign, box.m_Extent);
    }
}

void TransformAABB(const AABB& box, const Matrix4x4f& m, AABB& out)
{
    const Vector3f center = m.MultiplyPoint3(box.m_Center);
    // Each output half-size sums the absolute contributions of the three input half-sizes, which
    // gives the same bounds as transforming eight corners. A quarter turn about z turns half-sizes
    // (1, 2, 3) into (2, 1, 3). Both results are computed before out is written, so out may be the
    // input box.
    Vector3f extent;
    for (int i = 0; i < 3; ++i)
        extent[i] =
            std::fabs(m.Get(i, 0) * box.m_Extent.x) + std::fabs(m.Get(i, 1) * box.m_Extent.y) + std::fabs(m.Get(i, 2) * box.m_Extent.z);
    out = AABB(center, extent);
}

void TransformAABBCorners(const AABB& box, const Matrix4x4f& m, AABB& out)
{
    MinMaxAABB bounds;
    TransformAABBSlow(MinMaxAABB(box.GetMin(), box.GetMax()), m, bounds);
    out = bounds.ToAABB();
}

bool AABBContains(const AABB& box, const Vector3f& p)
{
    // Points on a face count as inside, since only a strictly smaller or larger coordinate
    // rejects.
    for (int i = 0; i < 3; ++i)
        if (p[i] < box.m_Center[i] - box.m_Extent[i] || p[i] > box.m_Center[i] + box.m_Extent[i])
            return false;
    return true;
}

bool IsAABBInsideAABB(const AABB& inner, const AABB& outer)
{
    // The test is written as a negated success, so a NaN in either box gives false. Equal boxes
    // count as inside each other.
    for (int i = 0; i < 3; ++i)
        if (!(inner.m_Center[i] - inner.m_Extent[i] >= outer.m_Center[i] - outer.m_Extent[i] &&
              inner.m_Center[i] + inner.m_Extent[i] <= outer.m_Center[i] + outer.m_Extent[i]))
            return false;
    return true;
}

float CalculateSqrDistance(const Vector3f& p, const AABB& box)
{
    float sum = 0.0f;
    for (int i = 0; i < 3; ++i)
    {
        // Per axis, only the part of the offset beyond the half-size adds to the sum. For a box of
        // half-size 1 at the origin and the point (3, 0, 2), that is 2² + 0 + 1² = 5. Inside the
        // box the result is 0.
        const float v = p[i] - box.m_Center[i];
        const float e = box.m_Extent[i];
        if (v < -e)
            sum += (v + e) * (v + e);
        else if (v > e)
            sum += (v - e) * (v - e);
    }
    return sum;
}

bool IntersectAABBAABB(const AABB& a, const AABB& b)
{
    // Boxes overlap when their centres are no farther apart on each axis than the two half-sizes
    // together; touching faces count here, and a NaN gives false.
    for (int i = 0; i < 3; ++i)
        if (!(std::fabs(a.m_Center[i] - b.m_Center[i]) <= a.m_Extent[i] + b.m_Extent[i]))
            return false;
    return true;
}

bool IntersectAABBAABBStrict(const AABB& a, const AABB& b)
{
    // Touching faces do not count here. Two flat boxes lying in the same plane also fail, because
    // their summed half-size on that axis is 0 and 0 < 0 is false.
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

bool IntersectSphereAABB(const AABB& box, const Sphere& sphere)
{
    // Squared values avoid a square root. The comparison is strict, so a sphere that just touches
    // the box misses, and one of radius 0 misses even when its centre is inside.
    return CalculateSqrDistance(sphere.center, box) < sphere.radius * sphere.radius;
}

float TriangleArea(const Vector3f& a, const Vector3f& b, const Vector3f& c)
{
    return 0.5f * Magnitude(Cross(b - a, c - a));
}

// Clips the ray against the three pairs of faces and keeps the overlap of the intervals. tNear is
// negative when the origin is inside the box. On a miss the two outputs hold only the values
// reached so far, so read them after a true result.
bool IntersectRayAABBRange(const Ray& ray, const AABB& box, float& tNear, float& tFar)
{
    tNear = -std::numeric_limits<float>::infinity();
    tFar = std::numeric_limits<float>::infinity();
    for (int i = 0; i < 3; ++i)
    {
        const float v = box.m_Center[i] - ray.origin[i];
        // A zero direction component gives an infinite k. With the origin between the two faces,
        // t1 and t2 are opposite infinities and leave the range open; outside them both have the
        // same sign, which empties the range.
        const float k = 1.0f / ray.direction[i];
        const float t1 = k * (v + box.m_Extent[i]);
        const float t2 = k * (v - box.m_Extent[i]);
        // 0 x inf (origin on a slab face of a parallel ray) counts as inside.
        const float lo = std::isnan(t1) || std::isnan(t2) ? -std::numeric_limits<float>::infinity() : std::min(t1, t2);
        const float hi = std::isnan(t1) || std::isnan(t2) ? std::numeric_limits<float>::infinity() : std::max(t1, t2);
        tFar = std::min(tFar, hi);
        tNear = std::max(tNear, lo);
        // A negative tFar means the whole box lies behind the origin.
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

bool IntersectRayPlane(const Ray& ray, const Plane& plane, float& t)
{
    const float dt = Dot(ray.direction, plane.normal);
    // A direction almost parallel to the plane is a miss; dividing by such a small value would
    // give a huge, meaningless distance.
    if (std::fabs(dt) <= 0.000001f)
        return false;
    t = (-Dot(ray.origin, plane.normal) - plane.d) / dt;
    // Hits at or behind the origin are refused, although t has already been written by then.
    return t > 0.0f;
}

bool IntersectSegmentPlane(const Vector3f& p0, const Vector3f& p1, const Plane& plane, Vector3f& point)
{
    const Vector3f u = p1 - p0;
    const float dt = Dot(u, plane.normal);
    if (std::fabs(dt) <= 0.000001f)
        return false;
    const float t = (-Dot(p0, plane.normal) - plane.d) / dt;
    // t is a fraction of the segment, so both end points count as hits. The point is written only
    // on success.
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
        // The box's reach along the normal. With normal (1, 0, 0) and half-size 2 in x, a centre 1
        // behind the plane still reaches 1 in front and stays, while a centre 3 behind is
        // rejected. The test drops a box only when it is wholly behind one plane, so a box outside
        // near a frustum corner can still pass.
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

void CalculateVertexNormals(const uint8_t* positions, uint32_t positionStride, const uint32_t* triangles, uint32_t vertexCount,
                            uint32_t triangleCount, uint8_t* normals, uint32_t normalStride)
{
    // Strides are in bytes, so positions and normals can sit inside larger vertex records.
    auto normalAt = [&](uint32_t v) -> Vector3f& { return *reinterpret_cast<Vector3f*>(normals + size_t(v) * normalStride); };
    auto positionAt = [&](uint32_t v) { return *reinterpret_cast<const Vector3f*>(positions + size_t(v) * positionStride); };
    for (uint32_t v = 0; v < vertexCount; ++v)
        normalAt(v) = Vector3f();
    for (uint32_t t = 0; t < triangleCount; ++t)
    {
        const uint32_t i0 = triangles[t * 3], i1 = triangles[t * 3 + 1], i2 = triangles[t * 3 + 2];
        // A triangle with an index past the vertex count is skipped whole, before any vertex is
        // read or written.
        if (i0 >= vertexCount || i1 >= vertexCount || i2 >= vertexCount)
            continue;
        const Vector3f p0 = positionAt(i0);
        // The cross product is left unnormalised: its length is twice the triangle's area, so
        // larger triangles weigh more in the shared vertex normal.
        const Vector3f face = Cross(positionAt(i1) - p0, positionAt(i2) - p0);
        normalAt(i0) += face;
        normalAt(i1) += face;
        normalAt(i2) += face;
    }
    for (uint32_t v = 0; v < vertexCount; ++v)
    {
        Vector3f& n = normalAt(v);
        const float sum = Dot(n, n);
        // Vertices with no triangle, or whose faces cancel out, keep a zero normal instead of
        // being divided by zero.
        if (sum != 0.0f)
            n *= 1.0f / std::sqrt(sum);
    }
}

void GetFrustumCorners(const Matrix4x4f& m, Vector3f out[8])
{
    // The corners go round the z = -1 face and then round the z = +1 face, so corner i + 4 is the
    // partner of corner i. InterpolateFrustumCorners and the face table in
    // ClipFrustumToBoxAlongDirection depend on this order.
    static const float kSigns[8][3] = {{-1, -1, -1}, {1, -1, -1}, {1, 1, -1}, {-1, 1, -1}, {-1, -1, 1}, {1, -1, 1}, {1, 1, 1}, {-1, 1, 1}};
    for (int k = 0; k < 8; ++k)
    {
        const float x = kSigns[k][0], y = kSigns[k][1], z = kSigns[k][2];
        const float w = m.Get(3, 0) * x + m.Get(3, 1) * y + m.Get(3, 2) * z + m.Get(3, 3);
        // A corner whose w is nearly 0 has no finite position, so the origin stands in for it.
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
        // Cuts a slice out of the frustum: a and b are fractions from the first face to the
        // second. If a pair sits at depths 10 and 50, a = 0.25 and b = 0.5 give 20 and 30. The
        // copies are taken before writing, so out may be the same array as corners.
        const Vector3f p = corners[i], q = corners[i + 4];
        out[i] = q * a + p * (1.0f - a);
        out[i + 4] = q * b + p * (1.0f - b);
    }
}

// Walks the edges and emits the points that lie in front of the plane. Clipping the square (0,0),
// (1,0), (1,1), (0,1) to x <= 0.5 gives (0.5,0), (0.5,1), (0,1), (0,0), with the first two also
// reported as new points. An edge can emit two points, so give outPoints room for twice the count.
// outCount restarts at 0, but newPointCount keeps growing across calls and must be set by the
// caller.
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
        // A point exactly on the plane counts as inside.
        const bool startInside = !(plane.GetDistanceToPoint(start) < 0.0f);
        const bool endInside = !(plane.GetDistanceToPoint(end) < 0.0f);
        if (startInside && endInside)
        {
            // Only the end point is emitted, because the edge before this one has already dealt
            // with the start point.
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
        if (endInside)
            outPoints[outCount++] = end;
    }
    return outCount != 0;
}

void GetMinMaxAABBCorners(const MinMaxAABB& box, Vector3f out[8])
{
    const Vector3f& a = box.m_Min;
    const Vector3f& b = box.m_Max;
    // Same corner order as GetFrustumCorners, with the minimum in the place of -1 and the maximum
    // in the place of +1.
    out[0] = Vector3f(a.x, a.y, a.z);
    out[1] = Vector3f(b.x, a.y, a.z);
    out[2] = Vector3f(b.x, b.y, a.z);
    out[3] = Vector3f(a.x, b.y, a.z);
    out[4] = Vector3f(a.x, a.y, b.z);
    out[5] = Vector3f(b.x, a.y, b.z);
    out[6] = Vector3f(b.x, b.y, b.z);
    out[7] = Vector3f(a.x, b.y, b.z);
}

void TransformAABBByPose(const AABB& box, const Vector3f& position, const Quaternionf& rotation, AABB& out)
{
    Matrix4x4f m;
    m.SetTR(position, rotation);
    TransformAABB(box, m, out);
}

void InverseTransformAABB(const AABB& box, const Vector3f& position, const Quaternionf& rotation, AABB& out)
{
    Matrix4x4f inverse;
    // For a unit rotation the conjugate is the inverse. The position must be subtracted from the
    // centre before rotating, which is why the matrix itself carries no translation.
    inverse.SetTR(Vector3f::zero, Conjugate(rotation));
    TransformAABB(AABB(box.m_Center - position, box.m_Extent), inverse, out);
}

void TransformAABBSlow(const MinMaxAABB& box, const Matrix4x4f& m, MinMaxAABB& out)
{
    Vector3f corners[8];
    GetMinMaxAABBCorners(box, corners);
    // Collected in a local box that starts empty, so whatever out held before does not enter the
    // result.
    MinMaxAABB result;
    for (const Vector3f& corner : corners)
        result.Encapsulate(m.MultiplyPoint3(corner));
    out = result;
}

bool IntersectMinMaxAABB(const MinMaxAABB& a, const MinMaxAABB& b, MinMaxAABB& out)
{
    if (!MinMaxAABBOverlap(a, b))
        return false;
    for (int i = 0; i < 3; ++i)
    {
        // The overlap runs from the larger minimum to the smaller maximum: [0, 4] and [3, 9] give
        // [3, 4]. When the boxes miss, out is left as it was.
        out.m_Min[i] = std::max(a.m_Min[i], b.m_Min[i]);
        out.m_Max[i] = std::min(a.m_Max[i], b.m_Max[i]);
    }
    return true;
}

void CalculateClosestPoint(const Vector3f& point, const AABB& box, Vector3f& outPoint, float& outSqrDistance)
{
    Vector3f clamped;
    float sum = 0.0f;
    for (int i = 0; i < 3; ++i)
    {
        const float v = point[i] - box.m_Center[i];
        const float e = box.m_Extent[i];
        // Held relative to the box centre until the end. For a box of half-size 1 at the origin,
        // the point (3, 0.5, 0) clamps to (1, 0.5, 0) with squared distance 4.
        clamped[i] = v;
        if (v < -e)
        {
            sum += (v + e) * (v + e);
            clamped[i] = -e;
        }
        else if (v > e)
        {
            sum += (v - e) * (v - e);
            clamped[i] = e;
        }
    }
    // An inside point is returned unchanged, free of the rounding from subtracting and adding the
    // centre.
    if (sum == 0.0f)
    {
        outPoint = point;
        outSqrDistance = 0.0f;
        return;
    }
    outPoint = box.m_Center + clamped;
    outSqrDistance = sum;
}

bool IntersectAABBPlanesMasked(const AABB& box, const Plane* planes, uint32_t mask)
{
    // Bit i switches on plane i, so mask 5 tests planes 0 and 2. The loop ends once the bit passes
    // the highest one set; the limit of 32 is needed for a mask with the top bit set, and an empty
    // mask accepts the box.
    for (uint32_t i = 0, bit = 1; i < 32 && bit <= mask; ++i, bit <<= 1)
        if ((mask & bit) && !IntersectAABBPlaneBounds(box, planes + i, 1))
            return false;
    return true;
}

int PreparePlanesForSIMD(const Plane* planes, int count, PlanesBlock4* out)
{
    if (count <= 0)
        return 0;
    // Rounds up to a multiple of four: 6 planes become 8 lanes, with lanes 6 and 7 repeating plane
    // 5. A repeated plane cannot change the outcome. The caller must provide a block for each four
    // lanes and pass the returned count on to IntersectAABBPlanesSIMD.
    const int padded = (count + 3) & ~3;
    for (int i = 0; i < padded; ++i)
    {
        const Plane& p = planes[std::min(i, count - 1)];
        PlanesBlock4& block = out[i / 4];
        block.nx[i % 4] = p.normal.x;
        block.ny[i % 4] = p.normal.y;
        block.nz[i % 4] = p.normal.z;
        block.d[i % 4] = p.d;
    }
    return padded;
}

bool IntersectAABBPlanesSIMD(const AABB& box, const PlanesBlock4* planes, int paddedCount)
{
    const Vector3f& c = box.m_Center;
    const Vector3f& e = box.m_Extent;
    for (int b = 0; b < paddedCount / 4; ++b)
    {
        const PlanesBlock4& p = planes[b];
        // Four lanes side by side: the compiler keeps them in one vector.
        float reach[4];
        for (int k = 0; k < 4; ++k)
            reach[k] = p.nx[k] * c.x + p.ny[k] * c.y + p.nz[k] * c.z + p.d[k] + std::fabs(p.nx[k]) * e.x + std::fabs(p.ny[k]) * e.y +
                       std::fabs(p.nz[k]) * e.z;
        if (reach[0] < 0.0f || reach[1] < 0.0f || reach[2] < 0.0f || reach[3] < 0.0f)
            return false;
    }
    return true;
}

float PointBehindPlanesDistance(const Vector3f& point, const Plane* planes, int count)
{
    float best = -std::numeric_limits<float>::infinity();
    for (int i = 0; i < count; ++i)
    {
        const float distance = planes[i].GetDistanceToPoint(point);
        // Of the planes the point is behind, the nearest one wins: distances -5, -2 and 3 give 2.
        // A point behind none gives 0.
        if (distance < 0.0f && distance > best)
            best = distance;
    }
    return std::isinf(best) ? 0.0f : -best;
}

bool IntersectTransformedAABBSphere(const AABB& localBox, const Matrix4x4f& m, int transformType, const Sphere& sphere)
{
    if (!(transformType & kNonUniformScaleTransform))
    {
        // Without non-uniform scale, the x axis length stands for all three axes. The transposed
        // matrix still carries the scale once where its inverse needs it divided out, hence s
        // twice below. With scale 2, s is 0.5 and a sphere of radius 4 is tested as radius 2 in
        // box space.
        const float s = transformType != 0 ? 1.0f / Magnitude(m.GetAxisX()) : 1.0f;
        const Vector3f offset = sphere.center - m.GetPosition();
        Vector3f local;
        for (int i = 0; i < 3; ++i)
            local[i] = (m.Get(0, i) * offset.x + m.Get(1, i) * offset.y + m.Get(2, i) * offset.z) * s * s;
        const float radius = sphere.radius * s;
        return CalculateSqrDistance(local, localBox) < radius * radius;
    }

    const Vector3f w = sphere.center - m.MultiplyPoint3(localBox.m_Center);
    const float r2 = sphere.radius * sphere.radius;
    // A sphere that contains the box centre surely hits, which settles many cases before the axis
    // work.
    if (Dot(w, w) < r2)
        return true;
    Vector3f axes[3];
    float lengths[3];
    const Vector3f columns[3] = {m.GetAxisX(), m.GetAxisY(), m.GetAxisZ()};
    for (int j = 0; j < 3; ++j)
    {
        lengths[j] = Magnitude(columns[j]);
        // An axis scaled to nothing becomes a zero vector, avoiding a division by zero.
        axes[j] = lengths[j] != 0.0f ? columns[j] / lengths[j] : Vector3f::zero;
    }
    const float skew =
        std::max({std::fabs(Dot(axes[0], axes[1])), std::fabs(Dot(axes[1], axes[2])), std::fabs(Dot(axes[2], axes[0]))});
    // The axes count as perpendicular when the largest cosine between two of them is tiny. The
    // per-axis gaps can then be squared and added like the sides of a right triangle.
    if (skew <= 0.0001f)
    {
        Vector3f s;
        for (int j = 0; j < 3; ++j)
            s[j] = std::max(0.0f, std::fabs(Dot(w, axes[j])) - std::fabs(localBox.m_Extent[j] * lengths[j]));
        return Dot(s, s) < r2;
    }

    // Sheared: separate along the face normals, the rows of the inverse axes.
    Matrix4x4f axesMatrix;
    axesMatrix.SetAxes(axes[0], axes[1], axes[2]);
    Matrix4x4f inverse;
    InvertMatrix3x4(axesMatrix, inverse);
    float largest = 0.0f;
    for (int j = 0; j < 3; ++j)
    {
        Vector3f row(inverse.Get(j, 0), inverse.Get(j, 1), inverse.Get(j, 2));
        const float length = Magnitude(row);
        row = length <= 0.00001f ? Vector3f::zero : row / length;
        // Half the box's thickness along this face normal. The gaps are not perpendicular to each
        // other, so the largest is taken instead of a sum; it is a lower bound of the true
        // distance.
        const float h = localBox.m_Extent[j] * Dot(columns[j], row);
        largest = std::max(largest, std::max(0.0f, std::fabs(Dot(w, row)) - std::fabs(h)));
    }
    return largest < sphere.radius;
}

namespace
{
double Det3(double a, double b, double c, double d, double e, double f, double g, double h, double i)
{
    return a * (e * i - f * h) - b * (d * i - f * g) + c * (d * h - e * g);
}

// Determinant of four rows (r[k][0..3]) by expansion along the first row.
double Det4(const double r[4][4])
{
    double sum = 0.0;
    for (int col = 0; col < 4; ++col)
    {
        double minor[9];
        int n = 0;
        // The minor leaves out row 0 and the current column, filling the nine entries row by row
        // for Det3.
        for (int row = 1; row < 4; ++row)
            for (int c = 0; c < 4; ++c)
                if (c != col)
                    minor[n++] = r[row][c];
        const double sign = (col & 1) ? -1.0 : 1.0;
        sum += sign * r[0][col] * Det3(minor[0], minor[1], minor[2], minor[3], minor[4], minor[5], minor[6], minor[7], minor[8]);
    }
    return sum;
}

bool SphereOnDiagonal(const Vector3f& p, const Vector3f& q, const Vector3f& other0, const Vector3f& other1, Vector3f& center,
                      float& radius)
{
    // Tries the sphere that has p and q as a diameter, accepting it if the other two points are
    // inside or on it. The centre is written even on failure, but the radius only on success.
    center = (p + q) * 0.5f;
    const float r2 = SqrMagnitude(p - center);
    if (SqrMagnitude(other0 - center) > r2 || SqrMagnitude(other1 - center) > r2)
        return false;
    radius = std::sqrt(r2);
    return true;
}
} // namespace

void BoundingSphereOfFrustumSlice(const Vector3f corners[8], Vector3f& outCenter, float& outRadius)
{
    const Vector3f& a = corners[0];
    const Vector3f& b = corners[3];
    const Vector3f& c = corners[5];
    const Vector3f& d = corners[7];
    // Four corners decide the sphere. A sphere on one pair as diameter is the smallest possible
    // when it also holds the other pair, so both pairs are tried before the sphere through all
    // four points.
    if (SphereOnDiagonal(c, d, a, b, outCenter, outRadius) || SphereOnDiagonal(a, b, c, d, outCenter, outRadius))
        return;

    const Vector3f p[4] = {a, b, c, d};
    double rows[4][4];
    auto fill = [&](int kind) {
        for (int k = 0; k < 4; ++k)
        {
            const double x = p[k].x, y = p[k].y, z = p[k].z, s = x * x + y * y + z * z;
            // Form 0 is the plain coordinate determinant. Forms 1 to 3 replace x, y or z by the
            // squared length s, and form 4 gives the constant term of the sphere equation.
            const double forms[5][4] = {{x, y, z, 1}, {s, y, z, 1}, {x, s, z, 1}, {x, y, s, 1}, {s, x, y, z}};
            for (int i = 0; i < 4; ++i)
                rows[k][i] = forms[kind][i];
        }
        return Det4(rows);
    };
    const double det = fill(0);
    const double dx = fill(1), dy = fill(2), dz = fill(3), cst = fill(4);
    // The centre is the ratio of determinants halved, which needs a nonzero det, that is, four
    // points not in one plane. Doubles hold the squared lengths and their products with less
    // rounding.
    outCenter = Vector3f(float(dx * 0.5 / det), float(dy * 0.5 / det), float(dz * 0.5 / det));
    outRadius = float(std::sqrt(double(SqrMagnitude(outCenter)) - cst / det));
}

void GetSpotLightPyramid(const Matrix4x4f& m, float distance, float ratio, Vector3f out[5])
{
    // ratio is distance over half the base width: distance 10 with ratio 2 gives a base from -5 to
    // 5. The apex comes first, then the base corners in order round the square.
    const float h = distance / ratio;
    out[0] = m.GetPosition();
    out[1] = m.MultiplyPoint3(Vector3f(-h, -h, distance));
    out[2] = m.MultiplyPoint3(Vector3f(h, -h, distance));
    out[3] = m.MultiplyPoint3(Vector3f(h, h, distance));
    out[4] = m.MultiplyPoint3(Vector3f(-h, h, distance));
}

namespace
{
Vector3f ProjectPoint(const Matrix4x4f& m, const Vector3f& p)
{
    const float w = m.Get(3, 0) * p.x + m.Get(3, 1) * p.y + m.Get(3, 2) * p.z + m.Get(3, 3);
    if (std::fabs(w) <= 0.0000001f)
        return Vector3f::zero;
    return m.MultiplyPoint3(p) / w;
}
} // namespace

void ClipSpaceBoundsOfPolygons(const Vector3f* points, const uint8_t* counts, int polygonCount, const Plane& clipPlane,
                               const Matrix4x4f& matrix, MinMaxAABB& bounds)
{
    constexpr int kMaxPolygons = 64, kMaxPoints = 128;
    // The loop goes on only while at most 128 points are stored, and one polygon adds at most 2 x
    // 255 = 510, so 638 of the 640 places can be used.
    Vector3f clipped[kMaxPoints + 2 * 256];
    Vector3f crossings[kMaxPoints + 2 * 256];
    int clippedCount = 0, crossingCount = 0;
    const Vector3f* polygon = points;
    for (int i = 0; i < std::min(polygonCount, kMaxPolygons); ++i)
    {
        // Room for the worst case of one more polygon of 255 points.
        if (clippedCount > kMaxPoints || crossingCount > kMaxPoints)
            break;
        int outCount = 0;
        // Clipping comes before projection, so that points behind the clip plane are gone before
        // the division by w.
        ClipPolygonByPlane(counts[i], polygon, clipPlane, outCount, clipped + clippedCount, crossingCount, crossings);
        clippedCount += outCount;
        polygon += counts[i];
    }
    for (int i = 0; i < clippedCount; ++i)
        bounds.Encapsulate(ProjectPoint(matrix, clipped[i]));
    // Only x and y are limited to the -1 to 1 screen range; z keeps its full extent. bounds is
    // grown from what the caller passed in, and if it came in empty and no point survives, it
    // stays inside out.
    bounds.m_Min.x = std::max(bounds.m_Min.x, -1.0f);
    bounds.m_Min.y = std::max(bounds.m_Min.y, -1.0f);
    bounds.m_Max.x = std::min(bounds.m_Max.x, 1.0f);
    bounds.m_Max.y = std::min(bounds.m_Max.y, 1.0f);
}

namespace
{
// Where the ray from p along dir leaves the box; false when it misses it.
bool RayLeavesBox(const Vector3f& p, const Vector3f& dir, const MinMaxAABB& box, Vector3f& exit)
{
    // Starting at 0 limits the search to points ahead of p, and the large finite end keeps the
    // exit point finite.
    float tNear = 0.0f, tFar = 1e30f;
    for (int i = 0; i < 3; ++i)
    {
        if (std::fabs(dir[i]) <= 1e-10f)
        {
            // A ray parallel to this pair of faces never crosses them, so its position alone
            // decides.
            if (p[i] < box.m_Min[i] || p[i] > box.m_Max[i])
                return false;
            continue;
        }
        float t1 = (box.m_Min[i] - p[i]) / dir[i];
        float t2 = (box.m_Max[i] - p[i]) / dir[i];
        if (t1 > t2)
            std::swap(t1, t2);
        tNear = std::max(tNear, std::max(t1, -1e30f));
        tFar = std::min(tFar, std::min(t2, 1e30f));
        if (tNear > tFar)
            return false;
    }
    exit = p + dir * tFar;
    return true;
}
} // namespace

void ClipFrustumToBoxAlongDirection(const Vector3f corners[8], const Vector3f& direction, const MinMaxAABB& box,
                                    std::vector<Vector3f>& outPoints)
{
    outPoints.clear();
    // The normals point into the box, so the clipper keeps the inside of each face.
    const Plane planes[6] = {
        {Vector3f(0, 1, 0), -box.m_Min.y}, {Vector3f(0, -1, 0), box.m_Max.y}, {Vector3f(1, 0, 0), -box.m_Min.x},
        {Vector3f(-1, 0, 0), box.m_Max.x}, {Vector3f(0, 0, 1), -box.m_Min.z}, {Vector3f(0, 0, -1), box.m_Max.z},
    };
    static const int kFaces[6][4] = {{0, 1, 2, 3}, {4, 7, 6, 5}, {0, 4, 5, 1}, {1, 5, 6, 2}, {2, 6, 7, 3}, {3, 7, 4, 0}};
    std::vector<std::vector<Vector3f>> polygons;
    for (const auto& face : kFaces)
        polygons.push_back({corners[face[0]], corners[face[1]], corners[face[2]], corners[face[3]]});

    for (int p = 0; p < 6; ++p)
    {
        std::vector<std::vector<Vector3f>> next;
        std::vector<Vector3f> cap;
        for (const std::vector<Vector3f>& polygon : polygons)
        {
            // Two places per edge are the most the clipper can emit, so these buffers cannot
            // overflow.
            std::vector<Vector3f> clipped(polygon.size() * 2);
            std::vector<Vector3f> crossings(polygon.size() * 2);
            int outCount = 0, crossingCount = 0;
            if (ClipPolygonByPlane(int(polygon.size()), polygon.data(), planes[p], outCount, clipped.data(), crossingCount,
                                   crossings.data()))
            {
                clipped.resize(size_t(outCount));
                next.push_back(std::move(clipped));
            }
            // Crossings are kept even from a polygon that was dropped, as they outline the opening
            // this plane cuts.
            cap.insert(cap.end(), crossings.begin(), crossings.begin() + crossingCount);
        }
        // Nothing of the frustum is left in the box, and the caller gets the empty list cleared at
        // the start.
        if (next.empty())
            return;
        // The cut is closed with a new polygon so that later planes can clip it too. After the
        // last plane this would only repeat points already present in the clipped polygons.
        if (p < 5 && !cap.empty())
            next.push_back(std::move(cap));
        polygons = std::move(next);
    }

    size_t total = 0;
    for (const std::vector<Vector3f>& polygon : polygons)
        total += polygon.size();
    outPoints.reserve(total * 2);
    // Each kept point is followed by the place where a ray against the direction leaves the box,
    // stretching the volume back to the box's boundary. Points shared by several faces appear more
    // than once.
    const Vector3f back = -direction;
    for (const std::vector<Vector3f>& polygon : polygons)
        for (const Vector3f& point : polygon)
        {
            outPoints.push_back(point);
            Vector3f exit;
            if (RayLeavesBox(point, back, box, exit))
                outPoints.push_back(exit);
        }
}
