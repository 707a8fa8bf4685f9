#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "kits/sprite/vexoSpriteDefinition.h"

namespace VexoKit
{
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
    std::string spriteCollectionGUID;
    std::string spriteCollectionName;
    std::string assetName;
    float invOrthoSize = 1.0f;
    float halfTargetHeight = 1.0f;
    int32_t buildKey = 0;
    std::string dataGuid;
    bool Transient = false;

    // Variants by platform: the names and the resource GUIDs of their
    // collections, loaded through the kit system.
    bool hasPlatformData = false;
    std::vector<std::string> spriteCollectionPlatforms;
    std::vector<std::string> spriteCollectionPlatformGUIDs;
    // The resolved instance, possibly the collection itself.
    vexoSpriteCollectionData* platformSpecificData = nullptr;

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

private:
    std::unique_ptr<std::unordered_map<std::string, int>> m_SpriteNameLookupDict;
    bool m_Initialised = false;
};
} // namespace VexoKit
