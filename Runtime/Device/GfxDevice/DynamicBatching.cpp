/*
 * Merges many objects into one draw by moving their vertices on the CPU into a shared chunk of the
 * device's dynamic vertex buffer. A batch is opened with its layout and capacities, objects are
 * appended as meshes, raw vertices or through a writer callback, and ending it releases the chunk
 * and draws it. One global state holds the write pointers and running counts, so a single batch
 * can be open at a time. Appends place their data at those counts and raise them only when it
 * fits; a refused object leaves them alone.
 */
#include "Runtime/Device/GfxDevice/DynamicBatching.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <vector>

#include "Runtime/Device/GfxDevice/DynamicVBO.h"
#include "Runtime/Device/GfxDevice/GfxDevice.h"
#include "Runtime/Device/GfxDevice/ImmediateMode.h"
#include "Runtime/Device/GfxDevice/TransformVertices.h"
#include "Core/Math/Color.h"
#include "Core/Math/Matrix3x3.h"

namespace
{
// State from begin to end. vertexWrite and indexWrite stay at the start of the chunk; write
// positions are worked out from them and the written counts. Capacities are in vertices and
// indices, not bytes, and indexCapacity is the one after quads are expanded.
struct DynamicBatchState
{
    bool open = false;
    ChannelAssigns channels;
    uint32_t channelMask = 0;
    uint32_t stride = 0;
    VertexDeclaration* declaration = nullptr;
    int topology = kPrimitiveTriangles;
    bool quads = false; // objects come as quads, drawn as triangles
    uint32_t vertexCapacity = 0;
    uint32_t indexCapacity = 0;
    uint8_t* vertexWrite = nullptr;
    uint16_t* indexWrite = nullptr;
    uint32_t verticesWritten = 0;
    uint32_t indicesWritten = 0;
    uint32_t objects = 0;
    DynamicVBO* vbo = nullptr;
    std::chrono::steady_clock::time_point started;
};
DynamicBatchState s_DynamicBatch;

int ChannelBytes(const ChannelInfo& info)
{
    // Bytes per component by format number; a format outside the table counts as zero bytes. Three
    // four-byte components give 12.
    static const int kSizes[] = {4, 2, 1, 1, 4};
    return info.format < 5 ? kSizes[info.format] * info.dimension : 0;
}

// The source is one interleaved stream holding exactly the batch's channels
// at their packed offsets: then the batch kernels copy it as it stands.
bool IsPackedSingleStream(const VertexStreamsInfo& v, uint32_t mask, int& normalOffset, int& tangentOffset, int& extraOffset,
                          int& extraSize)
{
    // Where the next wanted channel must begin. A float position, a float normal and a four-byte
    // colour must start at 0, 12 and 24; a stride of 28 then passes, while 32 means padding and
    // fails.
    int offset = 0;
    normalOffset = tangentOffset = -1;
    extraOffset = -1;
    extraSize = 0;
    for (int c = 0; c < kShaderChannelCount; ++c)
    {
        const ChannelInfo& info = v.channels[c];
        const bool wanted = (mask & (1u << c)) != 0;
        if (!wanted)
            continue;
        if (info.dimension == 0 || info.stream != 0 || info.offset != offset)
            return false;
        if (c == kShaderChannelVertex && (info.format != kChannelFormatFloat || info.dimension != 3))
            return false;
        if (c == kShaderChannelNormal)
        {
            if (info.format != kChannelFormatFloat || info.dimension != 3)
                return false;
            normalOffset = offset;
        }
        else if (c == kShaderChannelTangent)
        {
            if (info.format != kChannelFormatFloat || info.dimension != 4)
                return false;
            tangentOffset = offset;
        }
        else if (c != kShaderChannelVertex)
        {
            if (extraOffset < 0)
                extraOffset = offset;
            extraSize += ChannelBytes(info);
        }
        offset += ChannelBytes(info);
    }
    return (mask & 1u) != 0 && offset == v.streamStrides[0];
}

// One vertex at a time, channel by channel, for any arrangement of the source.
void TransformChannels(const Matrix4x4f& m, const VertexStreamsInfo& v, uint32_t mask, uint32_t first, uint32_t count, uint8_t* out,
                       uint32_t flags)
{
    Matrix3x3f normalMatrix;
    for (int column = 0; column < 3; ++column)
        for (int row = 0; row < 3; ++row)
            normalMatrix.Get(row, column) = m.Get(row, column);
    // Copied before the inversion below: tangents follow the surface and use the plain matrix,
    // while normals need the inverse transpose under non-uniform scale to stay perpendicular to
    // it.
    Matrix3x3f tangentMatrix = normalMatrix;
    if (flags & kTransformVerticesNonUniformScale)
        normalMatrix.InvertTranspose();
    for (uint32_t i = first; i < first + count; ++i)
        for (int c = 0; c < kShaderChannelCount; ++c)
        {
            if ((mask & (1u << c)) == 0)
                continue;
            const ChannelInfo& info = v.channels[c];
            const int bytes = ChannelBytes(info);
            const uint8_t* source = v.data + v.streamOffsets[info.stream] + size_t(i) * v.streamStrides[info.stream] + info.offset;
            if (info.dimension == 0)
            {
                out += bytes;
                continue;
            }
            if (info.format == kChannelFormatFloat && info.dimension >= 3 &&
                (c == kShaderChannelVertex || c == kShaderChannelNormal || c == kShaderChannelTangent))
            {
                Vector3f value;
                memcpy(&value, source, 12);
                if (c == kShaderChannelVertex)
                    value = m.MultiplyPoint3(value);
                else
                    value = (c == kShaderChannelNormal ? normalMatrix : tangentMatrix).MultiplyVector3(value);
                memcpy(out, &value, 12);
                // What follows the first three floats, such as a tangent's sign, is carried over
                // untransformed.
                if (bytes > 12)
                    memcpy(out + 12, source + 12, size_t(bytes - 12));
            }
            else
                memcpy(out, source, size_t(bytes));
            out += bytes;
        }
}
} // namespace

