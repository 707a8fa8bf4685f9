/*
 * Runs a tile map component by keeping a kit model of it and giving that model the engine's
 * objects through a host that speaks in instance ids. The model is made on first use from the
 * component's stored fields, layers and colours, and the tile queries and edits are forwarded to
 * it. Operations that may create or replace objects end in StoreBuilt, which turns the model's ids
 * back into script references on the component. Meshes are written either from finished arrays or
 * as a stream, where Begin lays out the buffers, the builder fills them through raw pointers and
 * End sets the bounds and marks the data changed.
 */
#include "kits/sprite/components/vexoTileMapComponents.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "Runtime/Objects/BaseClasses/AddRemoveComponent.h"
#include "Runtime/Objects/BaseClasses/CloneObject.h"
#include "Runtime/Objects/BaseClasses/DestroyObject.h"
#include "Runtime/Objects/BaseClasses/GameObject.h"
#include "Runtime/Objects/BaseClasses/TagManager.h"
#include "Runtime/Objects/BaseClasses/Transform.h"
#include "Runtime/Rendering/Renderers/MeshRenderer.h"
#include "Runtime/Device/Meshes/Mesh.h"
#include "Runtime/Device/Meshes/MeshFilter.h"
#include "Runtime/Simulation/Physics/MeshCollider.h"
#include "Runtime/Simulation/Physics2D/Collider2D.h"
#include "Runtime/Simulation/Scripting/ScriptBehaviourRegistration.h"
#include "Runtime/Simulation/Scripting/ScriptingBackend.h"
#include "Runtime/Simulation/Scripting/TrellisBehaviour.h"
#include "Runtime/Device/Shaders/Material.h"
#include "kits/sprite/components/vexoKitObjects.h"
#include "kits/sprite/components/vexoTileMapMesh.h"
#include "kits/sprite/vexoKitLog.h"
#include "kits/sprite/vexoSystem.h"
#include "Platform/Trellis/TrellisException.h"
#include "Runtime/Simulation/Scripting/ScriptingObjectServices.h"
#include "scripting-api/Attributes/Attributes.h"
#include "scripting-api/ScriptApi.h"

