/*
 * Computes closest points, distances, containment, segment clipping and overlap from its arguments
 * alone, with no shared state. Edge j of a polygon runs from vertex j to the next one, wrapping at
 * the end. pointInConvexPoly2D and intersectSegmentPoly2D need one winding, the one where (0,0),
 * (0,1), (1,1), (1,0) in x-z is a valid square; the parity and overlap tests accept either.
 */
#include "Runtime/Simulation/Navigation/NavGeometry.h"

#include <cmath>

// Rules out the corner and edge regions in turn and falls through to the face. For a = (0,0,0), b
// = (2,0,0), c = (0,0,2) and p = (1,5,-3), d1 = 2, d3 = -2 and vc = -24, so edge ab answers with
// (1,0,0).
Vector3f closestPtPointTriangle(const Vector3f& p, const Vector3f& a, const Vector3f& b, const Vector3f& c)
{
    const Vector3f ab = b - a, ac = c - a, ap = p - a;
    const float d1 = Dot(ab, ap), d2 = Dot(ac, ap);
    if (d1 <= 0.0f && d2 <= 0.0f)
        return a;
    const Vector3f bp = p - b;
    const float d3 = Dot(ab, bp), d4 = Dot(ac, bp);
    if (d3 >= 0.0f && d4 <= d3)
        return b;
    const float vc = d1 * d4 - d3 * d2;
    if (vc <= 0.0f && d1 >= 0.0f && d3 <= 0.0f)
        return a + ab * (d1 / (d1 - d3));
    const Vector3f cp = p - c;
    const float d5 = Dot(ab, cp), d6 = Dot(ac, cp);
    if (d6 >= 0.0f && d5 <= d6)
        return c;
    const float vb = d5 * d2 - d1 * d6;
    if (vb <= 0.0f && d2 >= 0.0f && d6 <= 0.0f)
        return a + ac * (d2 / (d2 - d6));
    const float va = d3 * d6 - d5 * d4;
    if (va <= 0.0f && (d4 - d3) >= 0.0f && (d5 - d6) >= 0.0f)
        return b + (c - b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)));
    const float denom = 1.0f / (va + vb + vc);
    return a + ab * (vb * denom) + ac * (vc * denom);
}

float distancePtSegSqr2D(const Vector3f& pt, const Vector3f& p, const Vector3f& q, float& t)
{
    const float pqx = q.x - p.x, pqz = q.z - p.z;
    const float dx0 = pt.x - p.x, dz0 = pt.z - p.z;
    const float d = pqx * pqx + pqz * pqz;
    t = pqx * dx0 + pqz * dz0;
    // A zero-length segment is treated as the point p, which avoids the division.
    if (d > 0.0f)
        t /= d;
    else
        t = 0.0f;
    t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
    const float dx = p.x + t * pqx - pt.x, dz = p.z + t * pqz - pt.z;
    return dx * dx + dz * dz;
}

float distancePtSegSqr(const Vector3f& pt, const Vector3f& p, const Vector3f& q, float& t)
{
    const Vector3f pq = q - p;
    const float d = SqrMagnitude(pq);
    t = d > 0.0f ? Dot(pq, pt - p) / d : 0.0f;
    t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
    return SqrMagnitude(p + pq * t - pt);
}

bool closestHeightPointTriangle(const Vector3f& p, const Vector3f& a, const Vector3f& b, const Vector3f& c, float& height)
{
    const float v0x = c.x - a.x, v0z = c.z - a.z;
    const float v1x = b.x - a.x, v1z = b.z - a.z;
    const float v2x = p.x - a.x, v2z = p.z - a.z;
    const float dot00 = v0x * v0x + v0z * v0z, dot01 = v0x * v1x + v0z * v1z, dot02 = v0x * v2x + v0z * v2z;
    const float dot11 = v1x * v1x + v1z * v1z, dot12 = v1x * v2x + v1z * v2z;
    const float denom = dot00 * dot11 - dot01 * dot01;
    if (denom == 0.0f)
        return false; // a triangle with no x-z extent holds no point
    const float inv = 1.0f / denom;
    // u is the weight of c and v that of b, measured in x-z; the height is then blended from the
    // corners with the same weights.
    const float u = (dot11 * dot02 - dot01 * dot12) * inv;
    const float v = (dot00 * dot12 - dot01 * dot02) * inv;
    // The small margin lets a point on an edge shared by two triangles match despite rounding.
    const float eps = 0.0001f;
    if (u >= -eps && v >= -eps && (u + v) <= 1.0f + eps)
    {
        height = a.y + u * (c.y - a.y) + v * (b.y - a.y);
        return true;
    }
    return false;
}

