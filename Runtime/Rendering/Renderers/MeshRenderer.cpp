/*
 * Draws an object's mesh and keeps the data derived from it in step with mesh changes. The mesh is
 * set through the hooks or refreshed on load, and both paths end in ApplyMeshUpdate, which drops
 * stale data and reports changed bounds; messages about an edited or deleted mesh reach
 * MeshModified and MeshDeleted. Render draws one subset, while RenderMultiple goes through
 * DrawMeshRun, which other renderer classes can share by passing a callback that names each mesh.
 * m_Mesh must be unlinked before the renderer goes.
 */
#include "Runtime/Rendering/Renderers/MeshRenderer.h"

#include <algorithm>
#include <vector>

#include "Runtime/Objects/BaseClasses/MessageHandler.h"
#include "Runtime/Objects/BaseClasses/MessageIdentifiers.h"
#include "Core/Serialize/TransferKinds.h"
#include "Runtime/Device/GfxDevice/GfxDevice.h"
#include "Runtime/Device/Meshes/Mesh.h"
#include "Runtime/Device/Meshes/MeshBatching.h"
#include "Runtime/Device/Meshes/MeshFilter.h"

namespace
{
void HandleMeshModified(Component* receiver, int, MessageData&)
{
    // The cast holds because InitializeClass registers these handlers under the MeshRenderer class
    // ID.
    static_cast<MeshRenderer*>(receiver)->MeshModified();
}

void HandleMeshDeleted(Component* receiver, int, MessageData&)
{
    static_cast<MeshRenderer*>(receiver)->MeshDeleted();
}

void HookSetSharedMesh(Component& renderer, int32_t meshInstanceID)
{
    PPtr<Mesh> mesh;
    mesh.SetInstanceID(meshInstanceID);
    static_cast<MeshRenderer&>(renderer).SetSharedMesh(mesh);
}

int32_t HookGetSharedMeshID(Component& renderer)
{
    return static_cast<MeshRenderer&>(renderer).GetSharedMeshID().GetInstanceID();
}

const MeshRendererHooks kHooks = {&HookSetSharedMesh, &HookGetSharedMeshID};
} // namespace

MeshRenderer::MeshRenderer(MemLabelIdentifier label, ObjectCreationMode mode) : Super(kRendererMesh, label, mode), m_Mesh(this) {}

MeshRenderer::~MeshRenderer()
{
    // WillDestroyComponent and CleanupBeforeDestroy unlink as well, so Unlink has to tolerate
    // being repeated.
    m_Mesh.Unlink();
}

VELKO_IMPLEMENT_CLASS_WITH_CALLBACKS(MeshRenderer, &MeshRenderer::InitializeClass, nullptr, nullptr)

template <class TransferFunction> void MeshRenderer::Transfer(TransferFunction& transfer)
{
    // The shared mesh is not among the fields this class transfers; AwakeAfterLoad refreshes it
    // through UpdateCachedMesh.
    Super::Transfer(transfer);
    transfer.Transfer(m_AdditionalVertexStreams, "m_AdditionalVertexStreams", TransferMetaFlags(1));
}

VELKO_IMPLEMENT_OBJECT_SERIALIZE(MeshRenderer)

void MeshRenderer::InitializeClass()
{
    // A change of the bounds and a change of the mesh share one handler, which resets the planar
    // cover and the bounds for both.
    RegisterMessageHandler(ClassID::MeshRenderer, kOnDidModifyMeshBounds, &HandleMeshModified, 0);
    RegisterMessageHandler(ClassID::MeshRenderer, kOnDidModifyMesh, &HandleMeshModified, 0);
    RegisterMessageHandler(ClassID::MeshRenderer, kOnDidModifyMeshDelete, &HandleMeshDeleted, ClassID::Mesh);
}

void MeshRenderer::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Super::AwakeAfterLoad(mode);
    UpdateCachedMesh();
}

void MeshRenderer::WillDestroyComponent()
{
    m_Mesh.Unlink();
    Super::WillDestroyComponent();
}

// Unloading hands a batch to the deleter thread after this: the link into
// the mesh's users, which stays, goes here on the main thread.
void MeshRenderer::CleanupBeforeDestroy()
{
    m_Mesh.Unlink();
    Super::CleanupBeforeDestroy();
}

void MeshRenderer::SetSharedMesh(PPtr<Mesh> mesh)
{
    ApplyMeshUpdate(m_Mesh.SetSharedMesh(mesh.GetInstanceID()));
}

PPtr<Mesh> MeshRenderer::GetSharedMeshID() const
{
    PPtr<Mesh> mesh;
    mesh.SetInstanceID(m_Mesh.GetSharedMeshID());
    return mesh;
}

void MeshRenderer::UpdateCachedMesh()
{
    ApplyMeshUpdate(m_Mesh.UpdateCachedMesh());
}

void MeshRenderer::ApplyMeshUpdate(MeshRendererMesh::UpdateResult result)
{
    if (result == MeshRendererMesh::kMeshUnchanged)
        return;
    // The static-batch subsets belonged to the old mesh.
    if (result == MeshRendererMesh::kMeshReplaced)
        ClearSubsetIndices();
    // Runs for a replaced mesh and for any other change, where the subset indices stay.
    MeshModified();
}

