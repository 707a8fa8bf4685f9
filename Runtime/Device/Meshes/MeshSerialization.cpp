/*
 * Reads and writes a mesh through one templated Transfer, whose sequence of calls is the stored
 * field order. Geometry travels either as plain index, skin and vertex arrays or as a compressed
 * record, and both paths transfer the same field names so the layout stays the same. When reading,
 * channel records are checked and laid out before the vertex bytes are taken, older versions are
 * rebuilt from one array per channel, and ValidateLoadedData finally checks the parts against each
 * other. A mesh that fails there is cleared.
 */
#include <cstring>
#include <vector>

#include "Core/Logging/LogAssert.h"
#include "Core/Serialize/TransferKinds.h"
#include "Core/Strings/StringUtilities.h"
#include "Runtime/Device/Meshes/CompressedMesh.h"
#include "Runtime/Device/Meshes/Mesh.h"

// The stored mesh: names, field order and the checks made on what is read.

namespace
{
// One channel's record in its stored form. TransferVertexData copies it from ChannelInfo when
// writing, and ApplyStoredChannels copies it back when reading.
struct StoredChannelInfo
{
    uint8_t stream = 0;
    uint8_t offset = 0;
    uint8_t format = 0;
    uint8_t dimension = 0;

    static const char* GetTypeString() { return "ChannelInfo"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(stream, "stream");
        transfer.Transfer(offset, "offset");
        transfer.Transfer(format, "format");
        transfer.Transfer(dimension, "dimension");
    }
};

// The size a safe read leaves in place when the file stores no vertex bytes.
const uint32_t kMissingDataSize = 0xFFFFFFFFu;

// Swaps each pair of bytes in place; a single byte left at the end stays as it is. Running it
// twice restores the buffer, which Transfer relies on when it swaps around a write.
void SwapIndexBytes(std::vector<uint8_t>& bytes)
{
    for (size_t i = 0; i + 1 < bytes.size(); i += 2)
        std::swap(bytes[i], bytes[i + 1]);
}

template <class TransferFunction> bool OtherByteOrder(TransferFunction& transfer)
{
    // Transfer types without a static IsSwappingEndian are asked only through ConvertEndianess;
    // the check is made at compile time, so they need not declare it.
    if constexpr (requires { TransferFunction::IsSwappingEndian(); })
        return TransferFunction::IsSwappingEndian() || transfer.ConvertEndianess();
    else
        return transfer.ConvertEndianess();
}
} // namespace

