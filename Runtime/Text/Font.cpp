/*
 * Stores a font's characters, answers lookups for their rectangles and advances, and fills the
 * glyph atlas of dynamic fonts. Transfer reads the stored fields, then AwakeAfterLoad finishes old
 * grid fonts, builds the lookups and prepares a dynamic font's faces and empty atlas.
 * m_CharacterRects is the master list; m_Ascii and m_Sorted hold copies of it, so a direct edit of
 * the list needs RebuildCharacterLookup. For dynamic fonts, RequestCharacters must run before the
 * queries, since those never render a glyph themselves.
 */
#include "Runtime/Text/Font.h"

#include <algorithm>
#include <cstring>

#include "Runtime/AssetLoading/ResourceManager.h"
#include "Runtime/BaseClasses/TimeManager.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Serialize/TransferKinds.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Textures/Texture.h"
#include "Runtime/Text/FontBackend.h"

namespace TextRenderingPrivate
{
namespace
{
// Orders by index, then size, then style. m_Sorted must keep exactly this order, as both the
// search and the insertion use a binary search on it.
bool KeyLess(const CharacterInfo& a, uint32_t index, int size, int style)
{
    if (a.index != index)
        return a.index < index;
    if (a.size != size)
        return a.size < size;
    return a.style < style;
}

} // namespace

int32_t GetTextFrameCount()
{
    TimeManager* time = GetTimeManagerPtr();
    return time != nullptr ? time->GetFrameCount() : 0;
}

Font* GetBuiltinFont()
{
    // The instance ID is checked first, so the resource is requested only when it is registered.
    BuiltinResourceManager& resources = GetBuiltinResourceManager();
    if (resources.GetResourceInstanceID(ClassID::Font, "Arial.ttf") == 0)
        return nullptr;
    return static_cast<Font*>(resources.GetResource(ClassID::Font, "Arial.ttf"));
}

// The 256 direct slots exist from construction, so queries made before loading index a full table
// of empty entries. The face cache is owned here and deleted in the destructor.
Font::Font(MemLabelIdentifier label, ObjectCreationMode mode) : Super(label, mode), m_Ascii(256)
{
    m_FaceCache = new FontFaceCache();
}

Font::~Font()
{
    delete m_FaceCache;
}

void Font::Reset()
{
    Super::Reset();
    m_Kerning = 1.0f;
    m_LineSpacing = 0.1f;
    m_AsciiStartOffset = 0;
    m_ConvertCase = 0;
}

// Turns a character code into the index the lookups use. Mode 1 maps to upper case and mode 2 to
// lower case, on the low byte only; other values, including kDynamicFont, leave the code as it is.
// With mode 1 and a start offset of 32, 'a' (97) becomes 65 and then index 33. Callers cast the
// result to unsigned, so a negative index becomes a huge one and misses the direct table.
int32_t Font::CharacterToIndex(uint32_t character) const
{
    if (m_ConvertCase == 1 || m_ConvertCase == 2)
    {
        uint8_t c = uint8_t(character & 0xFF);
        if (m_ConvertCase == 2 && c >= 'A' && c <= 'Z')
            c = uint8_t(c + 32);
        else if (m_ConvertCase == 1 && c >= 'a' && c <= 'z')
            c = uint8_t(c - 32);
        return int32_t(int8_t(c)) - m_AsciiStartOffset;
    }
    return int32_t(character - uint32_t(m_AsciiStartOffset));
}

void Font::NormaliseSizeAndStyle(int& size, int& style) const
{
    // The font's own size is keyed as 0, so asking for 16 in a size 16 font and asking for 0 find
    // the same entry.
    if (size == m_FontSize)
        size = 0;
    if (!IsDynamic() && (size != 0 || style != 0))
    {
        ErrorString("Font size and style overrides are only supported for dynamic fonts.");
        size = 0;
        style = 0;
    }
}

const CharacterInfo* Font::FindSorted(uint32_t index, int size, int style) const
{
    // The 0 is a dummy: the comparison takes its key from the captured arguments. lower_bound
    // gives the first entry not below the key, hence the equality test afterwards.
    auto it = std::lower_bound(m_Sorted.begin(), m_Sorted.end(), 0,
                               [&](const CharacterInfo& a, int) { return KeyLess(a, index, size, style); });
    if (it == m_Sorted.end() || it->index != index || it->size != size || it->style != style)
        return nullptr;
    return &*it;
}

CharacterInfo* Font::FindSorted(uint32_t index, int size, int style)
{
    return const_cast<CharacterInfo*>(static_cast<const Font*>(this)->FindSorted(index, size, style));
}

bool Font::IsCharacterAvailable(uint32_t character, int size, int style)
{
    NormaliseSizeAndStyle(size, style);
    uint32_t i = uint32_t(CharacterToIndex(character));
    // Only default size and style with an index up to 255 use the direct table, where width 0
    // marks an empty slot. Everything else goes through the sorted list.
    if (i > 255 || size != 0 || style != 0 || m_Ascii[i].width == 0.0f)
    {
        CharacterInfo* info = FindSorted(i, size, style);
        if (info == nullptr)
            return false;
        // The stamp goes to the lookup's copy, not to the entry in m_CharacterRects, so a rebuild
        // of the lookups drops it.
        info->lastUsedFrame = GetTextFrameCount();
        return true;
    }
    m_Ascii[i].lastUsedFrame = GetTextFrameCount();
    return true;
}

void Font::GetCharacterRenderInfo(uint32_t character, int size, int style, Rectf& vert, Rectf& uv, bool& flipped) const
{
    NormaliseSizeAndStyle(size, style);
    uint32_t i = uint32_t(CharacterToIndex(character));
    // An empty direct slot still counts as found here and yields its default rectangles, while a
    // miss in the sorted list clears the outputs explicitly.
    const CharacterInfo* info = (i >= 256 || size != 0 || style != 0) ? FindSorted(i, size, style) : &m_Ascii[i];
    if (info == nullptr)
    {
        vert = uv = Rectf();
        flipped = false;
        return;
    }
    vert = info->vert;
    uv = info->uv;
    flipped = info->flipped;
}

// Scales the stored width by m_Kerning, which acts as a spacing factor for the whole font: width
// 10 with 1.5 gives 15. Pair adjustments are separate, in GetKerning. A character without an entry
// advances by 0.
float Font::GetCharacterAdvance(uint32_t character, int size, int style) const
{
    NormaliseSizeAndStyle(size, style);
    uint32_t i = uint32_t(CharacterToIndex(character));
    if (i <= 255 && size == 0 && style == 0 && m_Ascii[i].width != 0.0f)
        return m_Ascii[i].width * m_Kerning;
    const CharacterInfo* info = FindSorted(i, size, style);
    return info != nullptr ? info->width * m_Kerning : 0.0f;
}

PPtr<Texture> Font::GetTexture() const
{
    return m_Texture;
}

float Font::GetKerning(uint16_t left, uint16_t right) const
{
    // The key is ordered, so (A, V) and (V, A) are separate pairs.
    auto it = m_KerningValues.find(KerningKey(left, right));
    return it != m_KerningValues.end() ? it->second : 0.0f;
}

void Font::RebuildCharacterLookup()
{
    m_Ascii.assign(256, CharacterInfo());
    m_Sorted.clear();
    for (size_t k = 0; k < m_CharacterRects.size(); ++k)
    {
        // The sentinel index means none was stored; such an entry takes its position in the list
        // as its index.
        if (m_CharacterRects[k].index == 0xFFFFFFFFu)
            m_CharacterRects[k].index = uint32_t(k);
        InsertIntoLookup(m_CharacterRects[k]);
    }
}

// Duplicates are treated differently by the two tables: a direct slot is overwritten by the later
// entry, while the sorted list keeps the first.
void Font::InsertIntoLookup(const CharacterInfo& info)
{
    if (info.index < 256 && info.size == 0 && info.style == 0)
    {
        m_Ascii[info.index] = info;
        return;
    }
    auto it = std::lower_bound(m_Sorted.begin(), m_Sorted.end(), 0,
                               [&](const CharacterInfo& a, int) { return KeyLess(a, info.index, info.size, info.style); });
    if (it != m_Sorted.end() && it->index == info.index && it->size == info.size && it->style == info.style)
        return;
    m_Sorted.insert(it, info);
}

void Font::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Super::AwakeAfterLoad(mode);
    // A negative scale is the mark Transfer leaves on an old grid font. Replacing it with a
    // positive one keeps the conversion from running twice, and it has to happen before the
    // lookups copy the entries.
    if (m_PixelScale < 0.0f)
    {
        // A legacy grid font: its texture is not known here, so cells are one unit.
        float scale = 1.0f;
        m_PixelScale = scale;
        for (CharacterInfo& info : m_CharacterRects)
        {
            info.vert = Rectf(0, 0, 1.0f / scale, -1.0f / scale);
            info.width = info.width / scale;
        }
        m_LineSpacing = m_LineSpacing / scale;
    }
    RebuildCharacterLookup();
    if (IsDynamic())
    {
        if (m_FontNames.empty())
        {
            ErrorString("Font does not contain font names!");
            m_FontNames.push_back("Arial");
        }
        // The faces are set up after the name list is known to have at least one entry. The reset
        // that follows allocates the atlas pixels, which PlaceGlyph writes to without checking.
        SetupDynamicFaces(*this);
        ResetDynamicTexture();
    }
}

