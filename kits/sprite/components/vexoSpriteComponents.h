#pragma once

#include <memory>
#include <string>

#include "Platform/Trellis/TrellisDelegate.h"
#include "Runtime/Simulation/Scripting/ScriptBehaviourClasses.h"
#include "kits/sprite/animation/vexoSpriteAnimator.h"
#include "kits/sprite/components/vexoEngineColliders.h"
#include "kits/sprite/components/vexoKitEvents.h"
#include "kits/sprite/components/vexoKitObjects.h"
#include "kits/sprite/vexoSprite.h"
#include "kits/sprite/SpriteAnimatorCallbacks.h"
#include "scripting-api/Object/GameObject.h"
#include "scripting-api/Rendering/RenderingScriptClasses.h"
#include "scripting-api/Resources/Resources.h"

// The kit's script components: what scenes hold. Each keeps its stored
// fields under their own names and drives a model of the kit (a plain class
// under VexoKit) made from them when the engine wakes it. Script classes may
// not be polymorphic, so the model is a member, never a base.
namespace VexoScripts
{
// The assembly the kit's script classes belong to, as stored scripts name it.
inline constexpr const char* kVexoAssemblyName = "KitScripts.dll";

// A 2D outline in the sprite's unscaled local units.
struct vexoCollider2DData : Trellis::ScriptObject
{
    Trellis::ScriptArrayOf<VelkoEngine::Vector2>* points = nullptr;
};

// A named point where other objects attach (stored as
// "vexoSpriteDefinition/AttachPoint").
struct vexoSpriteDefinitionAttachPoint : Trellis::ScriptObject
{
    Trellis::ScriptString* name = nullptr;
    VelkoEngine::Vector3 position;
    float angle = 0.0f;

    void CopyFrom(vexoSpriteDefinitionAttachPoint* other);
    bool CompareTo(vexoSpriteDefinitionAttachPoint* other);
};

// One sprite of a collection as stored: its mesh, material, bounds, collider
// shape and attach points. The enumerations are stored as their numbers.
struct vexoSpriteDefinition : Trellis::ScriptObject
{
    Trellis::ScriptString* name = nullptr;
    Trellis::ScriptArrayOf<VelkoEngine::Vector3>* boundsData = nullptr;
    Trellis::ScriptArrayOf<VelkoEngine::Vector3>* untrimmedBoundsData = nullptr;
    VelkoEngine::Vector2 texelSize = VelkoEngine::Vector2(0, 0);
    Trellis::ScriptArrayOf<VelkoEngine::Vector3>* positions = nullptr;
    Trellis::ScriptArrayOf<VelkoEngine::Vector3>* normals = nullptr;
    Trellis::ScriptArrayOf<VelkoEngine::Vector4>* tangents = nullptr;
    Trellis::ScriptArrayOf<VelkoEngine::Vector2>* uvs = nullptr;
    Trellis::ScriptArrayOf<int32_t>* indices = nullptr;
    VelkoEngine::Material* material = nullptr;
    // The material actually used; not stored.
    VelkoEngine::Material* materialInst = nullptr;
    int32_t materialId = 0;
    Trellis::ScriptString* sourceTextureGUID = nullptr;
    bool extractRegion = false;
    int32_t regionX = 0;
    int32_t regionY = 0;
    int32_t regionW = 0;
    int32_t regionH = 0;
    int32_t flipped = 0;
    bool complexGeometry = false;
    int32_t physicsEngine = 0;
    int32_t colliderType = 0;
    Trellis::ScriptArrayOf<VelkoEngine::Vector3>* colliderVertices = nullptr;
    Trellis::ScriptArrayOf<int32_t>* colliderIndicesFwd = nullptr;
    Trellis::ScriptArrayOf<int32_t>* colliderIndicesBack = nullptr;
    bool colliderConvex = false;
    bool colliderSmoothSphereCollisions = false;
    Trellis::ScriptArrayOf<vexoCollider2DData*>* polygonCollider2D = nullptr;
    Trellis::ScriptArrayOf<vexoCollider2DData*>* edgeCollider2D = nullptr;
    Trellis::ScriptArrayOf<vexoSpriteDefinitionAttachPoint*>* attachPoints = nullptr;