struct VertexDataTransferAccess
{
    // Takes stored channel records as they were read (0, 6 or 8 of them) and
    // lays the data out; false, with the reason, for records the layout
    // cannot hold.
    static bool ApplyStoredChannels(VertexData& data, uint32_t storedMask, uint32_t vertexCount,
                                    const std::vector<StoredChannelInfo>& stored, std::string& error)
    {
        ChannelInfo records[kVertexChannelCount] = {};
        uint32_t mask = storedMask;
        // The number of records tells which channel numbering was stored: none leaves just the
        // mask, six uses the shorter numbering with the tangent last, and eight matches the
        // current channels one to one.
        switch (stored.size())
        {
        case 0:
            // Bits 0 to 4 stay in place and bit 5 moves to bit 7. For example 0x23 becomes 0x03 |
            // 0x80 = 0x83.
            mask = (storedMask & 0x1F) | ((storedMask << 2) & 0x80);
            break;
        case 6:
            for (int c = 0; c < 5; ++c)
                records[c] = ChannelInfo{stored[c].stream, stored[c].offset, stored[c].format, stored[c].dimension};
            records[kVertexChannelTangent] = ChannelInfo{stored[5].stream, stored[5].offset, stored[5].format, stored[5].dimension};
            // A UNorm8 colour counts as four components whatever nonzero dimension was stored, so
            // the stride sum below includes all four.
            if (records[kVertexChannelColor].format == kChannelFormatUNorm8 && records[kVertexChannelColor].dimension != 0)
                records[kVertexChannelColor].dimension = 4;
            break;
        case 8:
            for (int c = 0; c < kVertexChannelCount; ++c)
                records[c] = ChannelInfo{stored[c].stream, stored[c].offset, stored[c].format, stored[c].dimension};
            break;
        default:
            error = "Unknown shader channel count";
            return false;
        }
        // Indices are 16 bits wide in this format, so the count is held to what they can address.
        if (vertexCount > 65535)
        {
            error = FormatString("vertex count %u is above 65535", vertexCount);
            return false;
        }
        StreamMasks streams = {};
        ChannelFormats formats = kDefaultChannelFormats;
        uint32_t present = 0;
        uint32_t strides[kMaxVertexStreams] = {};
        for (int c = 0; c < kVertexChannelCount; ++c)
        {
            const ChannelInfo& r = records[c];
            // Dimension 0 marks an absent channel, so its other fields are not checked.
            if (r.dimension == 0)
                continue;
            // This has to come before the lines below, which use the stream as an array index and
            // the format to look up a size.
            if (r.stream >= kMaxVertexStreams || r.format >= kChannelFormatCount || r.dimension > 4)
            {
                error = FormatString("channel %d has stream %d, format %d, dimension %d", c, r.stream, r.format, r.dimension);
                return false;
            }
            streams.masks[r.stream] |= 1u << c;
            present |= 1u << c;
            formats.Set(c, r.format, r.dimension);
            // The stored offset is not used: only stream, format and dimension go on to
            // ComputeLayout. Three 4-byte floats for the position and three for the normal in one
            // stream add up to a stride of 24.
            strides[r.stream] += uint32_t(GetChannelFormatSize(r.format)) * r.dimension;
        }
        // The limit holds for each stream by itself, after all its channels are summed: 63 floats
        // make 252 bytes and pass, 64 make 256 and are refused.
        for (uint32_t stride : strides)
            if (stride > 255)
            {
                error = "a stream is wider than 255 bytes";
                return false;
            }
        // Channels from the data's earlier contents are dropped first, so that ComputeLayout
        // starts from none. The refusals above return before this point and leave the data
        // untouched.
        for (ChannelInfo& channel : data.m_Channels)
            channel = ChannelInfo();
        data.m_CurrentChannels = 0;
        // With at least one present record, the records decide the layout and the stored mask is
        // ignored. Otherwise the mask picks the channels, in a single stream with default formats.
        if (present != 0)
            data.ComputeLayout(vertexCount, present, ~present, streams, formats);
        else
            data.ComputeLayout(vertexCount, mask, ~mask, kSingleStreamMasks, kDefaultChannelFormats);
        return true;
    }

    static void EmptyLayout(VertexData& data)
    {
        // After the swap the local object holds the former contents, which go away with it on
        // return.
        VertexData empty;
        data.Swap(empty);
    }

    static void AdoptBlock(VertexData& data, uint8_t* block, uint32_t size)
    {
        data.Deallocate();
        data.m_Data = block;
        data.m_DataSize = size;
    }
};