bool pointInConvexPoly2D(const Vector3f& pt, const Vector3f* verts, int n)
{
    for (int i = 0, j = n - 1; i < n; j = i++)
    {
        const Vector3f& vi = verts[i];
        const Vector3f& vj = verts[j];
        // Fails at the first edge with the point on its outer side; a point exactly on an edge is
        // inside.
        if ((vi.z - vj.z) * (pt.x - vj.x) < (vi.x - vj.x) * (pt.z - vj.z))
            return false;
    }
    return true;
}

bool distancePtPolyEdgesSqr(const Vector3f& pt, const Vector3f* verts, int n, float* outDist, float* outT)
{
    bool inside = false;
    for (int i = 0, j = n - 1; i < n; j = i++)
    {
        const Vector3f& vi = verts[i];
        const Vector3f& vj = verts[j];
        // The uneven comparison counts a vertex level with the point once, and it guarantees that
        // vj.z - vi.z is not zero.
        if (((vi.z > pt.z) != (vj.z > pt.z)) && (pt.x < (vj.x - vi.x) * (pt.z - vi.z) / (vj.z - vi.z) + vi.x))
            inside = !inside;
        outDist[j] = distancePtSegSqr2D(pt, vj, vi, outT[j]);
    }
    return inside;
}

bool intersectSegmentPoly2D(const Vector3f& p0, const Vector3f& p1, const Vector3f* verts, int n, float& tmin, float& tmax, int& segMin,
                            int& segMax)
{
    const float eps = 0.00000001f;
    tmin = 0.0f;
    tmax = 1.0f;
    segMin = -1;
    segMax = -1;
    const Vector3f dir = p1 - p0;
    // Narrows [tmin, tmax] edge by edge. For the unit square and a segment from (-1, 0.5) to (3,
    // 0.5), edge 0 raises tmin to 0.25 and edge 2 lowers tmax to 0.5. segMin stays -1 when the
    // segment starts inside, segMax when it ends inside.
    for (int i = 0, j = n - 1; i < n; j = i++)
    {
        const Vector3f edge = verts[i] - verts[j];
        const Vector3f diff = p0 - verts[j];
        const float num = edge.z * diff.x - edge.x * diff.z;
        const float den = dir.z * edge.x - dir.x * edge.z;
        if (std::fabs(den) < eps)
        {
            // Parallel to this edge and outside it, so no part can be inside.
            if (num < 0.0f)
                return false;
            continue;
        }
        const float t = num / den;
        if (den < 0.0f)
        {
            if (t > tmin)
            {
                tmin = t;
                segMin = j;
                if (tmin > tmax)
                    return false;
            }
        }
        else if (t < tmax)
        {
            tmax = t;
            segMax = j;
            if (tmax < tmin)
                return false;
        }
    }
    return true;
}

void projectPoly2D(const Vector3f& axis, const Vector3f* verts, int n, float& outMin, float& outMax)
{
    outMin = outMax = axis.x * verts[0].x + axis.z * verts[0].z;
    for (int i = 1; i < n; ++i)
    {
        const float d = axis.x * verts[i].x + axis.z * verts[i].z;
        outMin = d < outMin ? d : outMin;
        outMax = d > outMax ? d : outMax;
    }
}

namespace
{
bool SeparatedOnEdgesOf(const Vector3f* a, int na, const Vector3f* b, int nb)
{
    const float eps = 0.0001f;
    for (int i = 0, j = na - 1; i < na; j = i++)
    {
        const Vector3f axis(a[i].z - a[j].z, 0.0f, -(a[i].x - a[j].x));
        float amin, amax, bmin, bmax;
        projectPoly2D(axis, a, na, amin, amax);
        projectPoly2D(axis, b, nb, bmin, bmax);
        // Polygons that merely touch count as separated. The axis is not normalised, so the margin
        // in world units shrinks as the edge gets longer.
        if (bmax < amin + eps || amax - eps < bmin)
            return true;
    }
    return false;
}
} // namespace

bool overlapPolyPoly2D(const Vector3f* a, int na, const Vector3f* b, int nb)
{
    // The separating axis may belong to an edge of either polygon, so both sets are tried.
    return !SeparatedOnEdgesOf(a, na, b, nb) && !SeparatedOnEdgesOf(b, nb, a, na);
}

void orientedBoxCorners(const Vector3f& center, const Vector3f& halfExtents, const Vector3f& axis0, const Vector3f& axis1,
                        const Vector3f& axis2, Vector3f out[8])
{
    for (int k = 0; k < 8; ++k)
    {
        // Bits 0, 1 and 2 of k choose the side along axis0, axis1 and axis2: corner 5 is plus,
        // minus, plus.
        const float sx = (k & 1) ? 1.0f : -1.0f, sy = (k & 2) ? 1.0f : -1.0f, sz = (k & 4) ? 1.0f : -1.0f;
        out[k] = center + axis0 * (sx * halfExtents.x) + axis1 * (sy * halfExtents.y) + axis2 * (sz * halfExtents.z);
    }
}
