#pragma once

#include <cstdint>
#include <vector>

#include "Core/Math/Quaternion.h"
#include "Runtime/Device/Meshes/AABB.h"

// The rest of the bounds tests and the light-volume constructions: pose
// transforms, plane sets four at a time, spheres against transformed boxes,
// frustum slices, spot pyramids and clipped frustums.

// Order (min,min,min), (max,min,min), (max,max,min), (min,max,min), then the
// same at max z: unlike GetAABBCorners.
void GetMinMaxAABBCorners(const MinMaxAABB& box, Vector3f out[8]);
void TransformAABBByPose(const AABB& box, const Vector3f& position, const Quaternionf& rotation, AABB& out);
// Into the space of the pose: the conjugate rotation of (centre - position).
void InverseTransformAABB(const AABB& box, const Vector3f& position, const Quaternionf& rotation, AABB& out);
// Starts from the empty box and widens it by the eight transformed corners.
void TransformAABBSlow(const MinMaxAABB& box, const Matrix4x4f& matrix, MinMaxAABB& out);
bool IntersectMinMaxAABB(const MinMaxAABB& a, const MinMaxAABB& b, MinMaxAABB& out);
// A point inside (or on a face) is its own closest point, at distance 0.
void CalculateClosestPoint(const Vector3f& point, const AABB& box, Vector3f& outPoint, float& outSqrDistance);
// Only the planes whose bit is set in the mask.
bool IntersectAABBPlanesMasked(const AABB& box, const Plane* planes, uint32_t mask);

// Planes regrouped four at a time as (all x, all y, all z, all d).
struct PlanesBlock4
{
    float nx[4], ny[4], nz[4], d[4];
};
// Fills ceil(count / 4) blocks (the last repeats the last plane) and returns
// the padded plane count.
int PreparePlanesForSIMD(const Plane* planes, int count, PlanesBlock4* out);
bool IntersectAABBPlanesSIMD(const AABB& box, const PlanesBlock4* planes, int paddedCount);
// The smallest depth behind any of the planes the point lies behind; 0 when
// it lies behind none.
float PointBehindPlanesDistance(const Vector3f& point, const Plane* planes, int count);

// A sphere against a box in local space under a local-to-world matrix;
// transformType holds the scale kind (bit 2: non-uniform).
bool IntersectTransformedAABBSphere(const AABB& localBox, const Matrix4x4f& localToWorld, int transformType, const Sphere& sphere);
// The corners 0, 3, 5 and 7 of a slice decide the sphere: a far or near
// diagonal's midpoint when it holds the other two, else the circumsphere.
void BoundingSphereOfFrustumSlice(const Vector3f corners[8], Vector3f& outCenter, float& outRadius);
// The apex (the matrix's translation), then the far square at distance r with
// half size r / ratio.
void GetSpotLightPyramid(const Matrix4x4f& matrix, float distance, float ratio, Vector3f out[5]);
// Clips each polygon (at most 64 polygons, 128 clipped points) by the plane,
// projects the points and widens the bounds; x and y end clamped to [-1, 1].
void ClipSpaceBoundsOfPolygons(const Vector3f* points, const uint8_t* counts, int polygonCount, const Plane& clipPlane,
                               const Matrix4x4f& matrix, MinMaxAABB& bounds);
// The frustum clipped to the box, each point followed by where a ray from it
// against the direction leaves the box.
void ClipFrustumToBoxAlongDirection(const Vector3f corners[8], const Vector3f& direction, const MinMaxAABB& box,
                                    std::vector<Vector3f>& outPoints);
