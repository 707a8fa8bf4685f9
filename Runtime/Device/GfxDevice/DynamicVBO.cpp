/*
 * Streams short-lived geometry to the device through one vertex and one index buffer. GetChunk
 * sizes and maps them, ReleaseChunk unmaps them and records where the written part lies, and
 * DrawChunk turns that record into one DrawBuffers call, so the three run in that order. Where the
 * device has no native quads, release also turns quads into indexed triangles. The device makes
 * this object and its immediate-mode state on first use, and a getter called after
 * ReleaseDynamicGeometry makes them anew.
 */
#include "Runtime/Device/GfxDevice/DynamicVBO.h"

#include "Runtime/Device/GfxDevice/GfxDevice.h"
#include "Runtime/Device/GfxDevice/ImmediateMode.h"

DynamicVBO& GfxDevice::GetDynamicVBO()
{
    // The OpenGL ES sizing: each buffer at the size last asked for, chunks from offset 0.
    if (m_DynamicVBO == nullptr)
        m_DynamicVBO = CreateDynamicVBO();
    return *m_DynamicVBO;
}

DynamicVBO* GfxDevice::CreateDynamicVBO()
{
    // The OpenGL ES sizing: each buffer at the size last asked for, chunks from offset 0.
    return new GenericDynamicVBO(*this, 1, 0, 0);
}

void GfxDevice::DeleteDynamicVBO()
{
    delete m_DynamicVBO;
    m_DynamicVBO = nullptr;
}

ImmediateModeState& GfxDevice::GetImmediateMode()
{
    if (m_Immediate == nullptr)
        m_Immediate = new ImmediateModeState(*this);
    return *m_Immediate;
}

void GfxDevice::ReleaseDynamicGeometry()
{
    delete m_Immediate;
    m_Immediate = nullptr;
    DeleteDynamicVBO();
}

// A buffer the device fails to create stays null; the Ensure methods then answer false, so the
// failure shows up in GetChunk.
GenericDynamicVBO::GenericDynamicVBO(GfxDevice& device, int bufferMode, uint32_t initialVertexBytes, uint32_t initialIndexBytes)
    : m_Device(device), m_BufferMode(bufferMode)
{
    m_IndexBuffer = device.CreateIndexBuffer();
    if (m_IndexBuffer != nullptr)
        EnsureIndexCapacity(initialIndexBytes);
    m_VertexBuffer = device.CreateVertexBuffer();
    if (m_VertexBuffer != nullptr)
        EnsureVertexCapacity(initialVertexBytes);
}

GenericDynamicVBO::~GenericDynamicVBO()
{
    if (m_IndexBuffer != nullptr)
        m_Device.DeleteIndexBuffer(m_IndexBuffer);
    if (m_VertexBuffer != nullptr)
        m_Device.DeleteVertexBuffer(m_VertexBuffer);
}

// The answer follows m_RenderMode: GetChunk sets the mode before asking, and it turns false once
// WriteQuadIndices has switched the mode to triangles.
bool GenericDynamicVBO::ConvertsQuads() const
{
    return m_RenderMode == kPrimitiveQuads && !gGraphicsCaps.hasNativeQuads;
}

// With 8192 bytes held and 5000 asked for, modes 1 and 4 answer 5000 and shrink the buffer, while
// the others keep it; with 4096 held, the others answer 8192. Asking for 0 bytes gives 0 in every
// mode, so a chunk without indices leaves the index buffer as it is.
uint32_t GenericDynamicVBO::ComputeBufferSize(const GfxBuffer& buffer, uint32_t bytes) const
{
    if (m_BufferMode == 1 || m_BufferMode == 4)
        return uint32_t(buffer.size) == bytes ? 0 : bytes;
    if (uint32_t(buffer.size) >= bytes)
        return 0;
    uint32_t size = 1;
    // The upper bound stops the shift from wrapping to 0, which would never end the loop.
    while (size < bytes && size < 0x80000000u)
        size <<= 1;
    return size;
}

bool GenericDynamicVBO::EnsureVertexCapacity(uint32_t bytes)
{
    if (m_VertexBuffer == nullptr)
        return false;
    if (const uint32_t size = ComputeBufferSize(*m_VertexBuffer, bytes))
        m_Device.UpdateVertexBuffer(m_VertexBuffer, m_BufferMode, 1, int(size), nullptr);
    // The size is read again after the update, so a buffer that did not grow makes the chunk fail.
    return uint32_t(m_VertexBuffer->size) >= bytes;
}

