/*
 * Keeps a mesh's device buffers in step with its CPU copy and draws from them. Edits raise dirty
 * flags; GetMeshBuffers uploads what is dirty, then collects streams, indices and the vertex
 * declaration into a record that the draw methods pass to the device. Strips and quads also get
 * triangle lists behind the ordinary indices, and GetSubMeshDrawInfo picks which of the two ranges
 * to draw. The CPU copy sits in a shared block that the device may still be reading, so methods
 * that change it call MakeSharedDataUnique first.
 */
#include <algorithm>
#include <cstring>

#include "Runtime/Device/GfxDevice/DynamicBatching.h"
#include "Runtime/Device/GfxDevice/GfxDevice.h"
#include "Runtime/Device/GfxDevice/GfxDeviceCaps.h"
#include "Runtime/Device/Meshes/Mesh.h"
#include "Runtime/Device/Meshes/MeshTriangles.h"
#include "Runtime/Device/Meshes/VertexFormat.h"

// Device buffers of a mesh: one vertex buffer per used stream, the indices
// in one index buffer (followed by the triangle lists of strip and quads
// submeshes when there are any), and on request the bone weights.

void ConvertStripsAndQuads(std::vector<SubMesh>& submeshes, std::vector<uint16_t>& indices)
{
    for (SubMesh& sub : submeshes)
    {
        // The submesh stores a byte offset, and each index takes two bytes.
        const size_t first = sub.firstByte / 2;
        // The count is cut to what the array holds: with 100 indices, a submesh starting at 90
        // that claims 20 gets 10, and one starting past the end gets 0.
        const uint32_t n = first < indices.size() ? uint32_t(std::min<size_t>(sub.indexCount, indices.size() - first)) : 0;
        const bool strip = sub.topology == kMeshTopologyTriangleStrip && n >= 3;
        const bool quads = sub.topology == kMeshTopologyQuads && n >= 4;
        // A strip needs three indices and a quad four before there is anything to convert.
        if (!strip && !quads)
            continue;
        const size_t start = indices.size();
        // The source run is copied first: appending may move the array.
        const std::vector<uint16_t> run(indices.begin() + first, indices.begin() + first + n);
        if (strip)
            AppendStripTriangles(run.data(), n, indices);
        else
            AppendQuadTriangles(run.data(), n, indices);
        // The offset is in bytes but the count in indices: a list appended to an array of 100
        // indices starts at byte 200. Original indices never move, so the submesh's own range
        // stays valid.
        sub.convertedFirstByte = uint32_t(start * 2);
        sub.convertedIndexCount = uint32_t(indices.size() - start);
    }
}

void MeshBufferSet::ReleaseVertexBuffer(GfxDevice* device, int stream)
{
    // Without a device there is nothing to delete the buffer with, so the pointer is just dropped.
    if (streams[stream].buffer != nullptr && device != nullptr)
        device->DeleteVertexBuffer(streams[stream].buffer);
    // Resetting the whole entry clears the stride along with the pointer.
    streams[stream] = Stream();
}

void MeshBufferSet::ReleaseIndexBuffer(GfxDevice* device)
{
    if (indexBuffer != nullptr && device != nullptr)
        device->DeleteIndexBuffer(indexBuffer);
    indexBuffer = nullptr;
}

void MeshBufferSet::ReleaseAll(GfxDevice* device)
{
    ReleaseIndexBuffer(device);
    for (int s = 0; s < kMaxVertexStreams; ++s)
        ReleaseVertexBuffer(device, s);
}

void Mesh::ReleaseDeviceBuffers()
{
    // The device may already be gone here; the release helpers accept null.
    GfxDevice* device = GetGfxDevicePtr();
    m_Buffers.ReleaseAll(device);
    ReleaseSkinBuffers();
    // With no format GetMeshBuffers reports failure, so nothing is drawn until an upload succeeds
    // in setting it again. Raising both flags makes the next upload rebuild everything.
    m_VertexFormat = nullptr;
    m_VerticesDirty = m_IndicesDirty = true;
}