// Drops every glyph and allocates a blank atlas of the current size, so it must also follow any
// change of m_AtlasWidth or m_AtlasHeight. The raised generation tells holders of old uv
// rectangles that these no longer apply.
void Font::ResetDynamicTexture()
{
    if (!IsDynamic())
        return;
    m_CharacterRects.clear();
    RebuildCharacterLookup();
    m_AtlasPixels.assign(size_t(m_AtlasWidth) * size_t(m_AtlasHeight), 0);
    m_ShelfX = m_ShelfY = m_ShelfHeight = 0;
    ++m_AtlasGeneration;
}

// Places a cell on the current shelf, or opens a new one below the tallest cell so far. In a 256
// wide atlas with m_ShelfX at 250 and a shelf height of 20, a cell 10 wide goes to x 0, 20 rows
// further down. Space left on a closed shelf is not used again.
bool Font::FindAtlasSpace(int w, int h, int& x, int& y)
{
    if (w > m_AtlasWidth || h > m_AtlasHeight)
        return false;
    if (m_ShelfX + w > m_AtlasWidth)
    {
        m_ShelfY += m_ShelfHeight;
        m_ShelfX = 0;
        m_ShelfHeight = 0;
    }
    if (m_ShelfY + h > m_AtlasHeight)
        return false;
    x = m_ShelfX;
    y = m_ShelfY;
    m_ShelfX += w;
    m_ShelfHeight = std::max(m_ShelfHeight, h);
    return true;
}

