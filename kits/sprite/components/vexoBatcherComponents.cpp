/*
 * Connects the script component of a static sprite batcher to the kit model that merges its
 * sprites into one mesh. Awake copies the stored fields into a model and hands it a host object,
 * then builds; during a build the model calls back into that host for what it needs from the game
 * object: meshes, materials, mesh and edge colliders. Later builds work on the model's copy, so a
 * changed script field counts only once it has been passed on, as SetFlag does. The two engine
 * meshes are remembered by instance id on the component and destroyed with it. Static objects at
 * the end register the fields and methods with the scripting side.
 */
#include "kits/sprite/components/vexoBatcherComponents.h"

#include <string>
#include <vector>

#include "Runtime/Objects/BaseClasses/AddRemoveComponent.h"
#include "Runtime/Objects/BaseClasses/DestroyObject.h"
#include "Runtime/Objects/BaseClasses/GameObject.h"
#include "Runtime/Rendering/Renderers/MeshRenderer.h"
#include "Runtime/Device/Meshes/Mesh.h"
#include "Runtime/Device/Meshes/MeshFilter.h"
#include "Runtime/Simulation/Physics/Collider.h"
#include "Runtime/Simulation/Physics/MeshCollider.h"
#include "Runtime/Simulation/Physics2D/Collider2D.h"
#include "Runtime/Simulation/Scripting/ScriptBehaviourRegistration.h"
#include "Runtime/Simulation/Scripting/ScriptingBackend.h"
#include "Runtime/Simulation/Scripting/TrellisBehaviour.h"
#include "Runtime/Device/Shaders/Material.h"
#include "kits/sprite/components/vexoKitObjects.h"
#include "kits/sprite/vexoKitLog.h"
#include "scripting-api/ScriptApi.h"

namespace VexoScripts
{
namespace
{
std::u16string BatcherText(Trellis::ScriptString* s)
{
    // The length is passed explicitly, so a zero character inside the text does not cut it short;
    // a null string becomes an empty one.
    return s != nullptr ? std::u16string(Trellis::GetStringChars(s), size_t(Trellis::GetStringLength(s))) : std::u16string();
}
} // namespace

// The batcher's game object: the meshes it owns, its renderer and colliders.
class vexoEngineBatcherHost final : public VexoKit::vexoBatcherHost
{
public:
    // Holds the component by reference and reads its mesh ids through it, so the host must not be
    // used after the component is gone.
    explicit vexoEngineBatcherHost(vexoStaticSpriteBatcher& owner) : m_Owner(owner) {}

