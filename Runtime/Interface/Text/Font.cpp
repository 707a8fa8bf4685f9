#include "Runtime/Interface/Text/Font.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Objects/AssetLoading/ResourceManager.h"
#include "Runtime/Objects/BaseClasses/TimeManager.h"
#include "Core/Logging/LogAssert.h"
#include "Core/Misc/Hook.h"
#include "Core/Serialize/TransferKinds.h"
#include "Runtime/Device/GfxDevice/FastPropertyName.h"
#include "Runtime/Device/GfxDevice/GfxDevice.h"
#include "Runtime/Device/GfxDevice/GfxDeviceCaps.h"
#include "Runtime/Objects/Images/TextureFormat.h"
#include "Runtime/Device/Shaders/Material.h"
#include "Runtime/Device/Shaders/PropertySheet.h"
#include "Runtime/Interface/Text/FontBackend.h"
#include "Runtime/Interface/Text/TextLayout.h"
#include "Runtime/Interface/Text/TextMeshCache.h"
#include "Runtime/Device/Textures/Texture2D.h"

namespace TextRenderingPrivate
{
namespace
{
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
    BuiltinResourceManager& resources = GetBuiltinResourceManager();
    if (resources.GetResourceInstanceID(ClassID::Font, "Arial.ttf") == 0)
        return nullptr;
    return static_cast<Font*>(resources.GetResource(ClassID::Font, "Arial.ttf"));
}

Font::Font(MemLabelIdentifier label, ObjectCreationMode mode) : Super(label, mode), m_Ascii(256)
{
    m_FaceCache = new FontFaceCache();
}

Font::~Font()
{
    delete m_FaceCache;
}

void Font::CleanupBeforeDestroy()
{
    // The faces go here: the destructor may run on the deleter thread, and
    // the font library is the main thread's.
    delete m_FaceCache;
    m_FaceCache = nullptr;
    Super::CleanupBeforeDestroy();
}

void Font::Reset()
{
    Super::Reset();
    m_Kerning = 1.0f;
    m_LineSpacing = 0.1f;
    m_AsciiStartOffset = 0;
    m_ConvertCase = 0;
}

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
    if (i > 255 || size != 0 || style != 0 || m_Ascii[i].width == 0.0f)
    {
        CharacterInfo* info = FindSorted(i, size, style);
        if (info == nullptr)
            return false;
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
    if (m_Texture.Get() != nullptr)
        return m_Texture;
    // A font made with only a material draws with the material's texture.
    if (const Velko::Material* material = m_DefaultMaterial.Get())
    {
        static const ShaderPropertyID s_MainTex("_MainTex");
        if (const int32_t id = material->GetTextureInstanceID(s_MainTex); id != 0)
            return PPtr<Texture>::FromInstanceID(id);
    }
    return PPtr<Texture>();
}

float Font::GetKerning(uint16_t left, uint16_t right) const
{
    auto it = m_KerningValues.find(KerningKey(left, right));
    return it != m_KerningValues.end() ? it->second : 0.0f;
}

void Font::RebuildCharacterLookup()
{
    m_Ascii.assign(256, CharacterInfo());
    m_Sorted.clear();
    for (size_t k = 0; k < m_CharacterRects.size(); ++k)
    {
        if (m_CharacterRects[k].index == 0xFFFFFFFFu)
            m_CharacterRects[k].index = uint32_t(k);
        InsertIntoLookup(m_CharacterRects[k]);
    }
}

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
    if (m_PixelScale < 0.0f)
    {
        // A legacy grid font: its cells become squares of texture width /
        // cell columns pixels (one unit without a texture).
        float scale = 1.0f;
        if (Texture* texture = GetTexture().Get(); texture != nullptr && texture->GetDataWidth() > 0)
            scale = -m_PixelScale / float(texture->GetDataWidth());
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
        SetupDynamicFaces(*this);
        ResetDynamicTexture();
        ShowTextureInMaterial();
        if ((int(mode) & 1) != 0)
        {
            NotifyTextureRebuilt();
            return;
        }
    }
    // A font made or changed in the running game: the text meshes using it
    // lay out again. A stored bitmap font has no users yet.
    if ((int(mode) & 1) == 0)
        RefreshAllTextMeshes();
}

namespace
{
Hook<void(Font& font)> gTextureRebuiltCallback("FontTextureRebuiltCallback");
// Process-wide: the refresh of a rebuild may make text request characters
// again; only the outermost rebuild tells scripts.
int gRebuildDepth = 0;

int ActiveUploadColorSpace(const Texture& texture)
{
    return texture.GetUploadColorSpace();
}
} // namespace

