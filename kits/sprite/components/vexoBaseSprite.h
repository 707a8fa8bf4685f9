#pragma once

#include <cstdint>
#include <string>

#include "Platform/Trellis/TrellisDelegate.h"
#include "Runtime/Simulation/Scripting/ScriptBehaviourClasses.h"
#include "kits/sprite/components/vexoEngineColliders.h"
#include "kits/sprite/components/vexoKitObjects.h"
#include "kits/sprite/vexoSpriteDefinition.h"
#include "scripting-api/Object/GameObject.h"
#include "scripting-api/Rendering/RenderingScriptClasses.h"

namespace VexoKit
{
class vexoBaseSprite;
class vexoRectSprite;
class vexoSpriteCollectionData;
struct vexoMeshBuffers;
} // namespace VexoKit

namespace VelkoEngine
{
struct BoxCollider2D;
struct PolygonCollider2D;
struct EdgeCollider2D;
struct BoxCollider;
struct MeshCollider;
} // namespace VelkoEngine

// The base of the sprite kinds as a script component, with its factories,
// the size it is made pixel-exact against and the engine mesh the kit's
// components share (see vexoSpriteComponents.h).
namespace VexoScripts
{
struct vexoBaseSprite;
struct vexoSpriteCollectionData;
struct vexoSpriteDefinition;
struct vexoSpriteCollectionSize;

// The sprite-changed callback: a target, a method and the methods combined
// after it, called in that order with the sprite.
struct vexoSpriteChangedCallback
    : Trellis::ScriptDelegate<vexoSpriteChangedCallback, void (*)(Trellis::ScriptObject* target, vexoBaseSprite* sprite)>
{
    void Invoke(vexoBaseSprite* sprite);
};

// The sprite the model shows on the engine mesh this component owns.
struct vexoBaseSprite : VelkoEngine::TrellisBehaviour
{
    using Anchor = VexoKit::Anchor;

    // The outline lists start empty with room for one.
    vexoBaseSprite();

    vexoSpriteCollectionData* collection = nullptr;
    // The collection's `inst`, as the model resolved it; not stored.
    vexoSpriteCollectionData* collectionInst = nullptr;
    VelkoEngine::Color _color = VelkoEngine::Color(1, 1, 1, 1);
    VelkoEngine::Vector3 _scale = VelkoEngine::Vector3(1, 1, 1);
    int32_t _spriteId = 0;
    // The physics components the sprite keeps in step (stored, so a loaded
    // scene keeps the ones it had); entry i of an outline list serves
    // outline i of the shown definition.
    VelkoEngine::BoxCollider2D* boxCollider2D = nullptr;
    Trellis::ScriptListOf<VelkoEngine::PolygonCollider2D*>* polygonCollider2D = nullptr;
    Trellis::ScriptListOf<VelkoEngine::EdgeCollider2D*>* edgeCollider2D = nullptr;
    VelkoEngine::BoxCollider* boxCollider = nullptr;
    VelkoEngine::MeshCollider* meshCollider = nullptr;
    Trellis::ScriptArrayOf<VelkoEngine::Vector3>* meshColliderPositions = nullptr;
    VelkoEngine::Mesh* meshColliderMesh = nullptr;
    int32_t renderLayer = 0;