bool GenericDynamicVBO::EnsureIndexCapacity(uint32_t bytes)
{
    if (m_IndexBuffer == nullptr)
        return false;
    if (const uint32_t size = ComputeBufferSize(*m_IndexBuffer, bytes))
        m_Device.UpdateIndexBuffer(m_IndexBuffer, m_BufferMode, 1, int(size), nullptr);
    return uint32_t(m_IndexBuffer->size) >= bytes;
}

bool GenericDynamicVBO::PrepareBuffers(uint32_t vertexBytes, uint32_t stride, uint32_t indexBytes)
{
    if (!EnsureVertexCapacity(vertexBytes) || !EnsureIndexCapacity(indexBytes))
        return false;
    if (m_BufferMode != 2)
    {
        m_VertexWriteOffset = m_IndexWriteOffset = 0;
        return true;
    }
    // DrawChunk addresses the chunk by whole vertices, so its start must be a multiple of the
    // stride: offset 100 at stride 24 moves to 120, which is vertex 5.
    if (stride != 0 && m_VertexWriteOffset % stride != 0)
        m_VertexWriteOffset += stride - m_VertexWriteOffset % stride;
    // A full ring starts over once its contents are given up.
    if (uint64_t(m_VertexWriteOffset) + vertexBytes >= uint64_t(m_VertexBuffer->size))
    {
        m_VertexBuffer->DiscardContents();
        ++m_DiscardCount;
        m_VertexWriteOffset = 0;
    }
    // The index ring starts over independently of the vertex ring. A chunk that would end exactly
    // at the buffer's end counts as not fitting.
    if (uint64_t(m_IndexWriteOffset) + indexBytes >= uint64_t(m_IndexBuffer->size))
    {
        m_IndexBuffer->DiscardContents();
        ++m_DiscardCount;
        m_IndexWriteOffset = 0;
    }
    return true;
}

bool GenericDynamicVBO::GetChunk(uint32_t stride, uint32_t maxVertices, uint32_t maxIndices, int topology, void** outVertices,
                                 uint16_t** outIndices)
{
    *outVertices = nullptr;
    if (outIndices != nullptr)
        *outIndices = nullptr;
    if (maxVertices == 0 || stride == 0)
        return false;
    m_Stride = stride;
    m_RenderMode = topology;
    m_HasIndices = maxIndices != 0;
    uint32_t indexBytes = 2 * maxIndices;
    // Quad indices need expanding first, so the caller writes them to the scratch vector. No index
    // buffer is mapped here; WriteQuadIndices asks for the room once the real count is known.
    if (maxIndices != 0 && ConvertsQuads())
    {
        m_QuadScratch.resize(maxIndices);
        if (outIndices != nullptr)
            *outIndices = m_QuadScratch.data();
        indexBytes = 0;
    }
    // The 64-bit product catches sizes that would wrap in 32 bits or turn negative in the int
    // casts below.
    if (uint64_t(maxVertices) * stride > 0x7FFFFFFFu || !PrepareBuffers(maxVertices * stride, stride, indexBytes))
        return false;
    *outVertices = m_Device.BeginVertexBufferWrite(m_VertexBuffer, int(m_VertexWriteOffset), int(maxVertices * stride));
    if (*outVertices == nullptr)
        return false;
    if (indexBytes != 0)
    {
        void* indices = m_Device.BeginIndexBufferWrite(m_IndexBuffer, int(m_IndexWriteOffset), int(indexBytes));
        if (indices == nullptr)
        {
            // ReleaseChunk will not close this mapping, because m_ChunkMapped is set only on
            // success, so it is closed here with nothing written.
            m_Device.EndVertexBufferWrite(m_VertexBuffer, 0);
            *outVertices = nullptr;
            return false;
        }
        if (outIndices != nullptr)
            *outIndices = static_cast<uint16_t*>(indices);
    }
    m_ChunkMapped = true;
    return true;
}

