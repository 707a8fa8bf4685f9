#pragma once

#include <cstdint>

#include "Runtime/Objects/BaseClasses/PPtr.h"
#include "Runtime/Rendering/Drawers/PlanarCover.h"
#include "Runtime/Rendering/Renderers/Renderer.h"
#include "Runtime/Device/Meshes/MeshRendererMesh.h"

class Mesh;

// Draws the mesh that the MeshFilter on its game object names, with the
// renderer's materials: one submesh per material slot.
class MeshRenderer : public Renderer
{
    VELKO_DECLARE_OBJECT_CLASS(MeshRenderer, Renderer)
    VELKO_DECLARE_OBJECT_SERIALIZE(MeshRenderer)

public:
    MeshRenderer(MemLabelIdentifier label, ObjectCreationMode mode);
    ~MeshRenderer() override;

    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void WillDestroyComponent() override;
    void CleanupBeforeDestroy() override;
    void UpdateLocalAABB() override;

    // BaseRenderer
    void Render(int subsetIndex, const ChannelAssigns& channels) override;
    bool CanBatch() const override { return !m_TreeProperties; }
    // Small meshes of the run merge into dynamic batches when allowed.
    void RenderMultiple(const BatchInstanceList& list, const ChannelAssigns& channels) override;

    void SetSharedMesh(PPtr<Mesh> mesh);
    PPtr<Mesh> GetSharedMeshID() const;
    Mesh* GetCachedMesh() const { return m_Mesh.GetCachedMesh(); }
    Mesh* GetAdditionalVertexStreams() const;
    void SetAdditionalVertexStreams(PPtr<Mesh> mesh) { m_AdditionalVertexStreams = mesh; }
    // The cached mesh's instance ID while the renderer is static batched, else 0.
    int32_t GetStaticBatchMeshID() const;
    uint32_t GetMeshHandle() const { return m_Mesh.GetMeshHandle(); }
    void UpdateCachedMesh();
    void SetTreeProperties(bool set) { m_TreeProperties = set ? 1 : 0; }

    // Mesh messages.
    void MeshModified();
    // The mesh is going away: nothing to draw, and the bounds are empty.
    void MeshDeleted();
    // What a submesh of the mesh surely fills, taken apart on the first
    // request after each change of the mesh.
    const PlanarCover& GetPlanarCover(uint32_t submesh);

    static void InitializeClass();

private:
    void ApplyMeshUpdate(MeshRendererMesh::UpdateResult result);

    MeshRendererMesh m_Mesh;
    PPtr<Mesh> m_AdditionalVertexStreams;
    uint8_t m_TreeProperties = 0;
    PlanarCover m_PlanarCover;
    int64_t m_PlanarCoverSubmesh = -1;
};

VELKO_DECLARE_CLASS_CALLBACKS(MeshRenderer)

// Draws a run of batchable renderers through the shared mesh drawer: `fill`
// names each renderer's mesh (and its batch id and properties); the submesh,
// matrix and transform type come from the run.
struct MeshDrawItem;
typedef void (*MeshRunFill)(const BaseRenderer& renderer, MeshDrawItem& item);
void DrawMeshRun(const BatchInstanceList& list, const ChannelAssigns& channels, MeshRunFill fill);

// Lets the mesh filter hand its mesh to the renderer (the meshes area sits
// below this one).
void InstallMeshRendererHooks();
void RemoveMeshRendererHooks();
