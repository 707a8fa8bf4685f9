/*
 * Splits a run of draw items into as few draw calls as it can while keeping their order.
 * DrawMeshWithMaterials tries three routes for the item at hand: a multi-range draw for static
 * batches, a dynamic batch that gathers small meshes, or a plain draw with the item's own matrix.
 * The run-end helpers only measure how many following items fit, and the draw helpers then submit
 * exactly that stretch. The helpers rely on IsDrawable having passed for each item before its
 * submesh is read.
 */
#include "Runtime/Device/Meshes/MeshBatching.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "Core/Allocator/MemoryLabels.h"
#include "Core/Containers/ScratchArray.h"
#include "Runtime/Device/GfxDevice/DynamicBatching.h"
#include "Runtime/Device/GfxDevice/GfxDevice.h"
#include "Runtime/Device/GfxDevice/ImmediateMode.h"
#include "Runtime/Device/Meshes/Mesh.h"
#include "Runtime/Device/Meshes/VertexFormat.h"

namespace
{
constexpr uint32_t kScaledTransform = 2;   // non-uniform scale
constexpr uint32_t kMirroredTransform = 4; // odd negative scale
constexpr uint32_t kBatchScaledNormals = 0x10;

bool IsDrawable(const MeshDrawItem& item)
{
    // The order of the tests matters: the mesh must exist before its submesh count is asked, and
    // the index must be in range before the submesh is read. A negative topology marks a submesh
    // that is not drawn.
    return item.mesh != nullptr && item.submesh < item.mesh->GetSubMeshCount() && item.mesh->GetSubMesh(item.submesh).topology >= 0;
}

// Indices a node adds to a batch: strips are stitched to the previous object.
uint32_t BatchIndexCount(const SubMesh& sub)
{
    // Counted towards the limits as an allowance per object: a strip of 10 indices takes 13, a
    // triangle list of 12 takes 12.
    return sub.indexCount + (sub.topology == kMeshTopologyTriangleStrip ? 3 : 0);
}

// Same format and dimension in every channel of `mask` above position and normal.
bool SameBatchFormats(const Mesh& a, const Mesh& b, uint32_t mask)
{
    // One mask serves both meshes because the caller compares their masked channel sets first.
    for (int c = kVertexChannelColor; c < kVertexChannelCount; ++c)
    {
        if ((mask & (1u << c)) == 0)
            continue;
        const ChannelInfo& x = a.GetVertexData().GetChannel(c);
        const ChannelInfo& y = b.GetVertexData().GetChannel(c);
        if (x.format != y.format || x.dimension != y.dimension)
            return false;
    }
    return true;
}

// Whether a node may start or join a dynamic batch at all.
bool MayDynamicBatch(const MeshDrawItem& item, uint32_t batchMask)
{
    // One draw has one set of property values and one winding order, so a node with its own block
    // or a mirrored matrix cannot share it. A static node gets here when its mesh has no 16-bit
    // indices to offer, and is then drawn alone.
    if (item.staticBatchID != 0 || item.properties != nullptr || (item.transformType & kMirroredTransform) != 0)
        return false;
    const SubMesh& sub = item.mesh->GetSubMesh(item.submesh);
    // The batch is built from the index pointer, so a submesh without one cannot take part.
    if (sub.topology == kMeshTopologyLineStrip || sub.indexCount == 0 || item.mesh->GetSubMeshBuffer16(item.submesh) == nullptr)
        return false;
    // Only channels that the mesh has and the pass wants count towards the size limit.
    return CanDynamicBatch(*item.mesh, item.mesh->GetChannelMask() & batchMask, sub.vertexCount);
}

// The end of the run of nodes from `first` that go into one dynamic batch.
int DynamicBatchRunEnd(const MeshDrawItem* items, int first, int count, uint32_t batchMask, uint32_t& vertices, uint32_t& indices)
{
    // The head must already have passed IsDrawable and MayDynamicBatch; only the followers are
    // tested here.
    const MeshDrawItem& head = items[first];
    const SubMesh& headSub = head.mesh->GetSubMesh(head.submesh);
    const uint32_t headChannels = head.mesh->GetChannelMask() & batchMask;
    vertices = headSub.vertexCount;
    // The head has no previous object to be stitched to, so a strip adds 1 here and 3 later:
    // strips of 10 and 20 indices give 11 + 23 = 34.
    indices = headSub.indexCount + (headSub.topology == kMeshTopologyTriangleStrip ? 1 : 0);
    // A head that fills the batch by itself gives a run of one, which the caller draws on its own.
    if (indices > kDynamicBatchMaxIndices - 1)
        return first + 1;
    int end = first + 1;
    for (; end < count; ++end)
    {
        const MeshDrawItem& item = items[end];
        if (!IsDrawable(item) || !MayDynamicBatch(item, batchMask))
            break;
        const SubMesh& sub = item.mesh->GetSubMesh(item.submesh);
        if (sub.topology != headSub.topology || (item.mesh->GetChannelMask() & batchMask) != headChannels ||
            !SameBatchFormats(*head.mesh, *item.mesh, batchMask))
            break;
        // The vertex total stays at 65535 or less, within reach of 16-bit indices. The index total
        // may equal the limit: at 31900, a list of 99 still joins but one of 102 ends the run.
        if (vertices + sub.vertexCount >= 65536 || indices + BatchIndexCount(sub) > kDynamicBatchMaxIndices)
            break;
        vertices += sub.vertexCount;
        indices += BatchIndexCount(sub);
    }
    return end;
}

bool DrawDynamicBatch(GfxDevice& device, const MeshDrawItem* items, int first, int end, const ChannelAssigns& channels,
                      uint32_t batchMask, uint32_t vertices, uint32_t indices)
{
    const Mesh& head = *items[first].mesh;
    const uint32_t mask = head.GetChannelMask() & batchMask;
    ChannelInfo packed[kVertexChannelCount] = {};
    // Every node of the run has the head's masked channels, so the layout and stride worked out
    // from the head serve the whole batch.
    const int stride = FillDefaultChannelInfos(mask, head.GetVertexData().GetChannelFormats(), packed);
    VertexChannelLayout layout;
    memcpy(layout.channels, packed, sizeof(layout.channels));
    const int topology = head.GetSubMesh(items[first].submesh).topology;
    // On refusal no node has been added yet, so the caller can still draw the first one the plain
    // way.
    if (!device.BeginDynamicBatching(channels, mask, uint32_t(stride), device.GetVertexDeclaration(layout), vertices, indices, topology))
        return false;
    const bool normals = (channels.sourceMask & kMaskNormal) != 0;
    for (int k = first; k < end; ++k)
    {
        const MeshDrawItem& item = items[k];
        const SubMesh& sub = item.mesh->GetSubMesh(item.submesh);
        // The flag is set per node, and only when the pass reads normals; otherwise the scale
        // makes no difference to the copy.
        const uint32_t flags = normals && (item.transformType & kScaledTransform) != 0 ? kBatchScaledNormals : 0;
        // The vertex data stays alive while it is copied, whatever the mesh
        // does: the device lets it go once the copy is made (on its thread).
        SharedMeshData* shared = item.mesh->RetainSharedData();
        device.DynamicBatchMesh(item.matrix, item.mesh->GetVertexStreamsInfo(), sub.firstVertex, sub.vertexCount,
                                item.mesh->GetSubMeshBuffer16(item.submesh), sub.indexCount, flags);
        device.ReleaseSharedMeshData(shared);
    }
    device.EndDynamicBatching(0);
    return true;
}

// The end of the run of nodes from `first` drawn with one static batch draw.
int StaticBatchRunEnd(const MeshDrawItem* items, int first, int count)
{
    const MeshDrawItem& head = items[first];
    const int topology = head.mesh->GetSubMesh(head.submesh).topology;
    uint32_t indices = BatchIndexCount(head.mesh->GetSubMesh(head.submesh));
    int end = first + 1;
    for (; end < count; ++end)
    {
        const MeshDrawItem& item = items[end];
        // Matrices are not compared, because the static draw uses the first node's matrix for all
        // ranges.
        if (!IsDrawable(item) || item.staticBatchID != head.staticBatchID || item.mesh != head.mesh)
            break;
        const SubMesh& sub = item.mesh->GetSubMesh(item.submesh);
        // The head's own count is never refused, so a submesh above the limit still forms a run of
        // one.
        if (sub.topology != topology || indices + BatchIndexCount(sub) > kMaxStaticBatchIndices)
            break;
        indices += BatchIndexCount(sub);
    }
    return end;
}
} // namespace

