#pragma once

#include "Runtime/Objects/BaseClasses/Component.h"
#include "Runtime/Objects/BaseClasses/PPtr.h"

class Mesh;

// What the filter asks of the renderer that draws its mesh (the component of
// exactly the mesh renderer's class on the same game object). The renderer's
// area installs it when it starts; until then the filter only keeps its mesh.
struct MeshRendererHooks
{
    void (*setSharedMesh)(Component& renderer, int32_t meshInstanceID);
    int32_t (*getSharedMeshID)(Component& renderer);
};
// Fills the hook "MeshRendererHooks"; `hooks` must outlive it, null empties
// it.
void SetMeshRendererHooks(const MeshRendererHooks* hooks);
const MeshRendererHooks* GetMeshRendererHooks();

// The mesh field of the legacy mesh particle emitter (the first component
// derived from its class on the same game object), installed by the
// particles' area.
struct MeshEmitterHooks
{
    void (*setMesh)(Component& emitter, int32_t meshInstanceID);
    int32_t (*getMeshID)(Component& emitter);
};
// Fills the hook "MeshEmitterHooks"; `hooks` must outlive it, null empties it.
void SetMeshEmitterHooks(const MeshEmitterHooks* hooks);

// Names the mesh its game object shows and hands it to the mesh renderer.
class MeshFilter : public Component
{
    VELKO_DECLARE_OBJECT_CLASS(MeshFilter, Component)
    VELKO_DECLARE_OBJECT_SERIALIZE(MeshFilter)

    MeshFilter(MemLabelIdentifier label, ObjectCreationMode mode);
    ~MeshFilter() override;

    void AwakeAfterLoad(AwakeFromLoadMode mode) override;

    // Stores the mesh and always tells the renderer.
    void SetSharedMesh(PPtr<Mesh> mesh);
    PPtr<Mesh> GetSharedMesh() const { return m_Mesh; }
    // The mesh that belongs to this filter alone, made on first use.
    Mesh* GetInstantiatedMesh();
    void SetInstantiatedMesh(Mesh* mesh);
    // Tells the renderer only when its mesh differs.
    void AssignMeshToRenderers();

    static void InitializeClass();

private:
    PPtr<Mesh> m_Mesh;
};

VELKO_DECLARE_CLASS_CALLBACKS(MeshFilter)

template <class TransferFunction> void MeshFilter::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Mesh, "m_Mesh", kMetaFlag0x800);
}