namespace VexoScripts
{
namespace
{
Vector3f TileMapVector(const VexoKit::Vector3& v)
{
    return Vector3f(v.x, v.y, v.z);
}

// Turns a script reference into the id the model works with. 0 stands for no object, so a
// reference without a native object reads the same as an empty one.
int32_t IdOf(Trellis::ScriptObject* object)
{
    const ::Object* native = KitNative<::Object>(object);
    return native != nullptr ? native->GetInstanceID() : 0;
}

// Copies the sixteen elements in storage order without transposing, so both matrix types have to
// store their elements in the same order.
VexoKit::Matrix4x4 TileMapMatrix(const Matrix4x4f& m)
{
    VexoKit::Matrix4x4 out;
    for (int i = 0; i < 16; ++i)
        out[i] = m.m_Data[i];
    return out;
}
} // namespace

// Writes a mesh from complete arrays. The vertex count is passed for all three channels, so `uvs`
// and `colors` must hold at least as many entries as `vertices`. The casts reread the kit's
// element types as the engine's, so each pair must keep the same memory layout.
void WriteTileMapMesh(Mesh& mesh, const VexoKit::vexoTileMeshData& data)
{
    mesh.Clear(true);
    const uint32_t n = uint32_t(data.vertices.size());
    // The block in its final layout first, so that no channel set below
    // moves the others.
    mesh.ResizeVertices(n, kMaskPosition | kMaskTexCoord0 | kMaskColor);
    mesh.SetVertices(reinterpret_cast<const Vector3f*>(data.vertices.data()), n);
    mesh.SetUV(0, reinterpret_cast<const Vector2f*>(data.uvs.data()), n);
    mesh.SetColors32(reinterpret_cast<const ColorRGBA32*>(data.colors.data()), n);
    if (!data.subMeshes.empty())
        mesh.SetSubMeshCount(uint32_t(data.subMeshes.size()), false);
    if (data.subMeshes.size() == 1)
    {
        // One sub-mesh draws every vertex the builder wrote: its bounds and
        // range are the mesh's, found in one pass over the positions rather
        // than one over them and another through the indices.
        MinMaxAABB box;
        const Vector3f* positions = reinterpret_cast<const Vector3f*>(data.vertices.data());
        for (uint32_t v = 0; v < n; ++v)
            box.Encapsulate(positions[v]);
        // With no vertices the box has enclosed nothing and has no usable extents, so a default
        // box is set instead.
        mesh.SetBounds(n != 0 ? box.ToAABB() : AABB());
        mesh.SetIndices(data.subMeshes[0].data(), uint32_t(data.subMeshes[0].size()), 0, kMeshTopologyTriangles,
                        Mesh::kInvalidatePhysicsMesh | Mesh::kFullVertexRange);
        // Normals are worked out from the triangles, so this has to wait until the indices are
        // set.
        if (data.recalculateNormals)
            mesh.RecalculateNormals();
        return;
    }
    // The bounds, the mesh's and each sub-mesh's, once at the end.
    for (size_t s = 0; s < data.subMeshes.size(); ++s)
        mesh.SetIndices(data.subMeshes[s].data(), uint32_t(data.subMeshes[s].size()), uint32_t(s), kMeshTopologyTriangles,
                        Mesh::kInvalidatePhysicsMesh | Mesh::kKeepBounds);
    // The index calls above were told to keep the bounds, so the bounds are not right until this
    // runs.
    mesh.RecalculateBounds();
    if (data.recalculateNormals)
        mesh.RecalculateNormals();
}

// Prepares a mesh to be filled in place. On true, the stream's pointers lead into the mesh's own
// buffers, so the caller must write the vertices and indices and then call EndTileMapMesh before
// anything resizes or clears the mesh. On false the mesh is left cleared and the stream must not
// be used; the caller can write the same mesh through WriteTileMapMesh.
bool BeginTileMapMesh(Mesh& mesh, uint32_t vertexCount, const std::vector<uint32_t>& indexCounts, VexoKit::vexoTileMeshStream& stream)
{
    mesh.Clear(true);
    // Past 16-bit indices, or a count that is no triangle list: the
    // checks and messages of the arrays' path.
    if (vertexCount == 0 || vertexCount > 65535 || indexCounts.empty())
        return false;
    // A triangle list takes three indices for each triangle: a count of 6 passes as two triangles,
    // while 7 turns the whole stream down before any buffer is laid out.
    for (const uint32_t count : indexCounts)
        if (count % 3 != 0)
            return false;
    const uint32_t mask = kMaskPosition | kMaskTexCoord0 | kMaskColor;
    mesh.ResizeVertices(vertexCount, mask);
    const VertexData& data = mesh.GetVertexData();
    const ChannelInfo& position = data.GetChannel(kVertexChannelPosition);
    const ChannelInfo& uv = data.GetChannel(kVertexChannelTexCoord0);
    const ChannelInfo& color = data.GetChannel(kVertexChannelColor);
    // The builder writes three floats, two floats and four bytes through raw pointers, with no
    // conversion. The layout the mesh really got is therefore checked first, since any other
    // format or size would put the values in the wrong bytes.
    if (data.GetVertexCount() != vertexCount || data.GetChannelMask() != mask || position.format != kChannelFormatFloat32 ||
        position.dimension != 3 || uv.format != kChannelFormatFloat32 || uv.dimension != 2 || color.format != kChannelFormatUNorm8 ||
        color.dimension != 4)
    {
        mesh.Clear(true);
        return false;
    }
    const StrideIterator positions = data.GetChannelIterator(kVertexChannelPosition);
    const StrideIterator uvs = data.GetChannelIterator(kVertexChannelTexCoord0);
    const StrideIterator colors = data.GetChannelIterator(kVertexChannelColor);
    // Vertex i of a channel lies at its pointer plus i times its stride. If the three channels
    // were tightly interleaved, each stride would be 12 + 8 + 4 = 24 bytes, so a writer has to
    // step by the stride and not by the size of the element.
    stream.positions = positions.pointer;
    stream.positionStride = positions.stride;
    stream.uvs = uvs.pointer;
    stream.uvStride = uvs.stride;
    stream.colors = colors.pointer;
    stream.colorStride = colors.stride;
    // Every list's room first, then where each begins (the buffer no longer moves).
    const uint32_t subMeshes = uint32_t(indexCounts.size());
    mesh.SetSubMeshCount(subMeshes, false);
    // No source is given, so these calls only reserve room. The bounds are kept as they are
    // because no position has been written yet, and the full vertex range stands in until
    // EndTileMapMesh finds the real one.
    for (uint32_t s = 0; s < subMeshes; ++s)
        mesh.SetIndices(nullptr, indexCounts[s], s, kMeshTopologyTriangles, Mesh::kReserveRange | Mesh::kFullVertexRange | Mesh::kKeepBounds);
    stream.indices.clear();
    // A separate loop, because a pointer taken while later sub-meshes were still reserving room
    // could be left pointing into a buffer that has since moved. Entry s of `indices` belongs to
    // sub-mesh s.
    for (uint32_t s = 0; s < subMeshes; ++s)
        stream.indices.push_back(mesh.GetSubMeshBuffer16(s));
    return true;
}

// Finishes a mesh that BeginTileMapMesh accepted. It must run after the builder has written the
// positions, indices and stream bounds, since ranges, bounds and normals are all derived from them
// here.
void EndTileMapMesh(Mesh& mesh, const VexoKit::vexoTileMeshStream& stream)
{
    const uint32_t subMeshes = mesh.GetSubMeshCount();
    // The builder's bounds: the positions it wrote, found as it wrote them.
    const MinMaxAABB box(TileMapVector(stream.boundsMin), TileMapVector(stream.boundsMax));
    mesh.SetBounds(mesh.GetVertexCount() != 0 ? box.ToAABB() : AABB());
    // The single sub-mesh is given its own index count again with no source data. The call is
    // there for its flags: this time the bounds are not kept back, and the physics mesh is
    // invalidated.
    if (subMeshes == 1)
        // One sub-mesh draws every vertex: the mesh's bounds and range are its.
        mesh.SetIndices(nullptr, mesh.GetSubMesh(0).indexCount, 0, kMeshTopologyTriangles,
                        Mesh::kReserveRange | Mesh::kFullVertexRange | Mesh::kInvalidatePhysicsMesh);
    else
        for (uint32_t s = 0; s < subMeshes; ++s)
        {
            // With several sub-meshes each may use only some of the vertices, so the full range
            // reserved earlier is replaced by one found from the indices the builder wrote.
            mesh.RecalculateSubMeshVertexRange(s);
            mesh.RecalculateSubMeshBounds(s);
        }
    // Writes through raw pointers go unnoticed by the mesh, so the three channels have to be
    // marked as changed by hand.
    mesh.SetChannelsDirty(kMaskPosition | kMaskTexCoord0 | kMaskColor, true);
    if (stream.recalculateNormals)
        mesh.RecalculateNormals();
}

// The engine's game objects, meshes and components for a tile map.
class vexoEngineTileMapHost final : public VexoKit::vexoTileMapHost
{
public:
    // The map owns this host through `m_Host`, so the host keeps a plain reference back to it.
    explicit vexoEngineTileMapHost(vexoTileMap& owner) : m_Owner(owner) {}

