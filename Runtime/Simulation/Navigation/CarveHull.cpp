/*
 * Turns a carving shape into the planes that bound the space it blocks. The shape becomes a cloud
 * of points relative to the tile centre, which is flattened to a convex outline in x-z, thinned,
 * widened by the agent radius and given one vertical plane per edge, then closed above and below.
 * The widening and the planes both rely on the hull's winding: the outward side of an edge (dx,
 * dz) is (-dz, dx).
 */
#include "Runtime/Simulation/Navigation/CarveHull.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Simulation/Navigation/NavGeometry.h"

// Each world axis sums the reach of the three half sizes along it: (2, 1, 1) turned a quarter
// about y gives (1, 1, 2).
Vector3f BoxWorldExtents(const Vector3f& e, const Vector3f& ax, const Vector3f& ay, const Vector3f& az)
{
    Vector3f out;
    for (int i = 0; i < 3; ++i)
        out[i] = std::fabs(ax[i]) * e.x + std::fabs(ay[i]) * e.y + std::fabs(az[i]) * e.z;
    return out;
}

void CapsuleRadiusAndHalfHeight(const Vector3f& e, float& radius, float& halfHeight)
{
    // The half height covers the straight part only: extents (0.5, 2, 0.5) give 0.5 and 1.5.
    // Extents no taller than the radius give 0, a sphere.
    radius = std::max(e.x, e.z);
    halfHeight = std::max(e.y - radius, 0.0f);
}

Vector3f CapsuleWorldExtents(const Vector3f& e, const Vector3f&, const Vector3f& ay, const Vector3f&)
{
    float r, h;
    CapsuleRadiusAndHalfHeight(e, r, h);
    return Vector3f(r + h * std::fabs(ay.x), r + h * std::fabs(ay.y), r + h * std::fabs(ay.z));
}

std::vector<Vector3f> ConvexHull2D(std::vector<Vector3f> points)
{
    std::vector<Vector3f> hull(points.size() * 2);
    hull.resize(size_t(ConvexHull2D(points.data(), int(points.size()), hull.data())));
    return hull;
}

int ConvexHull2D(Vector3f* points, int count, Vector3f* hull)
{
    // A chain runs out over the sorted points and another runs back, each popping a middle point
    // unless the turn is strictly positive, so collinear points drop out. The first point is
    // pushed again at the end and left out of the count, so a single point yields 0.
    std::sort(points, points + count, [](const Vector3f& a, const Vector3f& b) { return a.x < b.x || (a.x == b.x && a.z < b.z); });
    int n = 0;
    for (int i = 0; i < count; ++i)
    {
        while (n >= 2 && NavTriArea2D(hull[n - 2], hull[n - 1], points[i]) <= 0.0f)
            --n;
        hull[n++] = points[i];
    }
    const int lower = n + 1;
    for (int i = count >= 2 ? count - 1 : 0; i-- > 0;)
    {
        while (n >= lower && NavTriArea2D(hull[n - 2], hull[n - 1], points[i]) <= 0.0f)
            --n;
        hull[n++] = points[i];
    }
    return n > 0 ? n - 1 : 0;
}

void SimplifyHull2D(std::vector<Vector3f>& polygon, float tolerance)
{
    // After an erase i stays, because the next corner has moved into its place.
    for (size_t i = 0; i < polygon.size() && polygon.size() > 2;)
    {
        const size_t n = polygon.size();
        const Vector3f& p = polygon[(i + n - 1) % n];
        const Vector3f& q = polygon[(i + 1) % n];
        float t;
        const float d = distancePtSegSqr2D(polygon[i], p, q, t);
        if (d < tolerance * tolerance)
            polygon.erase(polygon.begin() + std::ptrdiff_t(i));
        else
            ++i;
    }
}

std::vector<Vector3f> OffsetHull2D(const std::vector<Vector3f>& polygon, float x)
{
    std::vector<Vector3f> out;
    const size_t n = polygon.size();
    auto unit = [](const Vector3f& d)
    {
        const float length = std::sqrt(d.x * d.x + d.z * d.z);
        return length > 0.00001f ? Vector3f(d.x / length, 0.0f, d.z / length) : Vector3f();
    };
    for (size_t i = 0; i < n; ++i)
    {
        const Vector3f& c = polygon[i];
        const Vector3f d0 = unit(c - polygon[(i + n - 1) % n]);
        const Vector3f d1 = unit(polygon[(i + 1) % n] - c);
        const float dot = d0.x * d1.x + d0.z * d1.z;
        if (dot < -0.0001f)
        {
            const float k = std::fabs(dot) * 0.75f + 0.25f;
            const Vector3f cb = c + d0 * (k * x);
            out.push_back(cb + Vector3f(-d0.z, 0.0f, d0.x) * x);
            out.push_back(cb + Vector3f(-d1.z, 0.0f, d1.x) * x);
        }
        else
        {
            // The mean of the two outward normals is stretched until the corner lies x away from
            // both edges. At a right angle m is (0.5, 0.5) and w is 0.5, which moves the corner by
            // (x, x).
            const Vector3f m((-d0.z - d1.z) * 0.5f, 0.0f, (d0.x + d1.x) * 0.5f);
            const float w = m.x * m.x + m.z * m.z;
            out.push_back(w > 0.0f ? c + m * (x / w) : c + m * x);
        }
    }
    return out;
}