    // The quad's triangles and no outlines or attach points.
    vexoSpriteDefinition();
    bool Valid();
    VelkoEngine::Bounds GetBounds();
    VelkoEngine::Bounds GetUntrimmedBounds();
};

// Atlas materials and the ready-made sprite meshes, as the collection's
// stored fields; the materials its sprites name by index.
struct vexoSpriteCollectionData : VelkoEngine::TrellisBehaviour
{
    int32_t version = 0;
    bool materialIdsValid = false;
    bool needMaterialInstance = false;
    Trellis::ScriptArrayOf<vexoSpriteDefinition*>* spriteDefinitions = nullptr;
    // Name to sprite id (boxed), as the model built it on its first lookup;
    // not stored.
    Trellis::ScriptHashtable* spriteNameLookupDict = nullptr;
    bool premultipliedAlpha = false;
    VelkoEngine::Material* material = nullptr;
    Trellis::ScriptArrayOf<VelkoEngine::Material*>* materials = nullptr;
    // The materials and PNG textures the model readied; not stored.
    Trellis::ScriptArrayOf<VelkoEngine::Material*>* materialInsts = nullptr;
    Trellis::ScriptArrayOf<VelkoEngine::Texture2D*>* textureInsts = nullptr;
    // Atlas pages as textures and as PNG bytes; with needMaterialInstance
    // the collection works on clones of its materials over textures made
    // from the bytes.
    Trellis::ScriptArrayOf<VelkoEngine::Texture*>* textures = nullptr;
    Trellis::ScriptArrayOf<VelkoEngine::TextAsset*>* pngTextures = nullptr;
    Trellis::ScriptArrayOf<int32_t>* materialPngTextureId = nullptr;
    int32_t textureFilterMode = 1;
    bool textureMipMaps = false;
    bool allowMultipleAtlases = false;
    Trellis::ScriptString* spriteCollectionGUID = nullptr;
    Trellis::ScriptString* spriteCollectionName = nullptr;
    Trellis::ScriptString* assetName = nullptr;
    bool loadable = false;
    float invOrthoSize = 1.0f;
    float halfTargetHeight = 1.0f;
    int32_t buildKey = 0;
    Trellis::ScriptString* dataGuid = nullptr;
    bool managedSpriteCollection = false;
    // Variants by platform: a collection split by platform may hold no
    // sprites of its own.
    bool hasPlatformData = false;
    Trellis::ScriptArrayOf<Trellis::ScriptString*>* spriteCollectionPlatforms = nullptr;
    Trellis::ScriptArrayOf<Trellis::ScriptString*>* spriteCollectionPlatformGUIDs = nullptr;
    // The collection `inst` resolved (possibly this one); not stored.
    vexoSpriteCollectionData* platformSpecificData = nullptr;

    // The model, made from the stored fields on first use (the run-time
    // state lives there); null (reported once) when they do not describe
    // sprites that can be drawn.
    VexoKit::vexoSpriteCollectionData* Data();
    // The collection to use: this one, or its variant for the kit's current
    // platform (null when its fields are refused).
    vexoSpriteCollectionData* inst();
    int32_t Count();
    int32_t GetSpriteIdByName(Trellis::ScriptString* name);
    int32_t GetSpriteIdByName(Trellis::ScriptString* name, int32_t defaultValue);
    vexoSpriteDefinition* GetSpriteDefinition(Trellis::ScriptString* name);
    bool IsValidSpriteId(int32_t id);
    vexoSpriteDefinition* FirstValidDefinition();
    int32_t FirstValidDefinitionIndex();
    void InitDictionary();
    void InitMaterialIds();
    bool Transient();
    void set_Transient(bool value);
    void UnloadTextures();
    void ResetPlatformData();
    void OnDestroy();
    // The model's run-time state into the fields that show it.
    void ShowRuntimeState();