    // The model holds ids rather than pointers, so an object may be destroyed between two calls.
    // The lookup then gives null, and the methods below that take an id do nothing or return 0,
    // false or an empty value instead of touching a dead object.
    bool Exists(int32_t id) override { return ::Object::IDToPointer(id) != nullptr; }
    void DestroyImmediate(int32_t id) override { vexoUtil::DestroyImmediate(::Object::IDToPointer(id)); }
    std::string MapName() override
    {
        GameObject* go = Self();
        return go != nullptr ? std::string(go->GetName()) : std::string();
    }
    // A map without a transform reads as standing at the origin; the two matrix methods below
    // return the identity in the same case.
    VexoKit::Vector3 MapWorldPosition() override
    {
        Transform* t = SelfTransform();
        Vector3f p = t != nullptr ? t->GetPosition() : Vector3f(0, 0, 0);
        return VexoKit::Vector3(p.x, p.y, p.z);
    }
    VexoKit::Matrix4x4 MapWorldToLocal() override
    {
        Transform* t = SelfTransform();
        return t != nullptr ? TileMapMatrix(t->GetWorldToLocalMatrix()) : VexoKit::Matrix4x4::identity();
    }
    VexoKit::Matrix4x4 MapLocalToWorld() override
    {
        Transform* t = SelfTransform();
        return t != nullptr ? TileMapMatrix(t->GetLocalToWorldMatrix()) : VexoKit::Matrix4x4::identity();
    }
    int32_t CreateGameObject(const std::string& name) override
    {
        GameObject* go = vexoUtil::CreateGameObject(name);
        return go != nullptr ? go->GetInstanceID() : 0;
    }
    std::string Name(int32_t id) override
    {
        ::Object* o = ::Object::IDToPointer(id);
        return o != nullptr ? std::string(o->GetName()) : std::string();
    }
    void SetName(int32_t id, const std::string& name) override
    {
        if (::Object* o = ::Object::IDToPointer(id))
            o->SetName(name.c_str());
    }
    // Only the child is checked here. A parent id that leads to no transform is handed to the
    // helper as null.
    void SetParent(int32_t id, int32_t parent) override
    {
        if (Transform* t = TransformOf(id))
            vexoUtil::SetTransformParent(*t, TransformOf(parent));
    }
    void SetWorldPosition(int32_t id, const VexoKit::Vector3& p) override
    {
        if (Transform* t = TransformOf(id))
            t->SetPosition(TileMapVector(p));
    }
    // Resets rotation and scale along with the position, so the object's axes and units match its
    // parent's. SetLocalPosition below moves an object and leaves the other two as they are.
    void Place(int32_t id, const VexoKit::Vector3& p) override
    {
        if (Transform* t = TransformOf(id))
        {
            t->SetLocalPosition(TileMapVector(p));
            t->SetLocalRotation(Quaternionf::identity);
            t->SetLocalScale(Vector3f(1, 1, 1));
        }
    }
    void SetLocalPosition(int32_t id, const VexoKit::Vector3& p) override
    {
        if (Transform* t = TransformOf(id))
            t->SetLocalPosition(TileMapVector(p));
    }
    VexoKit::Vector3 Position(int32_t id) override
    {
        Transform* t = TransformOf(id);
        Vector3f p = t != nullptr ? t->GetPosition() : Vector3f(0, 0, 0);
        return VexoKit::Vector3(p.x, p.y, p.z);
    }
    void SetObjectLayer(int32_t id, int32_t layer) override
    {
        // Layers run from 0 to 31. The range is tested while the value is still signed, because
        // the cast would turn -1 into 4294967295. A layer out of range leaves the object on its
        // present one.
        if (GameObject* go = KitObject<GameObject>(id); go != nullptr && layer >= 0 && layer < 32)
            go->SetLayer(uint32_t(layer));
    }
    // Reads the object's own flag, so an object under an inactive parent can still give true. A
    // missing object gives false.
    bool ActiveSelf(int32_t id) override
    {
        GameObject* go = KitObject<GameObject>(id);
        return go != nullptr && go->IsSelfActive();
    }
    void SetActive(int32_t id, bool active) override
    {
        if (GameObject* go = KitObject<GameObject>(id))
            vexoUtil::SetActive(*go, active);
    }
    // The ids are collected into a list of their own, so a caller can destroy or reparent children
    // while walking it without upsetting the order it is reading.
    std::vector<int32_t> Children(int32_t id) override
    {
        std::vector<int32_t> out;
        if (Transform* t = TransformOf(id))
            for (int i = 0; i < t->GetChildrenCount(); ++i)
                if (GameObject* child = t->GetChild(i).GetGameObjectPtr())
                    out.push_back(child->GetInstanceID());
        return out;
    }
    // The prefab id may name a game object or a component. Either way the id returned is that of
    // the cloned game object, or 0 when nothing was cloned. The clone starts at the origin without
    // rotation, and placing it is left to the caller.
    int32_t Instantiate(int32_t prefab) override
    {
        ::Object* source = ::Object::IDToPointer(prefab);
        ::Object* clone = source != nullptr ? InstantiateObject(*source, Vector3f(0, 0, 0), Quaternionf::identity) : nullptr;
        GameObject* go = dynamic_cast<GameObject*>(clone);
        if (go == nullptr)
            if (auto* component = dynamic_cast<Component*>(clone))
                go = component->GetGameObjectPtr();
        return go != nullptr ? go->GetInstanceID() : 0;
    }
    // Each component is added only when absent, so calling this again on the same object keeps the
    // filter and renderer it has, with their settings.
    void AddMeshFilterAndRenderer(int32_t id) override
    {
        GameObject* go = KitObject<GameObject>(id);
        if (go == nullptr)
            return;
        std::string error;
        if (go->QueryComponent<MeshFilter>() == nullptr)
            AddComponent(*go, ClassID::MeshFilter, nullptr, &error);
        if (go->QueryComponent<MeshRenderer>() == nullptr)
            AddComponent(*go, ClassID::MeshRenderer, nullptr, &error);
    }
    int32_t CreateMesh() override
    {
        Mesh* mesh = vexoUtil::CreateMesh();
        // The mesh is generated data that a build can make again from the tiles, so it is flagged
        // not to be saved.
        mesh->SetHideFlags(::Object::kDontSave);
        return mesh->GetInstanceID();
    }
    void ClearMesh(int32_t id) override
    {
        if (Mesh* mesh = KitObject<Mesh>(id))
            mesh->Clear(true);
    }
    void SetMesh(int32_t id, const VexoKit::vexoTileMeshData& data) override
    {
        if (Mesh* mesh = KitObject<Mesh>(id))
            WriteTileMapMesh(*mesh, data);
    }
    // Also false when the id leads to no mesh, in which case the stream is left untouched. The
    // stream may be filled only after this has returned true, and EndMeshStream is then called
    // with the same id.
    bool BeginMeshStream(int32_t id, uint32_t vertexCount, const std::vector<uint32_t>& indexCounts, VexoKit::vexoTileMeshStream& stream) override
    {
        Mesh* mesh = KitObject<Mesh>(id);
        return mesh != nullptr && BeginTileMapMesh(*mesh, vertexCount, indexCounts, stream);
    }
    void EndMeshStream(int32_t id, const VexoKit::vexoTileMeshStream& stream) override
    {
        if (Mesh* mesh = KitObject<Mesh>(id))
            EndTileMapMesh(*mesh, stream);
    }
    // A mesh id that leads to no mesh puts a null mesh on the filter, which detaches the one it
    // had.
    void SetFilterMesh(int32_t id, int32_t mesh) override
    {
        GameObject* go = KitObject<GameObject>(id);
        if (MeshFilter* filter = go != nullptr ? go->QueryComponent<MeshFilter>() : nullptr)
            filter->SetSharedMesh(PPtr<Mesh>(KitObject<Mesh>(mesh)));
    }
    void SetRendererMaterials(int32_t id, const std::vector<VelkoEngine::Material*>& materials) override
    {
        GameObject* go = KitObject<GameObject>(id);
        MeshRenderer* renderer = go != nullptr ? go->QueryComponent<MeshRenderer>() : nullptr;
        if (renderer == nullptr)
            return;
        // The slot count is set before the slots are filled. It also drops surplus ones: going
        // from three materials to one leaves a single slot.
        renderer->SetMaterialCount(int(materials.size()));
        for (size_t i = 0; i < materials.size(); ++i)
        {
            // A missing material still takes its slot, with id 0, so that the later materials stay
            // lined up with their sub-meshes.
            Velko::Material* material = KitNative<Velko::Material>(materials[i]);
            renderer->SetMaterialInstanceID(material != nullptr ? material->GetInstanceID() : 0, int(i));
        }
    }
    void SetSorting(int32_t id, const std::string& layerName, int32_t order) override
    {
        GameObject* go = KitObject<GameObject>(id);
        MeshRenderer* renderer = go != nullptr ? go->QueryComponent<MeshRenderer>() : nullptr;
        if (renderer == nullptr)
            return;
        renderer->SetSortingLayerID(int32_t(GetTagManager().SortingLayerNameToID(layerName)));
        // The order is narrowed to 16 bits, so it must lie between -32768 and 32767 to arrive
        // unchanged.
        renderer->SetSortingOrder(int16_t(order));
    }
    int32_t FindMeshCollider(int32_t id) override
    {
        GameObject* go = KitObject<GameObject>(id);
        MeshCollider* collider = go != nullptr ? go->QueryComponent<MeshCollider>() : nullptr;
        return collider != nullptr ? collider->GetInstanceID() : 0;
    }
    int32_t AddMeshCollider(int32_t id) override { return AddTileMapComponent(id, ClassID::MeshCollider); }
    // 0 covers both a missing collider and a collider that has no mesh, so a caller that must tell
    // them apart has to check the collider first.
    int32_t MeshColliderSharedMesh(int32_t id) override
    {
        MeshCollider* collider = KitObject<MeshCollider>(id);
        Mesh* mesh = collider != nullptr ? collider->GetSharedMesh() : nullptr;
        return mesh != nullptr ? mesh->GetInstanceID() : 0;
    }
    // `id` names the mesh itself, not the collider; SetMeshColliderMesh below connects the two.
    // Vertices go in before the triangles that index them, and the bounds come last. The signed
    // indices are reread as unsigned, which gives the same numbers as long as none is negative.
    void SetColliderMesh(int32_t id, const std::vector<VexoKit::Vector3>& vertices, const std::vector<int32_t>& triangles) override
    {
        Mesh* mesh = KitObject<Mesh>(id);
        if (mesh == nullptr)
            return;
        mesh->SetVertices(reinterpret_cast<const Vector3f*>(vertices.data()), uint32_t(vertices.size()));
        mesh->SetTriangles(reinterpret_cast<const uint32_t*>(triangles.data()), uint32_t(triangles.size()), 0);
        mesh->RecalculateBounds();
    }
    void SetMeshColliderMesh(int32_t id, int32_t mesh) override
    {
        if (MeshCollider* collider = KitObject<MeshCollider>(id))
            collider->SetSharedMesh(PPtr<Mesh>(KitObject<Mesh>(mesh)));
    }
    void SetMeshColliderMaterial(int32_t id, int32_t material) override
    {
        if (MeshCollider* collider = KitObject<MeshCollider>(id))
            collider->SetMaterial(KitObject<PhysicMaterial>(material));
    }
    int32_t AddEdgeCollider(int32_t id) override { return AddTileMapComponent(id, ClassID::EdgeCollider2D); }
    // The points are passed on without conversion, so the kit's two-component vector must be laid
    // out as two floats like the engine's.
    void SetEdgePoints(int32_t id, const std::vector<VexoKit::Vector2>& points) override
    {
        if (EdgeCollider2D* edge = KitObject<EdgeCollider2D>(id))
            edge->SetPoints(reinterpret_cast<const Vector2f*>(points.data()), int(points.size()));
    }
    // The edge collider takes the material's id as it stands, whereas the mesh collider's setter
    // above needs the material object looked up first.
    void SetEdgeMaterial(int32_t id, int32_t material) override
    {
        if (EdgeCollider2D* edge = KitObject<EdgeCollider2D>(id))
            edge->SetMaterial(material);
    }

private:
    // Looked up on each call instead of being stored, so a map whose native side is absent gives
    // null here and the callers fall back to their defaults.
    GameObject* Self()
    {
        ::TrellisBehaviour* self = KitNative<::TrellisBehaviour>(&m_Owner);
        return self != nullptr ? self->GetGameObjectPtr() : nullptr;
    }
    Transform* SelfTransform()
    {
        GameObject* go = Self();
        return go != nullptr ? go->QueryComponent<Transform>() : nullptr;
    }
    // The id must be that of a game object, since the transform is found through it.
    static Transform* TransformOf(int32_t id)
    {
        GameObject* go = KitObject<GameObject>(id);
        return go != nullptr ? go->QueryComponent<Transform>() : nullptr;
    }
    // Shared by both collider kinds. It returns 0 on any failure, but only a refused component is
    // logged, with the map's name and the engine's reason; an unknown object id gives 0 silently.
    int32_t AddTileMapComponent(int32_t id, int32_t classID)
    {
        GameObject* go = KitObject<GameObject>(id);
        if (go == nullptr)
            return 0;
        std::string error;
        Component* added = AddComponent(*go, classID, nullptr, &error);
        if (added == nullptr)
            VexoKit::VexoLogError("Tilemap '" + MapName() + "': unable to add a collider to '" + std::string(go->GetName()) + "': " + error);
        return added != nullptr ? added->GetInstanceID() : 0;
    }