bool CanDynamicBatch(const Mesh& mesh, uint32_t channelMask, uint32_t vertexCount)
{
    // Batching copies vertices on the CPU, so a mesh that has dropped its copy after upload does
    // not qualify.
    if (mesh.GetVertexData().GetDataPtr() == nullptr || mesh.GetVertexData().GetVertexCount() == 0 ||
        vertexCount > kDynamicBatchMaxVertices)
        return false;
    // With three channels the full 300 vertices fit (900), with five only 180. The vertex test
    // above also keeps this product from overflowing.
    return vertexCount * uint32_t(std::popcount(channelMask)) <= kDynamicBatchMaxVertexChannels;
}

uint32_t GetDynamicBatchChannelMask(uint32_t passChannels)
{
    // Colour and the four coordinate sets, without holes between the lowest
    // and the highest read.
    const uint32_t middle = passChannels & 0x7Cu;
    uint32_t filled = 0;
    // With no bit set, the highest bit would come out as -1 and the shift below would be
    // undefined.
    if (middle != 0)
    {
        // For bits 3 and 5 (0x28), low is 3 and high is 5, so 0x3F without its lowest three bits
        // leaves 0x38: bits 3, 4 and 5.
        const int low = std::countr_zero(middle), high = 31 - std::countl_zero(middle);
        filled = ((2u << high) - 1u) & ~((1u << low) - 1u);
    }
    return (passChannels & ~0x7Cu) | filled;
}

