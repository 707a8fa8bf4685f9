/*
 * Keeps a mesh's device buffers in step with its data and draws submeshes from them. The dirty
 * flags drive it: UploadBuffers copies what changed, and ConvertStripsAndQuads adds triangle lists
 * for strips and quads on the way. GetSubMeshDrawRange then points the draw at those lists, so it
 * relies on the upload having run first, as DrawSubMesh makes sure.
 */
#include <algorithm>
#include <cstring>

#include "Runtime/GfxDevice/DynamicBatching.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Meshes/MeshTriangles.h"

// Device buffers of a mesh: the whole vertex block goes into one vertex
// buffer (each stream is a source at its offset), the indices into one
// index buffer followed by the triangle lists of strip and quads submeshes.

void ConvertStripsAndQuads(std::vector<SubMesh>& submeshes, std::vector<uint16_t>& indices)
{
    for (SubMesh& sub : submeshes)
    {
        // firstByte counts bytes, and an index takes two.
        const size_t first = sub.firstByte / 2;
        // Cuts the run to the indices that exist: with 10 indices, a start at 8 and a count of 6,
        // n is 2. A start past the end gives 0, and the submesh is skipped below.
        const uint32_t n = first < indices.size() ? uint32_t(std::min<size_t>(sub.indexCount, indices.size() - first)) : 0;
        const bool strip = sub.topology == kMeshTopologyTriangleStrip && n >= 3;
        const bool quads = sub.topology == kMeshTopologyQuads && n >= 4;
        if (!strip && !quads)
            continue;
        const size_t start = indices.size();
        // The source run is copied first: appending may move the array.
        const std::vector<uint16_t> run(indices.begin() + first, indices.begin() + first + n);
        if (strip)
            AppendStripTriangles(run.data(), n, indices);
        else
            AppendQuadTriangles(run.data(), n, indices);
        // The new list begins where the array used to end, so the source indices stay where they
        // were. A list added after 100 indices starts at byte 200, and its count is however many
        // indices were appended.
        sub.convertedFirstByte = uint32_t(start * 2);
        sub.convertedIndexCount = uint32_t(indices.size() - start);
    }
}

// Forgets the buffers even when there is no device left to delete them through. Both dirty flags
// are set, so the next UploadBuffers makes everything anew from the mesh's data.
void Mesh::ReleaseDeviceBuffers()
{
    GfxDevice* device = GetGfxDevicePtr();
    if (device != nullptr)
    {
        if (m_Buffers.indexBuffer != nullptr)
            device->DeleteIndexBuffer(m_Buffers.indexBuffer);
        for (VertexBuffer* buffer : m_Buffers.vertexBuffers)
            if (buffer != nullptr)
                device->DeleteVertexBuffer(buffer);
    }
    m_Buffers = MeshBuffers();
    m_UploadedIndexBytes = 0;
    std::fill(std::begin(m_UploadedVertexBytes), std::end(m_UploadedVertexBytes), 0u);
    m_VerticesDirty = m_IndicesDirty = true;
}

// Does nothing for parts that haven't changed, so DrawSubMesh can call it on every draw. When a
// buffer can't be created it returns false with that part's flag still set, and the next call
// tries again.
bool Mesh::UploadBuffers(GfxDevice& device)
{
    const VertexData& data = m_Shared->vertexData;
    const int usage = m_DynamicHint ? 1 : 0;
    if (m_VerticesDirty && data.GetDataPtr() != nullptr)
    {
        if (m_Buffers.vertexBuffers[0] == nullptr)
            m_Buffers.vertexBuffers[0] = device.CreateVertexBuffer();
        if (m_Buffers.vertexBuffers[0] == nullptr)
            return false;
        device.UpdateVertexBuffer(m_Buffers.vertexBuffers[0], usage, m_UpdateHint ? 1 : 0, int(data.GetDataSize()), data.GetDataPtr());
        m_UploadedVertexBytes[0] = data.GetDataSize();
        // All streams live in the one buffer, so each needs its own stride when drawn.
        for (int s = 0; s < kMaxVertexStreams; ++s)
            m_Buffers.strides[s] = data.GetStream(s).stride;
        m_VerticesDirty = false;
    }
    if (m_IndicesDirty)
    {
        const std::vector<uint8_t>& bytes = m_Shared->indexBuffer;
        // Starts again from the mesh's own indices, dropping the triangle lists of an earlier
        // upload; otherwise they would pile up with each change.
        m_UploadedIndices.resize(bytes.size() / 2);
        if (!bytes.empty())
            memcpy(m_UploadedIndices.data(), bytes.data(), m_UploadedIndices.size() * 2);
        ConvertStripsAndQuads(m_SubMeshes, m_UploadedIndices);
        // A mesh without indices gets no index buffer, yet still counts as up to date.
        if (!m_UploadedIndices.empty())
        {
            if (m_Buffers.indexBuffer == nullptr)
                m_Buffers.indexBuffer = device.CreateIndexBuffer();
            if (m_Buffers.indexBuffer == nullptr)
                return false;
            device.UpdateIndexBuffer(m_Buffers.indexBuffer, usage, m_UpdateHint ? 1 : 0, int(m_UploadedIndices.size() * 2),
                                     m_UploadedIndices.data());
        }
        m_UploadedIndexBytes = uint32_t(m_UploadedIndices.size() * 2);
        m_IndicesDirty = false;
    }
    return true;
}

