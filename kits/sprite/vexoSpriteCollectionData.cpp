#include "kits/sprite/vexoSpriteCollectionData.h"

#include "kits/sprite/vexoKitLog.h"
#include "kits/sprite/vexoSystem.h"

namespace VexoKit
{
void vexoSpriteCollectionData::Init()
{
    if (m_Initialised)
        return;
    m_Initialised = true;
    // Material clones (needMaterialInstance) are the engine binding's: here
    // every definition uses its own material.
    materialInsts = materials;
    for (vexoSpriteDefinition& def : spriteDefinitions)
        def.materialInst = def.material;
}

vexoSpriteCollectionData* vexoSpriteCollectionData::inst()
{
    if (platformSpecificData == nullptr)
    {
        platformSpecificData = this;
        if (hasPlatformData && !spriteCollectionPlatformGUIDs.empty())
        {
            const std::string& platform = vexoSystem::CurrentPlatform();
            std::string guid;
            for (size_t i = 0; i < spriteCollectionPlatforms.size(); ++i)
                if (spriteCollectionPlatforms[i] == platform)
                {
                    guid = i < spriteCollectionPlatformGUIDs.size() ? spriteCollectionPlatformGUIDs[i] : std::string();
                    break;
                }
            if (guid.empty())
                guid = spriteCollectionPlatformGUIDs[0];
            if (auto* loaded = static_cast<vexoSpriteCollectionData*>(vexoSystem::LoadResourceByGUID(guid)))
                platformSpecificData = loaded;
            else
                VexoLogError("vexoSpriteCollectionData '" + spriteCollectionName + "' - unable to load its collection for platform '" +
                             platform + "' (" + guid + "); using its own sprites");
        }
    }
    platformSpecificData->Init();
    return platformSpecificData;
}

void vexoSpriteCollectionData::ResetPlatformData()
{
    if (platformSpecificData != nullptr && platformSpecificData != this)
        platformSpecificData->ResetPlatformData();
    platformSpecificData = nullptr;
    materialInsts.clear();
    m_Initialised = false;
}

void vexoSpriteCollectionData::InitDictionary()
{
    if (m_SpriteNameLookupDict)
        return;
    m_SpriteNameLookupDict = std::make_unique<std::unordered_map<std::string, int>>(spriteDefinitions.size());
    for (size_t i = 0; i < spriteDefinitions.size(); ++i)
        (*m_SpriteNameLookupDict)[spriteDefinitions[i].name] = static_cast<int>(i);
}

int vexoSpriteCollectionData::GetSpriteIdByName(const std::string& name, int defaultValue)
{
    vexoSpriteCollectionData* i = inst();
    i->InitDictionary();
    auto it = i->m_SpriteNameLookupDict->find(name);
    return it != i->m_SpriteNameLookupDict->end() ? it->second : defaultValue;
}

vexoSpriteDefinition* vexoSpriteCollectionData::GetSpriteDefinition(const std::string& name)
{
    int id = GetSpriteIdByName(name, -1);
    return id == -1 ? nullptr : &inst()->spriteDefinitions[static_cast<size_t>(id)];
}

bool vexoSpriteCollectionData::IsValidSpriteId(int id)
{
    return id >= 0 && id < Count() && inst()->spriteDefinitions[static_cast<size_t>(id)].Valid();
}

int vexoSpriteCollectionData::FirstValidDefinitionIndex()
{
    vexoSpriteCollectionData* i = inst();
    for (size_t k = 0; k < i->spriteDefinitions.size(); ++k)
        if (i->spriteDefinitions[k].Valid())
            return static_cast<int>(k);
    return -1;
}

vexoSpriteDefinition* vexoSpriteCollectionData::FirstValidDefinition()
{
    int k = FirstValidDefinitionIndex();
    return k < 0 ? nullptr : &inst()->spriteDefinitions[static_cast<size_t>(k)];
}

void vexoSpriteCollectionData::InitMaterialIds()
{
    vexoSpriteCollectionData* i = inst();
    if (i->materialIdsValid)
        return;
    int first = -1;
    std::unordered_map<const VelkoEngine::Material*, int> ids;
    for (size_t k = 0; k < i->materials.size(); ++k)
    {
        if (i->materials[k] == nullptr)
            continue;
        if (first == -1)
            first = static_cast<int>(k);
        ids[i->materials[k]] = static_cast<int>(k);
    }
    if (first == -1)
    {
        VexoLogError("Init material ids failed.");
        return;
    }
    for (vexoSpriteDefinition& def : i->spriteDefinitions)
    {
        auto it = def.material != nullptr ? ids.find(def.material) : ids.end();
        def.materialId = it != ids.end() ? it->second : first;
    }
    i->materialIdsValid = true;
}
} // namespace VexoKit