    std::unique_ptr<VexoKit::vexoSpriteCollectionData> m_Data;
    bool m_ReadFailed = false;
};

// A model's definitions, materials and settings written into the stored
// fields, so a collection made at run time holds the records scripts read;
// textures and variants are left as they are.
void StoreCollectionFields(vexoSpriteCollectionData& collection, const VexoKit::vexoSpriteCollectionData& model);

struct vexoBaseSprite;
struct vexoCamera;
struct vexoSpriteCollectionSize;

namespace vexoRuntime
{
// What every user of a collection offers, so that all of them can be built
// again after the collection was: `UsesSpriteCollection` (collection) and
// `ForceBuild` (). The sprites, the text mesh, the static batcher and the
// tile map implement it.
struct ISpriteCollectionForceBuild : Trellis::ScriptObject
{
};
} // namespace vexoRuntime
} // namespace VexoScripts

namespace VelkoEngine
{
struct BoxCollider2D;
struct PolygonCollider2D;
struct EdgeCollider2D;
struct BoxCollider;
struct MeshCollider;
} // namespace VelkoEngine

namespace VexoScripts
{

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
    VexoKit::vexoSpriteDefinition* CurrentSprite() { return m_Body->CurrentSprite(); }
    VexoKit::vexoSpriteDefinition* GetCurrentSpriteDef() { return m_Body->GetCurrentSpriteDef(); }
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

struct vexoSprite : vexoBaseSprite
{
    static vexoSprite* AddComponent(VelkoEngine::GameObject* gameObject, vexoSpriteCollectionData* collection, int32_t spriteId);
    static vexoSprite* AddComponent(VelkoEngine::GameObject* gameObject, vexoSpriteCollectionData* collection, Trellis::ScriptString* name);
    // The base's factory with T = vexoSprite.
    static VelkoEngine::GameObject* CreateFromTexture(VelkoEngine::Texture* texture, vexoSpriteCollectionSize* size,
                                                      const VelkoEngine::Rect& region, const VelkoEngine::Vector2& anchor);

    // The engine mesh the sprite owns, made on its first build, and the
    // buffers it was given; not stored.
    VelkoEngine::Mesh* mesh = nullptr;
    Trellis::ScriptArrayOf<VelkoEngine::Vector3>* meshVertices = nullptr;
    Trellis::ScriptArrayOf<VelkoEngine::Vector3>* meshNormals = nullptr;
    Trellis::ScriptArrayOf<VelkoEngine::Vector4>* meshTangents = nullptr;
    Trellis::ScriptArrayOf<VelkoEngine::Color32>* meshColors = nullptr;

    VexoKit::vexoSprite m_Model;
    vexoSprite()
    {
        m_Body = &m_Model;
        m_MeshField = &mesh;
        m_BufferFields.vertices = &meshVertices;
        m_BufferFields.normals = &meshNormals;
        m_BufferFields.tangents = &meshTangents;
        m_BufferFields.colors = &meshColors;
    }
    void Awake();
    void OnDestroy() { Release(); }
};

// One frame of a clip as stored: a sprite of a collection and an optional
// event with its payload.
struct vexoSpriteAnimationFrame : Trellis::ScriptObject
{
    vexoSpriteCollectionData* spriteCollection = nullptr;
    int32_t spriteId = 0;
    bool triggerEvent = false;
    Trellis::ScriptString* eventInfo = nullptr;
    int32_t eventInt = 0;
    float eventFloat = 0.0f;

    vexoSpriteAnimationFrame();
    void Construct();
    void CopyFrom(vexoSpriteAnimationFrame* source);
    void CopyFrom(vexoSpriteAnimationFrame* source, bool full);
    void CopyTriggerFrom(vexoSpriteAnimationFrame* source);
    void ClearTrigger();
};

// A named list of frames with a rate and a wrap mode, as stored; the frame
// list stays absent until given.
struct vexoSpriteAnimationClip : Trellis::ScriptObject
{
    using WrapMode = VexoKit::vexoSpriteAnimationClip::WrapMode;

    Trellis::ScriptString* name = nullptr;
    Trellis::ScriptArrayOf<vexoSpriteAnimationFrame*>* frames = nullptr;
    float fps = 30.0f;
    int32_t loopStart = 0;
    WrapMode wrapMode = WrapMode::Loop;

