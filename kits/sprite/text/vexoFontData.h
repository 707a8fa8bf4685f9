#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "kits/sprite/components/vexoSpriteComponents.h"
#include "kits/sprite/vexoLiveRef.h"
#include "kits/sprite/vexoSpriteCollectionData.h"
#include "kits/sprite/vexoTypes.h"

namespace VelkoEngine
{
struct Material;
struct Texture2D;
} // namespace VelkoEngine

namespace VexoKit
{
struct vexoFontChar
{
    // p0: left and top edge; p1: right and bottom edge (font units, from the pen).
    Vector3 p0;
    Vector3 p1;
    Vector3 uv0;
    Vector3 uv1;
    bool flipped = false;
    std::vector<Vector2> gradientUv;
    float advance = 0.0f;
    int32_t channel = 0;
};

struct vexoFontKerning
{
    int32_t c0 = 0;
    int32_t c1 = 0;
    float amount = 0.0f;
};

// A bitmap font: glyphs by character code, kerning pairs, line height.
class vexoFontData
{
public:
    static constexpr int CURRENT_VERSION = 2;

    int32_t version = 0;
    float lineHeight = 0.0f;
    std::vector<vexoFontChar> chars;
    std::vector<int32_t> charDictKeys;
    std::vector<vexoFontChar> charDictValues;
    // Variants by platform: the names and the resource GUIDs of their fonts.
    std::vector<std::string> fontPlatforms;
    std::vector<std::string> fontPlatformGUIDs;
    // The resolved variant, possibly the font itself; another asset's
    // reads as none once unloaded.
    vexoLiveRef<vexoFontData> platformSpecificData;
    bool hasPlatformData = false;
    bool managedFont = false;
    bool needMaterialInstance = false;
    bool isPacked = false;
    bool premultipliedAlpha = false;
    // The collection whose material instances the font shares.
    vexoLiveRef<vexoSpriteCollectionData> spriteCollection;
    // Glyphs by code (the map form), built from the two lists.
    std::unordered_map<int32_t, vexoFontChar> charDict;
    bool useDictionary = false;
    std::vector<vexoFontKerning> kerning;
    float largestWidth = 0.0f;
    VelkoEngine::Material* material = nullptr;
    VelkoEngine::Material* materialInst = nullptr;
    VelkoEngine::Texture2D* gradientTexture = nullptr;
    bool textureGradients = false;
    int32_t gradientCount = 1;
    Vector2 texelSize;
    float invOrthoSize = 1.0f;
    float halfTargetHeight = 1.0f;

    // The font to draw with: the variant of the current platform (the first
    // listed when none matches), initialised. A variant that cannot be
    // loaded is reported and the font itself is used.
    vexoFontData* inst();
    // The report of a variant that did not load.
    static void ReportMissingVariant(const std::string& guid);
    // Readies `materialInst`: the material, the sprite collection's instance
    // of it, or a copy of the font's own.
    void Init();
    void ResetPlatformData();
    void InitDictionary();
    void SetDictionary(const std::vector<std::pair<int32_t, vexoFontChar>>& dict);
    bool HasDictionary() const { return m_DictBuilt; }
    // Destroys a material instance the font made itself; the font then
    // reads as none to those that hold it.
    void OnDestroy();
    const vexoLife& Life() const { return m_Life; }

    // The glyph for a code, and the code it stands for (0 when missing);
    // null when the font has no glyph 0 either.
    const vexoFontChar* Lookup(int32_t code, int32_t& usedCode) const;
    // Whether the font holds the code itself (not by substitution).
    bool Holds(int32_t code) const;

private:
    bool m_DictBuilt = false;
    vexoLife m_Life;
};

// What the version upgrade of a font's source (the script component with
// all its fields) works on: the legacy size and the size definition.
class vexoFont
{
public:
    static int CURRENT_VERSION;