void SetFontTextureRebuiltCallback(FontTextureRebuiltCallback callback)
{
    gTextureRebuiltCallback.Fill(callback);
}

FontTextureRebuiltCallback GetFontTextureRebuiltCallback()
{
    return gTextureRebuiltCallback.Get();
}

uint32_t NextPowerOfTwo(uint32_t n)
{
    uint32_t v = n - 1;
    v |= v >> 16;
    v |= v >> 8;
    v |= v >> 4;
    v |= v >> 2;
    v |= v >> 1;
    return v + 1;
}

void Font::ShowTextureInMaterial()
{
    // The material shows the glyph texture unless it was given another one.
    Velko::Material* material = m_DefaultMaterial.Get();
    Texture* texture = m_Texture.Get();
    if (material == nullptr || texture == nullptr)
        return;
    const int id = FastPropertyName::FindOrCreate("_MainTex");
    auto saved = material->GetSavedProperties().m_TexEnvs.find(id);
    if (saved != material->GetSavedProperties().m_TexEnvs.end() && saved->second.m_Texture.Get() != nullptr)
        return;
    if (Tintwork::PropertySheet* sheet = material->GetPropertySheet())
        sheet->SetTexture(id, texture);
}

void Font::NotifyTextureRebuilt()
{
    gTextureRebuiltCallback.CallIfFilled(*this);
}

void Font::ResetBlockPacker()
{
    m_Candidates.clear();
    m_ScanCursor = m_Candidates.insert({0, 0}).first;
    m_PlacedRects.clear();
}

bool Font::CellFitsInBlock(int x, int y, int width, int height) const
{
    const int64_t b = int64_t(m_BlockSize);
    if (x < 0 || y < 0 || int64_t(x) + width > b || int64_t(y) + height > b)
        return false;
    for (const PackedRect& r : m_PlacedRects)
        if (x < r.x + r.width && y < r.y + r.height && r.x < x + width && r.y < y + height)
            return false;
    return true;
}

bool Font::ResetDynamicTexture()
{
    if (!IsDynamic())
        return true;
    m_CharacterRects.clear();
    RebuildCharacterLookup();
    const int deviceLimit = gGraphicsCaps.maxTextureSize > 0 ? gGraphicsCaps.maxTextureSize : kMaxTextureSize;
    const uint32_t limit = uint32_t(std::min(deviceLimit, kMaxTextureSize));
    if (m_TexWidth > limit || m_TexHeight > limit)
    {
        ErrorString("Failed to generate dynamic font texture, because all the needed characters do not fit onto a single texture. "
                    "Try using less text or a smaller font size.");
        m_TexWidth = m_TexHeight = limit;
        return false;
    }
    Texture2D* texture = dynamic_cast<Texture2D*>(m_Texture.Get());
    if (texture == nullptr)
        return false;
    // The glyphs are drawn on the device; a reload from the pixel copy would
    // put back an empty texture.
    texture->MarkDeviceOnly();
    const int w = int(m_TexWidth), h = int(m_TexHeight);
    if (texture->GetWidth() != w || texture->GetHeight() != h || !texture->IsUploaded())
    {
        if (!texture->CreateStorage(w, h, kTexFormatAlpha8, 0, 1))
            return false;
        texture->Apply(false, false);
    }
    if (IsGfxDevice() && texture->IsUploaded())
    {
        std::vector<uint8_t> zeros(size_t(w) * size_t(h), 0);
        GetGfxDevice().UploadTextureSubData2D(texture->GetTextureID(), zeros.data(), int(zeros.size()), 0, 0, 0, w, h, kTexFormatAlpha8,
                                              ActiveUploadColorSpace(*texture));
    }
    ResetBlockPacker();
    m_BlockIndex = 0;
    m_BlockSize = std::min(m_TexWidth, std::max(m_BlockSize, NextPowerOfTwo(uint32_t(std::max(m_FontSize, 0)) * 8)));
    return true;
}

void Font::EnlargeDynamicTexture(int largest)
{
    if (m_TexWidth < m_TexHeight)
        m_TexWidth *= 2;
    else
        m_TexHeight *= 2;
    m_BlockSize = std::min(m_TexWidth, std::max(m_BlockSize, NextPowerOfTwo(uint32_t(std::max(largest, 0)) * 4)));
}