void GenericDynamicVBO::ReleaseChunk(uint32_t vertices, uint32_t indices)
{
    if (!m_ChunkMapped)
        return;
    m_ChunkMapped = false;
    m_ChunkVertexCount = vertices;
    m_ChunkIndexCount = indices;
    m_Device.EndVertexBufferWrite(m_VertexBuffer, int(m_Stride * vertices));
    // The start is kept before the write offset moves on, because DrawChunk needs it. Only the
    // bytes really written are used up, not the maximum asked for.
    m_ChunkVertexOffset = m_VertexWriteOffset;
    m_VertexWriteOffset += m_Stride * vertices;
    if (ConvertsQuads())
    {
        WriteQuadIndices();
        // Swapping with an empty vector frees the memory, which clear() would keep.
        std::vector<uint16_t>().swap(m_QuadScratch);
        return;
    }
    if (m_HasIndices)
    {
        m_Device.EndIndexBufferWrite(m_IndexBuffer, int(2 * indices));
        m_ChunkIndexOffset = m_IndexWriteOffset;
        m_IndexWriteOffset += 2 * indices;
    }
}

// The output needs room for 6 indices per quad. Without quadIndices, quad 1 becomes 4, 5, 6, 4, 6,
// 7; counting up in 16 bits reaches at most 16384 quads.
void FillQuadIndices(uint16_t* out, uint32_t quads, const uint16_t* quadIndices)
{
    for (uint32_t k = 0; k < quads; ++k)
    {
        const uint32_t i = 4 * k;
        const uint16_t a = quadIndices != nullptr ? quadIndices[i] : uint16_t(i);
        const uint16_t b = quadIndices != nullptr ? quadIndices[i + 1] : uint16_t(i + 1);
        const uint16_t c = quadIndices != nullptr ? quadIndices[i + 2] : uint16_t(i + 2);
        const uint16_t d = quadIndices != nullptr ? quadIndices[i + 3] : uint16_t(i + 3);
        const uint16_t quad[6] = {a, b, c, a, c, d};
        for (int j = 0; j < 6; ++j)
            out[6 * k + j] = quad[j];
    }
}

void GenericDynamicVBO::WriteQuadIndices()
{
    uint32_t n = m_HasIndices ? m_ChunkIndexCount : m_ChunkVertexCount;
    // The scratch holds what GetChunk offered; an incomplete last quad is dropped.
    if (m_HasIndices && n > m_QuadScratch.size())
        n = uint32_t(m_QuadScratch.size());
    // Ten corners give 2 quads, hence 12 indices in 24 bytes.
    const uint32_t quads = n / 4;
    if (quads == 0)
    {
        // Zero counts make DrawChunk skip this chunk.
        m_ChunkVertexCount = m_ChunkIndexCount = 0;
        return;
    }
    const uint32_t bytes = 12 * quads;
    uint16_t* out = nullptr;
    if (PrepareBuffers(0, 0, bytes))
        out = static_cast<uint16_t*>(m_Device.BeginIndexBufferWrite(m_IndexBuffer, int(m_IndexWriteOffset), int(bytes)));
    if (out == nullptr)
    {
        m_ChunkVertexCount = m_ChunkIndexCount = 0;
        return;
    }
    // This must read m_HasIndices before it is set to true below; otherwise a chunk without
    // indices would take its corners from an empty scratch vector.
    FillQuadIndices(out, quads, m_HasIndices ? m_QuadScratch.data() : nullptr);
    m_RenderMode = kPrimitiveTriangles;
    m_HasIndices = true;
    m_ChunkIndexCount = 6 * quads;
    m_Device.EndIndexBufferWrite(m_IndexBuffer, int(bytes));
    m_ChunkIndexOffset = m_IndexWriteOffset;
    m_IndexWriteOffset += bytes;
}

void GenericDynamicVBO::DrawChunk(const ChannelAssigns& channels, VertexDeclaration* declaration)
{
    if (m_ChunkMapped || m_ChunkVertexCount == 0 || (m_HasIndices && m_ChunkIndexCount == 0))
        return;
    VertexStreamSource stream;
    stream.buffer = m_VertexBuffer;
    stream.stride = int32_t(m_Stride);
    DrawBuffersRange range;
    range.topology = m_RenderMode;
    range.vertexCount = int32_t(m_ChunkVertexCount);
    if (m_HasIndices)
    {
        range.firstIndexByte = int32_t(m_ChunkIndexOffset);
        range.indexCount = int32_t(m_ChunkIndexCount);
        // The chunk's indices count from its own first vertex, so the device adds this base: at
        // offset 120 and stride 24, index 3 reads vertex 8. The index start stays in bytes.
        range.baseVertex = int32_t(m_ChunkVertexOffset / m_Stride);
    }
    else
        range.firstVertex = int32_t(m_ChunkVertexOffset / m_Stride);
    m_Device.DrawBuffers(m_HasIndices ? m_IndexBuffer : nullptr, &stream, 1, &range, 1, declaration, channels);
}
