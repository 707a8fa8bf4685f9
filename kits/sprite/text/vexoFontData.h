#pragma once

#include <string>
#include <unordered_map>
#include <vector>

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
