#pragma once

#include <cstdint>

#include "Core/Math/Matrix4x4.h"

class GfxDevice;
class Mesh;
class PropertyBlock;
struct ChannelAssigns;

// One submesh of a mesh drawn with its world matrix: a node of the render
// loop's run.
struct MeshDrawItem
{
    Mesh* mesh = nullptr;
    uint32_t submesh = 0;
    Matrix4x4f matrix;
    // Bits of the transform's scale kind: 2 non-uniform scale, 4 mirrored.
    uint32_t transformType = 0;
    // Nodes of one statically batched mesh share a non-zero id.
    int32_t staticBatchID = 0;
    // The renderer's own property block, or null; a node with one is never
    // dynamically batched.
    const PropertyBlock* properties = nullptr;
};

enum
{
    // Meshes with more vertices are drawn on their own.
    kDynamicBatchMaxVertices = 300,
    // ... and so are those whose vertices times channels exceed this.
    kDynamicBatchMaxVertexChannels = 900,
    kDynamicBatchMaxIndices = 32000,
    kMaxStaticBatchIndices = 49152,
};

inline int GetMaxStaticBatchIndices()
{
    return kMaxStaticBatchIndices;
}

// Whether a mesh of `vertexCount` vertices with the channels of `channelMask`
// is small enough to be batched.
bool CanDynamicBatch(const Mesh& mesh, uint32_t channelMask, uint32_t vertexCount);

// The channels a dynamic batch carries for a pass: the colour and texture
// coordinate channels the pass reads with the holes between them filled, so
// the batched layout has none; position, normal and tangent as read.
uint32_t GetDynamicBatchChannelMask(uint32_t passChannels);

// Draws the nodes of one statically batched mesh with one draw call, one
// range per node.
void DrawStaticBatch(GfxDevice& device, Mesh& mesh, const MeshDrawItem* items, int count, const ChannelAssigns& channels);

// Draws the items in order with the current shader pass: consecutive nodes of
// one statically batched mesh go as one multi-range draw, runs of small
// meshes with compatible layouts into one dynamic batch (one draw call); the
// others are drawn one by one with their own world matrix. The first item's
// property block, if any, is applied before the first draw and again before
// each node drawn on its own. Returns the draw calls made.
int DrawMeshWithMaterials(GfxDevice& device, const MeshDrawItem* items, int count, const ChannelAssigns& channels, bool allowBatching);
inline int DrawMeshItems(GfxDevice& device, const MeshDrawItem* items, int count, const ChannelAssigns& channels, bool allowBatching)
{
    return DrawMeshWithMaterials(device, items, count, channels, allowBatching);
}
