/*
 * Turns a mesh instance ID into a cached mesh pointer and answers bounds, draw and handle requests
 * from that pointer. Storing an ID resolves it at once, and UpdateCachedMesh can be called again
 * to resolve the same ID anew. The user node is linked to the cached mesh, so pointer and link
 * change together, and the result tells the caller how much of its own state to refresh.
 */
#include "Runtime/Device/Meshes/MeshRendererMesh.h"

#include <algorithm>

#include "Runtime/Objects/BaseClasses/BaseObject.h"
#include "Runtime/Device/Meshes/Mesh.h"

MeshRendererMesh::UpdateResult MeshRendererMesh::SetSharedMesh(int32_t meshInstanceID)
{
    m_SharedMeshID = meshInstanceID;
    return UpdateCachedMesh();
}

MeshRendererMesh::UpdateResult MeshRendererMesh::UpdateCachedMesh()
{
    Object* object = m_SharedMeshID != 0 ? InstanceIDToObject(m_SharedMeshID) : nullptr;
    // An ID that names no object, or an object that is not a mesh, counts as no mesh.
    Mesh* mesh = object != nullptr && object->IsDerivedFrom<Mesh>() ? static_cast<Mesh*>(object) : nullptr;
    if (mesh == m_CachedMesh)
        return kMeshUnchanged;
    // Going from no mesh to A gives kMeshChanged; going from A to B, or from A to none, gives
    // kMeshReplaced.
    const bool replaced = m_CachedMesh != nullptr;
    m_CachedMesh = mesh;
    m_UserNode.Clear();
    if (mesh != nullptr)
        mesh->GetUserList().AddUser(m_UserNode);
    return replaced ? kMeshReplaced : kMeshChanged;
}

AABB MeshRendererMesh::ComputeLocalAABB(const int32_t* subsetIndices, int subsetIndexCount, int materialCount) const
{
    if (m_CachedMesh == nullptr)
        return AABB();
    if (subsetIndexCount == 0)
        return m_CachedMesh->GetBounds();
    auto submeshBox = [&](int material)
    {
        // Materials past the index array use their own number: indices {4, 2} with three materials
        // take submeshes 4, 2 and 2.
        const int32_t subset = material < subsetIndexCount ? subsetIndices[material] : material;
        const uint32_t count = m_CachedMesh->GetSubMeshCount();
        if (count == 0 || subset < 0)
            return AABB();
        return m_CachedMesh->GetSubMesh(std::min<uint32_t>(uint32_t(subset), count - 1)).localAABB;
    };
    if (materialCount == 1)
        return submeshBox(0);
    MinMaxAABB box;
    for (int i = 0; i < materialCount; ++i)
    {
        const AABB sub = submeshBox(i);
        box.Encapsulate(sub.GetMin());
        box.Encapsulate(sub.GetMax());
    }
    return materialCount > 0 ? box.ToAABB() : AABB();
}

void MeshRendererMesh::Render(GfxDevice& device, int subsetIndex, const ChannelAssigns& channels, const Mesh* additionalStreams) const
{
    if (m_CachedMesh == nullptr || m_CachedMesh->GetSubMeshCount() == 0)
        return;
    const uint32_t last = m_CachedMesh->GetSubMeshCount() - 1;
    // A negative index is raised to 0 before the unsigned cast, which would otherwise turn it into
    // the last submesh.
    m_CachedMesh->DrawSubMesh(device, std::min<uint32_t>(uint32_t(std::max(subsetIndex, 0)), last), channels, additionalStreams);
}

uint32_t MeshRendererMesh::GetMeshHandle() const
{
    return m_CachedMesh != nullptr ? m_CachedMesh->GetMeshHandle() : 0;
}

int32_t MeshRendererMesh::GetStaticBatchMeshID(bool hasSubsetIndices) const
{
    return m_CachedMesh != nullptr && hasSubsetIndices ? m_CachedMesh->GetInstanceID() : 0;
}
