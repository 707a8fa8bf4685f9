#pragma once

#include <cstdint>

#include "Runtime/Math/Matrix4x4.h"

class GfxDevice;
class Mesh;
struct ChannelAssigns;

// One submesh of a mesh drawn with its world matrix.
struct MeshDrawItem
{
    Mesh* mesh = nullptr;
    uint32_t submesh = 0;
    Matrix4x4f matrix;
};

enum
{
    // Meshes with more vertices are drawn on their own.
    kDynamicBatchMaxVertices = 300,
    kDynamicBatchMaxIndices = 32000,
};

// Draws the items in order with the current shader: runs of small triangle
// meshes with the same channels go into one dynamic batch (one draw call);
// the others are drawn one by one with their own world matrix. Returns the
// draw calls made.
int DrawMeshItems(GfxDevice& device, const MeshDrawItem* items, int count, const ChannelAssigns& channels, bool allowBatching);
