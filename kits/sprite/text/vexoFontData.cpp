#include "kits/sprite/text/vexoFontData.h"

#include "kits/sprite/vexoKitLog.h"
#include "kits/sprite/vexoSystem.h"

namespace VexoKit
{
int vexoFont::CURRENT_VERSION = 1;

vexoFontData* vexoFontData::inst()
{
    vexoFontData* resolved = platformSpecificData.get();
    if (resolved != nullptr && resolved->materialInst != nullptr)
        return resolved;
    resolved = this;
    if (hasPlatformData && !fontPlatformGUIDs.empty())
    {
        const std::string& guid = vexoSystem::PlatformGUID(fontPlatforms, fontPlatformGUIDs);
        auto* loaded = vexoSystem::LoadResourceByGUID<vexoFontData>(guid);
        if (loaded != nullptr && vexoLiveRef<vexoFontData>(loaded).get() != nullptr)
            resolved = loaded;
        else
            ReportMissingVariant(guid);
    }
    platformSpecificData = resolved;
    resolved->Init();
    return resolved;
}

// Drawing with the font's own glyphs beats drawing nothing (or through a
// null variant) when a platform's variant is missing from the build.
void vexoFontData::ReportMissingVariant(const std::string& guid)
{
    VexoLogError("vexoFontData - unable to load its font for platform '" + vexoSystem::CurrentPlatform() + "' (" + guid +
                 "); using its own glyphs");
}

void vexoFontData::Init()
{
    if (!needMaterialInstance)
    {
        materialInst = material;
        return;
    }
    if (vexoSpriteCollectionData* collection = spriteCollection.get())
    {
        vexoSpriteCollectionData* c = collection->inst();
        for (size_t i = 0; i < c->materials.size(); ++i)
            if (c->materials[i] == material)
            {
                if (i < c->materialInsts.size())
                    materialInst = c->materialInsts[i];
                break;
            }
        if (materialInst == nullptr)
            VexoLogError("Fatal error - font from sprite collection is has an invalid material");
        return;
    }
    const vexoCollectionEngine& engine = vexoCollectionEngine::Get();
    materialInst = engine.InstantiateMaterial != nullptr && material != nullptr ? engine.InstantiateMaterial(material) : material;
}

void vexoFontData::ResetPlatformData()
{
    if (hasPlatformData && platformSpecificData.get() != nullptr)
        platformSpecificData = nullptr;
    materialInst = nullptr;
}

void vexoFontData::OnDestroy()
{
    const vexoCollectionEngine& engine = vexoCollectionEngine::Get();
    if (needMaterialInstance && spriteCollection.get() == nullptr && materialInst != nullptr && materialInst != material &&
        engine.DestroyMaterial != nullptr)
        engine.DestroyMaterial(materialInst);
    m_Life.End();
}

void vexoFontData::InitDictionary()
{
    if (!useDictionary || m_DictBuilt)
        return;
    charDict.reserve(charDictKeys.size());
    size_t n = charDictKeys.size() < charDictValues.size() ? charDictKeys.size() : charDictValues.size();
    for (size_t i = 0; i < n; ++i)
        charDict[charDictKeys[i]] = charDictValues[i];
    m_DictBuilt = true;
}

void vexoFontData::SetDictionary(const std::vector<std::pair<int32_t, vexoFontChar>>& dict)
{
    charDictKeys.clear();
    charDictValues.clear();
    for (const auto& [key, glyph] : dict)
    {
        charDictKeys.push_back(key);
        charDictValues.push_back(glyph);
    }
}

const vexoFontChar* vexoFontData::Lookup(int32_t code, int32_t& usedCode) const
{
    if (useDictionary)
    {
        auto it = charDict.find(code);
        usedCode = code;
        if (it == charDict.end())
        {
            usedCode = 0;
            it = charDict.find(0);
        }
        return it != charDict.end() ? &it->second : nullptr;
    }
    if (code >= 0 && static_cast<size_t>(code) < chars.size())
    {
        usedCode = code;
        return &chars[static_cast<size_t>(code)];
    }
    usedCode = 0;
    return chars.empty() ? nullptr : &chars[0];
}

bool vexoFontData::Holds(int32_t code) const
{
    if (useDictionary)
        return charDict.count(code) != 0;
    return code >= 0 && static_cast<size_t>(code) < chars.size();
}

void vexoFont::Upgrade(const std::string& name)
{
    if (version >= CURRENT_VERSION)
        return;
    VexoLogInfo("Font '" + name + "' - Upgraded from version " + std::to_string(version));
    if (version == 0)
        sizeDef.CopyFromLegacy(useVexoCamera, targetOrthoSize, static_cast<float>(targetHeight));
    version = CURRENT_VERSION;
}
} // namespace VexoKit
