#pragma once

#include <cstdint>

#include "Runtime/GfxDevice/GfxDeviceTypes.h"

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
// Draws the batch with the identity world matrix and counts one dynamic batch.
void EndDynamicBatching(GfxDevice& device, int transformType);