// Renders one glyph, copies it into the atlas and records it. False means either that it could not
// be rendered or that no space was left; RequestCharacters tells the two apart.
bool Font::PlaceGlyph(uint32_t character, int size, int style)
{
    uint32_t w = 0, h = 0, pitch = 0;
    Rectf vert;
    float advance = 0.0f;
    bool rendered = false;
    const uint8_t* pixels = RenderGlyphBitmap(*this, character, size, style | int(m_DefaultStyle), w, h, pitch, vert, advance,
                                              &rendered);
    if (!rendered)
        return false;
    CharacterInfo info;
    // The key holds the requested style, without the default style added for rendering, because
    // lookups ask with the requested one.
    info.index = uint32_t(CharacterToIndex(character));
    info.size = size;
    info.style = style;
    info.vert = vert;
    info.width = advance;
    info.lastUsedFrame = GetTextFrameCount();
    // A glyph may render without pixels; it then gets an entry with its advance but takes no atlas
    // space.
    if (pixels != nullptr)
    {
        int pad = m_CharacterPadding, gap = m_CharacterSpacing;
        // Padding surrounds the glyph on both sides and the gap is added once: width 10 with
        // padding 1 and spacing 1 takes 13.
        int cellW = int(w) + 2 * pad + gap, cellH = int(h) + 2 * pad + gap;
        int x = 0, y = 0;
        if (!FindAtlasSpace(cellW, cellH, x, y))
            return false;
        // Copied row by row because the source pitch may differ from both the glyph width and the
        // atlas width.
        for (uint32_t row = 0; row < h; ++row)
            std::memcpy(&m_AtlasPixels[size_t(y + pad + int(row)) * size_t(m_AtlasWidth) + size_t(x + pad)],
                        pixels + size_t(row) * pitch, w);
        // uv origin at the bottom-left, rows stored top-down.
        info.uv = Rectf(float(x + pad) / float(m_AtlasWidth), 1.0f - float(y + pad + int(h)) / float(m_AtlasHeight),
                        float(w) / float(m_AtlasWidth), float(h) / float(m_AtlasHeight));
        info.vert = Rectf(vert.x - float(pad), vert.y + float(pad), vert.width + 2.0f * float(pad), vert.height - 2.0f * float(pad));
    }
    m_CharacterRects.push_back(info);
    InsertIntoLookup(info);
    return true;
}