template <class TransferFunction> void Mesh::TransferVertexData(VertexData& data, TransferFunction& transfer)
{
    uint32_t currentChannels = data.GetChannelMask();
    uint32_t vertexCount = data.GetVertexCount();
    std::vector<StoredChannelInfo> channels;
    // A writer stores a record for every channel, absent ones included. A reader starts with an
    // empty array, so the size after the transfer is the number the file held.
    if constexpr (!TransferFunction::IsReading())
    {
        channels.resize(kVertexChannelCount);
        for (int c = 0; c < kVertexChannelCount; ++c)
        {
            const ChannelInfo& info = data.GetChannel(c);
            channels[c] = StoredChannelInfo{info.stream, info.offset, info.format, info.dimension};
        }
    }
    transfer.Transfer(currentChannels, "m_CurrentChannels", kMetaFlag0x1);
    transfer.Transfer(vertexCount, "m_VertexCount", kMetaFlag0x1);
    transfer.Transfer(channels, "m_Channels", kMetaFlag0x1);

    if constexpr (TransferFunction::IsReading())
    {
        std::string error;
        bool laidOut = VertexDataTransferAccess::ApplyStoredChannels(data, currentChannels, vertexCount, channels, error);
        if (!laidOut)
        {
            const std::string message = error == "Unknown shader channel count"
                                            ? error
                                            : FormatString("Mesh '%s': refused vertex data: %s", GetName(), error.c_str());
            ErrorStringObject(message.c_str(), GetInstanceID());
            // The refusal leaves no vertices, so any index that was read makes ValidateLoadedData
            // refuse the whole mesh later.
            VertexDataTransferAccess::EmptyLayout(data);
        }
        uint32_t size = kMissingDataSize;
        transfer.TransferTypelessSize(size, "m_DataSize", kMetaFlag0x1);
        // The size keeps its preset value when nothing was stored for it; the block is then
        // neither allocated nor filled.
        if (size == kMissingDataSize)
            return;
        // The stored size must be the one the layout gives: anything else
        // would let a channel address bytes outside the block.
        if (laidOut && size != data.GetDataSize())
        {
            ErrorStringObject(FormatString("Mesh '%s': refused vertex data: %u bytes stored where its channels need %u", GetName(), size,
                                           data.GetDataSize())
                                  .c_str(),
                              GetInstanceID());
            VertexDataTransferAccess::EmptyLayout(data);
            laidOut = false;
        }
        if (!laidOut)
        {
            // The refused bytes are still read, into a throwaway buffer, so that the fields after
            // them are found at the right position.
            std::vector<uint8_t> skipped(size);
            transfer.TransferTypelessData(size, skipped.data(), kMetaFlag0x1);
            return;
        }
        data.AllocateBlock();
        // Zeroed first, so that any byte the read does not deliver is zero rather than whatever
        // the memory held.
        memset(data.GetDataPtr(), 0, data.GetDataSize());
        transfer.TransferTypelessData(size, data.GetDataPtr(), kMetaFlag0x1);
    }
    else
    {
        // Without a block the size written is 0, even if the channels describe a larger one, so no
        // bytes are taken from a null pointer.
        uint32_t size = data.GetDataPtr() != nullptr ? data.GetDataSize() : 0;
        transfer.TransferTypelessSize(size, "m_DataSize", kMetaFlag0x1);
        transfer.TransferTypelessData(size, data.GetDataPtr(), kMetaFlag0x1);
    }
}

// A stored "Vector4f" (the math type itself has no stored form).
struct StoredVector4
{
    float x = 0, y = 0, z = 0, w = 0;
    static const char* GetTypeString() { return "Vector4f"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        // The flag goes on before the components are transferred, marking the four floats as one
        // compound value.
        transfer.AddMetaFlag(kCompoundValueMetaFlag);
        transfer.Transfer(x, "x");
        transfer.Transfer(y, "y");
        transfer.Transfer(z, "z");
        transfer.Transfer(w, "w");
    }
};

