#include "kits/sprite/vexoSpriteCollectionData.h"

#include "kits/sprite/vexoKitLog.h"
#include "kits/sprite/vexoSystem.h"

namespace VexoKit
{
vexoCollectionEngine& vexoCollectionEngine::Get()
{
    static vexoCollectionEngine engine;
    return engine;
}

void vexoSpriteCollectionData::Init()
{
    if (m_Initialised)
        return;
    m_Initialised = true;
    if (!needMaterialInstance)
    {
        materialInsts = materials;
        for (vexoSpriteDefinition& def : spriteDefinitions)
            def.materialInst = def.material;
        return;
    }
    const vexoCollectionEngine& engine = vexoCollectionEngine::Get();
    if (!pngTextures.empty())
    {
        textureInsts.assign(pngTextures.size(), nullptr);
        for (size_t i = 0; i < pngTextures.size(); ++i)
            if (engine.TextureFromPng != nullptr)
                textureInsts[i] = engine.TextureFromPng(pngTextures[i], textureMipMaps, textureFilterMode);
    }
    materialInsts.assign(materials.size(), nullptr);
    for (size_t i = 0; i < materials.size(); ++i)
    {
        VelkoEngine::Material* source = materials[i];
        VelkoEngine::Material* clone = engine.CloneMaterial != nullptr && source != nullptr ? engine.CloneMaterial(source) : source;
        materialInsts[i] = clone;
        if (pngTextures.empty() || clone == nullptr)
            continue;
        // An id outside the PNG list leaves the clone's texture as it was.
        const int32_t t = materialPngTextureId.empty() ? 0 : i < materialPngTextureId.size() ? materialPngTextureId[i] : -1;
        if (t >= 0 && static_cast<size_t>(t) < textureInsts.size() && engine.SetMainTexture != nullptr)
            engine.SetMainTexture(clone, textureInsts[static_cast<size_t>(t)]);
    }
    for (vexoSpriteDefinition& def : spriteDefinitions)
        def.materialInst =
            def.materialId >= 0 && static_cast<size_t>(def.materialId) < materialInsts.size() ? materialInsts[static_cast<size_t>(def.materialId)] : nullptr;
}

void vexoSpriteCollectionData::DestroyTextureInsts()
{
    const vexoCollectionEngine& engine = vexoCollectionEngine::Get();
    for (VelkoEngine::Texture2D* texture : textureInsts)
        if (texture != nullptr && engine.DestroyTexture != nullptr)
            engine.DestroyTexture(texture);
    textureInsts.clear();
}

void vexoSpriteCollectionData::UnloadTextures()
{
    vexoSpriteCollectionData* i = inst();
    const vexoCollectionEngine& engine = vexoCollectionEngine::Get();
    for (VelkoEngine::Texture* texture : i->textures)
        if (engine.UnloadTexture != nullptr)
            engine.UnloadTexture(texture);
    i->DestroyTextureInsts();
}

void vexoSpriteCollectionData::OnDestroy()
{
    const vexoCollectionEngine& engine = vexoCollectionEngine::Get();
    if (Transient)
    {
        for (VelkoEngine::Material* material : materials)
            if (material != nullptr && engine.DestroyMaterial != nullptr)
                engine.DestroyMaterial(material);
    }
    else if (needMaterialInstance)
    {
        // Without a clone an entry is the stored material, which is not ours.
        for (size_t i = 0; i < materialInsts.size(); ++i)
            if (materialInsts[i] != nullptr && (i >= materials.size() || materialInsts[i] != materials[i]) &&
                engine.DestroyMaterial != nullptr)
                engine.DestroyMaterial(materialInsts[i]);
        materialInsts.clear();
        DestroyTextureInsts();
    }
    ResetPlatformData();
    m_Life.End();
}

vexoSpriteCollectionData* vexoSpriteCollectionData::inst()
{
    vexoSpriteCollectionData* resolved = platformSpecificData.get();
    if (resolved == nullptr)
    {
        resolved = this;
        if (hasPlatformData && !spriteCollectionPlatformGUIDs.empty())
        {
            const std::string& platform = vexoSystem::CurrentPlatform();
            const std::string& guid = vexoSystem::PlatformGUID(spriteCollectionPlatforms, spriteCollectionPlatformGUIDs);
            auto* loaded = vexoSystem::LoadResourceByGUID<vexoSpriteCollectionData>(guid);
            // A variant already destroyed is no variant.
            if (loaded != nullptr && vexoLiveRef<vexoSpriteCollectionData>(loaded).get() != nullptr)
                resolved = loaded;
            else
                VexoLogError("vexoSpriteCollectionData '" + spriteCollectionName + "' - unable to load its collection for platform '" +
                             platform + "' (" + guid + "); using its own sprites");
        }
        platformSpecificData = resolved;
    }
    resolved->Init();
    return resolved;
}

void vexoSpriteCollectionData::ResetPlatformData()
{
    vexoSpriteCollectionData* variant = platformSpecificData.get();
    if (variant != nullptr && variant != this)
        variant->ResetPlatformData();
    DestroyTextureInsts();
    platformSpecificData = nullptr;
    materialInsts.clear();
    m_Initialised = false;
}

void vexoSpriteCollectionData::InitDictionary()
{
    if (spriteNameLookupDict)
        return;
    spriteNameLookupDict = std::make_unique<std::unordered_map<std::string, int>>(spriteDefinitions.size());
    for (size_t i = 0; i < spriteDefinitions.size(); ++i)
        (*spriteNameLookupDict)[spriteDefinitions[i].name] = static_cast<int>(i);
}

int vexoSpriteCollectionData::GetSpriteIdByName(const std::string& name, int defaultValue)
{
    vexoSpriteCollectionData* i = inst();
    i->InitDictionary();
    auto it = i->spriteNameLookupDict->find(name);
    return it != i->spriteNameLookupDict->end() ? it->second : defaultValue;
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