void Mesh::ReleaseSkinBuffers()
{
    GfxDevice* device = GetGfxDevicePtr();
    // Taken by reference so that the null below lands in the member and not in a copy.
    for (VertexBuffer*& buffer : m_SkinBuffers)
    {
        if (buffer != nullptr && device != nullptr)
            device->DeleteVertexBuffer(buffer);
        buffer = nullptr;
    }
}

// Brings the device buffers up to date. The dirty flags are cleared only when every step worked,
// so after a failure the next call tries again.
bool Mesh::UploadBuffers(GfxDevice& device)
{
    if (!m_VerticesDirty && !m_IndicesDirty)
        return true;
    // The device reads the block through this reference; edits meanwhile
    // go to a fresh copy.
    SharedMeshData* shared = RetainSharedData();
    const int usage = m_DynamicHint ? 1 : 0;
    const int hint = m_UpdateHint ? 1 : 0;
    bool ok = true;
    // Vertices that are counted but have no data match neither branch: their CPU copy was dropped
    // after an earlier upload, and the existing buffers stay in use.
    if (m_VerticesDirty && shared->vertexData.GetDataPtr() != nullptr)
    {
        const VertexData& data = shared->vertexData;
        // Skin buffers are sized by the vertex count, so they cannot outlive a change of vertices.
        ReleaseSkinBuffers();
        for (int s = 0; s < kMaxVertexStreams; ++s)
        {
            const VertexStream& stream = data.GetStream(s);
            // A stream the new layout no longer uses must give up its buffer, or it would still be
            // bound when the streams are collected.
            if (stream.channelMask == 0 || data.GetVertexCount() == 0)
            {
                m_Buffers.ReleaseVertexBuffer(&device, s);
                continue;
            }
            MeshBufferSet::Stream& entry = m_Buffers.streams[s];
            // An existing buffer is kept and only refilled.
            if (entry.buffer == nullptr)
                entry.buffer = device.CreateVertexBuffer();
            if (entry.buffer == nullptr)
            {
                ok = false;
                break;
            }
            // Each stream is one block inside the vertex data: 100 vertices with a stride of 24
            // upload 2400 bytes from the stream's offset.
            device.UpdateVertexBuffer(entry.buffer, usage, hint, int(stream.stride * data.GetVertexCount()), data.GetDataPtr() + stream.offset);
            device.SetVertexBufferName(entry.buffer, GetName());
            entry.stride = stream.stride;
        }
        VertexChannelLayout layout;
        memcpy(layout.channels, data.GetChannels(), sizeof(layout.channels));
        m_VertexFormat = GetVertexFormatManager().GetVertexFormat(layout);
    }
    else if (m_VerticesDirty && shared->vertexData.GetVertexCount() == 0)
    {
        // All vertices removed: no stream is left to draw from.
        for (int s = 0; s < kMaxVertexStreams; ++s)
            m_Buffers.ReleaseVertexBuffer(&device, s);
    }
    // Indices wait until the vertices have succeeded; their flag stays set for the next attempt.
    if (ok && m_IndicesDirty)
    {
        const std::vector<uint8_t>& bytes = shared->indexBuffer;
        const size_t n = bytes.size() / 2;
        if (n < 1)
            m_Buffers.ReleaseIndexBuffer(&device);
        else
        {
            if (m_Buffers.indexBuffer == nullptr)
                m_Buffers.indexBuffer = device.CreateIndexBuffer();
            if (m_Buffers.indexBuffer == nullptr)
                ok = false;
            else
            {
                // One strip or quads submesh is enough to take the converting path for the whole
                // index buffer.
                const bool convert = std::any_of(m_SubMeshes.begin(), m_SubMeshes.end(), [](const SubMesh& sub) {
                    return sub.topology == kMeshTopologyQuads || sub.topology == kMeshTopologyTriangleStrip;
                });
                if (convert)
                {
                    // The lists are appended to a private copy, so the mesh's own index data keeps
                    // its length. Only the device buffer holds them, while the submeshes record
                    // where they lie.
                    std::vector<uint16_t> indices(n);
                    memcpy(indices.data(), bytes.data(), n * 2);
                    ConvertStripsAndQuads(m_SubMeshes, indices);
                    device.UpdateIndexBuffer(m_Buffers.indexBuffer, usage, hint, int(indices.size() * 2), indices.data());
                }
                else
                    device.UpdateIndexBuffer(m_Buffers.indexBuffer, usage, hint, int(n * 2), bytes.data());
                device.SetIndexBufferName(m_Buffers.indexBuffer, GetName());
            }
        }
    }
    // A threaded device still reads the bytes: it drops the reference when done.
    device.ReleaseSharedMeshData(shared);
    // Tested after the shared block is released, so a failed upload does not keep the reference.
    if (!ok)
        return false;
    m_VerticesDirty = m_IndicesDirty = false;
    // GetSkinBuffer makes them again when they are next asked for.
    ReleaseSkinBuffers();
    return true;
}