// The upload comes first because the memory released below may hold the only copy. If there is no
// device or the upload fails, the mesh stays readable and keeps its data.
void Mesh::UploadMeshData(bool markNoLongerReadable)
{
    GfxDevice* device = GetGfxDevicePtr();
    if (device == nullptr || !UploadBuffers(*device))
        return;
    if (!markNoLongerReadable)
        return;
    // An unreadable mesh keeps only what it was asked to keep.
    m_IsReadable = false;
    // Other meshes may use the same shared data, so this mesh takes its own before emptying it.
    MakeSharedDataUnique();
    // Swapping with an empty vector gives the memory back, which clear() need not do.
    if (!m_KeepIndices)
        std::vector<uint8_t>().swap(m_Shared->indexBuffer);
    if (!m_KeepVertices)
    {
        // Carries over the vertex count, channels, streams and formats without the vertex bytes,
        // because DrawSubMesh still reads the channels and stream offsets at each draw.
        VertexData empty;
        empty.ComputeLayout(m_Shared->vertexData.GetVertexCount(), m_Shared->vertexData.GetChannelMask(), 0,
                            m_Shared->vertexData.GetStreamMasks(), m_Shared->vertexData.GetChannelFormats());
        m_Shared->vertexData.Swap(empty);
    }
}

// The index isn't checked here; the caller must pass an existing submesh.
DrawBuffersRange Mesh::GetSubMeshDrawRange(uint32_t submesh) const
{
    DrawBuffersRange range;
    const SubMesh& sub = m_SubMeshes[submesh];
    range.topology = sub.topology;
    range.firstIndexByte = int32_t(sub.firstByte);
    range.indexCount = int32_t(sub.indexCount);
    range.baseVertex = sub.baseVertex;
    range.firstVertex = int32_t(sub.firstVertex);
    range.vertexCount = int32_t(sub.vertexCount);
    // Changes only the topology and the index range. The base vertex and vertex range still hold,
    // since the list refers to the same vertices. With no converted list, the submesh keeps its
    // own topology.
    if ((sub.topology == kMeshTopologyTriangleStrip || sub.topology == kMeshTopologyQuads) && sub.convertedIndexCount != 0)
    {
        range.topology = kMeshTopologyTriangles;
        range.firstIndexByte = int32_t(sub.convertedFirstByte);
        range.indexCount = int32_t(sub.convertedIndexCount);
    }
    return range;
}

void Mesh::DrawSubMesh(GfxDevice& device, uint32_t submesh, const ChannelAssigns& channels)
{
    // The index is tested before it is used, and the upload comes last so that a submesh that
    // won't be drawn causes none.
    if (submesh >= GetSubMeshCount() || m_SubMeshes[submesh].topology < 0 || !UploadBuffers(device))
        return;
    // Still null when the mesh has had no vertex data to upload.
    if (m_Buffers.vertexBuffers[0] == nullptr)
        return;
    const VertexData& data = m_Shared->vertexData;
    VertexChannelLayout layout;
    memcpy(layout.channels, data.GetChannels(), sizeof(layout.channels));
    VertexStreamSource streams[kMaxVertexStreams];
    for (int s = 0; s < kMaxVertexStreams; ++s)
    {
        // The same buffer serves every stream; only offset and stride differ.
        streams[s].buffer = m_Buffers.vertexBuffers[0];
        streams[s].stride = m_Buffers.strides[s];
        streams[s].offset = int32_t(data.GetStream(s).offset);
    }
    const DrawBuffersRange range = GetSubMeshDrawRange(submesh);
    // A range with no indices is passed on without an index buffer.
    IndexBuffer* indices = range.indexCount != 0 ? m_Buffers.indexBuffer : nullptr;
    device.DrawBuffers(indices, streams, kMaxVertexStreams, &range, 1, device.GetVertexDeclaration(layout), channels);
}

// Describes the vertices in the mesh's memory for dynamic batching. It holds a pointer and not a
// copy, so use it before the vertex data changes or is released.
VertexStreamsInfo Mesh::GetVertexStreamsInfo() const
{
    VertexStreamsInfo info;
    const VertexData& data = m_Shared->vertexData;
    memcpy(info.channels, data.GetChannels(), sizeof(info.channels));
    for (int s = 0; s < kMaxVertexStreams; ++s)
    {
        info.streamOffsets[s] = data.GetStream(s).offset;
        info.streamStrides[s] = data.GetStream(s).stride;
    }
    info.data = data.GetDataPtr();
    return info;
}
