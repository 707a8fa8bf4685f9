#pragma once

#include <vector>

#include "Core/Math/Vector3.h"

// Horizontal cross-sections of obstacles for the height band an agent
// occupies (yMin to yMax), in world x-z; the y of the points is not used.

// The crowd slices boxes every frame: these forms keep their points in
// fixed room (a slice has at most 8 corners and 24 crossings) and allocate nothing.
constexpr int kBoxSliceMaxPoints = 32;
constexpr int kBoxHullRoom = 2 * kBoxSliceMaxPoints;

// The footprint of the box (its 8 corners) between the heights; not yet a hull.
std::vector<Vector3f> SliceBoxBetweenHeights(const Vector3f* corners, int count, float yMin, float yMax);
int SliceBoxBetweenHeights(const Vector3f* corners, int count, float yMin, float yMax, Vector3f (&out)[kBoxSliceMaxPoints]);
// The slice's hull and its edges moved out by `offset` (four floats each: start x, z, end x, z); 0 for 2 points or fewer.
int BoxObstacleSegments(const Vector3f* corners, float yMin, float yMax, float offset, std::vector<float>& segments,
                        std::vector<Vector3f>& hull);
int BoxObstacleSegments(const Vector3f* corners, float yMin, float yMax, float offset, float (&segments)[4 * kBoxHullRoom],
                        Vector3f (&hull)[kBoxHullRoom]);
bool BoxObstaclePenetration(const Vector3f* corners, const Vector3f& agent, float radius, float yMin, float yMax, float& depth);
bool PointHullPenetration(const std::vector<Vector3f>& hull, const Vector3f& point, float radius, float& depth);
bool PointHullPenetration(const Vector3f* hull, int count, const Vector3f& point, float radius, float& depth);
// 0 no section, 1 a circle (first point), 2 a capsule shape between the two points.
int CapsuleObstacleSection(const Vector3f& centre, const Vector3f& extents, Vector3f axis, float yMin, float yMax, Vector3f& first,
                           Vector3f& second, float& radius);
bool CapsuleObstaclePenetration(const Vector3f& centre, const Vector3f& extents, const Vector3f& axis, const Vector3f& agent,
                                float agentRadius, float yMin, float yMax, float& depth);