// Opens the batch and takes room from the device's dynamic VBO. Returns false with no batch to end
// when the chunk cannot be had; if a batch is already open, returns false and leaves that one as
// it is.
bool BeginDynamicBatching(GfxDevice& device, const ChannelAssigns& channels, uint32_t channelMask, uint32_t stride,
                          VertexDeclaration* declaration, uint32_t vertexCapacity, uint32_t indexCapacity, int topology)
{
    DynamicBatchState& b = s_DynamicBatch;
    if (b.open)
        return false;
    b = DynamicBatchState();
    b.started = std::chrono::steady_clock::now();
    b.channels = channels;
    b.channelMask = channelMask;
    b.stride = stride;
    b.declaration = declaration;
    b.quads = topology == kPrimitiveQuads;
    b.topology = b.quads ? kPrimitiveTriangles : topology;
    b.vertexCapacity = vertexCapacity;
    // Quads are drawn as triangles, so every four incoming indices need room for six: a request
    // for 8 gives 12.
    b.indexCapacity = topology == kPrimitiveQuads ? indexCapacity / 4 * 6 : indexCapacity;
    b.vbo = &device.GetDynamicVBO();
    void* vertices = nullptr;
    uint16_t* indices = nullptr;
    if (!b.vbo->GetChunk(stride, b.vertexCapacity, b.indexCapacity, b.topology, &vertices, &indices))
        return false;
    b.vertexWrite = static_cast<uint8_t*>(vertices);
    b.indexWrite = indices;
    // Set only once the chunk is in hand, so the append and end calls do nothing after a failed
    // begin.
    b.open = true;
    return true;
}