    vexoSpriteAnimationClip();
    void Construct();
    void Construct(vexoSpriteAnimationClip* source);
    void CopyFrom(vexoSpriteAnimationClip* source);
    void Clear();
    bool Empty();
    vexoSpriteAnimationFrame* GetFrame(int32_t frame);
};

// An animation library: its clips as stored, a clip id being an index into
// them. The animator plays the model made from them.
struct vexoSpriteAnimation : VelkoEngine::TrellisBehaviour
{
    Trellis::ScriptArrayOf<vexoSpriteAnimationClip*>* clips = nullptr;

    // No clips, present: the lookups rely on the array.
    vexoSpriteAnimation();
    vexoSpriteAnimationClip* GetClipByName(Trellis::ScriptString* name);
    vexoSpriteAnimationClip* GetClipById(int32_t id);
    int32_t GetClipIdByName(Trellis::ScriptString* name);
    int32_t GetClipIdByName(vexoSpriteAnimationClip* clip);
    vexoSpriteAnimationClip* FirstValidClip();

    // The model, made from the clips on first use; null (reported once)
    // when they cannot be played.
    VexoKit::vexoSpriteAnimation* Data();
    // The component of the collection a frame shows, or null.
    vexoSpriteCollectionData* ComponentOf(const VexoKit::vexoSpriteCollectionData* model);
    // A model clip's record and a record's model clip: the entries at the
    // same index (null for a clip that is not the library's own).
    vexoSpriteAnimationClip* RecordOf(const VexoKit::vexoSpriteAnimationClip* clip);
    VexoKit::vexoSpriteAnimationClip* ModelOf(const vexoSpriteAnimationClip* clip);

    std::unique_ptr<VexoKit::vexoSpriteAnimation> m_Data;
    bool m_ReadFailed = false;
    // The collections the model's frames show, each once.
    Trellis::ScriptArrayOf<vexoSpriteCollectionData*>* m_FrameCollections = nullptr;
};

// The animator shows its frames on the sprite of its game object.
struct vexoAnimatorTarget final : VexoKit::vexoAnimatorSpriteTarget
{
    struct vexoSpriteAnimator* owner = nullptr;
    void SetSprite(VexoKit::vexoSpriteCollectionData* collection, int spriteId) override;
};

struct vexoSpriteAnimator : VelkoEngine::TrellisBehaviour
{
    vexoSpriteAnimation* library = nullptr;
    int32_t defaultClipId = 0;
    bool playAutomatically = false;

    void Play();
    void Play(Trellis::ScriptString* name);
    void PlayFromFrame(Trellis::ScriptString* name, int32_t frame);
    void Stop();
    void StopAndResetFrame();
    void Pause();
    void Resume();
    bool Playing();
    bool IsPlaying(Trellis::ScriptString* name);
    int32_t CurrentFrame();
    void SetFrame(int32_t frame);

    vexoSpriteAnimation* Library() { return library; }
    void set_Library(vexoSpriteAnimation* value) { library = value; }
    int32_t DefaultClipId() { return defaultClipId; }
    void set_DefaultClipId(int32_t value) { defaultClipId = value; }
    int32_t GetClipIdByName(Trellis::ScriptString* name);
    static void ClipNameError(Trellis::ScriptString* name);
    static void ClipIdError(int32_t id);
    static float DefaultFps() { return VexoKit::vexoSpriteAnimator::DefaultFps(); }
    void PlayFrom(float clipStartTime);
    void PlayFrom(Trellis::ScriptString* name, float clipStartTime);
    void PlayFromFrame(int32_t frame);
    bool Paused();
    void set_Paused(bool value);
    static bool g_Paused();
    static void set_g_Paused(bool value);
    float ClipTimeSeconds();
    float ClipFps();
    void set_ClipFps(float value);
    void SetFrame(int32_t frame, bool triggerEvent);
    void UpdateAnimation(float deltaTime);