    vexoTileMap& m_Owner;
};

// ---- the map ----------------------------------------------------------------------

namespace
{
// The stored layers and colours as views into the script arrays, which
// live as long as the component.
std::optional<std::vector<VexoKit::vexoTileMap::StoredLayer>> StoredLayersOf(vexoTileMap& stored)
{
    // No array at all is kept apart from an empty one: the caller passes the first to the model as
    // a null pointer and the second as a list of no layers.
    if (stored.layers == nullptr)
        return std::nullopt;
    std::vector<VexoKit::vexoTileMap::StoredLayer> layers;
    for (size_t i = 0; i < stored.layers->Length(); ++i)
    {
        // The entry is added before the source is checked, so that positions are kept. Stored
        // layers A, null, C give three entries, of which the middle one is not marked present.
        VexoKit::vexoTileMap::StoredLayer& layer = layers.emplace_back();
        const vexoTileMapLayer* source = stored.layers->At(i);
        if (source == nullptr)
            continue;
        layer.present = true;
        layer.hash = source->hash;
        layer.width = source->width;
        layer.height = source->height;
        layer.divX = source->divX;
        layer.divY = source->divY;
        layer.gameObject = IdOf(source->gameObject);
        auto* chunks = source->spriteChannel != nullptr ? source->spriteChannel->chunks : nullptr;
        // Tells a layer without a chunk array from one whose array is empty, as both leave
        // `chunks` without entries.
        layer.hasChannel = chunks != nullptr;
        for (size_t c = 0; chunks != nullptr && c < chunks->Length(); ++c)
        {
            const vexoTileMapSpriteChunk* chunk = chunks->At(c);
            const size_t count = chunk != nullptr ? Trellis::ScriptArrayLength(chunk->spriteIds) : 0;
            VexoKit::vexoTileMap::StoredChunk& to = layer.chunks.emplace_back();
            // This points straight into the script array and copies nothing, so the view has to be
            // used before that array is replaced. An empty or missing chunk gives null with a
            // count of 0, yet still takes its place in the list.
            to.values = count != 0 ? chunk->spriteIds->Data() : nullptr;
            to.count = count;
            if (chunk == nullptr)
                continue;
            to.gameObject = IdOf(chunk->gameObject);
            to.mesh = IdOf(chunk->mesh);
            to.meshCollider = IdOf(chunk->meshCollider);
            to.colliderMesh = IdOf(chunk->colliderMesh);
            // Colliders that no longer exist are left out, so the positions close up: ids 5, 0, 7
            // become 5, 7. Chunks and layers above keep their gaps instead.
            for (int32_t e = 0; chunk->edgeColliders != nullptr && e < chunk->edgeColliders->_size; ++e)
                if (const int32_t edge = IdOf(ScriptListAt(chunk->edgeColliders, e)))
                    to.edgeColliders.push_back(edge);
        }
    }
    return layers;
}

std::optional<VexoKit::vexoTileMap::StoredColors> StoredColorsOf(vexoTileMap& stored)
{
    const vexoTileMapColorChannel* source = stored.colorChannel;
    if (source == nullptr)
        return std::nullopt;
    VexoKit::vexoTileMap::StoredColors colors;
    colors.clearColor = source->clearColor;
    for (size_t c = 0; c < Trellis::ScriptArrayLength(source->chunks); ++c)
    {
        const vexoTileMapColorChunk* chunk = source->chunks->At(c);
        const size_t n = chunk != nullptr ? Trellis::ScriptArrayLength(chunk->colors) : 0;
        // A missing or empty colour chunk is still added, as null with a count of 0, so that entry
        // c goes on matching stored chunk c.
        colors.chunks.push_back({n != 0 ? chunk->colors->Data() : nullptr, n});
    }
    return colors;
}
} // namespace

namespace
{
// The way back from IdOf: it gives the script object for an id, or null when the id leads to no
// game object, so references to destroyed objects are stored as empty.
VelkoEngine::GameObject* GameObjectOf(int32_t id)
{
    GameObject* go = KitObject<GameObject>(id);
    return go != nullptr ? static_cast<VelkoEngine::GameObject*>(ScriptingWrapperFor(go)) : nullptr;
}
} // namespace

vexoTileMap::vexoTileMap()
{
    // Starts as an empty list, not null, until stored data or StoreBuilt replaces it.
    tilePrefabsList = ScriptListOfValues<vexoTileMapPrefabInstance*>({});
}

// Makes the model on the first call from whatever the component's fields hold at that moment.
// Later calls return the same model without reading the fields again, so a field written directly
// afterwards, such as `width`, does not reach it from here.
VexoKit::vexoTileMap* vexoTileMap::Model()
{
    if (m_Model != nullptr)
        return m_Model.get();
    // The host comes first because the model holds only a plain pointer to it, and because the
    // map's name for the messages below is asked of it before `m_Model` is set.
    m_Host = std::make_unique<vexoEngineTileMapHost>(*this);
    auto map = std::make_unique<VexoKit::vexoTileMap>();
    map->host = m_Host.get();
    map->data = data != nullptr ? data->Data() : nullptr;
    map->spriteCollection = spriteCollection != nullptr ? spriteCollection->Data() : nullptr;
    map->spriteCollectionKey = spriteCollectionKey;
    map->width = width;
    map->height = height;
    map->partitionSizeX = partitionSizeX;
    map->partitionSizeY = partitionSizeY;
    map->_inEditMode = _inEditMode;
    map->renderData = IdOf(renderData);
    map->prefabsRoot = IdOf(prefabsRoot);
    // Null entries in the stored list are skipped, so positions in the model's list can differ
    // from those in the stored one.
    for (int32_t i = 0; tilePrefabsList != nullptr && i < tilePrefabsList->_size; ++i)
        if (const vexoTileMapPrefabInstance* item = ScriptListAt(tilePrefabsList, i))
            map->tilePrefabsList.push_back({item->x, item->y, item->layer, IdOf(item->instance)});
    const std::string name = m_Host->MapName();
    // The sizes are settled before any tile is read. When they are refused, neither layers nor
    // colours are loaded, and an error is logged if there were stored layers to lose.
    const bool sizesFine = map->ClampSizes(name);
    if (sizesFine)
    {
        // Kept in a named variable because the model is given a pointer to its contents, which
        // must stay alive through the call that reads them.
        const auto layersStored = StoredLayersOf(*this);
        map->ReadStoredLayers(layersStored ? &*layersStored : nullptr, name);
        const std::optional<VexoKit::vexoTileMap::StoredColors> colors = StoredColorsOf(*this);
        map->ReadStoredColors(colors ? &*colors : nullptr, name);
    }
    else if (layers != nullptr && layers->Length() != 0)
        VexoKit::VexoLogError("Tilemap '" + name + "': its stored tiles are left out");
    // Stored only once everything is loaded, so an exception on the way leaves no half-filled
    // model behind and the next call starts afresh.
    m_Model = std::move(map);
    return m_Model.get();
}

// Copies what the model may have changed back to the component: the two root objects, the placed
// prefabs, the edit flag and the collection key. Tile and colour values are not among them. It has
// to follow each model call that can create or destroy objects, or the component would go on
// holding the earlier references.
void vexoTileMap::StoreBuilt()
{
    if (m_Model == nullptr)
        return;
    if (data != nullptr)
        data->StoreTilePrefabs();
    renderData = GameObjectOf(m_Model->renderData);
    prefabsRoot = GameObjectOf(m_Model->prefabsRoot);
    std::vector<vexoTileMapPrefabInstance*> items;
    for (const VexoKit::vexoTileMap::TilemapPrefabInstance& placed : m_Model->tilePrefabsList)
    {
        auto* item = Trellis::New<vexoTileMapPrefabInstance>();
        item->x = placed.x;
        item->y = placed.y;
        item->layer = placed.layer;
        item->instance = GameObjectOf(placed.instance);
        items.push_back(item);
    }
    // The list is replaced by a new one, so a script that kept the previous list does not see the
    // new items.
    tilePrefabsList = ScriptListOfRange<vexoTileMapPrefabInstance*>(items);
    _inEditMode = m_Model->_inEditMode;
    spriteCollectionKey = m_Model->spriteCollectionKey;
}

void vexoTileMap::Awake()
{
    Model()->Awake();
    StoreBuilt();
}

void vexoTileMap::OnDestroy()
{
    // Uses the pointer and not Model(), so that a map whose model was never needed does not load
    // one just to take it down.
    if (m_Model != nullptr)
        m_Model->OnDestroy();
}

void vexoTileMap::Build()
{
    Build(VexoKit::vexoTileMap::Default);
}

// The build without arguments and ForceBuild both come through here, so the results are stored
// back after them as well.
void vexoTileMap::Build(int32_t flags)
{
    Model()->Build(flags);
    StoreBuilt();
}

void vexoTileMap::ForceBuild()
{
    Build(VexoKit::vexoTileMap::ForceBuild_);
}

void vexoTileMap::EndEditMode()
{
    Model()->EndEditMode();
    // The edit flag and the object references are part of what StoreBuilt copies, so they are
    // taken over once the mode has ended.
    StoreBuilt();
}

// Sets the field and, when there is a model, the model's copy too; without one, Model() reads the
// field later. Nothing is rebuilt here, so a build is still needed for the change to show.
void vexoTileMap::set_Editor__SpriteCollection(vexoSpriteCollectionData* value)
{
    spriteCollection = value;
    if (m_Model != nullptr)
        m_Model->spriteCollection = value != nullptr ? value->Data() : nullptr;
}

void vexoTileMap::set_PrefabsRoot(VelkoEngine::GameObject* value)
{
    prefabsRoot = value;
    // The model keeps the root as an id, so an empty reference becomes 0.
    if (m_Model != nullptr)
        m_Model->prefabsRoot = IdOf(value);
}

// Follows the asset to its data and from there to the instance in use, and gives null when the
// asset or its data is missing.
VexoKit::vexoSpriteCollectionData* vexoTileMap::SpriteCollectionInst()
{
    VexoKit::vexoSpriteCollectionData* collection = spriteCollection != nullptr ? spriteCollection->Data() : nullptr;
    return collection != nullptr ? collection->inst() : nullptr;
}

bool vexoTileMap::GetTileFracAtPosition(const VelkoEngine::Vector3& position, float& x, float& y)
{
    return Model()->GetTileFracAtPosition(position, x, y);
}

bool vexoTileMap::GetTileAtPosition(const VelkoEngine::Vector3& position, int32_t& x, int32_t& y)
{
    return Model()->GetTileAtPosition(position, x, y);
}

// Answered from the map's data asset alone, so it does not cause the model to be made.
vexoTileMapTileInfo* vexoTileMap::GetTileInfoForTileId(int32_t tileId)
{
    return data != nullptr ? data->GetTileInfoForSprite(tileId) : nullptr;
}

void vexoTileMap::DestroyMesh(VelkoEngine::Mesh* mesh)
{
    vexoUtil::DestroyImmediate(KitNative<::Object>(mesh));
}

int32_t vexoTileMap::GetTilePrefabsListCount()
{
    return Model()->GetTilePrefabsListCount();
}

void vexoTileMap::GetTilePrefabsListItem(int32_t index, int32_t& x, int32_t& y, int32_t& layer, VelkoEngine::GameObject*& instance)
{
    int32_t id = 0;
    // On a bad index the exception is thrown before `instance` is assigned, so the caller's
    // reference keeps its old value.
    if (!Model()->GetTilePrefabsListItem(index, x, y, layer, id))
        throw Trellis::IndexOutOfRangeException();
    instance = GameObjectOf(id);
}

// The four lists run in parallel: entry 2 of each together gives the x, y, layer and object of one
// placed prefab. A null list is read as an empty one.
void vexoTileMap::SetTilePrefabsList(Trellis::ScriptListOf<int32_t>* xs, Trellis::ScriptListOf<int32_t>* ys,
                                     Trellis::ScriptListOf<int32_t>* layerList, Trellis::ScriptListOf<VelkoEngine::GameObject*>* instances)
{
    const auto values = [](auto* list)
    {
        using Entry = decltype(ScriptListAt(list, 0));
        std::vector<Entry> out;
        for (int32_t i = 0; list != nullptr && i < list->_size; ++i)
            out.push_back(ScriptListAt(list, i));
        return out;
    };
    std::vector<int32_t> ids;
    // An empty reference is kept as id 0 and not skipped, so that the ids stay in step with the
    // other three lists.
    for (VelkoEngine::GameObject* instance : values(instances))
        ids.push_back(IdOf(instance));
    Model()->SetTilePrefabsList(values(xs), values(ys), values(layerList), ids);
    StoreBuilt();
}

bool vexoTileMap::UsesSpriteCollection(vexoSpriteCollectionData* collection)
{
    if (spriteCollection == nullptr)
        return false;
    // True for the very same asset, or for another asset whose data is the instance this map's
    // collection resolves to. The null check on the data matters: without it, a collection lacking
    // data would match a map whose own instance is null, as null equals null.
    return collection == spriteCollection || (collection != nullptr && collection->Data() != nullptr && collection->Data() == SpriteCollectionInst());
}

int32_t vexoTileMap::GetTile(int32_t x, int32_t y, int32_t layer)
{
    return Model()->GetTile(x, y, layer);
}

int32_t vexoTileMap::GetTileFlags(int32_t x, int32_t y, int32_t layer)
{
    return Model()->GetTileFlags(x, y, layer);
}

// Changes the model only. No build or store-back is started here, so a script can set many tiles
// and then call Build once for all of them.
void vexoTileMap::SetTile(int32_t x, int32_t y, int32_t layer, int32_t tile)
{
    Model()->SetTile(x, y, layer, tile);
}

void vexoTileMap::SetTileFlags(int32_t x, int32_t y, int32_t layer, int32_t flags)
{
    Model()->SetTileFlags(x, y, layer, flags);
}

void vexoTileMap::ClearTile(int32_t x, int32_t y, int32_t layer)
{
    Model()->ClearTile(x, y, layer);
}

VelkoEngine::Vector3 vexoTileMap::GetTilePosition(int32_t x, int32_t y)
{
    return Model()->GetTilePosition(x, y);
}

int32_t vexoTileMap::GetTileIdAtPosition(const VelkoEngine::Vector3& position, int32_t layer)
{
    return Model()->GetTileIdAtPosition(position, layer);
}

VelkoEngine::Color vexoTileMap::GetInterpolatedColorAtPosition(const VelkoEngine::Vector3& position)
{
    return Model()->GetInterpolatedColorAtPosition(position);
}

namespace
{
// The names are strings apart from the members, so renaming a member does not change the name it
// is registered under. Both have to be kept in step by hand.
const ScriptBehaviourRegistration<vexoTileMap> s_VexoTileMapScript(kVexoAssemblyName, "", "vexoTileMap", [](auto& c) {
    c.Field("editorDataGUID", &vexoTileMap::editorDataGUID);
    c.Field("data", &vexoTileMap::data);
    c.Field("renderData", &vexoTileMap::renderData);
    c.Field("spriteCollection", &vexoTileMap::spriteCollection);
    c.Field("spriteCollectionKey", &vexoTileMap::spriteCollectionKey);
    c.Field("width", &vexoTileMap::width);
    c.Field("height", &vexoTileMap::height);
    c.Field("partitionSizeX", &vexoTileMap::partitionSizeX);
    c.Field("partitionSizeY", &vexoTileMap::partitionSizeY);
    c.Field("layers", &vexoTileMap::layers);
    c.Field("colorChannel", &vexoTileMap::colorChannel);
    c.Field("prefabsRoot", &vexoTileMap::prefabsRoot);
    c.Field("tilePrefabsList", &vexoTileMap::tilePrefabsList);
    c.Field("_inEditMode", &vexoTileMap::_inEditMode);
    c.Field("serializedMeshPath", &vexoTileMap::serializedMeshPath);
    c.template Implements<vexoRuntime::ISpriteCollectionForceBuild>();
    // With this attribute the component's Awake and OnDestroy also run in the editor outside play
    // mode.
    c.template Attribute<VelkoEngine::ExecuteInEditMode>();
    AddScriptApiMethods<vexoTileMap>(c);
});
const VelkoEngine::ClassAttributes<vexoTileMap> s_VexoTileMapScriptAttributes{VelkoEngine::ComponentMenu("Vexo/TileMap/TileMap")};
} // namespace

// Does nothing when called; the registration is done by the static objects around it.
void RegisterTileMapKitScript() {}

// Build has two overloads, so each of its rows needs a cast to say which one is meant; both appear
// under the same script name. Property accessors are listed with a get_ or set_ prefix, so
// `AllowEdit` becomes get_AllowEdit.
static const ScriptApiRows<vexoTileMap> s_VexoTileMapRows{
    ScriptApiRow::Method<static_cast<void (vexoTileMap::*)()>(&vexoTileMap::Build)>("Build"),
    ScriptApiRow::Method<static_cast<void (vexoTileMap::*)(int32_t)>(&vexoTileMap::Build)>("Build"),
    ScriptApiRow::Method<&vexoTileMap::ForceBuild>("ForceBuild"),
    ScriptApiRow::Method<&vexoTileMap::EndEditMode>("EndEditMode"),
    ScriptApiRow::Method<&vexoTileMap::set_Editor__SpriteCollection>("set_Editor__SpriteCollection"),
    ScriptApiRow::Method<&vexoTileMap::Editor__SpriteCollection>("get_Editor__SpriteCollection"),
    ScriptApiRow::Method<&vexoTileMap::AllowEdit>("get_AllowEdit"),
    ScriptApiRow::Method<&vexoTileMap::Layers>("get_Layers"),
    ScriptApiRow::Method<&vexoTileMap::set_Layers>("set_Layers"),
    ScriptApiRow::Method<&vexoTileMap::ColorChannel>("get_ColorChannel"),
    ScriptApiRow::Method<&vexoTileMap::set_ColorChannel>("set_ColorChannel"),
    ScriptApiRow::Method<&vexoTileMap::PrefabsRoot>("get_PrefabsRoot"),
    ScriptApiRow::Method<&vexoTileMap::TilePrefabsList>("get_TilePrefabsList"),
    ScriptApiRow::Method<&vexoTileMap::TouchMesh>("TouchMesh"),
    ScriptApiRow::Method<&vexoTileMap::set_PrefabsRoot>("set_PrefabsRoot"),
    ScriptApiRow::Method<&vexoTileMap::GetTileFracAtPosition>("GetTileFracAtPosition"),
    ScriptApiRow::Method<&vexoTileMap::GetTileAtPosition>("GetTileAtPosition"),
    ScriptApiRow::Method<&vexoTileMap::GetTileInfoForTileId>("GetTileInfoForTileId"),
    ScriptApiRow::Method<&vexoTileMap::DestroyMesh>("DestroyMesh"),
    ScriptApiRow::Method<&vexoTileMap::GetTilePrefabsListCount>("GetTilePrefabsListCount"),
    ScriptApiRow::Method<&vexoTileMap::GetTilePrefabsListItem>("GetTilePrefabsListItem"),
    ScriptApiRow::Method<&vexoTileMap::SetTilePrefabsList>("SetTilePrefabsList"),
    ScriptApiRow::Method<&vexoTileMap::UsesSpriteCollection>("UsesSpriteCollection"),
    ScriptApiRow::Method<&vexoTileMap::GetTile>("GetTile"),
    ScriptApiRow::Method<&vexoTileMap::GetTileFlags>("GetTileFlags"),
    ScriptApiRow::Method<&vexoTileMap::SetTile>("SetTile"),
    ScriptApiRow::Method<&vexoTileMap::SetTileFlags>("SetTileFlags"),
    ScriptApiRow::Method<&vexoTileMap::ClearTile>("ClearTile"),
    ScriptApiRow::Method<&vexoTileMap::GetTilePosition>("GetTilePosition"),
    ScriptApiRow::Method<&vexoTileMap::GetTileIdAtPosition>("GetTileIdAtPosition"),
    ScriptApiRow::Method<&vexoTileMap::GetInterpolatedColorAtPosition>("GetInterpolatedColorAtPosition"),
};

} // namespace VexoScripts
