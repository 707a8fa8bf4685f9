#pragma once

#include <cstdint>

#include "Runtime/Device/GfxDevice/GfxDeviceTypes.h"

class GfxDevice;
class Matrix4x4f;

// Where the channels of a block of vertices lie: the layout of a mesh's
// vertex data, handed to the batcher without the mesh.
struct VertexStreamsInfo
{
    ChannelInfo channels[kShaderChannelCount] = {};
    uint32_t streamOffsets[4] = {};
    uint8_t streamStrides[4] = {};
    const uint8_t* data = nullptr;
};

// Many small meshes appended, already in world space, into one chunk of the
// device's dynamic vertex buffer and drawn with one draw call. One batch at a
// time on the device's thread.
//
// The batch holds the channels of `channelMask` in channel order at `stride`
// bytes per vertex, in the formats of the sources; quads become triangles.
bool BeginDynamicBatching(GfxDevice& device, const ChannelAssigns& channels, uint32_t channelMask, uint32_t stride,
                          VertexDeclaration* declaration, uint32_t vertexCapacity, uint32_t indexCapacity, int topology);
// Appends vertices [firstVertex, firstVertex + vertexCount) and their indices;
// false when the batch has no room left (the caller draws the object alone).
bool DynamicBatchMesh(const Matrix4x4f& matrix, const VertexStreamsInfo& vertices, uint32_t firstVertex, uint32_t vertexCount,
                      const uint16_t* indices, uint32_t indexCount, uint32_t transformFlags);
// Appends vertices of position and one texture coordinate (20 bytes each),
// copied into the batch's own layout (the channels they lack left zero);
// false when full or when the batch has no float position.
bool DynamicBatchVertices(const Matrix4x4f& matrix, const uint8_t* vertices, uint32_t vertexCount, const uint16_t* indices,
                          uint32_t indexCount, uint32_t transformFlags);

// Where a sprite writer may write: from the batch's current position, with
// the room left; it answers what it wrote.
struct DynamicBatchChunk
{
    uint8_t* vertices = nullptr;
    uint16_t* indices = nullptr;
    uint32_t firstVertex = 0; // the index of vertices[0] in the batch
    uint32_t vertexRoom = 0;
    uint32_t indexRoom = 0;
    uint32_t stride = 0;
    uint32_t channelMask = 0;
};
struct DynamicBatchWritten
{
    uint32_t vertices = 0;
    uint32_t indices = 0;
    uint32_t objects = 0;
};
struct DynamicBatchSpriteRequest
{
    DynamicBatchWritten (*write)(const DynamicBatchChunk& chunk, void* user) = nullptr;
    void* user = nullptr;
};
// Lets the sprite writer fill the chunk; false without an open batch or when
// the writer reports more than the room it had.
bool DynamicBatchSprite(const DynamicBatchSpriteRequest& request);

// The outline of one billboard asset in a batch slot (a null outline: the
// slot is empty).
struct BillboardSlotGeometry
{
    const float* vertices = nullptr; // x, y pairs
    uint32_t vertexCount = 0;
    const uint16_t* indices = nullptr;
    uint32_t indexCount = 0;
};
constexpr int kBillboardSlotCount = 4;
constexpr uint32_t kBillboardFloatsPerInstance = 8;
constexpr uint32_t kBillboardVertexStride = 40;
// Billboard instances of eight floats each (position; the slot word, slot
// x 2^24 bit for bit; width scale, height scale, angle, extra) into the
// chunk: per instance its slot's indices moved to its first vertex, and a
// 40-byte vertex per outline vertex (position, colour = the slot word,
// uv0 = the outline vertex, uv1 = the four instance values). Instances stop
// at the first that does not fit.
DynamicBatchWritten WriteBillboardInstances(const DynamicBatchChunk& chunk, const BillboardSlotGeometry* slots, const float* instances,
                                            uint32_t floatCount);

// Draws the batch with the identity world matrix and counts one dynamic batch.
void EndDynamicBatching(GfxDevice& device, int transformType);