namespace
{
// Appends an object's indices moved to where its vertices go; false (nothing
// written) when the batch has no room for them and the vertices.
bool AppendDynamicBatchIndices(DynamicBatchState& b, const uint16_t* indices, uint32_t indexCount, uint32_t firstVertex, uint32_t vertexCount)
{
    // Quads come in as groups of four and go out as two triangles each.
    std::vector<uint16_t> expanded;
    if (b.quads)
    {
        expanded.reserve(indexCount / 4 * 6);
        // Quad 0 1 2 3 becomes triangles 0 1 2 and 0 2 3; leftover indices short of a full four
        // are dropped.
        for (uint32_t q = 0; q + 3 < indexCount; q += 4)
            expanded.insert(expanded.end(), {indices[q], indices[q + 1], indices[q + 2], indices[q], indices[q + 2], indices[q + 3]});
        indices = expanded.data();
        indexCount = uint32_t(expanded.size());
    }
    // Room for the vertices, the indices and a strip's joining indices.
    const uint32_t extraIndices = b.topology == kPrimitiveTriangleStrip ? 3 : 0;
    // Three extra covers the worst strip: two joining indices and one to pad an odd length. The
    // 65536 limit keeps indices within 16 bits. The check precedes the first write, so a refusal
    // changes nothing.
    if (b.verticesWritten + vertexCount > b.vertexCapacity || b.indicesWritten + indexCount + extraIndices > b.indexCapacity ||
        b.verticesWritten + vertexCount > 65536)
        return false;
    // Moves indices from the source's numbering to the batch's: with firstVertex 100 and 40
    // vertices already written the shift is -60, so index 103 becomes 43.
    const int32_t shift = int32_t(b.verticesWritten) - int32_t(firstVertex);
    uint16_t* out = b.indexWrite + b.indicesWritten;
    uint32_t written = 0;
    // Repeating the previous strip's last index and this one's first makes triangles with no area,
    // which join the strips without drawing anything between them.
    if (b.topology == kPrimitiveTriangleStrip && b.objects != 0 && indexCount != 0 && b.indicesWritten != 0)
    {
        out[written++] = out[-1];
        out[written++] = uint16_t(indices[0] + shift);
    }
    for (uint32_t i = 0; i < indexCount; ++i)
        out[written++] = uint16_t(indices[i] + shift);
    // Padding to an even length lets the next strip start on an even position and keep its
    // winding: 0 1 2 is stored as 0 1 2 2, the join takes places 4 and 5, and the next strip
    // begins at 6.
    if (b.topology == kPrimitiveTriangleStrip && (indexCount & 1) && indexCount != 0)
        out[written++] = uint16_t(indices[indexCount - 1] + shift);
    // verticesWritten is left to the caller, which still needs the old value to place the
    // vertices.
    b.indicesWritten += written;
    return true;
}
} // namespace

// Appends one object: indices first, since that step does the room check, then the transformed
// vertices. False means the batch is closed or has no room for this object.
bool DynamicBatchMesh(const Matrix4x4f& matrix, const VertexStreamsInfo& vertices, uint32_t firstVertex, uint32_t vertexCount,
                      const uint16_t* indices, uint32_t indexCount, uint32_t transformFlags)
{
    DynamicBatchState& b = s_DynamicBatch;
    if (!b.open || !AppendDynamicBatchIndices(b, indices, indexCount, firstVertex, vertexCount))
        return false;

    uint8_t* destination = b.vertexWrite + size_t(b.verticesWritten) * b.stride;
    int normalOffset, tangentOffset, extraOffset, extraSize;
    if (IsPackedSingleStream(vertices, b.channelMask, normalOffset, tangentOffset, extraOffset, extraSize))
    {
        const uint32_t stride = vertices.streamStrides[0];
        const uint8_t* source = vertices.data + vertices.streamOffsets[0] + size_t(firstVertex) * stride;
        TransformVertices(destination, matrix, vertexCount, source, normalOffset, tangentOffset, int(stride),
                          extraSize != 0 ? source + extraOffset : nullptr, extraSize, int(stride), transformFlags);
    }
    else
        TransformChannels(matrix, vertices, b.channelMask, firstVertex, vertexCount, destination, transformFlags);
    b.verticesWritten += vertexCount;
    ++b.objects;
    return true;
}

