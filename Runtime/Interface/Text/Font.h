#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "Runtime/Objects/BaseClasses/NamedObject.h"
#include "Runtime/Objects/BaseClasses/PPtr.h"
#include "Core/Math/Rect.h"

namespace Velko
{
class Material;
}
class Texture;

namespace TextRenderingPrivate
{
class FontFaceCache;
struct TextFormatChange;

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
    void CleanupBeforeDestroy() override;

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

    // Dynamic glyph texture: renders every missing character of the text
    // (sizes and styles from the markup records) into the font's texture;
    // when a character no longer fits, the texture is cleared, grown if the
    // characters in use need it, and refilled. False when the texture cannot
    // hold them or the font has no texture.
    bool RequestCharacters(const uint16_t* chars, size_t count, int size, int style, const TextFormatChange* changes = nullptr,
                           size_t changeCount = 0);
    bool RenderCharacterIntoTexture(uint32_t character, int size, int style);
    void AddCharacterRecord(const Rectf& uv, const Rectf& vert, uint32_t character, bool flipped, int size, int style, float advance);
    bool ResetDynamicTexture();
    void EnlargeDynamicTexture(int largest);
    // The requested characters followed by every character stamped in this
    // frame (their own size and style; -1 for the requested ones).
    std::vector<uint16_t> CollectCharactersUsedThisFrame(const uint16_t* chars, size_t& count, std::vector<int32_t>& sizes,
                                                         std::vector<int32_t>& styles) const;
    void ResetBlockPacker();
    bool CellFitsInBlock(int x, int y, int width, int height) const;
    void NotifyTextureRebuilt();
    // Puts the glyph texture into the default material's main texture.
    void ShowTextureInMaterial();
    uint32_t GetTexWidth() const { return m_TexWidth; }
    uint32_t GetTexHeight() const { return m_TexHeight; }
    uint32_t GetBlockSize() const { return m_BlockSize; }
    uint32_t GetBlockIndex() const { return m_BlockIndex; }

    float GetKerning(uint16_t left, uint16_t right) const;

    static constexpr int32_t kDynamicFont = -2;
    static constexpr int kMaxTextureSize = 4096;
    // The largest size a glyph is rendered at: past it no glyph would fit
    // the font texture, and a file or a script could ask any number.
    static constexpr int kMaxFontSize = 2048;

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

    std::vector<CharacterInfo> m_Sorted;
    std::vector<CharacterInfo> m_Ascii;
    FontFaceCache* m_FaceCache = nullptr;

    // Block packer of the dynamic texture: cells fill one B x B block at a
    // time, placed at candidate corners ordered by x + y, then x.
    struct PackedRect
    {
        int32_t x, y, width, height;
    };
    struct CandidateOrder
    {
        bool operator()(const std::pair<int32_t, int32_t>& a, const std::pair<int32_t, int32_t>& b) const
        {
            int64_t sa = int64_t(a.first) + a.second, sb = int64_t(b.first) + b.second;
            return sa != sb ? sa < sb : a.first < b.first;
        }
    };
    using CandidateSet = std::set<std::pair<int32_t, int32_t>, CandidateOrder>;
    std::vector<PackedRect> m_PlacedRects;
    CandidateSet m_Candidates;
    CandidateSet::iterator m_ScanCursor;
    uint32_t m_TexWidth = 256;
    uint32_t m_TexHeight = 256;
    uint32_t m_BlockSize = 1;
    uint32_t m_BlockIndex = 0;
};
// The built-in "Arial.ttf" font, or null when there is none.
Font* GetBuiltinFont();
// Called with the font after its texture was rebuilt (the outermost rebuild
// only); the script side fills the hook "FontTextureRebuiltCallback" through
// this, null empties it.
using FontTextureRebuiltCallback = void (*)(Font& font);
void SetFontTextureRebuiltCallback(FontTextureRebuiltCallback callback);
// The callback installed, so that a test can put it back.
FontTextureRebuiltCallback GetFontTextureRebuiltCallback();
// Next power of two of n (0 for 0).
uint32_t NextPowerOfTwo(uint32_t n);
// The frame counter glyphs and text meshes are stamped with (0 before time runs).
int32_t GetTextFrameCount();
} // namespace TextRenderingPrivate

using TextRenderingPrivate::Font;

VELKO_DECLARE_CLASS_CALLBACKS(Font)