void DrawStaticBatch(GfxDevice& device, Mesh& mesh, const MeshDrawItem* items, int count, const ChannelAssigns& channels)
{
    if (count <= 0)
        return;
    MeshBuffers buffers;
    // This has to come before the ranges are read: it uploads pending changes, and the upload
    // writes the converted ranges of strips and quads into the submeshes.
    if (!mesh.GetMeshBuffers(buffers, channels.sourceMask) || buffers.vertexDecl == nullptr)
        return;
    device.SetWorldMatrixAndType(items[0].matrix, 0);
    ScratchArray<DrawBuffersRange, 16> scratchRanges{size_t(count)};
    DrawBuffersRange* ranges = scratchRanges.data();
    // Tessellating programs take strips as lists.
    const bool tessellated = device.IsShaderActive(kShaderHull) || device.IsShaderActive(kShaderDomain);
    int primitives = 0, vertices = 0;
    for (int i = 0; i < count; ++i)
    {
        ranges[i] = mesh.GetSubMeshDrawInfo(items[i].submesh, tessellated);
        // Counted from the range as drawn, so a strip turned into a list is counted as a list.
        primitives += PrimitiveCountForTopology(ranges[i].topology, ranges[i].indexCount);
        vertices += ranges[i].vertexCount;
    }
    device.DrawBuffers(buffers.indexBuffer, buffers.streams, buffers.streamCount, ranges, count, buffers.vertexDecl, channels);
    device.AddStaticBatchStats(primitives, vertices, count);
}

int DrawMeshWithMaterials(GfxDevice& device, const MeshDrawItem* items, int count, const ChannelAssigns& channels, bool allowBatching)
{
    const uint32_t batchMask = GetDynamicBatchChannelMask(channels.sourceMask);
    const PropertyBlock* properties = count > 0 ? items[0].properties : nullptr;
    if (properties != nullptr)
        device.ApplyPropertyBlock(*properties);
    int drawCalls = 0;
    int i = 0;
    // Each branch moves i forward by at least one item, so the loop ends.
    while (i < count)
    {
        const MeshDrawItem& first = items[i];
        if (!IsDrawable(first))
        {
            ++i;
            continue;
        }
        // Static batches are tried first and do not depend on allowBatching.
        if (first.staticBatchID != 0 && first.mesh->GetSubMeshBuffer16(first.submesh) != nullptr)
        {
            const int end = StaticBatchRunEnd(items, i, count);
            DrawStaticBatch(device, *first.mesh, items + i, end - i, channels);
            ++drawCalls;
            i = end;
            continue;
        }
        if (allowBatching && MayDynamicBatch(first, batchMask))
        {
            uint32_t vertices = 0, indices = 0;
            const int end = DynamicBatchRunEnd(items, i, count, batchMask, vertices, indices);
            // A batch of one saves nothing. If the device refuses, only this node is drawn alone,
            // and the next pass measures a new run from the node after it.
            if (end - i >= 2 && DrawDynamicBatch(device, items, i, end, channels, batchMask, vertices, indices))
            {
                ++drawCalls;
                i = end;
                continue;
            }
        }
        // While nothing has been drawn, the block applied before the loop is still in force.
        if (properties != nullptr && drawCalls > 0)
            device.ApplyPropertyBlock(*properties);
        device.SetWorldMatrixAndType(first.matrix, int(first.transformType));
        first.mesh->DrawSubMesh(device, first.submesh, channels);
        ++drawCalls;
        ++i;
    }
    return drawCalls;
}