// Closes the batch and draws it; without an open batch it does nothing. The VBO is the one kept
// from begin, while the matrix and statistics go to the device passed here, so both calls need the
// same device.
void EndDynamicBatching(GfxDevice& device, int transformType)
{
    DynamicBatchState& b = s_DynamicBatch;
    if (!b.open)
        return;
    b.open = false;
    // The chunk was requested at full capacity, so the counts really used are reported before it
    // is drawn.
    b.vbo->ReleaseChunk(b.verticesWritten, b.indicesWritten);
    // Vertices were multiplied by their objects' matrices on the way in, so one matrix set here
    // serves the whole batch.
    device.SetWorldMatrixAndType(Matrix4x4f(), transformType);
    b.vbo->DrawChunk(b.channels, b.declaration);
    const int primitives = PrimitiveCountForTopology(b.topology, int(b.indicesWritten));
    device.AddDynamicBatchStats(primitives > 0 ? primitives : 0, int(b.verticesWritten), int(b.objects));
    // Measured from begin, so it includes whatever the caller did between appends.
    device.GetFrameStats().GetCounters().batchingTime +=
        std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - b.started).count();
}

namespace
{
// Where a raw vertex's position and texture coordinate go in the batch's own
// vertex: the declaration's layout, or the channels packed in order when the
// batch has no declaration. False when the batch has no float position or
// its channels do not fit its stride.
bool RawVertexTargets(const DynamicBatchState& b, int& positionOffset, int& uvOffset, int& uvFloats)
{
    VertexChannelLayout layout;
    if (b.declaration != nullptr)
        layout = b.declaration->layout;
    else
    {
        constexpr uint32_t kPositionAndUV = (1u << kShaderChannelVertex) | (1u << kShaderChannelTexCoord0);
        // With no declaration only position and texture coordinate have known places, at bytes 0
        // and 12; a mask with another channel is refused.
        if ((b.channelMask & ~kPositionAndUV) != 0)
            return false;
        layout.channels[kShaderChannelVertex] = ChannelInfo{0, 0, kChannelFormatFloat, 3};
        layout.channels[kShaderChannelTexCoord0] = ChannelInfo{0, 12, kChannelFormatFloat, 2};
    }
    const ChannelInfo& position = layout.channels[kShaderChannelVertex];
    if ((b.channelMask & (1u << kShaderChannelVertex)) == 0 || position.format != kChannelFormatFloat || position.dimension < 3 ||
        position.stream != 0)
        return false;
    positionOffset = position.offset;
    // Wanted channels must lie in stream 0 and end within the stride, or writes for one vertex
    // would reach into the next: two floats at byte 12 need a stride of at least 20.
    for (int c = 0; c < kShaderChannelCount; ++c)
        if ((b.channelMask & (1u << c)) != 0 && (layout.channels[c].stream != 0 || layout.channels[c].offset + ChannelBytes(layout.channels[c]) > int(b.stride)))
            return false;
    // -1 tells the caller to leave texture coordinates out; lacking them is not a failure.
    uvOffset = -1;
    uvFloats = 0;
    const ChannelInfo& uv = layout.channels[kShaderChannelTexCoord0];
    if ((b.channelMask & (1u << kShaderChannelTexCoord0)) != 0 && uv.format == kChannelFormatFloat && uv.dimension != 0)
    {
        uvOffset = uv.offset;
        uvFloats = uv.dimension;
    }
    return true;
}

// Whether the batch's vertices are the sprite layout the sprite transform
// writes: position, [normal], colour, uv, [tangent], packed in that order.
bool IsSpriteBatchLayout(const DynamicBatchState& b, bool& wantNormal, bool& wantTangent)
{
    constexpr uint32_t kSprite = (1u << kShaderChannelVertex) | (1u << kShaderChannelColor) | (1u << kShaderChannelTexCoord0);
    constexpr uint32_t kNormal = 1u << kShaderChannelNormal, kTangent = 1u << kShaderChannelTangent;
    if (b.declaration == nullptr || (b.channelMask != kSprite && b.channelMask != (kSprite | kNormal) &&
                                     b.channelMask != (kSprite | kNormal | kTangent)))
        return false;
    wantNormal = (b.channelMask & kNormal) != 0;
    wantTangent = (b.channelMask & kTangent) != 0;
    VertexChannelLayout sprite;
    // Position takes 12 bytes and a normal 12 more, so the colour starts at 12 or 24 and the uv 4
    // bytes later. A tangent is accepted only with a normal, which fixes its offset: 24 + 4 + 8 =
    // 36.
    const uint8_t colour = wantNormal ? 24 : 12;
    sprite.channels[kShaderChannelVertex] = ChannelInfo{0, 0, kChannelFormatFloat, 3};
    if (wantNormal)
        sprite.channels[kShaderChannelNormal] = ChannelInfo{0, 12, kChannelFormatFloat, 3};
    sprite.channels[kShaderChannelColor] = ChannelInfo{0, colour, kChannelFormatColor, 4};
    sprite.channels[kShaderChannelTexCoord0] = ChannelInfo{0, uint8_t(colour + 4), kChannelFormatFloat, 2};
    if (wantTangent)
        sprite.channels[kShaderChannelTangent] = ChannelInfo{0, 36, kChannelFormatFloat, 4};
    const uint32_t stride = wantTangent ? 52u : wantNormal ? 36u : 24u;
    // The whole layout is compared byte for byte, so channels outside the mask must also be in
    // their default state.
    return b.stride == stride && std::memcmp(&sprite, &b.declaration->layout, sizeof(sprite)) == 0;
}
} // namespace