    int32_t RenderQueue(VelkoEngine::Material* material) override
    {
        // A material without a native object counts as queue 2000, so the caller gets a usable
        // number for it too.
        Velko::Material* native = KitNative<Velko::Material>(material);
        return native != nullptr ? native->GetRenderQueue() : 2000;
    }
    void PrepareRenderMesh() override
    {
        // The component stores an id, not a pointer, and each use looks it up again; when nothing
        // is found under it, a new mesh is made.
        Mesh* mesh = KitObject<Mesh>(m_Owner.m_Mesh);
        if (mesh == nullptr)
        {
            mesh = static_cast<Mesh*>(::Object::Produce(ClassID::Mesh));
            // The mesh is rebuilt from the stored sprites on Awake, so it is marked as not to be
            // saved.
            mesh->SetHideFlags(::Object::kDontSave);
            m_Owner.m_Mesh = mesh->GetInstanceID();
            // The filter is given the mesh only when it is created. Later builds clear and refill
            // that same object, so the filter needs no new assignment.
            if (MeshFilter* filter = Self() != nullptr ? Self()->QueryComponent<MeshFilter>() : nullptr)
                filter->SetSharedMesh(PPtr<Mesh>(mesh));
        }
        else
            mesh->Clear(true);
    }
    void SetRenderMesh(const VexoKit::vexoBatchMeshData& data) override
    {
        // Fills the mesh that PrepareRenderMesh made or cleared; without that call first there may
        // be none, and the data is dropped.
        Mesh* mesh = KitObject<Mesh>(m_Owner.m_Mesh);
        if (mesh == nullptr)
            return;
        // The vertex count governs every stream. `uvs` and `colors` are read for n entries without
        // a check, so they must be as long as `vertices`.
        const uint32_t n = uint32_t(data.vertices.size());
        mesh->SetVertices(reinterpret_cast<const Vector3f*>(data.vertices.data()), n);
        mesh->SetUV(0, reinterpret_cast<const Vector2f*>(data.uvs.data()), n);
        // The second UV set, normals and tangents are optional: each is uploaded only when it has
        // exactly one entry per vertex. With 8 vertices, a list of 0 or 4 normals is skipped.
        if (data.uv2.size() == n && n > 0)
            mesh->SetUV(1, reinterpret_cast<const Vector2f*>(data.uv2.data()), n);
        mesh->SetColors32(reinterpret_cast<const ColorRGBA32*>(data.colors.data()), n);
        if (data.normals.size() == n && n > 0)
            mesh->SetNormals(reinterpret_cast<const Vector3f*>(data.normals.data()), n);
        if (data.tangents.size() == n && n > 0)
            mesh->SetTangents(reinterpret_cast<const Vector4f*>(data.tangents.data()), n);
        // The submesh count has to be set before the triangles, since each index list is then
        // written to its own submesh s.
        mesh->SetSubMeshCount(uint32_t(data.subMeshes.size()), false);
        for (size_t s = 0; s < data.subMeshes.size(); ++s)
            mesh->SetTriangles(reinterpret_cast<const uint32_t*>(data.subMeshes[s].data()), uint32_t(data.subMeshes[s].size()), uint32_t(s));
        // Runs after all positions and triangles are in, so the bounds fit the new contents.
        mesh->RecalculateBounds();
        if (MeshRenderer* renderer = Self() != nullptr ? Self()->QueryComponent<MeshRenderer>() : nullptr)
        {
            // Slot i draws submesh i, so `materials` and `subMeshes` must be in the same order.
            renderer->SetMaterialCount(int(data.materials.size()));
            for (size_t i = 0; i < data.materials.size(); ++i)
            {
                // A missing material still takes its slot, with id 0; skipping it would shift the
                // later materials onto the wrong submeshes.
                Velko::Material* material = KitNative<Velko::Material>(data.materials[i]);
                renderer->SetMaterialInstanceID(material != nullptr ? material->GetInstanceID() : 0, int(i));
            }
        }
    }
    void DestroyColliderMesh() override
    {
        if (Mesh* mesh = KitObject<Mesh>(m_Owner.m_ColliderMesh))
            DestroyObjectWithChecks(mesh, true);
        // The id is reset even if the mesh was already gone, so the next SetColliderMesh makes a
        // new one.
        m_Owner.m_ColliderMesh = 0;
    }
    bool HasMeshCollider() override { return Self() != nullptr && Self()->QueryComponent<MeshCollider>() != nullptr; }
    bool MeshColliderFirst() override
    {
        // Compares the first collider of any kind with the first mesh collider. With a box
        // collider ahead of the mesh collider this is false; with no collider at all both lookups
        // are null and it is true.
        GameObject* go = Self();
        return go != nullptr && go->QueryComponent<Collider>() == go->QueryComponent<MeshCollider>();
    }
    void DestroyMeshCollider() override
    {
        if (MeshCollider* collider = Self() != nullptr ? Self()->QueryComponent<MeshCollider>() : nullptr)
            DestroyObjectWithChecks(collider, true);
    }
    void SetColliderMesh(const std::vector<VexoKit::Vector3>& vertices, const std::vector<int32_t>& indices) override
    {
        GameObject* go = Self();
        if (go == nullptr)
            return;
        // An existing mesh collider is reused; one is added only when there is none.
        MeshCollider* collider = go->QueryComponent<MeshCollider>();
        std::string error;
        if (collider == nullptr)
            collider = dynamic_cast<MeshCollider*>(AddComponent(*go, ClassID::MeshCollider, nullptr, &error));
        // Leaving here, before a mesh is made, means a failed add creates no mesh that nothing
        // uses.
        if (collider == nullptr)
        {
            VexoKit::VexoLogError("vexoStaticSpriteBatcher '" + std::string(go->GetName()) + "': unable to add a mesh collider: " + error);
            return;
        }
        Mesh* mesh = KitObject<Mesh>(m_Owner.m_ColliderMesh);
        if (mesh == nullptr)
        {
            mesh = static_cast<Mesh*>(::Object::Produce(ClassID::Mesh));
            mesh->SetHideFlags(::Object::kDontSave);
            m_Owner.m_ColliderMesh = mesh->GetInstanceID();
        }
        else
            mesh->Clear(true);
        mesh->SetVertices(reinterpret_cast<const Vector3f*>(vertices.data()), uint32_t(vertices.size()));
        mesh->SetTriangles(reinterpret_cast<const uint32_t*>(indices.data()), uint32_t(indices.size()), 0);
        // The mesh is handed over last, once filled, and on every call, even when the collider
        // already refers to the same object.
        collider->SetSharedMesh(PPtr<Mesh>(mesh));
    }
    int EdgeColliderCount() override { return int(Edges().size()); }
    void DestroyEdgeCollidersFrom(int index) override
    {
        // Works on a list taken beforehand, as destroying components changes the one on the game
        // object. A negative index counts as 0 and removes all; with 5 edge colliders, index 3
        // removes the fourth and fifth.
        std::vector<EdgeCollider2D*> edges = Edges();
        for (size_t i = size_t(std::max(index, 0)); i < edges.size(); ++i)
            DestroyObjectWithChecks(edges[i], true);
    }
    void AddEdgeCollider() override
    {
        if (GameObject* go = Self())
        {
            // A failed add is only logged. The count then stays as it was, and SetEdgePoints
            // ignores an index beyond it.
            std::string error;
            if (AddComponent(*go, ClassID::EdgeCollider2D, nullptr, &error) == nullptr)
                VexoKit::VexoLogError("vexoStaticSpriteBatcher '" + std::string(go->GetName()) + "': unable to add an edge collider: " + error);
        }
    }
    void SetEdgePoints(int index, const std::vector<VexoKit::Vector2>& points) override
    {
        // The index follows the order of Edges(), so it is valid only until an edge collider is
        // added or removed.
        std::vector<EdgeCollider2D*> edges = Edges();
        if (index >= 0 && size_t(index) < edges.size())
            edges[size_t(index)]->SetPoints(reinterpret_cast<const Vector2f*>(points.data()), int(points.size()));
    }

private:
    GameObject* Self()
    {
        ::TrellisBehaviour* self = KitNative<::TrellisBehaviour>(&m_Owner);
        // Looked up on every call; null when the component has no native side, which the callers
        // treat as nothing to do.
        return self != nullptr ? self->GetGameObjectPtr() : nullptr;
    }
    std::vector<EdgeCollider2D*> Edges()
    {
        // Collects the edge colliders in component order, whoever added them, so colliders placed
        // on the object by other means are counted and can be destroyed too.
        std::vector<EdgeCollider2D*> out;
        if (GameObject* go = Self())
            for (int i = 0; i < go->GetComponentCount(); ++i)
                if (auto* edge = dynamic_cast<EdgeCollider2D*>(&go->GetComponentAtIndex(i)))
                    out.push_back(edge);
        return out;
    }

