#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "kits/sprite/vexoLiveRef.h"
#include "kits/sprite/vexoSpriteDefinition.h"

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
