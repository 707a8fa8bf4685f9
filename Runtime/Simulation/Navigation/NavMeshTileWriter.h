#pragma once

#include <cstdint>
#include <vector>

#include "Core/Math/Vector3.h"

// Writes a tile blob from convex polygons (at most 6 vertices, wound so that
// every corner turns the same way as the format asks): neighbours from shared
// edges and from edges on the tile's square, fan detail triangles, and a
// bounding-volume tree. The baker, carving and tests share it.
struct NavTileWriterPoly
{
    uint16_t verts[6] = {};
    uint8_t vertCount = 0;
    uint8_t area = 0;
};

struct NavTileWriterInput
{
    int32_t x = 0;
    int32_t y = 0;
    uint32_t reserved = 0;
    float tileSize = 1.0f;
    float cellSize = 0.1f; // the bounding-volume tree's unit
    bool bvTree = true;
    std::vector<Vector3f> verts;
    std::vector<NavTileWriterPoly> polys;
};

// The blob in memory from NavAllocate (so a mesh may own it); null when the
// input does not fit the format.
unsigned char* WriteNavTile(const NavTileWriterInput& input, int* outSize);