    VelkoEngine::Color color();
    void set_color(const VelkoEngine::Color& value);
    VelkoEngine::Vector3 scale();
    void set_scale(const VelkoEngine::Vector3& value);
    int32_t spriteId();
    void set_spriteId(int32_t value);
    bool FlipX();
    void set_FlipX(bool value);
    bool FlipY();
    void set_FlipY(bool value);
    int32_t SortingOrder();
    void set_SortingOrder(int32_t value);
    vexoSpriteCollectionData* Collection() { return collection; }
    void set_Collection(vexoSpriteCollectionData* value);
    // The stored record of the shown definition (after `InitInstance`);
    // null without one.
    vexoSpriteDefinition* CurrentSpriteRecord();
    static VelkoEngine::Bounds AdjustedMeshBounds(const VelkoEngine::Bounds& bounds, int32_t renderLayer);
    void SetSprite(int32_t newSpriteId);
    bool SetSprite(Trellis::ScriptString* name);
    void SetSprite(vexoSpriteCollectionData* newCollection, int32_t newSpriteId);
    bool SetSprite(vexoSpriteCollectionData* newCollection, Trellis::ScriptString* name);
    int32_t GetSpriteIdByName(Trellis::ScriptString* name);
    // The shown definition of the resolved collection; null without one.
    // Definitions are the collection's own records: C++ callers use them.
    VexoKit::vexoSpriteDefinition* CurrentSprite();
    VexoKit::vexoSpriteDefinition* GetCurrentSpriteDef();
    VelkoEngine::Bounds GetBounds();
    VelkoEngine::Bounds GetUntrimmedBounds();
    void Build();
    void ForceBuild();
    bool UsesSpriteCollection(vexoSpriteCollectionData* value);

    // Called after the shown sprite, the scale or a rebuild changed it.
    vexoSpriteChangedCallback* SpriteChanged = nullptr;
    void add_SpriteChanged(vexoSpriteChangedCallback* value);
    void remove_SpriteChanged(vexoSpriteChangedCallback* value);
    // The game object's renderer, looked up once.
    VelkoEngine::Renderer* _cachedRenderer = nullptr;
    VelkoEngine::Renderer* CachedRenderer();
    // The definitions' vertex and index counts of the shown sprite.
    int32_t GetNumVertices();
    int32_t GetNumIndices();
    // The kind's rebuild steps. Script methods are not virtual: each runs
    // the step of the kind's model, so the base's member is the kind's.
    void UpdateMaterial();
    void UpdateColors();
    void UpdateVertices();
    void UpdateGeometry();
    int32_t GetCurrentVertexCount();
    bool NeedBoxCollider();
    void UpdateCollider();
    void CreateCollider();
    void InitInstance();
    // The shown definition's positions scaled, normals and tangents into
    // the arrays (these two only when not empty); the kind's colour into as
    // many entries of `colors` as its mesh has. Null arrays raise the
    // null-reference error, arrays too short the index error, before any
    // entry is written.
    void SetPositions(Trellis::ScriptArrayOf<VelkoEngine::Vector3>* positions, Trellis::ScriptArrayOf<VelkoEngine::Vector3>* normals,
                      Trellis::ScriptArrayOf<VelkoEngine::Vector4>* tangents);
    void SetColors(Trellis::ScriptArrayOf<VelkoEngine::Color32>* colors);

    // The sprite factories, generic in the sprite kind T (defined below).
    template <class T>
    static T* AddComponent(VelkoEngine::GameObject* gameObject, vexoSpriteCollectionData* spriteCollection, int32_t spriteId);
    template <class T>
    static T* AddComponent(VelkoEngine::GameObject* gameObject, vexoSpriteCollectionData* spriteCollection,
                           Trellis::ScriptString* spriteName);
    // A new game object showing sprite 0 of a one-sprite collection built
    // over the texture's region; null when no collection could be built.
    template <class T>
    static VelkoEngine::GameObject* CreateFromTexture(VelkoEngine::Texture* texture, vexoSpriteCollectionSize* size,
                                                      const VelkoEngine::Rect& region, const VelkoEngine::Vector2& anchor);

    void CreateSimpleBoxCollider();
    void MakePixelPerfect();
    // Resizes by the rectangle's corners, moving the game object.
    void ReshapeBounds(const VelkoEngine::Vector3& dMin, const VelkoEngine::Vector3& dMax);

