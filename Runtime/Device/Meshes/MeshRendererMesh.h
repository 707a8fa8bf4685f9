#pragma once

#include <cstdint>

#include "Runtime/Objects/BaseClasses/ObjectUserList.h"
#include "Runtime/Device/Meshes/AABB.h"

class GfxDevice;
class Mesh;
class Object;
struct ChannelAssigns;

// The mesh side of the mesh renderer: the reference the filter hands over,
// the mesh it resolves to (with the renderer linked into that mesh's users so
// that its change messages reach the renderer), the renderer's local bounds
// and the draw of one subset. The renderer class (on the renderer base of the
// render loop) owns one and forwards to it; what it needs of that base is
// given as arguments: its subset indices and material count.
class MeshRendererMesh
{
public:
    explicit MeshRendererMesh(Object* renderer) : m_UserNode(renderer) {}
    MeshRendererMesh(const MeshRendererMesh&) = delete;
    MeshRendererMesh& operator=(const MeshRendererMesh&) = delete;

    enum UpdateResult
    {
        kMeshUnchanged,
        // The renderer marks its world matrix and bounds dirty.
        kMeshChanged,
        // As kMeshChanged; the old mesh's static-batch subsets no longer apply.
        kMeshReplaced,
    };
    UpdateResult SetSharedMesh(int32_t meshInstanceID);
    int32_t GetSharedMeshID() const { return m_SharedMeshID; }
    // Resolves the reference again and relinks.
    UpdateResult UpdateCachedMesh();
    Mesh* GetCachedMesh() const { return m_CachedMesh; }
    // "OnDidModifyMeshDelete": the mesh unlinks its users itself.
    void MeshDeleted() { m_CachedMesh = nullptr; }
    // Before the renderer is destroyed.
    void Unlink() { m_UserNode.Clear(); }

    // Local bounds: none without a mesh, the mesh's without subsets, else the
    // union of the subsets' submesh boxes (one subset: exactly its box).
    AABB ComputeLocalAABB(const int32_t* subsetIndices, int subsetIndexCount, int materialCount) const;
    // Draws one subset; an index past the last submesh draws the last one.
    void Render(GfxDevice& device, int subsetIndex, const ChannelAssigns& channels, const Mesh* additionalStreams = nullptr) const;
    uint32_t GetMeshHandle() const;
    int32_t GetStaticBatchMeshID(bool hasSubsetIndices) const;

private:
    UserListNode m_UserNode;
    Mesh* m_CachedMesh = nullptr;
    int32_t m_SharedMeshID = 0;
};
