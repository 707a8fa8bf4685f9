#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Math/Rect.h"

namespace Velko
{
class Material;
}
class Texture;

namespace TextRenderingPrivate
{
class FontFaceCache;

// A rectangle stored under the name the font's stored form uses.
using FontRect = StoredRectf;

struct CharacterInfo
{
    uint32_t index = 0xFFFFFFFFu;
    FontRect uv;
    FontRect vert;
    float width = 0.0f;
    int32_t size = 0;
    int32_t style = 0;
    int32_t lastUsedFrame = 0;
    bool flipped = false;

    static const char* GetTypeString() { return "CharacterInfo"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(2);
        transfer.Transfer(index, "index");
        transfer.Transfer(uv, "uv");
        transfer.Transfer(vert, "vert");
        transfer.Transfer(width, "width");
        transfer.Transfer(flipped, "flipped");
        transfer.Align();
    }
};

// A font: either characters baked into a texture beforehand, or (dynamic) a
// font file whose glyphs are rendered on demand into the font's own atlas.
class Font : public NamedObject
{
    VELKO_DECLARE_OBJECT_CLASS(Font, NamedObject)
    VELKO_DECLARE_OBJECT_SERIALIZE(Font)

public:
    using KerningKey = std::pair<uint16_t, uint16_t>;
    using KerningMap = std::map<KerningKey, float>;

    Font(MemLabelIdentifier label, ObjectCreationMode mode);
    ~Font() override;

    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void Reset() override;

    bool IsDynamic() const { return m_ConvertCase == kDynamicFont; }
    int32_t CharacterToIndex(uint32_t character) const;
    bool IsCharacterAvailable(uint32_t character, int size = 0, int style = 0);
    void GetCharacterRenderInfo(uint32_t character, int size, int style, Rectf& vert, Rectf& uv, bool& flipped) const;
    float GetCharacterAdvance(uint32_t character, int size = 0, int style = 0) const;
    float SizeForLineHeight(float h) const { return float(m_FontSize) * h / m_LineSpacing; }
    PPtr<Texture> GetTexture() const;
    void RebuildCharacterLookup();
    void InsertIntoLookup(const CharacterInfo& info);

    // Dynamic glyph atlas: renders every missing character of the text; when
    // the atlas is full it grows, and at its largest it is cleared and filled
    // again with only this text's characters. False when a character could
    // not be rendered (it then has no entry).
    bool RequestCharacters(const uint16_t* text, size_t count, int size, int style);
    void ResetDynamicTexture();
    int GetAtlasWidth() const { return m_AtlasWidth; }
    int GetAtlasHeight() const { return m_AtlasHeight; }
    const std::vector<uint8_t>& GetAtlasPixels() const { return m_AtlasPixels; }
    // Counts atlas rebuilds (grow or clear), so text meshes know to refresh.
    uint32_t GetAtlasGeneration() const { return m_AtlasGeneration; }

    float GetKerning(uint16_t left, uint16_t right) const;

    static constexpr int32_t kDynamicFont = -2;
    static constexpr int kMaxAtlasSize = 2048;

    // Fields, public for the backend, the content builder and tests.
    float m_LineSpacing = 0.1f;
    int32_t m_FontSize = 0;
    PPtr<Velko::Material> m_DefaultMaterial;
    PPtr<Texture> m_Texture;
    KerningMap m_KerningValues;
    float m_Kerning = 1.0f;
    int32_t m_CharacterSpacing = 1;
    int32_t m_CharacterPadding = 0;
    int32_t m_AsciiStartOffset = 0;
    int32_t m_ConvertCase = 0;
    float m_PixelScale = 0.1f;
    std::vector<CharacterInfo> m_CharacterRects;
    std::vector<char> m_FontData;
    std::vector<std::string> m_FontNames;
    std::vector<PPtr<Font>> m_FallbackFonts;
    uint32_t m_DefaultStyle = 0;
    float m_Ascent = 0.0f;
    int32_t m_FontRenderingMode = 0;

    FontFaceCache& GetFaceCache() { return *m_FaceCache; }

private:
    const CharacterInfo* FindSorted(uint32_t index, int size, int style) const;
    CharacterInfo* FindSorted(uint32_t index, int size, int style);
    void NormaliseSizeAndStyle(int& size, int& style) const;
    bool PlaceGlyph(uint32_t character, int size, int style);
    bool FindAtlasSpace(int w, int h, int& x, int& y);

    std::vector<CharacterInfo> m_Sorted;
    std::vector<CharacterInfo> m_Ascii;
    FontFaceCache* m_FaceCache = nullptr;

    // Atlas: shelves packed left to right, top to bottom.
    std::vector<uint8_t> m_AtlasPixels;
    int m_AtlasWidth = 256;
    int m_AtlasHeight = 256;
    int m_ShelfX = 0;
    int m_ShelfY = 0;
    int m_ShelfHeight = 0;
    uint32_t m_AtlasGeneration = 0;
};
// The built-in "Arial.ttf" font, or null when there is none.
Font* GetBuiltinFont();
// The frame counter glyphs and text meshes are stamped with (0 before time runs).
int32_t GetTextFrameCount();
} // namespace TextRenderingPrivate

using TextRenderingPrivate::Font;

VELKO_DECLARE_CLASS_CALLBACKS(Font)