std::vector<uint16_t> Font::CollectCharactersUsedThisFrame(const uint16_t* chars, size_t& count, std::vector<int32_t>& sizes,
                                                           std::vector<int32_t>& styles) const
{
    const int32_t frame = GetTextFrameCount();
    std::vector<uint16_t> out(chars, chars + count);
    sizes.assign(count, -1);
    styles.assign(count, -1);
    auto add = [&](const CharacterInfo& info)
    {
        out.push_back(uint16_t(info.index));
        sizes.push_back(info.size);
        styles.push_back(info.style);
    };
    for (const CharacterInfo& info : m_Ascii)
        if (info.width != 0.0f && info.lastUsedFrame == frame)
            add(info);
    for (const CharacterInfo& info : m_Sorted)
        if (info.lastUsedFrame == frame)
            add(info);
    count = out.size();
    return out;
}

void Font::AddCharacterRecord(const Rectf& uv, const Rectf& vert, uint32_t character, bool flipped, int size, int style, float advance)
{
    CharacterInfo info;
    info.index = character - uint32_t(m_AsciiStartOffset);
    info.uv = uv;
    info.vert = vert;
    info.width = advance;
    info.size = size == m_FontSize ? 0 : size;
    info.style = style;
    info.lastUsedFrame = GetTextFrameCount();
    info.flipped = flipped;
    m_CharacterRects.push_back(info);
    InsertIntoLookup(info);
}

bool Font::RenderCharacterIntoTexture(uint32_t c, int size, int style)
{
    uint32_t width = 0, height = 0, pitch = 0;
    Rectf vert;
    float advance = 0.0f;
    const uint8_t* pixels = RenderGlyphBitmap(*this, c, size, style | int(m_DefaultStyle), width, height, pitch, vert, advance);
    if (pixels == nullptr && width * height != 0)
        width = height = 0, advance = 0.0f;
    if (pixels == nullptr)
        pitch = 0;

    // Shape: wide glyphs are stored transposed so that cells stay tall.
    std::vector<uint8_t> shaped;
    bool flipped = false;
    uint32_t w = width, h = height;
    if (pixels != nullptr && width > height)
    {
        w = height;
        h = width;
        shaped.resize(size_t(w) * h);
        for (uint32_t y = 0; y < h; ++y)
            for (uint32_t x = 0; x < w; ++x)
                shaped[size_t(y) * w + x] = pixels[size_t(height - 1 - x) * pitch + (width - 1 - y)];
        pixels = shaped.data();
        flipped = true;
    }
    else if (pixels != nullptr && pitch > width)
    {
        shaped.resize(size_t(w) * h);
        for (uint32_t y = 0; y < h; ++y)
            std::memcpy(&shaped[size_t(y) * w], pixels + size_t(y) * pitch, w);
        pixels = shaped.data();
    }

    const int pad = m_CharacterPadding;
    vert.x -= float(pad);
    vert.y += float(pad);
    vert.width += 2.0f * float(pad);
    vert.height -= 2.0f * float(pad);

    const int cw = int(w) + m_CharacterSpacing + 2 * pad, ch = int(h) + m_CharacterSpacing + 2 * pad;
    if (m_Candidates.empty())
        ResetBlockPacker();
    CandidateSet::iterator found = m_Candidates.end();
    for (;;)
    {
        for (auto it = m_ScanCursor; it != m_Candidates.end(); ++it)
            if (CellFitsInBlock(it->first, it->second, cw, ch))
            {
                found = it;
                break;
            }
        if (found == m_Candidates.end() && m_ScanCursor != m_Candidates.begin())
        {
            m_ScanCursor = m_Candidates.begin();
            continue;
        }
        if (found != m_Candidates.end())
            break;
        const uint32_t perRow = m_BlockSize != 0 ? m_TexWidth / m_BlockSize : 0;
        const uint32_t perColumn = m_BlockSize != 0 ? m_TexHeight / m_BlockSize : 0;
        if (uint64_t(m_BlockIndex) + 1 >= uint64_t(perRow) * perColumn)
            return false;
        ++m_BlockIndex;
        ResetBlockPacker();
    }

    int x = found->first, y = found->second;
    while (x - 1 >= 1 && CellFitsInBlock(x - 1, y, cw, ch))
        --x;
    while (y - 1 >= 1 && CellFitsInBlock(x, y - 1, cw, ch))
        --y;
    m_PlacedRects.push_back({x, y, cw, ch});
    m_ScanCursor = std::next(found);
    m_Candidates.erase(found);
    m_Candidates.insert({x + cw, y});
    m_Candidates.insert({x, y + ch});
    if (m_ScanCursor == m_Candidates.end() && !m_Candidates.empty())
        m_ScanCursor = m_Candidates.begin();

    const uint64_t blockOffset = uint64_t(m_BlockIndex) * m_BlockSize;
    const int X = int(blockOffset % m_TexWidth) + x;
    const int Y = int(m_BlockSize * (blockOffset / m_TexWidth)) + y;
    if (pixels != nullptr && w * h != 0 && IsGfxDevice())
    {
        if (Texture* texture = m_Texture.Get(); texture != nullptr)
            GetGfxDevice().UploadTextureSubData2D(texture->GetTextureID(), pixels, int(w * h), 0, X + pad, Y + pad, int(w), int(h),
                                                  kTexFormatAlpha8, ActiveUploadColorSpace(*texture));
    }
    const float W = float(m_TexWidth), H = float(m_TexHeight);
    const Rectf uv(float(X) / W, float(Y + int(h) + 2 * pad) / H, float(int(w) + 2 * pad) / W, -float(int(h) + 2 * pad) / H);
    AddCharacterRecord(uv, vert, c, flipped, size, style, advance);
    return true;
}

