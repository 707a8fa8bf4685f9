/*
 * Cuts a box or capsule to the band between yMin and yMax and measures how deep an agent's circle
 * sits in the x-z shape that is left. A box is sliced into loose points, these are wrapped in a
 * convex hull, and the hull's edges are then either pushed out as segments or tested against the
 * agent. A capsule is reduced to one or two points and a radius. The normals and the inside test
 * both rely on the hull's winding, so the two must change together.
 */
#include "Runtime/Simulation/Navigation/ObstacleSlices.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Simulation/Navigation/CarveHull.h"
#include "Runtime/Simulation/Navigation/NavGeometry.h"

std::vector<Vector3f> SliceBoxBetweenHeights(const Vector3f* corners, int count, float yMin, float yMax)
{
    Vector3f points[kBoxSliceMaxPoints];
    const int n = SliceBoxBetweenHeights(corners, count, yMin, yMax, points);
    return std::vector<Vector3f>(points, points + n);
}

// Keeps the corners strictly inside the band and adds a point wherever an edge passes through a
// limit, so one tall edge can add two. A count other than 8 gives 0 points.
int SliceBoxBetweenHeights(const Vector3f* corners, int count, float yMin, float yMax, Vector3f (&out)[kBoxSliceMaxPoints])
{
    int n = 0;
    if (count != 8)
        return n;
    for (int k = 0; k < 8; ++k)
        if (yMin < corners[k].y && corners[k].y < yMax)
            out[n++] = corners[k];
    // Corners joined by an edge differ in one bit of their index, so the caller's corner order
    // must follow that pattern.
    static const int kEdges[12][2] = {{0, 1}, {1, 3}, {3, 2}, {2, 0}, {4, 5}, {5, 7}, {7, 6}, {6, 4}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};
    for (const auto& edge : kEdges)
    {
        Vector3f a = corners[edge[0]], b = corners[edge[1]];
        if (a.y > b.y)
            std::swap(a, b);
        // The strict tests ensure b.y > a.y, so the division is never by zero. With a.y = 0, b.y =
        // 2 and yMax = 1.5 the point lies 0.75 of the way from a to b.
        if (a.y < yMax && yMax < b.y)
            out[n++] = a + (b - a) * ((yMax - a.y) / (b.y - a.y));
        if (a.y < yMin && yMin < b.y)
            out[n++] = a + (b - a) * ((yMin - a.y) / (b.y - a.y));
    }
    return n;
}

namespace
{
// The hull of the box's slice into `hull`: its point count.
int BoxSliceHull(const Vector3f* corners, float yMin, float yMax, Vector3f (&hull)[kBoxHullRoom])
{
    Vector3f points[kBoxSliceMaxPoints];
    const int n = SliceBoxBetweenHeights(corners, 8, yMin, yMax, points);
    return ConvexHull2D(points, n, hull);
}


// Each hull edge moved out by `offset`: four floats an edge.
void HullEdgesMovedOut(const Vector3f* hull, int n, float offset, float* segments)
{
    for (int k = 0; k < n; ++k)
    {
        const Vector3f& p = hull[k];
        const Vector3f& q = hull[(k + 1) % n];
        const float dx = q.x - p.x, dz = q.z - p.z, length = std::sqrt(dx * dx + dz * dz);
        // The normal points away from the hull only for its clockwise winding (x right, z up). An
        // edge from (0, 0) to (2, 0) with offset 0.5 becomes (0, 0.5) to (2, 0.5). An edge too
        // short to have a direction stays in place.
        const float nx = length > 0.00001f ? -dz / length : 0.0f, nz = length > 0.00001f ? dx / length : 0.0f;
        float* segment = segments + 4 * k;
        segment[0] = p.x + nx * offset;
        segment[1] = p.z + nz * offset;
        segment[2] = q.x + nx * offset;
        segment[3] = q.z + nz * offset;
    }
}
} // namespace

int BoxObstacleSegments(const Vector3f* corners, float yMin, float yMax, float offset, std::vector<float>& segments,
                        std::vector<Vector3f>& hull)
{
    Vector3f points[kBoxHullRoom];
    const int n = BoxSliceHull(corners, yMin, yMax, points);
    // The hull is handed back even when it has too few points to give segments.
    hull.assign(points, points + n);
    segments.clear();
    if (n <= 2)
        return 0;
    segments.resize(size_t(4 * n));
    HullEdgesMovedOut(points, n, offset, segments.data());
    return n;
}

int BoxObstacleSegments(const Vector3f* corners, float yMin, float yMax, float offset, float (&segments)[4 * kBoxHullRoom],
                        Vector3f (&hull)[kBoxHullRoom])
{
    const int n = BoxSliceHull(corners, yMin, yMax, hull);
    if (n <= 2)
        return 0;
    HullEdgesMovedOut(hull, n, offset, segments);
    return n;
}

bool PointHullPenetration(const std::vector<Vector3f>& hull, const Vector3f& q, float radius, float& depth)
{
    return PointHullPenetration(hull.data(), int(hull.size()), q, radius, depth);
}