    // The kind's model, set by the kind's constructor.
    VexoKit::vexoBaseSprite* m_Body = nullptr;
    // The rectangle kinds' model and stored dimensions, pulled with the
    // base's fields (a reshape through the base changes them).
    VexoKit::vexoRectSprite* m_Rect = nullptr;
    VelkoEngine::Vector2* m_StoredDimensions = nullptr;
    // The game object's physics components, as the model keeps them.
    vexoEngineColliders m_Colliders;
    // What the engine mesh last took from the model's write counters.
    int m_SeenWrites[4] = {-1, -1, -1, -1};
    // The model's collection instance `collectionInst` was last looked up for.
    const VexoKit::vexoSpriteCollectionData* m_SeenInst = nullptr;
    // The kind's field that shows the engine mesh the sprite owns, or null.
    VelkoEngine::Mesh** m_MeshField = nullptr;
    // The kind's runtime fields that show its model's mesh buffers (null
    // for those it lacks), and the model's write counters they last took
    // (none before its first build).
    struct BufferFields
    {
        Trellis::ScriptArrayOf<VelkoEngine::Vector2>** uvs = nullptr;
        Trellis::ScriptArrayOf<VelkoEngine::Vector3>** vertices = nullptr;
        Trellis::ScriptArrayOf<VelkoEngine::Color32>** colors = nullptr;
        Trellis::ScriptArrayOf<VelkoEngine::Vector3>** normals = nullptr;
        Trellis::ScriptArrayOf<VelkoEngine::Vector4>** tangents = nullptr;
        Trellis::ScriptArrayOf<int32_t>** indices = nullptr;
        // The rectangle the kind's collider box takes, and the model's.
        VelkoEngine::Vector3* boundsCenter = nullptr;
        VelkoEngine::Vector3* boundsExtents = nullptr;
        const VelkoEngine::Vector3* modelCenter = nullptr;
        const VelkoEngine::Vector3* modelExtents = nullptr;
    } m_BufferFields;
    int m_BufferWrites[3] = {0, 0, 0};

