#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/Device/GfxDevice/GfxDeviceTypes.h"

class GfxDevice;

// Two triangles per quad (a, b, c, a, c, d). Quad corners come from
// `quadIndices` (4 per quad) or, when it is null, count up from 0.
void FillQuadIndices(uint16_t* out, uint32_t quads, const uint16_t* quadIndices);

// Geometry made fresh for one draw: a chunk is mapped, written, released
// with the counts really written, then drawn (any number of times until the
// next chunk).
class DynamicVBO
{
public:
    virtual ~DynamicVBO() = default;
    virtual bool GetChunk(uint32_t stride, uint32_t maxVertices, uint32_t maxIndices, int topology, void** outVertices,
                          uint16_t** outIndices) = 0;
    virtual void ReleaseChunk(uint32_t vertices, uint32_t indices) = 0;
    virtual void DrawChunk(const ChannelAssigns& channels, VertexDeclaration* declaration) = 0;
};

// The chunk buffer both devices use. Buffer mode 1 and 4 keep each buffer at
// the size last asked for; other modes grow to powers of two; mode 2 alone
// places chunks one after the other in its buffers (a ring), the others
// start every chunk at offset 0.
class GenericDynamicVBO : public DynamicVBO
{
public:
    GenericDynamicVBO(GfxDevice& device, int bufferMode, uint32_t initialVertexBytes, uint32_t initialIndexBytes);
    ~GenericDynamicVBO() override;
    GenericDynamicVBO(const GenericDynamicVBO&) = delete;
    GenericDynamicVBO& operator=(const GenericDynamicVBO&) = delete;

    bool GetChunk(uint32_t stride, uint32_t maxVertices, uint32_t maxIndices, int topology, void** outVertices,
                  uint16_t** outIndices) override;
    void ReleaseChunk(uint32_t vertices, uint32_t indices) override;
    void DrawChunk(const ChannelAssigns& channels, VertexDeclaration* declaration) override;

    // New size for a buffer asked to hold `bytes`; 0 keeps it.
    uint32_t ComputeBufferSize(const GfxBuffer& buffer, uint32_t bytes) const;
    uint32_t GetVertexBufferSize() const { return uint32_t(m_VertexBuffer->size); }
    uint32_t GetVertexWriteOffset() const { return m_VertexWriteOffset; }
    uint32_t GetChunkIndexCount() const { return m_ChunkIndexCount; }
    int GetRenderMode() const { return m_RenderMode; }
    // How often a full ring gave up its contents and started over.
    uint32_t GetDiscardCount() const { return m_DiscardCount; }

private:
    bool EnsureVertexCapacity(uint32_t bytes);
    bool EnsureIndexCapacity(uint32_t bytes);
    bool PrepareBuffers(uint32_t vertexBytes, uint32_t stride, uint32_t indexBytes);
    void WriteQuadIndices();
    bool ConvertsQuads() const;

    GfxDevice& m_Device;
    int m_BufferMode;
    VertexBuffer* m_VertexBuffer = nullptr;
    IndexBuffer* m_IndexBuffer = nullptr;
    uint32_t m_VertexWriteOffset = 0;
    uint32_t m_ChunkVertexOffset = 0;
    uint32_t m_IndexWriteOffset = 0;
    uint32_t m_ChunkIndexOffset = 0;
    uint32_t m_Stride = 0;
    uint32_t m_ChunkVertexCount = 0;
    uint32_t m_ChunkIndexCount = 0;
    int m_RenderMode = kPrimitiveTriangles;
    bool m_HasIndices = false;
    bool m_ChunkMapped = false;
    std::vector<uint16_t> m_QuadScratch;
    uint32_t m_DiscardCount = 0;
};
