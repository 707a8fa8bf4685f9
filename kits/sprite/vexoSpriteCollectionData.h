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

    // The instance to use: platform variants are not built, so this one.
    vexoSpriteCollectionData* inst()
    {
        Init();
        return this;
    }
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