    // Clips are the library's own records: C++ callers use them directly.
    VexoKit::vexoSpriteAnimationClip* DefaultClip();
    VexoKit::vexoSpriteAnimationClip* GetClipById(int32_t id);
    VexoKit::vexoSpriteAnimationClip* GetClipByName(const std::string& name);
    VexoKit::vexoSpriteAnimationClip* GetClipByNameVerbose(const std::string& name);
    VexoKit::vexoSpriteAnimationClip* CurrentClip() { return m_Model.CurrentClip(); }
    void Play(VexoKit::vexoSpriteAnimationClip* clip);
    void Play(VexoKit::vexoSpriteAnimationClip* clip, float clipStartTime, float overrideFps);
    void PlayFrom(VexoKit::vexoSpriteAnimationClip* clip, float clipStartTime);
    void PlayFromFrame(VexoKit::vexoSpriteAnimationClip* clip, int32_t frame);
    bool IsPlaying(const VexoKit::vexoSpriteAnimationClip* clip) { return m_Model.IsPlaying(clip); }
    // The same for scripts, with the library's stored clips: a clip that is
    // not one of the library's plays as no clip.
    vexoSpriteAnimationClip* DefaultClipRecord();
    vexoSpriteAnimationClip* CurrentClipRecord();
    vexoSpriteAnimationClip* ClipRecordById(int32_t id);
    vexoSpriteAnimationClip* ClipRecordByName(Trellis::ScriptString* name);
    vexoSpriteAnimationClip* ClipRecordByNameVerbose(Trellis::ScriptString* name);
    void Play(vexoSpriteAnimationClip* clip);
    void Play(vexoSpriteAnimationClip* clip, float clipStartTime, float overrideFps);
    void PlayFrom(vexoSpriteAnimationClip* clip, float clipStartTime);
    void PlayFromFrame(vexoSpriteAnimationClip* clip, int32_t frame);
    bool IsPlaying(vexoSpriteAnimationClip* clip);
    // The frame's sprite on the object's sprite.
    void SetSprite(vexoSpriteCollectionData* collection, int32_t spriteId);
    // The model's callbacks, one of each (the last set wins).
    void SetAnimationCompleted(VexoKit::vexoSpriteAnimator::CompletedCallback callback, void* user);
    void SetAnimationEventTriggered(VexoKit::vexoSpriteAnimator::EventCallback callback, void* user);
    // The same as script delegates: completion with (animator, clip), frame
    // events with (animator, clip, frame index); setting one replaces the
    // model's callback of its kind, and another set there clears it.
    using CompletedHandler = vexoKitEvent<vexoSpriteAnimator*, vexoSpriteAnimationClip*>;
    using EventHandler = vexoKitEvent<vexoSpriteAnimator*, vexoSpriteAnimationClip*, int32_t>;
    CompletedHandler* AnimationCompleted = nullptr;
    EventHandler* AnimationEventTriggered = nullptr;
    CompletedHandler* get_AnimationCompleted() { return AnimationCompleted; }
    void set_AnimationCompleted(CompletedHandler* value);
    EventHandler* get_AnimationEventTriggered() { return AnimationEventTriggered; }
    void set_AnimationEventTriggered(EventHandler* value);
    static void RelayCompleted(void* user, VexoKit::vexoSpriteAnimator& animator, VexoKit::vexoSpriteAnimationClip* clip);
    static void RelayEvent(void* user, VexoKit::vexoSpriteAnimator& animator, VexoKit::vexoSpriteAnimationClip* clip, int frame);
    // The callbacks of scripts that hold only the game object
    // (SpriteAnimatorCallbacks.h), relayed from the model's; set there, they
    // replace the model's others as these do.
    SpriteClipCompleted m_HookCompleted = nullptr;
    void* m_HookCompletedUser = nullptr;
    SpriteClipFrameEvent m_HookFrameEvent = nullptr;
    void* m_HookFrameEventUser = nullptr;

    void Awake();
    void OnEnable();
    void Start();
    void LateUpdate();

    vexoAnimatorTarget m_Target;
    VexoKit::vexoSpriteAnimator m_Model{&m_Target};
    vexoBaseSprite* m_Sprite = nullptr;