// Meshes stored at version 5 or lower keep one array per channel in place
// of the vertex data; each array fills its channel up to the vertex count.
template <class TransferFunction> void TransferLegacyVertexArrays(Mesh& mesh, TransferFunction& transfer)
{
    std::vector<Vector3f> vertices, normals;
    std::vector<Vector2f> uv, uv1;
    std::vector<StoredVector4> tangents;
    std::vector<ColorRGBA32> colors;
    transfer.Transfer(vertices, "m_Vertices", kMetaFlag0x1);
    transfer.Transfer(uv, "m_UV", kMetaFlag0x1);
    transfer.Transfer(uv1, "m_UV1", kMetaFlag0x1);
    transfer.Transfer(tangents, "m_Tangents", kMetaFlag0x1);
    transfer.Transfer(normals, "m_Normals", kMetaFlag0x1);
    transfer.Transfer(colors, "m_Colors", kMetaFlag0x1);
    // The arrays are already read in full here, so returning early does not disturb the position
    // of the fields that follow.
    if (vertices.size() > 65535)
    {
        ErrorStringObject(FormatString("Mesh '%s': refused corrupt data: %u vertices", mesh.GetName(), uint32_t(vertices.size())).c_str(),
                          mesh.GetInstanceID());
        return;
    }
    const uint32_t n = uint32_t(vertices.size());
    // The position array sets the vertex count, and every other non-empty array adds its channel.
    // Normals without any vertices therefore give a channel but no values to copy.
    uint32_t mask = n > 0 ? 1u << kVertexChannelPosition : 0u;
    mask |= normals.empty() ? 0u : 1u << kVertexChannelNormal;
    mask |= tangents.empty() ? 0u : 1u << kVertexChannelTangent;
    mask |= uv.empty() ? 0u : 1u << kVertexChannelTexCoord0;
    mask |= uv1.empty() ? 0u : 1u << kVertexChannelTexCoord1;
    mask |= colors.empty() ? 0u : 1u << kVertexChannelColor;
    // Storage is made again only when the count or the channels differ; otherwise the present
    // block is overwritten in place.
    if (mesh.GetVertexCount() != n || mesh.GetChannelMask() != mask)
        mesh.ResizeVertices(n, mask);
    // Spreads one tightly packed array over a channel of the vertex block, where value v lands v
    // strides after the channel's start. Extra values are ignored: with 4 vertices, 6 values copy
    // the first 4, while 2 values copy two and clear two. A channel the mesh does not have is
    // skipped.
    auto fill = [&](int channel, const void* values, size_t count, size_t bytes) {
        const StrideIterator it = mesh.GetVertexData().GetChannelIterator(channel);
        if (it.pointer == nullptr)
            return;
        for (size_t v = 0; v < std::min<size_t>(n, count); ++v)
            memcpy(it.pointer + v * it.stride, static_cast<const uint8_t*>(values) + v * bytes, bytes);
        // A shorter array leaves the rest zero, not what the new storage held.
        for (size_t v = count; v < n; ++v)
            memset(it.pointer + v * it.stride, 0, bytes);
    };
    fill(kVertexChannelPosition, vertices.data(), vertices.size(), sizeof(Vector3f));
    fill(kVertexChannelNormal, normals.data(), normals.size(), sizeof(Vector3f));
    fill(kVertexChannelTexCoord0, uv.data(), uv.size(), sizeof(Vector2f));
    fill(kVertexChannelTexCoord1, uv1.data(), uv1.size(), sizeof(Vector2f));
    fill(kVertexChannelTangent, tangents.data(), tangents.size(), sizeof(StoredVector4));
    fill(kVertexChannelColor, colors.data(), colors.size(), 4);
}

