#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "Runtime/Simulation/Scripting/ScriptBehaviourClasses.h"
#include "kits/sprite/vexoLiveRef.h"
#include "kits/sprite/vexoSpriteDefinition.h"
#include "scripting-api/Rendering/RenderingScriptClasses.h"
#include "scripting-api/Resources/Resources.h"

namespace VelkoEngine
{
struct Texture;
struct Texture2D;
struct TextAsset;
} // namespace VelkoEngine

namespace VexoKit
{
// What a collection asks of the engine to clone its materials and make its
// textures from PNG bytes; the kit's script layer fills it in. An empty
// entry does nothing (a clone is then the material itself).
struct vexoCollectionEngine
{
    VelkoEngine::Material* (*CloneMaterial)(VelkoEngine::Material* source) = nullptr;
    // A copy never saved (hide flags DontSave), as a font makes its own.
    VelkoEngine::Material* (*InstantiateMaterial)(VelkoEngine::Material* source) = nullptr;
    // A 4 x 4 ARGB32 texture loaded from the asset's bytes, with mip maps
    // when asked, given the filter mode.
    VelkoEngine::Texture2D* (*TextureFromPng)(VelkoEngine::TextAsset* png, bool mipMaps, int32_t filterMode) = nullptr;
    void (*SetMainTexture)(VelkoEngine::Material* material, VelkoEngine::Texture2D* texture) = nullptr;
    void (*DestroyMaterial)(VelkoEngine::Material* material) = nullptr;
    void (*DestroyTexture)(VelkoEngine::Texture2D* texture) = nullptr;
    // Unloads a 2D texture; a texture of another kind is passed as null.
    void (*UnloadTexture)(VelkoEngine::Texture* texture) = nullptr;

    static vexoCollectionEngine& Get();
};

// The asset behind every sprite: atlas materials and one ready-made mesh per
// sprite. A sprite id is the index of a definition.
class vexoSpriteCollectionData
{
public:
    static constexpr int CURRENT_VERSION = 3;

    int32_t version = 0;
    bool materialIdsValid = false;
    bool needMaterialInstance = false;
    std::vector<vexoSpriteDefinition> spriteDefinitions;
    bool premultipliedAlpha = false;
    VelkoEngine::Material* material = nullptr;
    std::vector<VelkoEngine::Material*> materials;
    std::vector<VelkoEngine::Material*> materialInsts;
    std::vector<VelkoEngine::Texture2D*> textureInsts;
    std::vector<VelkoEngine::Texture*> textures;
    std::vector<VelkoEngine::TextAsset*> pngTextures;
    std::vector<int32_t> materialPngTextureId;
    // FilterMode: Point 0, Bilinear 1, Trilinear 2.
    int32_t textureFilterMode = 1;
    bool textureMipMaps = false;
    bool allowMultipleAtlases = false;
    std::string spriteCollectionGUID;
    std::string spriteCollectionName;
    std::string assetName;
    bool loadable = false;
    float invOrthoSize = 1.0f;
    float halfTargetHeight = 1.0f;
    int32_t buildKey = 0;
    std::string dataGuid;
    bool managedSpriteCollection = false;
    bool Transient = false;

    // Variants by platform: the names and the resource GUIDs of their
    // collections, loaded through the kit system.
    bool hasPlatformData = false;
    std::vector<std::string> spriteCollectionPlatforms;
    std::vector<std::string> spriteCollectionPlatformGUIDs;
    // The resolved instance, possibly the collection itself. A variant is
    // another asset's: once unloaded it reads as none and resolves again.
    vexoLiveRef<vexoSpriteCollectionData> platformSpecificData;

    // The instance to use on the current platform, initialised. A variant
    // that cannot be loaded is reported and the collection itself is used.
    vexoSpriteCollectionData* inst();
    int Count() { return static_cast<int>(inst()->spriteDefinitions.size()); }
    int GetSpriteIdByName(const std::string& name) { return GetSpriteIdByName(name, 0); }
    int GetSpriteIdByName(const std::string& name, int defaultValue);
    vexoSpriteDefinition* GetSpriteDefinition(const std::string& name);
    bool IsValidSpriteId(int id);
    vexoSpriteDefinition* FirstValidDefinition();
    int FirstValidDefinitionIndex();
    void InitDictionary();
    void InitMaterialIds();
    void Init();
    void ResetPlatformData();
    // Unloads the atlas textures of `inst` and destroys its PNG textures.
    void UnloadTextures();
    void DestroyTextureInsts();
    // Ends when the engine destroys the collection or the model is freed.
    void OnDestroy();
    const vexoLife& Life() const { return m_Life; }
    // Whether `Init` readied the materials and the first lookup built the
    // name map (what the script side shows of them).
    bool Initialised() const { return m_Initialised; }
    bool HasNameLookup() const { return spriteNameLookupDict != nullptr; }

private:
    // Name to sprite id, built on the first lookup.
    std::unique_ptr<std::unordered_map<std::string, int>> spriteNameLookupDict;

private:
    bool m_Initialised = false;
    vexoLife m_Life;
};
} // namespace VexoKit

// The collection as a script component, with its stored sprite records
// (see vexoSpriteComponents.h).
namespace VexoScripts
{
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
} // namespace VexoScripts