    // Stored fields into the model, the model's wake-up, the mesh out.
    void WakeBody();
    // The model's writes since the last push, into the engine mesh and
    // renderer and the kind's buffer fields.
    void PushMesh();
    void PushBufferFields();
    // The model's state back into the stored fields after a change.
    void PullFields();
    // The stored collider fields into the colliders the model keeps, and back.
    void TakeStoredColliders();
    void StoreColliders();
    void Release();
    static void OnBodyChanged(void* user, VexoKit::vexoBaseSprite& body);
    // A change through the model, then the fields and the mesh after it.
    template <class F> void ChangeBody(F&& change)
    {
        change(*m_Body);
        PullFields();
        PushMesh();
    }
    // A rectangle kind's runtime fields over its model's.
    template <class Kind, class Model> void BindRectKindFields(Kind& kind, const Model& model)
    {
        m_MeshField = &kind.mesh;
        m_BufferFields.uvs = &kind.meshUvs;
        m_BufferFields.vertices = &kind.meshVertices;
        m_BufferFields.colors = &kind.meshColors;
        m_BufferFields.normals = &kind.meshNormals;
        m_BufferFields.tangents = &kind.meshTangents;
        m_BufferFields.indices = &kind.meshIndices;
        m_BufferFields.boundsCenter = &kind.boundsCenter;
        m_BufferFields.boundsExtents = &kind.boundsExtents;
        m_BufferFields.modelCenter = &model.boundsCenter;
        m_BufferFields.modelExtents = &model.boundsExtents;
    }
};

// The runtime fields of the kinds that build their own mesh: the engine
// mesh, the buffers it was given, the rectangle their collider box takes.
#define VEXO_RECT_KIND_FIELDS                                                                                                              \
    VelkoEngine::Mesh* mesh = nullptr;                                                                                                     \
    Trellis::ScriptArrayOf<VelkoEngine::Vector2>* meshUvs = nullptr;                                                                       \
    Trellis::ScriptArrayOf<VelkoEngine::Vector3>* meshVertices = nullptr;                                                                  \
    Trellis::ScriptArrayOf<VelkoEngine::Color32>* meshColors = nullptr;                                                                    \
    Trellis::ScriptArrayOf<VelkoEngine::Vector3>* meshNormals = nullptr;                                                                   \
    Trellis::ScriptArrayOf<VelkoEngine::Vector4>* meshTangents = nullptr;                                                                  \
    Trellis::ScriptArrayOf<int32_t>* meshIndices = nullptr;                                                                                \
    VelkoEngine::Vector3 boundsCenter = VelkoEngine::Vector3(0, 0, 0);                                                                     \
    VelkoEngine::Vector3 boundsExtents = VelkoEngine::Vector3(0, 0, 0)

// Factories: a sprite of kind T added to the game object, showing the
// collection's sprite (by id, or by name: null and the error reported when
// the collection has no such sprite). Null when it cannot be added.
vexoBaseSprite* AddSpriteOfClass(::GameObject& gameObject, ScriptingClassPtr klass, vexoSpriteCollectionData* collection, int32_t spriteId);
vexoBaseSprite* AddSpriteOfClass(::GameObject& gameObject, ScriptingClassPtr klass, vexoSpriteCollectionData* collection,
                                 const std::string& name);
template <class T> T* AddSpriteComponent(::GameObject& gameObject, vexoSpriteCollectionData* collection, int32_t spriteId)
{
    return static_cast<T*>(AddSpriteOfClass(gameObject, Trellis::ClassOf<T>(), collection, spriteId));
}
template <class T> T* AddSpriteComponent(::GameObject& gameObject, vexoSpriteCollectionData* collection, const std::string& name)
{
    return static_cast<T*>(AddSpriteOfClass(gameObject, Trellis::ClassOf<T>(), collection, name));
}

// The game object of a new one-sprite collection's sprite of that class; null
// when the collection cannot be built.
VelkoEngine::GameObject* CreateSpriteFromTexture(ScriptingClassPtr klass, VelkoEngine::Texture* texture, vexoSpriteCollectionSize* size,
                                                 const VelkoEngine::Rect& region, const VelkoEngine::Vector2& anchor);

template <class T>
T* vexoBaseSprite::AddComponent(VelkoEngine::GameObject* gameObject, vexoSpriteCollectionData* spriteCollection, int32_t spriteId)
{
    ::GameObject* native = KitNative<::GameObject>(gameObject);
    return native != nullptr ? AddSpriteComponent<T>(*native, spriteCollection, spriteId) : nullptr;
}

template <class T>
T* vexoBaseSprite::AddComponent(VelkoEngine::GameObject* gameObject, vexoSpriteCollectionData* spriteCollection,
                                Trellis::ScriptString* spriteName)
{
    ::GameObject* native = KitNative<::GameObject>(gameObject);
    return native != nullptr ? AddSpriteComponent<T>(*native, spriteCollection, Trellis::StringToUTF8(spriteName)) : nullptr;
}

template <class T>
VelkoEngine::GameObject* vexoBaseSprite::CreateFromTexture(VelkoEngine::Texture* texture, vexoSpriteCollectionSize* size,
                                                           const VelkoEngine::Rect& region, const VelkoEngine::Vector2& anchor)
{
    return CreateSpriteFromTexture(Trellis::ClassOf<T>(), texture, size, region, anchor);
}

// What the game object is made pixel-exact against: the kit camera of its
// layer (`kitCamera`, `size` its size at the object's distance), else the
// engine's main camera (its orthographic size or perspective scale). False
// when there is neither.
bool PixelPerfectSizeFor(::GameObject& gameObject, float& size, bool& kitCamera);

// The model's writes since the last push (`seen`: the write counters it
// took last), into the engine mesh the component owns on its game object's
// mesh filter (made on first need); the material and sorting order onto its
// renderer. Released (destroyed) by the component's OnDestroy.
void PushKitMesh(Trellis::ScriptObject* component, const VexoKit::vexoMeshBuffers& buffers, int (&seen)[4]);
void ReleaseKitMesh(Trellis::ScriptObject* component);
} // namespace VexoScripts