bool Font::RequestCharacters(const uint16_t* text, size_t count, int size, int style)
{
    if (!IsDynamic())
        return true;
    // PlaceGlyph stores the size as given, so it must already be in the form IsCharacterAvailable
    // looks up, or the new entry would not be found.
    if (size == m_FontSize)
        size = 0;
    // From 256 x 256, six doublings, width first, reach 2048 x 2048. That leaves the seventh pass
    // to try the largest page as it is and the eighth to try it after a clear.
    for (int attempt = 0; attempt < 8; ++attempt)
    {
        bool full = false, allFound = true;
        for (size_t i = 0; i < count && !full; ++i)
        {
            uint32_t c = text[i];
            if (c == '\n' || c == '\r' || IsCharacterAvailable(c, size, style))
                continue;
            if (PlaceGlyph(c, size, style))
                continue;
            uint32_t w = 0, h = 0, p = 0;
            Rectf v;
            float a = 0;
            bool rendered = false;
            // Rendered again only to learn why placing failed. An unrenderable character is noted
            // and the rest of the text goes on; a full atlas ends the pass.
            RenderGlyphBitmap(*this, c, size, style | int(m_DefaultStyle), w, h, p, v, a, &rendered);
            if (rendered)
                full = true; // it rendered but did not fit
            else
                allFound = false;
        }
        if (!full)
            return allFound;
        // Grow while the atlas may; at the largest size start over with just this text.
        if (m_AtlasWidth < kMaxAtlasSize || m_AtlasHeight < kMaxAtlasSize)
        {
            if (m_AtlasWidth <= m_AtlasHeight)
                m_AtlasWidth *= 2;
            else
                m_AtlasHeight *= 2;
        }
        else if (attempt > 0 && m_CharacterRects.empty())
            return false;
        // The reset discards the glyphs already placed in this pass, so the next pass starts again
        // from the first character.
        ResetDynamicTexture();
    }
    return false;
}