// Appends vertices in a fixed 20-byte form, three position floats then two texture coordinate
// floats, by one of three routes chosen from the batch's layout.
bool DynamicBatchVertices(const Matrix4x4f& matrix, const uint8_t* vertices, uint32_t vertexCount, const uint16_t* indices,
                          uint32_t indexCount, uint32_t transformFlags)
{
    DynamicBatchState& b = s_DynamicBatch;
    int positionOffset, uvOffset, uvFloats;
    if (!b.open || !RawVertexTargets(b, positionOffset, uvOffset, uvFloats))
        return false;
    constexpr uint32_t kRawVertexStride = 20;
    constexpr uint32_t kPositionAndUV = (1u << kShaderChannelVertex) | (1u << kShaderChannelTexCoord0);
    // Decided before the index append below, because DynamicBatchMesh appends the indices and
    // raises the counts itself.
    if (b.channelMask == kPositionAndUV && b.stride == kRawVertexStride && positionOffset == 0 && uvOffset == 12 && uvFloats == 2)
    {
        // The batch's layout is the source's: the mesh path's kernels copy it.
        VertexStreamsInfo info;
        info.channels[kShaderChannelVertex] = ChannelInfo{0, 0, kChannelFormatFloat, 3};
        info.channels[kShaderChannelTexCoord0] = ChannelInfo{0, 12, kChannelFormatFloat, 2};
        info.streamStrides[0] = kRawVertexStride;
        info.data = vertices;
        return DynamicBatchMesh(matrix, info, 0, vertexCount, indices, indexCount, transformFlags);
    }
    if (!AppendDynamicBatchIndices(b, indices, indexCount, 0, vertexCount))
        return false;
    uint8_t* out = b.vertexWrite + size_t(b.verticesWritten) * b.stride;
    bool wantNormal = false, wantTangent = false;
    if (IsSpriteBatchLayout(b, wantNormal, wantTangent))
    {
        // The sprite layout: the sprite transform writes it, the normal and
        // tangent from the matrix; the colour the source lacks stays zero.
        TransformSpriteVertices(out, matrix, vertices, int(vertexCount), ColorRGBA32(0, 0, 0, 0), wantNormal, wantTangent);
        b.verticesWritten += vertexCount;
        ++b.objects;
        return true;
    }
    // Any other layout: each vertex copied into the batch's own, the channels
    // the source lacks left zero.
    std::memset(out, 0, size_t(vertexCount) * b.stride);
    for (uint32_t i = 0; i < vertexCount; ++i, out += b.stride)
    {
        const uint8_t* source = vertices + size_t(i) * kRawVertexStride;
        Vector3f position;
        memcpy(&position, source, 12);
        position = matrix.MultiplyPoint3(position);
        memcpy(out + positionOffset, &position, 12);
        // The source has only two uv floats: a batch with four gets 8 bytes and keeps zeros in the
        // rest, one with a single float gets 4 bytes.
        if (uvOffset >= 0)
            memcpy(out + uvOffset, source + 12, size_t(std::min(uvFloats, 2)) * 4);
    }
    b.verticesWritten += vertexCount;
    ++b.objects;
    return true;
}