// Serves reading, writing and type tree generation alike, so adding, removing or reordering a call
// changes the stored form for all of them. The steps after the fields differ: a read validates and
// marks the buffers dirty, a write restores the state it changed for the transfer.
template <class TransferFunction> void Mesh::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    // Both directions change the shared data in place, a write by swapping bytes and colours for a
    // while, so it must first belong to this mesh alone.
    MakeSharedDataUnique();
    transfer.SetVersion(8);
    // Colours are stored in canonical order, whatever the device prefers.
    const bool reapplyColorOrder = m_DeviceColorOrder;
    RestoreCanonicalColorOrder(true);

    transfer.Transfer(m_SubMeshes, "m_SubMeshes", kMetaFlag0x1);
    transfer.Transfer(m_Shapes, "m_Shapes", kMetaFlag0x1);
    transfer.Transfer(m_Shared->bindPoses, "m_BindPose", kMetaFlag0x1);
    transfer.Transfer(m_BoneNameHashes, "m_BoneNameHashes", kMetaFlag0x1);
    transfer.Transfer(m_RootBoneNameHash, "m_RootBoneNameHash", kMetaFlag0x1);
    transfer.Transfer(m_MeshCompression, "m_MeshCompression", kMetaFlag0x1);
    transfer.Transfer(m_IsReadable, "m_IsReadable", kMetaFlag0x1);
    transfer.Transfer(m_KeepVertices, "m_KeepVertices", kMetaFlag0x1);
    transfer.Transfer(m_KeepIndices, "m_KeepIndices", kMetaFlag0x1);
    transfer.Align();

    // The flag forces the plain arrays even for a mesh with a compression level set.
    const bool uncompressed = m_MeshCompression == 0 || (transfer.GetFlags() & kLeaveOutOwnerReferences) != 0;
    CompressedMesh compressed;
    // Type tree generation takes this branch for every mesh and so never runs the compressor; the
    // other branch transfers the same names in the same order.
    if (uncompressed || TransferFunction::IsGeneratingTypeTree())
    {
        // Indices and vertex floats are stored in the file's byte order:
        // a writer for the other order swaps them around the write.
        const bool otherOrder = OtherByteOrder(transfer);
        if (otherOrder && !TransferFunction::IsReading())
            SwapIndexBytes(m_Shared->indexBuffer);
        transfer.Transfer(m_Shared->indexBuffer, "m_IndexBuffer", kMetaFlag0x1);
        transfer.Align();
        // After a write this undoes the swap above; after a read it turns the file's order into
        // this machine's.
        if (otherOrder)
            SwapIndexBytes(m_Shared->indexBuffer);
        transfer.Transfer(m_Shared->skin, "m_Skin", kMetaFlag0x1);
        // Only a read can meet the old arrays; a write stores the current vertex data.
        if (TransferFunction::IsReading() && transfer.IsVersionSmallerOrEqual(5))
            TransferLegacyVertexArrays(*this, transfer);
        else
        {
            if (otherOrder && !TransferFunction::IsReading())
                m_Shared->vertexData.SwapByteOrder();
            TransferVertexData(m_Shared->vertexData, transfer);
            // As with the indices, this is the second swap of a write and the only swap of a read.
            if (otherOrder)
                m_Shared->vertexData.SwapByteOrder();
        }
        transfer.Align();
    }
    else
    {
        // The stored mesh is the compressed one; the plain fields are empty
        // (and what a reader finds in them is discarded).
        std::vector<uint8_t> indexBuffer;
        std::vector<BoneInfluence> skin;
        // Locals stand in for the mesh's own arrays, so a write stores them empty without touching
        // the mesh, and a read cannot overwrite it.
        VertexData vertexData;
        transfer.Transfer(indexBuffer, "m_IndexBuffer", kMetaFlag0x1);
        transfer.Align();
        transfer.Transfer(skin, "m_Skin", kMetaFlag0x1);
        TransferVertexData(vertexData, transfer);
        transfer.Align();
        if constexpr (!TransferFunction::IsReading())
            compressed.Compress(*this, GetMeshCompressionSettings(m_MeshCompression));
    }
    // Transferred on both paths to keep the field order: for an uncompressed mesh the record is
    // written empty and, on a read, left undecompressed.
    transfer.Transfer(compressed, "m_CompressedMesh", kMetaFlag0x1);
    if constexpr (TransferFunction::IsReading())
    {
        // A safe read of a file without the compressed field keeps the mesh
        // as it was instead of decompressing an empty record into it.
        bool stored = true;
        if constexpr (TransferFunction::IsSafeBinaryRead())
            stored = transfer.DidReadLastProperty();
        if (!uncompressed && stored)
            compressed.Decompress(*this);
    }

    transfer.Transfer(m_LocalAABB, "m_LocalAABB", kMetaFlag0x1);
    transfer.Transfer(m_MeshUsageFlags, "m_MeshUsageFlags", kMetaFlag0x1);
    // Baked physics data is the physics kit's own: written empty, and what
    // a reader finds goes to the physics area, not into the mesh.
    std::vector<uint8_t> bakedConvex, bakedTriangles;
    transfer.Transfer(bakedConvex, "m_BakedConvexCollisionMesh", kMetaFlag0x1);
    transfer.Align();
    transfer.Transfer(bakedTriangles, "m_BakedTriangleCollisionMesh", kMetaFlag0x1);
    transfer.Align();
    if constexpr (TransferFunction::IsReading())
    {
        const MeshPhysicsServices* physics = GetMeshPhysicsServices();
        // Without a physics service that can build from baked data, the bytes just read are
        // dropped.
        if (physics != nullptr && physics->CreateMeshFromBakedData != nullptr)
        {
            // The first argument tells the two kinds apart: true for the convex mesh, false for
            // the triangle mesh. An empty array makes no call.
            if (!bakedConvex.empty())
                m_CollisionData.Adopt(true, physics->CreateMeshFromBakedData(true, bakedConvex.data(), uint32_t(bakedConvex.size())));
            if (!bakedTriangles.empty())
                m_CollisionData.Adopt(false, physics->CreateMeshFromBakedData(false, bakedTriangles.data(), uint32_t(bakedTriangles.size())));
        }
    }

    if constexpr (TransferFunction::IsReading())
    {
        // Validation waits until all fields are read and decompressed, because it compares
        // indices, submeshes, skin and shapes with the final vertex count.
        if (!ValidateLoadedData())
            Clear(false);
        // Set even when the mesh was just cleared, so that buffers and skin caches made from the
        // former contents are not used further.
        m_VerticesDirty = m_IndicesDirty = true;
        ClearSkinCaches();
    }
    else if (reapplyColorOrder)
        ApplyDeviceColorOrder(true);
}

