#pragma once

#include <cstdint>
#include <vector>

#include "Core/Math/Vector3.h"
#include "Runtime/Simulation/Navigation/DynamicMesh.h"

// A carving obstacle: kind 0 capsule, 1 box (others are ignored), its world
// centre, extents (box: half sizes; capsule: radius, half height, radius),
// its three world axes and its world bounds.
struct NavMeshCarveShape
{
    int32_t shape = 1;
    Vector3f position;
    Vector3f extents;
    Vector3f axisX = Vector3f(1, 0, 0);
    Vector3f axisY = Vector3f(0, 1, 0);
    Vector3f axisZ = Vector3f(0, 0, 1);
    Vector3f boundsMin;
    Vector3f boundsMax;
};

Vector3f BoxWorldExtents(const Vector3f& extents, const Vector3f& axisX, const Vector3f& axisY, const Vector3f& axisZ);
Vector3f CapsuleWorldExtents(const Vector3f& extents, const Vector3f& axisX, const Vector3f& axisY, const Vector3f& axisZ);
void CapsuleRadiusAndHalfHeight(const Vector3f& extents, float& radius, float& halfHeight);

// Polygons in x-z (y of the points is kept but not used), wound so that
// every corner turns the tiles' way.
std::vector<Vector3f> ConvexHull2D(std::vector<Vector3f> points);
// The same into `hull` (room for 2 x count points), sorting `points` in place;
// the hull's point count. Allocates nothing.
int ConvexHull2D(Vector3f* points, int count, Vector3f* hull);
void SimplifyHull2D(std::vector<Vector3f>& polygon, float tolerance);
std::vector<Vector3f> OffsetHull2D(const std::vector<Vector3f>& polygon, float distance);

// One vertical plane per edge, facing out of the polygon.
std::vector<NavPlane> HullSidePlanes(const std::vector<Vector3f>& polygon);

// The hull of the shape in the tile frame: side planes of its footprint
// widened by the agent radius, a bottom plane one agent height below it and
// a top plane at its top (and two level planes for a leaning shape). Empty
// when the shape yields none.
std::vector<NavPlane> BuildObstacleHullPlanes(const NavMeshCarveShape& shape, const Vector3f& tileCentre, float agentHeight,
                                              float agentRadius);