// Lets a callback write straight into the chunk's free tail. Its indices are taken as they are: no
// quads are expanded, no strips joined, and the writer must add firstVertex itself. Counts change
// only after it returns.
bool DynamicBatchSprite(const DynamicBatchSpriteRequest& request)
{
    DynamicBatchState& b = s_DynamicBatch;
    if (!b.open || request.write == nullptr)
        return false;
    DynamicBatchChunk chunk;
    chunk.vertices = b.vertexWrite + size_t(b.verticesWritten) * b.stride;
    chunk.indices = b.indexWrite + b.indicesWritten;
    chunk.firstVertex = b.verticesWritten;
    chunk.vertexRoom = b.vertexCapacity - b.verticesWritten;
    chunk.indexRoom = b.indexCapacity - b.indicesWritten;
    chunk.stride = b.stride;
    chunk.channelMask = b.channelMask;
    const DynamicBatchWritten written = request.write(chunk, request.user);
    if (written.vertices > chunk.vertexRoom || written.indices > chunk.indexRoom)
        return false; // a writer that overran its room; nothing of it counts
    b.verticesWritten += written.vertices;
    b.indicesWritten += written.indices;
    b.objects += written.objects;
    return true;
}

// Expands instances of packed floats into finished vertices and indices. Instances whose slot is
// out of range or has no vertices are skipped; the first that does not fit ends the loop, and
// those before it are kept. A trailing partial instance is ignored.
DynamicBatchWritten WriteBillboardInstances(const DynamicBatchChunk& chunk, const BillboardSlotGeometry* slots, const float* instances,
                                            uint32_t floatCount)
{
    DynamicBatchWritten written;
    if (chunk.stride != kBillboardVertexStride)
        return written;
    const uint32_t count = floatCount / kBillboardFloatsPerInstance;
    for (uint32_t i = 0; i < count; ++i)
    {
        const float* instance = instances + size_t(i) * kBillboardFloatsPerInstance;
        uint32_t slotWord;
        // The fourth float carries bits, not a number, so it is copied rather than converted. The
        // slot is the top byte: 0x03000000 gives slot 3.
        memcpy(&slotWord, &instance[3], 4);
        const uint32_t slot = slotWord >> 24;
        if (slot >= uint32_t(kBillboardSlotCount) || slots[slot].vertices == nullptr)
            continue;
        const BillboardSlotGeometry& geometry = slots[slot];
        // With 65532 vertices before it, a four-vertex slot still fits, its last index being
        // 65535.
        if (written.vertices + geometry.vertexCount > chunk.vertexRoom || written.indices + geometry.indexCount > chunk.indexRoom ||
            chunk.firstVertex + written.vertices + geometry.vertexCount > 65536)
            break;
        const uint32_t base = chunk.firstVertex + written.vertices;
        uint16_t* indexOut = chunk.indices + written.indices;
        for (uint32_t k = 0; k < geometry.indexCount; ++k)
            indexOut[k] = uint16_t(geometry.indices[k] + base);
        uint8_t* vertexOut = chunk.vertices + size_t(written.vertices) * kBillboardVertexStride;
        // Fills 40 bytes: position 12, slot word 4, the slot's own two floats 8 and four more
        // instance floats 16. Only the slot's two floats differ between the vertices of one
        // instance.
        for (uint32_t v = 0; v < geometry.vertexCount; ++v, vertexOut += kBillboardVertexStride)
        {
            memcpy(vertexOut, instance, 12);
            memcpy(vertexOut + 12, &slotWord, 4);
            memcpy(vertexOut + 16, geometry.vertices + size_t(v) * 2, 8);
            memcpy(vertexOut + 24, instance + 4, 16);
        }
        written.vertices += geometry.vertexCount;
        written.indices += geometry.indexCount;
        ++written.objects;
    }
    return written;
}