    vexoBaseSprite* Sprite();
    // Sprite, with the error said when there is none.
    vexoBaseSprite* RequireSprite();
    bool Bind();
    // Added to a game object that holds a sprite, showing the first frame
    // of the clip without playing.
    static vexoSpriteAnimator* AddComponent(VelkoEngine::GameObject* gameObject, vexoSpriteAnimation* library, int32_t clipId);
};

// The size a run-time collection is built for, as components store it.
struct vexoSpriteCollectionSize : Trellis::ScriptObject
{
    int32_t type = static_cast<int32_t>(VexoKit::vexoSpriteCollectionSize::Type::PixelsPerMeter);
    float orthoSize = 10.0f;
    float pixelsPerMeter = 100.0f;
    float width = 960.0f;
    float height = 640.0f;

    VexoKit::vexoSpriteCollectionSize Model() const;
    // The size a kit camera's settings root draws at.
    static vexoSpriteCollectionSize* ForVexoCamera(vexoCamera* camera);
};

namespace vexoRuntime
{
// Collections made at run time on a game object: one material on the shader
// "vexo/BlendVertexColor" over the texture, one four-vertex sprite per
// region with the region's anchor on the sprite's origin. Regions, trims
// and anchors are in pixels from the upper-left corner, y downward; absent
// trims are the whole region, absent rotated flags false.
struct SpriteCollectionGenerator : Trellis::ScriptObject
{
    using Names = Trellis::ScriptArrayOf<Trellis::ScriptString*>;
    using Rects = Trellis::ScriptArrayOf<VelkoEngine::Rect>;
    using Points = Trellis::ScriptArrayOf<VelkoEngine::Vector2>;
    using Flags = Trellis::ScriptArrayOf<bool>;

    // One sprite, "Unnamed".
    static vexoSpriteCollectionData* CreateFromTexture(VelkoEngine::Texture* texture, vexoSpriteCollectionSize* size,
                                                       const VelkoEngine::Rect& region, const VelkoEngine::Vector2& anchor);
    // Over the texture's own width and height.
    static vexoSpriteCollectionData* CreateFromTexture(VelkoEngine::Texture* texture, vexoSpriteCollectionSize* size, Names* names,
                                                       Rects* regions, Points* anchors);
    // On a new game object "SpriteCollection".
    static vexoSpriteCollectionData* CreateFromTexture(VelkoEngine::Texture* texture, vexoSpriteCollectionSize* size,
                                                       const VelkoEngine::Vector2& textureDimensions, Names* names, Rects* regions,
                                                       Rects* trimRects, Points* anchors, Flags* rotated);
    // On `parentObject`, or a new game object when it is null; null when
    // the collection cannot be added.
    static vexoSpriteCollectionData* CreateFromTexture(VelkoEngine::GameObject* parentObject, VelkoEngine::Texture* texture,
                                                       vexoSpriteCollectionSize* size, const VelkoEngine::Vector2& textureDimensions,
                                                       Names* names, Rects* regions, Rects* trimRects, Points* anchors, Flags* rotated);
    // From the TexturePacker text export.
    static vexoSpriteCollectionData* CreateFromTexturePacker(vexoSpriteCollectionSize* size, Trellis::ScriptString* texturePackerData,
                                                             VelkoEngine::Texture* texture);
};
} // namespace vexoRuntime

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

// The registrations above are static objects; the module calls this so the
// linker keeps their unit in every program.
void RegisterSpriteKitScripts();
// The same for each script's own unit; RegisterSpriteKitScripts calls them.
void RegisterSpriteCollectionDataKitScript();
void RegisterSpriteAttachPointKitScript();
void RegisterBaseSpriteKitScript();
void RegisterSpriteKitScript();
void RegisterSlicedSpriteKitScript();
void RegisterClippedSpriteKitScript();
void RegisterTiledSpriteKitScript();
void RegisterSpriteAnimationKitScript();
void RegisterSpriteAnimatorKitScript();
void RegisterAnimatedSpriteKitScript();
void RegisterSpriteFromTextureKitScript();
// The same for the collection's source description.
void RegisterSpriteCollectionSourceKitScripts();
// The same for the text and camera components' unit.
void RegisterTextKitScripts();
// The same for the tile map components.
void RegisterTileMapKitScripts();
// The same for the static batcher's and the sprite UI's units.
void RegisterBatcherKitScripts();
void RegisterUIKitScripts();
} // namespace VexoScripts