bool Font::RequestCharacters(const uint16_t* chars, size_t count, int size, int style, const TextFormatChange* changes,
                             size_t changeCount)
{
    if (!IsDynamic())
        return true;
    if (m_Texture.Get() == nullptr && !ResetDynamicTexture())
        return false;
    std::vector<uint16_t> collected;
    std::vector<int32_t> sizes, styles;
    bool overrides = false;
    int largest = 0;
    for (;;)
    {
        std::vector<TextFormat> stack(1, TextFormat{style, ColorRGBA32(0xFFFFFFFFu), size, 0});
        size_t i = 0, f = 0;
        bool full = false;
        while (i < count)
        {
            while (f < changeCount && i >= size_t(std::max(changes[f].start, 0)))
            {
                ApplyTextFormatChange(stack, changes[f]);
                i += size_t(std::max(changes[f].length, 0));
                ++f;
            }
            if (i >= count)
                break;
            int s = stack.back().size, t = stack.back().style;
            if (overrides && sizes[i] != -1)
            {
                s = sizes[i];
                t = styles[i];
            }
            if (s == 0)
                s = m_FontSize;
            largest = std::max(largest, s);
            const uint32_t c = chars[i];
            if (c >= 32 && !IsCharacterAvailable(c, s, t) && !RenderCharacterIntoTexture(c, s, t))
            {
                full = true;
                break;
            }
            ++i;
        }
        if (!full)
            break;
        // No room: start over on a cleared (maybe larger) texture with this
        // request's characters and the ones already used this frame.
        if (!overrides)
        {
            collected = CollectCharactersUsedThisFrame(chars, count, sizes, styles);
            chars = collected.data();
            overrides = true;
            if (double(count) > 0.8 * double(m_CharacterRects.size()))
                EnlargeDynamicTexture(largest);
        }
        else
        {
            EnlargeDynamicTexture(largest);
        }
        if (!ResetDynamicTexture())
            return false;
    }
    if (overrides)
    {
        ++gRebuildDepth;
        RefreshAllTextMeshes();
        --gRebuildDepth;
        if (gRebuildDepth == 0)
            NotifyTextureRebuilt();
    }
    return true;
}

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
                    m_PixelScale = -float(countX);
                    float fx = 1.0f / float(countX), fy = 1.0f / float(countY);
                    for (int32_t i = 0; i < countX * countY; ++i)
                    {
                        CharacterInfo info;
                        info.index = uint32_t(i);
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
    float fontSize = float(m_FontSize);
    transfer.Transfer(fontSize, "m_FontSize", kMetaFlag0x1);
    if constexpr (TransferFunction::IsReading())
    {
        // Stored as a float: a value past the int range (or nan) would not
        // convert.
        if (!(fontSize >= 0.0f && fontSize <= float(kMaxFontSize)))
        {
            ErrorString((std::string("Font '") + GetName() + "' has an out of range size; it is read as " +
                         std::to_string(fontSize > 0.0f ? kMaxFontSize : 0) + ".")
                            .c_str());
            fontSize = fontSize > 0.0f ? float(kMaxFontSize) : 0.0f;
        }
        m_FontSize = int32_t(fontSize);
    }
    transfer.Transfer(m_Ascent, "m_Ascent", kMetaFlag0x1);
    transfer.Transfer(m_DefaultStyle, "m_DefaultStyle", kMetaFlag0x1);
    transfer.Transfer(m_FontNames, "m_FontNames", kMetaFlag0x1);
    transfer.Transfer(m_FallbackFonts, "m_FallbackFonts", kMetaFlag0x1);
    transfer.Align();
    transfer.Transfer(m_FontRenderingMode, "m_FontRenderingMode");
    if constexpr (TransferFunction::IsReading())
    {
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

VELKO_IMPLEMENT_OBJECT_SERIALIZE(Font)
VELKO_IMPLEMENT_CLASS_WITH_CALLBACKS(Font, &InitializeFontClass, nullptr, &CleanupFontClass)