    vexoStaticSpriteBatcher& m_Owner;
};

void vexoStaticSpriteBatcher::Awake()
{
    // The host comes first because the model takes a raw pointer to it, and both must be in place
    // before Build at the end.
    m_Host = std::make_unique<vexoEngineBatcherHost>(*this);
    m_Model = std::make_unique<VexoKit::vexoStaticSpriteBatcher>();
    VexoKit::vexoStaticSpriteBatcher& model = *m_Model;
    model.host = m_Host.get();
    model.version = version;
    // The model gets a pointer to the collection's own data, which therefore has to outlive its
    // use here.
    model.spriteCollection = spriteCollection != nullptr ? spriteCollection->Data() : nullptr;
    model.flags = flags;
    model._scale = _scale;
    for (size_t i = 0; i < Trellis::ScriptArrayLength(allTextMeshData); ++i)
    {
        const vexoTextMeshData* record = allTextMeshData->At(i);
        // A null record still adds a default entry, so the records after it keep their index.
        model.allTextMeshData.push_back(record != nullptr ? TextModelOf(*record) : VexoKit::vexoTextMeshData());
    }
    for (size_t i = 0; i < Trellis::ScriptArrayLength(batchedSprites); ++i)
    {
        const vexoBatchedSprite* r = batchedSprites->At(i);
        // The entry is added before the null check for the same reason: one model sprite per
        // stored sprite, at the same index.
        VexoKit::vexoBatchedSprite& bs = model.batchedSprites.emplace_back();
        if (r == nullptr)
        {
            // The other members keep their defaults, and the entry draws nothing.
            bs.type = VexoKit::vexoBatchedSprite::Type::EmptyGameObject;
            continue;
        }
        // A kind outside the six draws nothing.
        bs.type = r->type >= 0 && r->type <= 5 ? static_cast<VexoKit::vexoBatchedSprite::Type>(r->type)
                                               : VexoKit::vexoBatchedSprite::Type::EmptyGameObject;
        bs.parentId = r->parentId;
        bs.spriteId = r->spriteId;
        bs.xRefId = r->xRefId;
        bs.spriteCollection = r->spriteCollection != nullptr ? r->spriteCollection->Data() : nullptr;
        bs.rotation = r->rotation;
        bs.position = r->position;
        bs.localScale = r->localScale;
        bs.color = r->color;
        bs.baseScale = r->baseScale;
        bs.renderLayer = r->renderLayer;
        bs.internalData0 = r->internalData0;
        bs.internalData1 = r->internalData1;
        bs.internalData2 = r->internalData2;
        bs.colliderData = r->colliderData;
        bs.formattedText = BatcherText(r->formattedText);
        bs.flags = r->flags;
        // Anchors run from 0 to 8; anything else, such as -1 or 9, falls back to 0 rather than
        // being cast to a value outside the enum.
        bs.anchor = static_cast<VexoKit::Anchor>(r->anchor >= 0 && r->anchor <= 8 ? r->anchor : 0);
        bs.relativeMatrix = r->relativeMatrix;
    }
    Build();
}

void vexoStaticSpriteBatcher::OnDestroy()
{
    // The meshes are separate objects, not components, so they do not go away with the game object
    // and have to be destroyed here.
    for (int32_t id : {m_Mesh, m_ColliderMesh})
        if (Mesh* mesh = KitObject<Mesh>(id))
            DestroyObjectWithChecks(mesh, true);
    m_Mesh = m_ColliderMesh = 0;
}

VELKO_API(vexoStaticSpriteBatcher, void, Build, (), "Build")
{
    // Before Awake there is no model, so a call from a script this early does nothing; Awake
    // builds by itself.
    if (m_Model == nullptr)
        return;
    m_Model->Build();
    // The build may change the version and the scale, so both are copied back to keep the stored
    // fields equal to the model.
    version = m_Model->version;
    _scale = m_Model->_scale;
    // A build that leaves the model without a collection clears the field as well; otherwise the
    // field stays untouched.
    if (m_Model->spriteCollection == nullptr)
        spriteCollection = nullptr;
}

VELKO_API(vexoStaticSpriteBatcher, bool, UsesSpriteCollection, (vexoSpriteCollectionData * collection), "UsesSpriteCollection")
{
    // Compares identity, against the batcher's own collection only and not those of the single
    // sprites. Null matches when none is set.
    return collection == spriteCollection;
}

VELKO_API(vexoStaticSpriteBatcher, bool, CheckFlag, (int32_t mask), "CheckFlag")
{
    // One shared bit is enough: flags 1 with mask 3 gives true. A mask of 0 is always false.
    return (flags & mask) != 0;
}

VELKO_API(vexoStaticSpriteBatcher, void, SetFlag, (int32_t mask, bool value), "SetFlag")
{
    // No change means no rebuild, which would refill the meshes for nothing.
    if (CheckFlag(mask) == value)
        return;
    // Other bits are kept: with flags 5, clearing mask 4 leaves 1.
    flags = value ? (flags | mask) : (flags & ~mask);
    // Build reads the model's flags, so they must be updated before it. Without a model only the
    // field changes, and Awake picks it up.
    if (m_Model != nullptr)
        m_Model->flags = flags;
    Build();
}

// Adds only the script-visible entry; unlike the VELKO_API uses around it, no function body
// follows.
VELKO_API_ROW(vexoStaticSpriteBatcher, "ForceBuild", &vexoStaticSpriteBatcher::ForceBuild)

VELKO_API(vexoStaticSpriteBatcher, void, UpdateMatrices, (), "UpdateMatrices")
{
    // Runs in the model alone; unlike Build, nothing is copied back to the fields.
    if (m_Model != nullptr)
        m_Model->UpdateMatrices();
}

namespace
{
// Runs during static initialisation. A new sprite field needs a line here and also a copy in
// Awake, or the model never sees it; `name` is registered but not copied.
const Trellis::ClassRegistrationOf<vexoBatchedSprite> s_VexoBatchedSprite(kVexoAssemblyName, "", "vexoBatchedSprite", [](auto& c) {
    c.Serializable();
    c.Field("type", &vexoBatchedSprite::type);
    c.Field("name", &vexoBatchedSprite::name);
    c.Field("parentId", &vexoBatchedSprite::parentId);
    c.Field("spriteId", &vexoBatchedSprite::spriteId);
    c.Field("xRefId", &vexoBatchedSprite::xRefId);
    c.Field("spriteCollection", &vexoBatchedSprite::spriteCollection);
    c.Field("rotation", &vexoBatchedSprite::rotation);
    c.Field("position", &vexoBatchedSprite::position);
    c.Field("localScale", &vexoBatchedSprite::localScale);
    c.Field("color", &vexoBatchedSprite::color);
    c.Field("baseScale", &vexoBatchedSprite::baseScale);
    c.Field("renderLayer", &vexoBatchedSprite::renderLayer);
    c.Field("internalData0", &vexoBatchedSprite::internalData0);
    c.Field("internalData1", &vexoBatchedSprite::internalData1);
    c.Field("internalData2", &vexoBatchedSprite::internalData2);
    c.Field("colliderData", &vexoBatchedSprite::colliderData);
    c.Field("formattedText", &vexoBatchedSprite::formattedText);
    c.Field("flags", &vexoBatchedSprite::flags);
    c.Field("anchor", &vexoBatchedSprite::anchor);
    c.Field("relativeMatrix", &vexoBatchedSprite::relativeMatrix);
});

// The mesh ids, host and model are left out, as they are runtime state that Awake and the builds
// create again.
const ScriptBehaviourRegistration<vexoStaticSpriteBatcher> s_VexoStaticSpriteBatcherScript(kVexoAssemblyName, "", "vexoStaticSpriteBatcher",
                                                                                          [](auto& c) {
                                                                                              c.StaticField("CURRENT_VERSION",
                                                                                                            &VexoKit::vexoStaticSpriteBatcher::CURRENT_VERSION,
                                                                                                            kKitConstant);
                                                                                              c.Field("version", &vexoStaticSpriteBatcher::version);
                                                                                              c.Field("batchedSprites",
                                                                                                      &vexoStaticSpriteBatcher::batchedSprites);
                                                                                              c.Field("allTextMeshData",
                                                                                                      &vexoStaticSpriteBatcher::allTextMeshData);
                                                                                              c.Field("spriteCollection",
                                                                                                      &vexoStaticSpriteBatcher::spriteCollection);
                                                                                              c.Field("flags", &vexoStaticSpriteBatcher::flags);
                                                                                              c.Field("_scale", &vexoStaticSpriteBatcher::_scale);
                                                                                              // Lets code that knows only this interface force a
                                                                                              // rebuild of the batcher.
                                                                                              c.template Implements<vexoRuntime::ISpriteCollectionForceBuild>();
                                                                                              AddScriptApiMethods<vexoStaticSpriteBatcher>(c);
                                                                                          });
} // namespace
// Does nothing itself, since the static objects above do the registering. Calling it from another
// source file makes the linker take this one in from a static library, along with those objects.
void RegisterBatcherKitScripts() {}
} // namespace VexoScripts