void MeshRenderer::MeshModified()
{
    // -1 marks the cover as not built. The field is 64 bits wide so that no uint32_t submesh, not
    // even 4294967295, can equal it.
    m_PlanarCoverSubmesh = -1;
    m_TransformDirty = 1;
    BoundsChanged();
}

void MeshRenderer::MeshDeleted()
{
    // The mesh goes first, so whatever BoundsChanged sets off already finds it gone.
    m_Mesh.MeshDeleted();
    m_PlanarCoverSubmesh = -1;
    BoundsChanged();
}

// Holds one submesh's cover at a time: asking for 0, then 1, then 0 builds it three times. The
// returned reference is to that one member, so a call for another submesh changes what it shows.
const PlanarCover& MeshRenderer::GetPlanarCover(uint32_t submesh)
{
    if (m_PlanarCoverSubmesh == int64_t(submesh))
        return m_PlanarCover;
    m_PlanarCover = PlanarCover();
    // Recorded before the checks below, so a submesh that yields an empty cover is not examined
    // again on the next request for it.
    m_PlanarCoverSubmesh = submesh;
    const Mesh* mesh = GetCachedMesh();
    if (mesh == nullptr || submesh >= mesh->GetSubMeshCount() || mesh->GetVertexCount() == 0)
        return m_PlanarCover;
    const SubMesh& sub = mesh->GetSubMesh(submesh);
    const uint16_t* indices = mesh->GetSubMeshBuffer16(submesh);
    // The indices are used on the positions array as they are, with no base vertex added, so a
    // submesh with another base would pick the wrong vertices.
    if (indices == nullptr || sub.topology != kMeshTopologyTriangles || sub.baseVertex != 0)
        return m_PlanarCover;
    std::vector<Vector3f> positions(mesh->GetVertexCount());
    mesh->GetVertices(positions.data());
    m_PlanarCover = BuildPlanarCover(positions.data(), positions.size(), indices, sub.indexCount);
    return m_PlanarCover;
}

Mesh* MeshRenderer::GetAdditionalVertexStreams() const
{
    return m_AdditionalVertexStreams.Get();
}

int32_t MeshRenderer::GetStaticBatchMeshID() const
{
    return m_Mesh.GetStaticBatchMeshID(IsStaticBatched());
}

void MeshRenderer::UpdateLocalAABB()
{
    const std::vector<uint32_t>& subsets = GetSubsetIndices();
    // Signed and unsigned forms of one integer type may alias, so the cast passes the indices
    // without a copy.
    m_TransformInfo.localAABB =
        m_Mesh.ComputeLocalAABB(reinterpret_cast<const int32_t*>(subsets.data()), int(subsets.size()), GetMaterialCount());
}

void MeshRenderer::Render(int subsetIndex, const ChannelAssigns& channels)
{
    GfxDevice* device = GetGfxDevicePtr();
    if (device == nullptr || m_Mesh.GetCachedMesh() == nullptr)
        return;
    if (const PropertyBlock* block = GetCustomPropertiesIfAny())
        device->ApplyPropertyBlock(*block);
    m_Mesh.Render(*device, subsetIndex, channels, GetAdditionalVertexStreams());
}

void DrawMeshRun(const BatchInstanceList& list, const ChannelAssigns& channels, MeshRunFill fill)
{
    GfxDevice* device = GetGfxDevicePtr();
    if (device == nullptr)
        return;
    // Kept between frames so a batch allocates nothing.
    static std::vector<MeshDrawItem> s_Items;
    s_Items.clear();
    for (int i = 0; i < list.count; ++i)
    {
        const BatchInstance& instance = list.instances[i];
        MeshDrawItem item;
        fill(*instance.renderer, item);
        Mesh* mesh = item.mesh;
        if (mesh == nullptr || mesh->GetSubMeshCount() == 0)
            continue;
        // With three submeshes, -1 becomes 0 and 5 becomes 2, so too high an index draws the last
        // submesh. The empty-mesh check above keeps the subtraction from wrapping to 4294967295.
        item.submesh = std::min<uint32_t>(uint32_t(std::max(instance.subsetIndex, 0)), mesh->GetSubMeshCount() - 1);
        item.matrix = instance.transform;
        item.transformType = instance.transformType;
        // Skipped entries leave no gap, so an item's position here can differ from its position in
        // the run.
        s_Items.push_back(item);
    }
    DrawMeshItems(*device, s_Items.data(), int(s_Items.size()), channels, list.dynamicBatching);
}

void MeshRenderer::RenderMultiple(const BatchInstanceList& list, const ChannelAssigns& channels)
{
    // Only mesh renderers join a mesh renderer's run.
    DrawMeshRun(list, channels,
                [](const BaseRenderer& base, MeshDrawItem& item)
                {
                    const MeshRenderer& renderer = static_cast<const MeshRenderer&>(base);
                    item.mesh = renderer.GetCachedMesh();
                    item.staticBatchID = renderer.GetStaticBatchMeshID();
                    item.properties = renderer.GetCustomPropertiesIfAny();
                });
}

void InstallMeshRendererHooks()
{
    SetMeshRendererHooks(&kHooks);
}

void RemoveMeshRendererHooks()
{
    SetMeshRendererHooks(nullptr);
}