std::vector<NavPlane> HullSidePlanes(const std::vector<Vector3f>& polygon)
{
    std::vector<NavPlane> planes;
    for (size_t i = 0; i < polygon.size(); ++i)
    {
        const Vector3f& p = polygon[i];
        const Vector3f& q = polygon[(i + 1) % polygon.size()];
        const float dx = q.x - p.x, dz = q.z - p.z, length = std::sqrt(dx * dx + dz * dz);
        const Vector3f n = length > 0.00001f ? Vector3f(-dz / length, 0.0f, dx / length) : Vector3f();
        planes.push_back({n, -(n.x * p.x + n.z * p.z)});
    }
    return planes;
}

std::vector<NavPlane> BuildObstacleHullPlanes(const NavMeshCarveShape& shape, const Vector3f& centre, float agentHeight, float agentRadius)
{
    std::vector<Vector3f> points;
    const Vector3f position = shape.position - centre;
    if (shape.shape == 1)
    {
        Vector3f corners[8];
        orientedBoxCorners(position, shape.extents, shape.axisX, shape.axisY, shape.axisZ, corners);
        points.assign(corners, corners + 8);
    }
    else if (shape.shape == 0)
    {
        float r, h;
        CapsuleRadiusAndHalfHeight(shape.extents, r, h);
        // The factor is 1 / cos(22.5 degrees), so the flats of the eight-sided ring touch the
        // circle instead of cutting into it. With r = h = 1 the rings lie at heights 1 and 1.765
        // and the poles at 2.082, on both sides.
        const float u = r * 1.0823922f, v = r * 0.70710677f * 1.0823922f;
        for (int i = 0; i < 8; ++i)
        {
            const float a = float(i) * 0.125f * 2.0f * 3.14159265f;
            const Vector3f dir = shape.axisX * std::cos(a) + shape.axisZ * std::sin(a);
            points.push_back(position + dir * u - shape.axisY * h);
            points.push_back(position + dir * u + shape.axisY * h);
            points.push_back(position + dir * v - shape.axisY * (v + h));
            points.push_back(position + dir * v + shape.axisY * (v + h));
        }
        points.push_back(position - shape.axisY * (u + h));
        points.push_back(position + shape.axisY * (u + h));
    }
    else
        return {};
    std::vector<Vector3f> footprint = ConvexHull2D(points);
    SimplifyHull2D(footprint, agentRadius * 0.1f);
    footprint = OffsetHull2D(footprint, agentRadius);
    if (footprint.size() < 3)
        return {};
    std::vector<NavPlane> planes = HullSidePlanes(footprint);
    const Vector3f& e = shape.extents;
    // Multiplying each axis by its own y makes its sign irrelevant, so U never points down. An
    // upright box gives straight up.
    const Vector3f U = shape.axisX * (std::max(e.y, e.z) * shape.axisX.y) + shape.axisY * (std::max(e.x, e.z) * shape.axisY.y) +
                       shape.axisZ * (std::max(e.x, e.y) * shape.axisZ.y);
    const float length = Magnitude(U);
    Vector3f n = length > 0.00001f ? U / length : Vector3f();
    if (SqrMagnitude(n) < 0.00001f * 0.00001f)
        n = Vector3f(0, 1, 0);
    float lo = Dot(n, points[0]), hi = lo;
    for (const Vector3f& p : points)
    {
        lo = std::min(lo, Dot(n, p));
        hi = std::max(hi, Dot(n, p));
    }
    const float n2 = SqrMagnitude(n);
    // Points stay inside from lo - agentHeight to hi along n, so ground too low for an agent to
    // stand under the shape is cut as well.
    planes.push_back({n * -1.0f, (lo - agentHeight) * n2});
    planes.push_back({n, -hi * n2});
    // The bound is the cosine of 10 degrees. Beyond that lean the tilted planes climb and sink
    // noticeably across the widened footprint, so level planes at the world bounds close it.
    if (std::fabs(n.y) <= 0.9848077f)
    {
        planes.push_back({Vector3f(0, -1, 0), (shape.boundsMin.y - centre.y) - agentHeight});
        planes.push_back({Vector3f(0, 1, 0), -(shape.boundsMax.y - centre.y)});
    }
    return planes;
}
