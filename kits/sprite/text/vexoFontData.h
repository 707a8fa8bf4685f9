#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "kits/sprite/vexoTypes.h"

namespace VelkoEngine
{
struct Material;
}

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
    bool hasPlatformData = false;
    bool managedFont = false;
    bool needMaterialInstance = false;
    bool isPacked = false;
    bool premultipliedAlpha = false;
    bool useDictionary = false;
    std::vector<vexoFontKerning> kerning;
    float largestWidth = 0.0f;
    VelkoEngine::Material* material = nullptr;
    VelkoEngine::Material* materialInst = nullptr;
    bool textureGradients = false;
    int32_t gradientCount = 1;
    Vector2 texelSize;
    float invOrthoSize = 1.0f;
    float halfTargetHeight = 1.0f;

    // The font to draw with (variants by platform are not built: this one).
    vexoFontData* inst()
    {
        if (materialInst == nullptr)
            Init();
        return this;
    }
    void Init()
    {
        if (!needMaterialInstance)
            materialInst = material;
    }
    void ResetPlatformData() { materialInst = nullptr; }
    void InitDictionary();
    void SetDictionary(const std::vector<std::pair<int32_t, vexoFontChar>>& dict);
    bool HasDictionary() const { return m_DictBuilt; }

    // The glyph for a code, and the code it stands for (0 when missing);
    // null when the font has no glyph 0 either.
    const vexoFontChar* Lookup(int32_t code, int32_t& usedCode) const;
    // Whether the font holds the code itself (not by substitution).
    bool Holds(int32_t code) const;

private:
    std::unordered_map<int32_t, vexoFontChar> m_CharDict;
    bool m_DictBuilt = false;
};
} // namespace VexoKit
