/*
 * Declares stateless geometry helpers, with the two smallest defined inline. Squared distances are
 * returned so that callers comparing them avoid a square root, and t outputs are positions along a
 * segment from 0 to 1.
 */
#pragma once

#include "Core/Math/Vector3.h"

// Points, segments, triangles and convex polygons shared by the mesh, its
// queries, the crowd and carving. y is up; "2D" works in the x-z plane.

inline float NavTriArea2D(const Vector3f& a, const Vector3f& b, const Vector3f& c)
{
    // Twice the signed area: (0,0), (0,1), (1,1) in x-z gives +1, and swapping two corners flips
    // the sign. Zero means the points are in line.
    return (c.x - a.x) * (b.z - a.z) - (b.x - a.x) * (c.z - a.z);
}

inline float NavDistSqr2D(const Vector3f& a, const Vector3f& b)
{
    const float dx = b.x - a.x, dz = b.z - a.z;
    return dx * dx + dz * dz;
}

Vector3f closestPtPointTriangle(const Vector3f& p, const Vector3f& a, const Vector3f& b, const Vector3f& c);
float distancePtSegSqr2D(const Vector3f& pt, const Vector3f& p, const Vector3f& q, float& t);
float distancePtSegSqr(const Vector3f& pt, const Vector3f& p, const Vector3f& q, float& t);
bool closestHeightPointTriangle(const Vector3f& p, const Vector3f& a, const Vector3f& b, const Vector3f& c, float& height);
bool pointInConvexPoly2D(const Vector3f& pt, const Vector3f* verts, int n);
// outDist and outT need n entries each.
bool distancePtPolyEdgesSqr(const Vector3f& pt, const Vector3f* verts, int n, float* outDist, float* outT);
bool intersectSegmentPoly2D(const Vector3f& p0, const Vector3f& p1, const Vector3f* verts, int n, float& tmin, float& tmax, int& segMin,
                            int& segMax);
// Needs at least one vertex, since verts[0] seeds both limits.
void projectPoly2D(const Vector3f& axis, const Vector3f* verts, int n, float& outMin, float& outMax);
bool overlapPolyPoly2D(const Vector3f* a, int na, const Vector3f* b, int nb);
void orientedBoxCorners(const Vector3f& center, const Vector3f& halfExtents, const Vector3f& axis0, const Vector3f& axis1,
                        const Vector3f& axis2, Vector3f out[8]);