// Finds the wedge, from the hull's middle through one edge, that holds the point, and measures
// against that edge alone. Depth is 0 whenever the result is false.
bool PointHullPenetration(const Vector3f* hull, int count, const Vector3f& q, float radius, float& depth)
{
    depth = 0.0f;
    const int n = count;
    if (n == 0)
        return false;
    Vector3f c;
    for (int k = 0; k < n; ++k)
        c = c + hull[k];
    c = c / float(n);
    for (int k = 0, j = n - 1; k < n; j = k++)
    {
        const Vector3f& a = hull[j];
        const Vector3f& b = hull[k];
        const bool inWedge =
            (a.x - c.x) * (q.z - c.z) - (a.z - c.z) * (q.x - c.x) <= 0.0f && (q.z - c.z) * (b.x - c.x) - (q.x - c.x) * (b.z - c.z) >= 0.0f;
        if (!inWedge)
            continue;
        float t;
        const float d = std::sqrt(distancePtSegSqr2D(q, a, b, t));
        // Inside the hull the agent must cross the edge and then clear its radius: radius 0.5 and
        // 0.2 inside give 0.7, while 0.2 outside gives 0.3.
        if ((b.x - a.x) * (q.z - a.z) - (b.z - a.z) * (q.x - a.x) < 0.0f)
        {
            depth = radius + d;
            return true;
        }
        if (d * d >= radius * radius)
            return false;
        depth = radius - d;
        return true;
    }
    return false;
}

bool BoxObstaclePenetration(const Vector3f* corners, const Vector3f& agent, float radius, float yMin, float yMax, float& depth)
{
    depth = 0.0f;
    Vector3f hull[kBoxHullRoom];
    const int n = BoxSliceHull(corners, yMin, yMax, hull);
    if (n <= 2)
        return false;
    return PointHullPenetration(hull, n, agent, radius, depth);
}

// With result 1 only `first` and `radius` are set; with 0 the outputs are not to be read.
int CapsuleObstacleSection(const Vector3f& centre, const Vector3f& extents, Vector3f axis, float yMin, float yMax, Vector3f& first,
                           Vector3f& second, float& radius)
{
    float r, h;
    CapsuleRadiusAndHalfHeight(extents, r, h);
    const float f = std::fabs(axis.y);
    // Turns the axis upward so that B is the lower end and T the upper one.
    if (axis.y < 0.0f)
        axis = axis * -1.0f;
    const Vector3f B = centre - axis * h, T = centre + axis * h;
    const float yB = B.y, yT = T.y;
    const float u = r * (1.0f - f);
    const float span = yT - yB;
    auto along = [&](float s) { return B + (T - B) * std::clamp(s, 0.0f, 1.0f); };
    // A level axis has no height to divide by, so it maps to B.
    auto ratio = [&](float v) { return span != 0.0f ? v / span : 0.0f; };
    if (yMax < yB)
    {
        const float e = yB - yMax;
        if (r < e)
            return 0;
        first = B;
        // The band ends below B, so it cuts the end sphere off centre: r = 0.5 and e = 0.3 leave a
        // radius of 0.4.
        radius = std::sqrt(r * r - e * e);
        if (f > 0.99f)
            return 1;
        second = r > yT - yMax ? T : along(ratio(u + e));
        return 2;
    }
    if (yMin > yT)
    {
        const float e = yMin - yT;
        if (r < e)
            return 0;
        first = T;
        radius = std::sqrt(r * r - e * e);
        if (f > 0.99f)
            return 1;
        second = r > yMin - yB ? B : along(ratio(yMin - yB - u));
        return 2;
    }
    // The band reaches the axis, so the full radius holds and each cut is widened by u for the
    // tilt. With yB = 0, yT = 4, r = 1, f = 0.5 and a band from 1 to 2, the ends lie at 0.125 and
    // 0.625 along the axis.
    first = yMin > yB ? along(ratio(yMin - yB - u)) : B;
    second = yMax < yT ? along(ratio(u + yMax - yB)) : T;
    radius = r;
    return 2;
}

bool CapsuleObstaclePenetration(const Vector3f& centre, const Vector3f& extents, const Vector3f& axis, const Vector3f& agent,
                                float agentRadius, float yMin, float yMax, float& depth)
{
    depth = 0.0f;
    Vector3f a, b;
    float r = 0.0f;
    const int kind = CapsuleObstacleSection(centre, extents, axis, yMin, yMax, a, b, r);
    if (kind == 0)
        return false;
    float t;
    const float d = kind == 1 ? std::sqrt(NavDistSqr2D(agent, a)) : std::sqrt(distancePtSegSqr2D(agent, a, b, t));
    const float s = d - r - agentRadius;
    // Exact contact counts as a hit with depth 0, unlike in PointHullPenetration.
    if (s > 0.0f)
        return false;
    depth = -s;
    return true;
}