// Checks that nothing read points past the vertices or the index buffer. Each check runs only
// while no error was found, so the first problem is the one reported. On failure the mesh is left
// as read and the caller clears it.
bool Mesh::ValidateLoadedData()
{
    const uint32_t vertexCount = GetVertexCount();
    const std::vector<uint8_t>& indices = m_Shared->indexBuffer;
    std::string error;
    if (indices.size() % 2 != 0)
        error = FormatString("an index buffer of %u bytes", uint32_t(indices.size()));
    // With 4 vertices index 3 passes and index 4 is refused; with no vertices any index is
    // refused.
    for (size_t i = 0; error.empty() && i + 1 < indices.size(); i += 2)
    {
        uint16_t index;
        memcpy(&index, &indices[i], 2);
        if (index >= vertexCount)
            error = FormatString("index %u with %u vertices", index, vertexCount);
    }
    for (size_t s = 0; error.empty() && s < m_SubMeshes.size(); ++s)
    {
        const SubMesh& sub = m_SubMeshes[s];
        // The sum is made in 64 bits: a first byte of 0xFFFFFFFE with 2 indices would wrap to 2 in
        // 32 bits and pass. A submesh may end exactly at the buffer's end, as 3 indices from byte
        // 6 do in 12 bytes.
        if (uint64_t(sub.firstByte) + uint64_t(sub.indexCount) * 2 > indices.size() || sub.firstByte % 2 != 0)
            error = FormatString("submesh %u addresses indices past the index buffer", uint32_t(s));
    }
    // An empty skin is valid; otherwise there must be exactly one entry per vertex.
    if (error.empty() && !m_Shared->skin.empty() && m_Shared->skin.size() != vertexCount)
        error = FormatString("%u bone weights for %u vertices", uint32_t(m_Shared->skin.size()), vertexCount);
    for (size_t i = 0; error.empty() && i < m_Shapes.vertices.size(); ++i)
        if (m_Shapes.vertices[i].index >= vertexCount)
            error = "a blend-shape vertex past the vertices";
    // Recalculating a range reads the submesh's indices, so it is done only after they passed the
    // checks above.
    if (error.empty())
    {
        // A stored vertex range sizes the default streams drawn for missing
        // channels: one past the vertices is made again from the indices.
        for (uint32_t s = 0; s < uint32_t(m_SubMeshes.size()); ++s)
        {
            const SubMesh& sub = m_SubMeshes[s];
            // A range may end exactly at the last vertex: first 2 with count 2 is kept for 4
            // vertices, first 3 with count 2 is made again.
            if (uint64_t(sub.firstVertex) + sub.vertexCount <= vertexCount)
                continue;
            WarningStringObject(FormatString("Mesh '%s': submesh %u's vertex range lies past the %u vertices; made again from its indices",
                                             GetName(), s, vertexCount)
                                    .c_str(),
                                GetInstanceID());
            RecalculateSubMeshVertexRange(s);
        }
        return true;
    }
    ErrorStringObject(FormatString("Mesh '%s': refused corrupt data: %s", GetName(), error.c_str()).c_str(), GetInstanceID());
    return false;
}

VELKO_IMPLEMENT_OBJECT_SERIALIZE(Mesh)