// Uploads at once and, for a mesh that is no longer readable, frees the CPU copies it was not told
// to keep.
void Mesh::UploadMeshData(bool markNoLongerReadable)
{
    if (markNoLongerReadable)
        m_IsReadable = false;
    ClearSkinCaches();
    // Runs before the upload because it can rewrite vertex data and mark channels dirty.
    ConvertToDeviceFormats();
    GfxDevice* device = GetGfxDevicePtr();
    // Without a device or after a failed upload the CPU copy is kept, since it is the only source
    // for a later attempt.
    if (device == nullptr || !UploadBuffers(*device))
        return;
    // A mesh with skin data keeps everything, even when unreadable.
    if (m_IsReadable || !m_Shared->skin.empty())
        return;
    // An unreadable mesh keeps only what it was asked to keep; the layout,
    // counts, submeshes, bounds and device buffers stay.
    MakeSharedDataUnique();
    if (!m_KeepVertices)
    {
        // The replacement gets the same count, channels, streams and formats but no vertices are
        // copied into it, so questions about the layout are still answered.
        VertexData empty;
        empty.ComputeLayout(m_Shared->vertexData.GetVertexCount(), m_Shared->vertexData.GetChannelMask(), 0,
                            m_Shared->vertexData.GetStreamMasks(), m_Shared->vertexData.GetChannelFormats());
        m_Shared->vertexData.Swap(empty);
    }
    // Swapping with a temporary gives the memory back; clear() would keep the capacity.
    if (!m_KeepIndices)
        std::vector<uint8_t>().swap(m_Shared->indexBuffer);
}

void Mesh::ConvertToDeviceFormats()
{
    const VertexData& data = m_Shared->vertexData;
    // A local copy: changes to it reach the mesh only through the Resize below.
    ChannelFormats formats = data.GetChannelFormats();
    uint32_t reformat = 0;
    for (int c = 0; c < kVertexChannelCount; ++c)
    {
        if (!data.HasChannel(c))
            continue;
        const uint8_t format = formats.Format(c);
        if ((format == kChannelFormatFloat16Bits && !gGraphicsCaps.hasVertexHalfFloat) ||
            (format == kChannelFormatSNorm8 && !gGraphicsCaps.hasVertexSignedByte))
        {
            // Falls back to full floats. Normals are set to three components whatever they had;
            // other channels keep their dimension.
            formats.Set(c, kChannelFormatFloat32, c == kVertexChannelNormal ? 3 : formats.Dimension(c));
            reformat |= 1u << c;
        }
    }
    if (reformat != 0 && data.GetDataPtr() != nullptr)
    {
        MakeSharedDataUnique();
        m_Shared->vertexData.Resize(data.GetVertexCount(), reformat, 0, GetStreamsLayout(), formats);
        SetChannelsDirty(reformat, false);
    }
    // Comes last so that it judges the colour channel in its final format.
    ApplyDeviceColorOrder(true);
}

namespace
{
// Swaps in place, so a second call restores the first order. The callers track the current state
// in m_DeviceColorOrder.
void SwapColorRedBlue(VertexData& data)
{
    const StrideIterator it = data.GetChannelIterator(kVertexChannelColor);
    if (it.pointer == nullptr)
        return;
    for (uint32_t v = 0; v < data.GetVertexCount(); ++v)
        std::swap(it.At<ColorRGBA32>(v).r, it.At<ColorRGBA32>(v).b);
}
} // namespace