    bool useVexoCamera = false;
    int32_t targetHeight = 640;
    float targetOrthoSize = 1.0f;
    vexoSpriteCollectionSize sizeDef = vexoSpriteCollectionSize::Default();
    int32_t version = 0;

    // Brings the legacy size fields into `sizeDef`, logged under the name.
    void Upgrade(const std::string& name);
};
} // namespace VexoKit

// The font as a script component: its stored fields and glyphs (see
// vexoSpriteComponents.h).
namespace VexoScripts
{
// One glyph, stored in a font's lists (and the map `SetDictionary` takes).
struct vexoFontChar : Trellis::ScriptObject
{
    VelkoEngine::Vector3 p0 = VelkoEngine::Vector3(0, 0, 0);
    VelkoEngine::Vector3 p1 = VelkoEngine::Vector3(0, 0, 0);
    VelkoEngine::Vector3 uv0 = VelkoEngine::Vector3(0, 0, 0);
    VelkoEngine::Vector3 uv1 = VelkoEngine::Vector3(0, 0, 0);
    bool flipped = false;
    Trellis::ScriptArrayOf<VelkoEngine::Vector2>* gradientUv = nullptr;
    float advance = 0.0f;
    int32_t channel = 0;
};

struct vexoFontKerning : Trellis::ScriptObject
{
    int32_t c0 = 0;
    int32_t c1 = 0;
    float amount = 0.0f;
};

// A bitmap font as its stored fields (glyphs, the map form's lists,
// kerning, sizes, the engine references and the variants by platform),
// drawn by a model made from them on first use.
struct vexoFontData : VelkoEngine::TrellisBehaviour
{
    int32_t version = 0;
    float lineHeight = 0.0f;
    Trellis::ScriptArrayOf<vexoFontChar*>* chars = nullptr;
    Trellis::ScriptListOf<int32_t>* charDictKeys = nullptr;
    Trellis::ScriptListOf<vexoFontChar*>* charDictValues = nullptr;
    Trellis::ScriptArrayOf<Trellis::ScriptString*>* fontPlatforms = nullptr;
    Trellis::ScriptArrayOf<Trellis::ScriptString*>* fontPlatformGUIDs = nullptr;
    // The variant `inst` resolved, possibly this font; not stored.
    vexoFontData* platformSpecificData = nullptr;
    bool hasPlatformData = false;
    bool managedFont = false;
    bool needMaterialInstance = false;
    bool isPacked = false;
    bool premultipliedAlpha = false;
    vexoSpriteCollectionData* spriteCollection = nullptr;
    // Glyphs by character code (boxed ints), made from the stored lists by
    // `InitDictionary`; not stored.
    Trellis::ScriptHashtable* charDict = nullptr;
    bool useDictionary = false;
    Trellis::ScriptArrayOf<vexoFontKerning*>* kerning = nullptr;
    float largestWidth = 0.0f;
    VelkoEngine::Material* material = nullptr;
    // The material drawn with, as `Init` readied it; not stored.
    VelkoEngine::Material* materialInst = nullptr;
    VelkoEngine::Texture2D* gradientTexture = nullptr;
    bool textureGradients = false;
    int32_t gradientCount = 1;
    VelkoEngine::Vector2 texelSize = VelkoEngine::Vector2(0, 0);
    float invOrthoSize = 1.0f;
    float halfTargetHeight = 1.0f;

    // The model, made from the stored fields on first use; null (reported
    // once) when they do not describe a font that can be drawn.
    VexoKit::vexoFontData* Data();
    // The font to draw with: this one, or the variant of the kit's current
    // platform loaded by its resource GUID, initialised once.
    vexoFontData* inst();
    void Init();
    void ResetPlatformData();
    void InitDictionary();
    // Stores the map of character codes (boxed ints) to glyphs into the
    // stored lists, in the map's order.
    void SetDictionary(Trellis::ScriptHashtable* dict);
    void OnDestroy();

    std::unique_ptr<VexoKit::vexoFontData> m_Data;
    bool m_ReadFailed = false;
};
} // namespace VexoScripts