// Reads or writes the stored form; the order of the calls is part of that form. m_ConvertCase has
// to come before the character list because it decides whether the font is dynamic, and
// m_AsciiStartOffset before the grid conversion that subtracts it.
template <class TransferFunction> void Font::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(4);
    transfer.Transfer(m_AsciiStartOffset, "m_AsciiStartOffset");
    transfer.Transfer(m_Kerning, "m_Kerning");
    transfer.Transfer(m_LineSpacing, "m_LineSpacing");
    transfer.Transfer(m_CharacterSpacing, "m_CharacterSpacing");
    transfer.Transfer(m_CharacterPadding, "m_CharacterPadding");
    transfer.Transfer(m_ConvertCase, "m_ConvertCase");
    transfer.Transfer(m_DefaultMaterial, "m_DefaultMaterial");
    if (m_ConvertCase == kDynamicFont)
    {
        // Glyphs of a dynamic font are never stored: it starts empty.
        std::vector<CharacterInfo> scratch;
        transfer.Transfer(scratch, "m_CharacterRects");
    }
    else
    {
        transfer.Transfer(m_CharacterRects, "m_CharacterRects");
    }
    transfer.Transfer(m_Texture, "m_Texture", kMetaFlag0x1);
    transfer.Transfer(m_KerningValues, "m_KerningValues", kMetaFlag0x1);
    transfer.Transfer(m_PixelScale, "m_PixelScale", kMetaFlag0x1);
    transfer.Align();
    if constexpr (TransferFunction::IsReading())
    {
        if (transfer.IsVersionSmallerOrEqual(3))
        {
            bool gridFont = false;
            transfer.Transfer(gridFont, "m_GridFont");
            if (gridFont)
            {
                int32_t countX = 0, countY = 0;
                std::vector<std::pair<int32_t, float>> perCharacterKerning;
                transfer.Transfer(countX, "m_FontCountX");
                transfer.Transfer(countY, "m_FontCountY");
                transfer.Transfer(perCharacterKerning, "m_PerCharacterKerning");
                // Refuse grids whose cell count is not plausible rather than allocate from it.
                if (countX > 0 && countY > 0 && int64_t(countX) * countY <= 65536)
                {
                    // Marks the font as a grid font for AwakeAfterLoad, which tests for a negative
                    // scale.
                    m_PixelScale = -float(countX);
                    float fx = 1.0f / float(countX), fy = 1.0f / float(countY);
                    for (int32_t i = 0; i < countX * countY; ++i)
                    {
                        CharacterInfo info;
                        info.index = uint32_t(i);
                        // Cells run left to right from the top row, while v grows upwards. In a 16
                        // x 16 grid, cell 17 is column 1, row 1, with its lower left corner at u
                        // 0.0625, v 0.875.
                        uint16_t column = uint16_t(i % countX), row = uint16_t(i / countX);
                        float top = 1.0f - float(row) * fy;
                        info.uv.x = float(column) * fx;
                        info.uv.y = top - fy;
                        info.uv.width = (info.uv.x + fx) - info.uv.x;
                        info.uv.height = top - info.uv.y;
                        info.vert = Rectf(0, 0, 1, -1);
                        info.width = 1.0f;
                        for (const auto& k : perCharacterKerning)
                            if (k.first - m_AsciiStartOffset == i)
                                info.width = k.second;
                        m_CharacterRects.push_back(info);
                    }
                }
                else
                {
                    ErrorString((std::string("Font '") + GetName() + "' has a corrupt character grid").c_str());
                }
            }
        }
    }
    transfer.Transfer(m_FontData, "m_FontData", kMetaFlag0x1);
    transfer.Align();
    // The size is stored as a float but kept as an integer, so reading 12.7 gives 12.
    float fontSize = float(m_FontSize);
    transfer.Transfer(fontSize, "m_FontSize", kMetaFlag0x1);
    if constexpr (TransferFunction::IsReading())
        m_FontSize = int32_t(fontSize);
    transfer.Transfer(m_Ascent, "m_Ascent", kMetaFlag0x1);
    transfer.Transfer(m_DefaultStyle, "m_DefaultStyle", kMetaFlag0x1);
    transfer.Transfer(m_FontNames, "m_FontNames", kMetaFlag0x1);
    transfer.Transfer(m_FallbackFonts, "m_FallbackFonts", kMetaFlag0x1);
    transfer.Align();
    transfer.Transfer(m_FontRenderingMode, "m_FontRenderingMode");
    if constexpr (TransferFunction::IsReading())
    {
        // Data of version 1 or older holds line spacing without the base of one: a stored 0.1
        // becomes 1.1.
        if (transfer.IsVersionSmallerOrEqual(1))
            m_LineSpacing += 1.0f;
    }
}
} // namespace TextRenderingPrivate

namespace
{
void InitializeFontClass()
{
    TextRenderingPrivate::InitializeFontLibrary();
}
void CleanupFontClass()
{
    TextRenderingPrivate::CleanupFontLibrary();
}
} // namespace

// Ties the font library's setup and teardown to the callbacks of the Font class.
VELKO_IMPLEMENT_OBJECT_SERIALIZE(Font)
VELKO_IMPLEMENT_CLASS_WITH_CALLBACKS(Font, &InitializeFontClass, nullptr, &CleanupFontClass)
