/*
 * Keeps a mesh reference and pushes its instance ID to the mesh renderer and the mesh particle
 * emitter on the same game object. Both are reached through tables of function pointers held in
 * hooks, and an unfilled hook just skips its push. SetSharedMesh pushes without comparing, while
 * loading and the added-component message go through AssignMeshToRenderers, which compares IDs
 * first. GetInstantiatedMesh feeds a newly obtained mesh back through SetSharedMesh, so the
 * components follow it.
 */
#include "Runtime/Device/Meshes/MeshFilter.h"

#include "Runtime/Objects/BaseClasses/GameObject.h"
#include "Runtime/Objects/BaseClasses/MessageHandler.h"
#include "Runtime/Objects/BaseClasses/MessageIdentifiers.h"
#include "Core/Misc/Hook.h"
#include "Core/Serialize/TransferKinds.h"
#include "Runtime/Device/Meshes/Mesh.h"

namespace
{
Hook<const MeshRendererHooks*> s_MeshRendererHooks("MeshRendererHooks");
Hook<const MeshEmitterHooks*> s_MeshEmitterHooks("MeshEmitterHooks");

Component* FindMeshEmitter(const Component& filter)
{
    GameObject* gameObject = filter.GetGameObjectPtr();
    // A component without a game object gives null, which the callers take as nothing to update.
    return gameObject != nullptr ? gameObject->QueryComponentDerived(ClassID::MeshParticleEmitter) : nullptr;
}

Component* FindMeshRenderer(const Component& filter)
{
    GameObject* gameObject = filter.GetGameObjectPtr();
    return gameObject != nullptr ? gameObject->QueryComponentExact(ClassID::MeshRenderer) : nullptr;
}

// Lets a renderer or emitter added after the filter still receive the mesh. The cast holds because
// InitializeClass registers this handler for the MeshFilter class.
void HandleDidAddComponent(Component* receiver, int, MessageData&)
{
    static_cast<MeshFilter*>(receiver)->AssignMeshToRenderers();
}
} // namespace

void SetMeshRendererHooks(const MeshRendererHooks* hooks)
{
    s_MeshRendererHooks.Fill(hooks);
}

const MeshRendererHooks* GetMeshRendererHooks()
{
    return s_MeshRendererHooks.Get();
}

void SetMeshEmitterHooks(const MeshEmitterHooks* hooks)
{
    s_MeshEmitterHooks.Fill(hooks);
}

MeshFilter::MeshFilter(MemLabelIdentifier label, ObjectCreationMode mode) : Super(label, mode) {}

MeshFilter::~MeshFilter() = default;

void MeshFilter::InitializeClass()
{
    RegisterMessageHandler(ClassID::MeshFilter, kOnDidAddComponent, &HandleDidAddComponent, ClassID::Component);
    // Data stored under the field name m_LodMesh is accepted for m_Mesh.
    RegisterAllowNameConversion("MeshFilter", "m_LodMesh", "m_Mesh");
}

void MeshFilter::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Super::AwakeAfterLoad(mode);
    AssignMeshToRenderers();
}

void MeshFilter::SetSharedMesh(PPtr<Mesh> mesh)
{
    m_Mesh = mesh;
    Component* renderer = FindMeshRenderer(*this);
    if (renderer != nullptr && s_MeshRendererHooks)
        s_MeshRendererHooks.Get()->setSharedMesh(*renderer, m_Mesh.GetInstanceID());
    Component* emitter = FindMeshEmitter(*this);
    if (emitter != nullptr && s_MeshEmitterHooks)
        s_MeshEmitterHooks.Get()->setMesh(*emitter, m_Mesh.GetInstanceID());
}

void MeshFilter::AssignMeshToRenderers()
{
    Component* renderer = FindMeshRenderer(*this);
    // The ID comparison spares a renderer that already has this mesh another set call.
    if (renderer != nullptr && s_MeshRendererHooks && s_MeshRendererHooks.Get()->getSharedMeshID(*renderer) != m_Mesh.GetInstanceID())
        s_MeshRendererHooks.Get()->setSharedMesh(*renderer, m_Mesh.GetInstanceID());
    Component* emitter = FindMeshEmitter(*this);
    if (emitter != nullptr && s_MeshEmitterHooks && s_MeshEmitterHooks.Get()->getMeshID(*emitter) != m_Mesh.GetInstanceID())
        s_MeshEmitterHooks.Get()->setMesh(*emitter, m_Mesh.GetInstanceID());
}

Mesh* MeshFilter::GetInstantiatedMesh()
{
    Mesh* mesh = InstantiateMeshForOwner(m_Mesh.Get(), *this);
    // A different ID means the call returned another mesh than the stored one, so the filter and
    // its components move to it. Null leaves the stored reference as it was.
    if (mesh != nullptr && mesh->GetInstanceID() != m_Mesh.GetInstanceID())
        SetSharedMesh(PPtr<Mesh>(mesh));
    return mesh;
}

void MeshFilter::SetInstantiatedMesh(Mesh* mesh)
{
    SetSharedMesh(PPtr<Mesh>(mesh));
}

VELKO_IMPLEMENT_CLASS_FULL(MeshFilter, &ProduceObjectHelper<MeshFilter>, false, &MeshFilter::InitializeClass, nullptr, nullptr)
VELKO_IMPLEMENT_OBJECT_SERIALIZE(MeshFilter)