void Mesh::ApplyDeviceColorOrder(bool convert)
{
    const ChannelInfo& color = m_Shared->vertexData.GetChannel(kVertexChannelColor);
    // Only 8-bit normalised colours are ever swapped; for others the flag must not claim that they
    // are.
    if (color.dimension == 0 || color.format != kChannelFormatUNorm8)
    {
        m_DeviceColorOrder = false;
        return;
    }
    const bool preferred = gGraphicsCaps.needsVertexColorSwizzle;
    // Already in the wanted order; another swap would undo it.
    if (preferred == m_DeviceColorOrder)
        return;
    // With convert false the bytes are left alone and only the flag changes.
    if (convert && m_Shared->vertexData.GetDataPtr() != nullptr)
    {
        MakeSharedDataUnique();
        SwapColorRedBlue(m_Shared->vertexData);
        m_VerticesDirty = true;
    }
    m_DeviceColorOrder = preferred;
}

void Mesh::RestoreCanonicalColorOrder(bool convert)
{
    // The flag says whether the bytes are swapped now, so colours in canonical order are not
    // touched.
    if (m_DeviceColorOrder && convert && m_Shared->vertexData.GetDataPtr() != nullptr)
    {
        MakeSharedDataUnique();
        SwapColorRedBlue(m_Shared->vertexData);
        m_VerticesDirty = true;
    }
    m_DeviceColorOrder = false;
}

// Fills the record for drawing, uploading first if needed. Bit 1 of flags appends this mesh's
// streams to a record already begun: its index buffer and stream count stay, and no default
// streams or declaration are added.
bool Mesh::GetMeshBuffers(MeshBuffers& buffers, uint32_t requiredChannels, const Mesh* additional, int flags)
{
    GfxDevice* device = GetGfxDevicePtr();
    // An unreadable mesh whose copy is gone keeps the buffers it has; one
    // that still holds its copy (no device at its awakening) uploads it now.
    if (device != nullptr && (m_IsReadable || m_KeepVertices || GetVertexData().GetDataPtr() != nullptr))
        UploadBuffers(*device);
    if (device == nullptr || m_VertexFormat == nullptr || GetVertexCount() == 0)
    {
        buffers.Clear();
        return false;
    }
    if ((flags & 1) == 0)
    {
        buffers.indexBuffer = m_Buffers.indexBuffer;
        buffers.streamCount = 0;
    }
    auto append = [&buffers](const MeshBufferSet& set) {
        int appended = 0;
        for (const MeshBufferSet::Stream& stream : set.streams)
        {
            // Streams are taken in order up to the first one without a buffer, or until the record
            // is full.
            if (stream.buffer == nullptr || buffers.streamCount >= MeshBuffers::kMaxStreams)
                break;
            VertexStreamSource& out = buffers.streams[buffers.streamCount++];
            out.buffer = stream.buffer;
            out.stride = int32_t(stream.stride);
            out.offset = 0;
            ++appended;
        }
        return appended;
    };
    append(m_Buffers);
    uint32_t present = GetChannelMask();
    const VertexFormat* second = nullptr;
    // The second mesh is not uploaded here; it contributes the buffers it already has, placed
    // after this mesh's own.
    if (additional != nullptr && additional->m_VertexFormat != nullptr && append(additional->m_Buffers) > 0)
    {
        present |= additional->GetChannelMask();
        second = additional->m_VertexFormat;
    }
    if ((flags & 1) == 0)
    {
        // Needs the channels of both meshes merged first, since it is given what is required and
        // what is present.
        AddDefaultStreams(*device, buffers, int(GetVertexCount()), requiredChannels, present);
        buffers.vertexDecl = m_VertexFormat->GetVertexDeclaration(requiredChannels, second);
    }
    return buffers.indexBuffer != nullptr || buffers.streamCount > 0;
}

