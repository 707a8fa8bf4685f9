/*
 * Draws a list of submeshes in as few draw calls as it can without changing their order.
 * DrawMeshItems gathers neighbouring items that CanBatch accepts and that agree in channels and
 * formats, then sends the run as one dynamic batch. Whatever can't be batched goes through
 * Mesh::DrawSubMesh.
 */
#include "Runtime/Meshes/MeshBatching.h"

#include <cstring>

#include "Runtime/GfxDevice/DynamicBatching.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Meshes/Mesh.h"

namespace
{
// Batching reads vertices and indices from the mesh's own memory, so a mesh without vertex data
// there is refused. The submesh index is checked before GetSubMesh uses it.
bool CanBatch(const MeshDrawItem& item)
{
    const Mesh& mesh = *item.mesh;
    if (item.submesh >= mesh.GetSubMeshCount() || mesh.GetVertexData().GetDataPtr() == nullptr)
        return false;
    const SubMesh& sub = mesh.GetSubMesh(item.submesh);
    return sub.topology == kMeshTopologyTriangles && sub.vertexCount <= kDynamicBatchMaxVertices && sub.indexCount != 0 &&
           mesh.GetSubMeshBuffer16(item.submesh) != nullptr;
}

bool SameFormats(const ChannelFormats& a, const ChannelFormats& b)
{
    return memcmp(a.pairs, b.pairs, sizeof(a.pairs)) == 0;
}

// The channels a batch carries: those of the mesh the shader reads.
uint32_t BatchChannels(const Mesh& mesh, const ChannelAssigns& channels)
{
    return mesh.GetChannelMask() & channels.sourceMask;
}
} // namespace

// Only neighbours are joined, so a mesh that doesn't fit ends the run, and an item without a mesh
// is skipped.
int DrawMeshItems(GfxDevice& device, const MeshDrawItem* items, int count, const ChannelAssigns& channels, bool allowBatching)
{
    int drawCalls = 0;
    int i = 0;
    while (i < count)
    {
        const MeshDrawItem& first = items[i];
        if (first.mesh == nullptr)
        {
            ++i;
            continue;
        }
        // A run of batchable items with the same channels in the same formats.
        int end = i;
        uint32_t vertices = 0, indices = 0;
        const uint32_t mask = BatchChannels(*first.mesh, channels);
        const ChannelFormats formats = first.mesh->GetVertexData().GetChannelFormats();
        // The first item is tested too; if it fails, or batching is off, end stays at i and the
        // item is drawn alone.
        while (allowBatching && end < count && items[end].mesh != nullptr && CanBatch(items[end]) &&
               BatchChannels(*items[end].mesh, channels) == mask &&
               SameFormats(items[end].mesh->GetVertexData().GetChannelFormats(), formats))
        {
            const SubMesh& sub = items[end].mesh->GetSubMesh(items[end].submesh);
            // The vertex total must stay within 16-bit indices: 218 items of 300 vertices make
            // 65400, and one more would be 65700. The item that doesn't fit starts the next run.
            if (vertices + sub.vertexCount > 65535 || indices + sub.indexCount > kDynamicBatchMaxIndices)
                break;
            vertices += sub.vertexCount;
            indices += sub.indexCount;
            ++end;
        }
        if (end - i >= 2)
        {
            ChannelInfo packed[kVertexChannelCount] = {};
            const int stride = FillDefaultChannelInfos(mask, formats, packed);
            VertexChannelLayout layout;
            memcpy(layout.channels, packed, sizeof(layout.channels));
            // The exact totals of the run are passed here, so the loop below must add the same
            // items that were counted. If the batch can't begin, only the first item is drawn
            // alone and the next pass tries again from the one after it.
            if (BeginDynamicBatching(device, channels, mask, uint32_t(stride), device.GetVertexDeclaration(layout), vertices, indices,
                                     kPrimitiveTriangles))
            {
                for (int k = i; k < end; ++k)
                {
                    const SubMesh& sub = items[k].mesh->GetSubMesh(items[k].submesh);
                    DynamicBatchMesh(items[k].matrix, items[k].mesh->GetVertexStreamsInfo(), sub.firstVertex, sub.vertexCount,
                                     items[k].mesh->GetSubMeshBuffer16(items[k].submesh), sub.indexCount, 0);
                }
                EndDynamicBatching(device, 0);
                ++drawCalls;
                i = end;
                continue;
            }
        }
        // A batch takes each item's matrix as it is added; a single draw needs it set on the
        // device.
        device.SetWorldMatrix(first.matrix);
        first.mesh->DrawSubMesh(device, first.submesh, channels);
        ++drawCalls;
        ++i;
    }
    return drawCalls;
}