namespace
{
struct BillboardWriteRequest
{
    const BillboardSlotGeometry* slots;
    const float* instances;
    uint32_t floatCount;
};

DynamicBatchWritten WriteBillboardRequest(const DynamicBatchChunk& chunk, void* user)
{
    const BillboardWriteRequest& request = *static_cast<const BillboardWriteRequest*>(user);
    return WriteBillboardInstances(chunk, request.slots, request.instances, request.floatCount);
}
} // namespace

bool GfxDevice::DynamicBatchBillboards(const BillboardSlotGeometry* slots, const float* instances, uint32_t floatCount)
{
    // Through the device's own sprite batching: a device that batches on
    // another thread takes the writer there.
    BillboardWriteRequest request{slots, instances, floatCount};
    // The request lives on this stack frame and only borrows the arrays, so the writer has to have
    // run by the time DynamicBatchSprite returns.
    DynamicBatchSpriteRequest writer;
    writer.write = &WriteBillboardRequest;
    writer.user = &request;
    return DynamicBatchSprite(writer);
}

bool GfxDevice::BeginDynamicBatching(const ChannelAssigns& channels, uint32_t channelMask, uint32_t stride, VertexDeclaration* declaration,
                                     uint32_t vertexCapacity, uint32_t indexCapacity, int topology)
{
    return ::BeginDynamicBatching(*this, channels, channelMask, stride, declaration, vertexCapacity, indexCapacity, topology);
}

bool GfxDevice::DynamicBatchMesh(const Matrix4x4f& matrix, const VertexStreamsInfo& vertices, uint32_t firstVertex, uint32_t vertexCount,
                                 const uint16_t* indices, uint32_t indexCount, uint32_t transformFlags)
{
    // The leading :: picks the free function; a plain call would find this method again and
    // recurse without end.
    return ::DynamicBatchMesh(matrix, vertices, firstVertex, vertexCount, indices, indexCount, transformFlags);
}

void GfxDevice::EndDynamicBatching(int transformType)
{
    ::EndDynamicBatching(*this, transformType);
}

bool GfxDevice::DynamicBatchSprite(const DynamicBatchSpriteRequest& request)
{
    return ::DynamicBatchSprite(request);
}

bool GfxDevice::DynamicBatchVertices(const Matrix4x4f& matrix, const uint8_t* vertices, uint32_t vertexCount, const uint16_t* indices,
                                     uint32_t indexCount, uint32_t transformFlags)
{
    return ::DynamicBatchVertices(matrix, vertices, vertexCount, indices, indexCount, transformFlags);
}