VertexBuffer* Mesh::GetSkinBuffer(int bonesPerVertex)
{
    const void* form = GetBoneInfluences(bonesPerVertex);
    if (form == nullptr)
        return nullptr;
    MeshBuffers record;
    // Must come before the slot is looked at: an upload inside releases the skin buffers, and a
    // pointer read earlier could be a deleted one.
    if (!GetMeshBuffers(record, GetChannelMask()) || record.indexBuffer == nullptr)
        return nullptr;
    // Four bones use slot 0, two use slot 1, and any other count uses slot 2.
    const int slot = bonesPerVertex == 4 ? 0 : (bonesPerVertex == 2 ? 1 : 2);
    if (m_SkinBuffers[slot] != nullptr)
        return m_SkinBuffers[slot];
    // Cannot be null here, because GetMeshBuffers fails without a device.
    GfxDevice& device = *GetGfxDevicePtr();
    VertexBuffer* buffer = device.CreateVertexBuffer();
    if (buffer == nullptr)
        return nullptr;
    // In slot order. The last form is one 32-bit integer per vertex, so 1000 vertices take 4000
    // bytes.
    static const int kElementSizes[3] = {int(sizeof(BoneInfluence)), int(sizeof(BoneInfluence2)), int(sizeof(int32_t))};
    device.UpdateVertexBuffer(buffer, 0, 0, kElementSizes[slot] * int(GetVertexCount()), form);
    m_SkinBuffers[slot] = buffer;
    return buffer;
}

DrawBuffersRange Mesh::GetSubMeshDrawInfo(uint32_t submesh, bool convertStrips) const
{
    DrawBuffersRange range;
    // The index is not checked here; callers must have tested it against the submesh count.
    const SubMesh& sub = m_SubMeshes[submesh];
    range.topology = sub.topology;
    range.firstIndexByte = int32_t(sub.firstByte);
    range.indexCount = int32_t(sub.indexCount);
    range.baseVertex = sub.baseVertex;
    range.firstVertex = int32_t(sub.firstVertex);
    range.vertexCount = int32_t(sub.vertexCount);
    range.instanceCount = sub.reserved;
    // Strips are swapped for their lists only on request, quads only when it is not made. The
    // vertex range set above still holds, as the lists are built from the submesh's own indices.
    if ((sub.topology == kMeshTopologyTriangleStrip && convertStrips) || (sub.topology == kMeshTopologyQuads && !convertStrips))
    {
        range.topology = kMeshTopologyTriangles;
        range.firstIndexByte = int32_t(sub.convertedFirstByte);
        range.indexCount = int32_t(sub.convertedIndexCount);
    }
    return range;
}

void Mesh::DrawSubMesh(GfxDevice& device, uint32_t submesh, const ChannelAssigns& channels, const Mesh* additional)
{
    if (submesh >= GetSubMeshCount() || m_SubMeshes[submesh].topology < 0)
        return;
    MeshBuffers buffers;
    if (!GetMeshBuffers(buffers, channels.sourceMask, additional))
        return;
    DrawSubMeshBuffers(device, buffers, submesh, channels);
}

void Mesh::DrawSubMeshBuffers(GfxDevice& device, const MeshBuffers& buffers, uint32_t submesh, const ChannelAssigns& channels)
{
    // Repeated from DrawSubMesh because this can be called directly with a record fetched earlier.
    if (submesh >= GetSubMeshCount() || m_SubMeshes[submesh].topology < 0 || buffers.vertexDecl == nullptr)
        return;
    // The device draws strips itself; quads go as their triangle lists.
    const DrawBuffersRange range = GetSubMeshDrawInfo(submesh, false);
    if (range.indexCount == 0 && range.vertexCount == 0)
        return;
    // A submesh with vertices but no indices is drawn without an index buffer.
    IndexBuffer* indices = range.indexCount != 0 ? buffers.indexBuffer : nullptr;
    device.DrawBuffers(indices, buffers.streams, buffers.streamCount, &range, 1, buffers.vertexDecl, channels);
}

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
    // A bare pointer that holds no reference: a caller whose device reads it later must retain the
    // shared block, as the dynamic batch does.
    info.data = data.GetDataPtr();
    return info;
}
