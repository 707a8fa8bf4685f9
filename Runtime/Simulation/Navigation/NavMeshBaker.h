#pragma once

#include <cstdint>
#include <vector>

#include "Core/Math/Vector3.h"
#include "Runtime/Simulation/Navigation/NavMesh.h"

// A static box collider of the scene: centre, half extents and its three
// world axes.
struct NavBakeBox
{
    Vector3f center;
    Vector3f halfExtents;
    Vector3f axes[3] = {Vector3f(1, 0, 0), Vector3f(0, 1, 0), Vector3f(0, 0, 1)};
};

struct NavBakeInput
{
    NavMeshParams params;
    float maxSlopeDegrees = 45.0f;
    std::vector<NavBakeBox> boxes;
};

// Bakes tiles from the walkable top faces of the boxes: each face cut into
// the tile squares, the footprints of the boxes that rise over it widened by
// the agent radius cut out (with the carving mesh), convex polygons of at
// most 6 vertices with their detail triangles and bounding-volume trees.
// One blob per tile that keeps a polygon, in row and column order.
std::vector<std::vector<uint8_t>> BakeNavMeshTiles(const NavBakeInput& input);
