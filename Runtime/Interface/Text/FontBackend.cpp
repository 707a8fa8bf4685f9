/*
 * Finds FreeType faces for family names and characters and renders single glyphs as 8-bit
 * coverage. SetupDynamicFaces opens a font's own data into its FontFaceCache. The Find functions
 * search that cache, then the fallback fonts' caches, then the installed font files, and
 * RenderGlyphBitmap rasterises the face they return. The library, its memory record, the
 * installed-font registry and the conversion bitmap are globals used without locks, so calls must
 * not overlap. InitializeFontLibrary has to come before the searches and CleanupFontLibrary after
 * them.
 */
#include "Runtime/Interface/Text/FontBackend.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_BITMAP_H
#include FT_MODULE_H

#include "Platform/Shell/SystemFont.h"
#include "Core/Allocator/MemoryManager.h"
#include "Core/Logging/LogAssert.h"
#include "Runtime/Interface/Text/Font.h"

namespace TextRenderingPrivate
{
namespace
{
FT_Library gLibrary = nullptr;
// Holds the allocation callbacks that gLibrary uses for its whole life, so it must outlive the
// library.
FT_Memory gMemoryRecord = nullptr;
bool gLibraryStarted = false;
FT_Bitmap gConversionBitmap;
bool gConversionBitmapCreated = false;
std::vector<std::string>* gFallbackNames = nullptr;

// The faces found in the operating system's font files, one per family and
// style; each file is scanned once.
struct OSFontFile
{
    std::string path;
    int32_t faceIndex = -1;
};
std::map<FontFaceKey, OSFontFile>* gOSFontRegistry = nullptr;

struct OSFaceInfo
{
    std::string family;
    std::string styleName;
    long styleFlags = 0;
    long faceFlags = 0;
};

// Opens face `index` of the file to read its names and flags, then closes it.
bool ReadFaceInfo(const std::string& path, long index, long& faceCount, OSFaceInfo& info)
{
    FT_Face face = nullptr;
    if (gLibrary == nullptr || FT_New_Face(gLibrary, path.c_str(), index, &face) != 0)
        return false;
    // Written even for a face without a family name, so the caller's scan of the file goes on past
    // it.
    faceCount = face->num_faces;
    const bool named = face->family_name != nullptr;
    if (named)
    {
        info.family = face->family_name;
        info.styleName = face->style_name != nullptr ? face->style_name : "";
        info.styleFlags = face->style_flags;
        info.faceFlags = face->face_flags;
    }
    FT_Done_Face(face);
    return named;
}

void RegisterOSFace(const FontFaceKey& key, const OSFontFile& file, const std::string& styleName)
{
    // Indexed by the style bits: 1 is bold, 2 italic, and 1 | 2 = 3 picks the last name.
    static const char* const kCanonicalStyles[4] = {"Regular", "Bold", "Italic", "Bold Italic"};
    auto it = gOSFontRegistry->find(key);
    if (it == gOSFontRegistry->end())
    {
        gOSFontRegistry->emplace(key, file);
        return;
    }
    if (it->second.path == file.path && it->second.faceIndex == file.faceIndex)
        return;
    // Several files of one family and style: the canonically named face wins.
    if (key.style >= 0 && key.style < 4 && styleName == kCanonicalStyles[key.style])
        it->second = file;
}

void RegisterFontFileFaces(const std::string& path)
{
    // The real count is known once face 0 is open, so the loop starts with 1 and ReadFaceInfo
    // updates it. A collection of 4 faces is read at indices 0 to 3; a file that does not open
    // leaves 1 and ends the loop.
    long count = 1;
    for (long i = 0; i < count; ++i)
    {
        OSFaceInfo info;
        if (ReadFaceInfo(path, i, count, info) && (info.faceFlags & FT_FACE_FLAG_SCALABLE) != 0)
            RegisterOSFace(FontFaceKey{info.family, StyleFromFaceFlags(info.styleFlags)}, OSFontFile{path, int32_t(i)}, info.styleName);
    }
}

// The face of an installed font file for the key, opened into the cache;
// null when no installed font has the name. A null entry remembers either
// failure, so the system's font list is not asked again for every character.
FT_Face LoadOSFace(FontFaceCache& cache, const FontFaceKey& key)
{
    if (gOSFontRegistry == nullptr)
        gOSFontRegistry = new std::map<FontFaceKey, OSFontFile>();
    // operator[] stores a null entry before the search starts, so a failure return below leaves it
    // behind. The reference stays valid because std::map does not move its nodes.
    FT_Face& face = cache.faces[key];
    auto it = gOSFontRegistry->find(key);
    if (it == gOSFontRegistry->end() || it->second.faceIndex == -1)
    {
        // The path depends on the family alone, so the file may lack the wanted style and the key
        // is looked up again after the scan. Style 1 from a file with just a regular face ends in
        // null; FindFaceWithCharacter then tries style 0.
        const std::string path = GetSystemFontPath(key.family);
        if (path.empty())
            return face = nullptr;
        RegisterFontFileFaces(path);
        it = gOSFontRegistry->find(key);
        if (it == gOSFontRegistry->end())
            return face = nullptr;
    }
    if (gLibrary == nullptr || FT_New_Face(gLibrary, it->second.path.c_str(), it->second.faceIndex, &face) != 0)
        face = nullptr;
    return face;
}

void* FontAlloc(FT_Memory, long size)
{
    return VELKO_MALLOC_ALIGNED(kMemFont, size_t(size), 16);
}
void FontFree(FT_Memory, void* block)
{
    VELKO_FREE(kMemFont, block);
}
void* FontRealloc(FT_Memory, long, long newSize, void* block)
{
    return VELKO_REALLOC_ALIGNED(kMemFont, block, size_t(newSize), 16);
}

// Builds the library on its own memory record, so that FreeType allocates through the callbacks
// above. Returns 0 or an error code; after a failed FT_New_Library both globals are null again,
// which the gLibrary tests elsewhere rely on.
int CreateFontLibrary()
{
    gMemoryRecord = static_cast<FT_Memory>(VELKO_MALLOC(kMemFont, sizeof(*gMemoryRecord)));
    if (gMemoryRecord == nullptr)
    {
        ErrorString("FT_Init_FreeType: cannot allocate memory manager");
        return 7;
    }
    gMemoryRecord->user = nullptr;
    gMemoryRecord->alloc = &FontAlloc;
    gMemoryRecord->free = &FontFree;
    gMemoryRecord->realloc = &FontRealloc;
    FT_Error status = FT_New_Library(gMemoryRecord, &gLibrary);
    if (status != 0)
    {
        VELKO_FREE(kMemFont, gMemoryRecord);
        gMemoryRecord = nullptr;
        gLibrary = nullptr;
        return status;
    }
    // FT_New_Library starts without font drivers or renderers; without this step no face could be
    // opened.
    FT_Add_Default_Modules(gLibrary);
    return 0;
}
} // namespace

// Orders by the bytes of the shared length, then by name length, then by style. "Arial" comes
// before "Arial Black" because the first 5 bytes match and 5 < 11. Upper and lower case differ, so
// they make separate entries.
bool FontFaceKey::operator<(const FontFaceKey& o) const
{
    size_t common = std::min(family.size(), o.family.size());
    int c = std::memcmp(family.data(), o.family.data(), common);
    if (c != 0)
        return c < 0;
    if (family.size() != o.family.size())
        return family.size() < o.family.size();
    return style < o.style;
}

// The cache owns its faces, so a face may sit in one entry only. Destroy caches before
// CleanupFontLibrary: FT_Done_Library closes the faces still open, and their pointers would be
// dead here.
FontFaceCache::~FontFaceCache()
{
    for (auto& entry : faces)
        if (entry.second != nullptr)
            FT_Done_Face(entry.second);
}

int InitializeFontLibrary()
{
    if (gFallbackNames == nullptr)
        gFallbackNames = new std::vector<std::string>();
    int status = CreateFontLibrary();
    if (status != 0)
        ErrorString("Could not initialize FreeType");
    // Set after a failure as well, so IsFontLibraryStarted has to test gLibrary too.
    gLibraryStarted = true;
    return status;
}

void CleanupFontLibrary()
{
    // The bitmap's buffer came from the library's allocator, so it is released while gLibrary
    // still exists. The memory record goes after the library for the same reason.
    if (gConversionBitmapCreated)
    {
        FT_Bitmap_Done(gLibrary, &gConversionBitmap);
        gConversionBitmapCreated = false;
    }
    if (gLibraryStarted)
    {
        if (gLibrary != nullptr)
            FT_Done_Library(gLibrary);
        if (gMemoryRecord != nullptr)
            VELKO_FREE(kMemFont, gMemoryRecord);
        gLibrary = nullptr;
        gMemoryRecord = nullptr;
        gLibraryStarted = false;
    }
    delete gFallbackNames;
    gFallbackNames = nullptr;
    delete gOSFontRegistry;
    gOSFontRegistry = nullptr;
}

bool IsFontLibraryStarted()
{
    return gLibraryStarted && gLibrary != nullptr;
}

// The flags also carry the render mode in bits 16 to 19, which RenderGlyphBitmap takes out again.
// FT_LOAD_TARGET_MONO yields FT_RENDER_MODE_MONO there; the other results leave these bits 0, the
// normal grey mode.
int32_t RenderingModeToLoadFlags(int mode)
{
    switch (mode)
    {
    case 0:
    case 3:
        return FT_LOAD_NO_HINTING;
    case 1:
        return FT_LOAD_DEFAULT;
    case 2:
        return FT_LOAD_TARGET_MONO;
    default:
        ErrorString("Unknown font rendering mode.");
        return FT_LOAD_NO_HINTING;
    }
}

// Fills the list on demand, in search order. The reference is valid until CleanupFontLibrary
// deletes the list.
const std::vector<std::string>& GetFallbackFontNames()
{
    if (gFallbackNames == nullptr)
        gFallbackNames = new std::vector<std::string>();
    if (gFallbackNames->empty())
        *gFallbackNames = {"Arial",          "Arial Unicode MS",          "Microsoft Sans Serif", "Microsoft YaHei",
                           "Gulim",          "MS Gothic",                 "Hiragino Kaku Gothic ProN", "Heiti TC",
                           "AppleGothic",    ".LastResort",               "LastResort"};
    return *gFallbackNames;
}

// Swaps two bits, since FreeType has italic as 1 and bold as 2. Flags 2 give (2 >> 1) & 1 = 1,
// bold; flags 1 give (1 << 1) & 2 = 2, italic; 3 stays 3.
int32_t StyleFromFaceFlags(long flags)
{
    return int32_t(((flags >> 1) & 1) | ((flags << 1) & 2));
}

void SetupDynamicFaces(Font& font)
{
    FontFaceCache& cache = font.GetFaceCache();
    // The data is opened only into an empty cache. A lookup made earlier could leave an entry
    // there, even a null one, and the font's own data would then stay unopened.
    if (!font.m_FontData.empty() && cache.faces.empty())
    {
        FT_Face face = nullptr;
        // FT_New_Memory_Face does not copy the data, so m_FontData must stay in place while the
        // faces are open.
        const auto* data = reinterpret_cast<const FT_Byte*>(font.m_FontData.data());
        FT_Long size = FT_Long(font.m_FontData.size());
        if (gLibrary == nullptr || FT_New_Memory_Face(gLibrary, data, size, 0, &face) != 0)
        {
            // Once per font, on the font: it then draws from its fallbacks.
            ErrorStringObject("Failed to load font from memory", font.GetInstanceID());
        }
        else
        {
            std::string family = face->family_name != nullptr ? face->family_name : "Unreadeable font name.";
            if (font.m_FontNames.empty() || font.m_FontNames.front() != family)
                font.m_FontNames.insert(font.m_FontNames.begin(), family);
            FontFaceKey key{family, StyleFromFaceFlags(face->style_flags)};
            cache.faces[key] = face;
            // Data in another style is stored as style 0 too, because ReadFaceMetrics and the
            // style fallback ask for that key. It gets a second face, as the cache closes each
            // entry separately.
            if (key.style != 0)
            {
                FT_Face regular = nullptr;
                if (FT_New_Memory_Face(gLibrary, data, size, 0, &regular) == 0)
                {
                    FontFaceKey regularKey{family, 0};
                    auto it = cache.faces.find(regularKey);
                    if (it != cache.faces.end() && it->second != nullptr)
                        FT_Done_Face(it->second);
                    cache.faces[regularKey] = regular;
                }
            }
        }
    }
    // An ascent of 0 means not measured yet. If no name gives a face, both values stay as they
    // are.
    if (font.m_Ascent == 0.0f)
    {
        if (!ReadFaceMetrics(cache, font.m_FontNames, font.m_FontSize, font.m_FallbackFonts, font.m_Ascent, font.m_LineSpacing))
            ReadFaceMetrics(cache, GetFallbackFontNames(), font.m_FontSize, font.m_FallbackFonts, font.m_Ascent,
                            font.m_LineSpacing);
    }
}

bool ReadFaceMetrics(FontFaceCache& cache, const std::vector<std::string>& names, int size,
                     const std::vector<PPtr<Font>>& fallbackFonts, float& ascent, float& lineSpacing)
{
    for (const std::string& name : names)
    {
        FT_Face face = FindFaceForKey(cache, FontFaceKey{name, 0}, fallbackFonts);
        if (face == nullptr)
            continue;
        FT_Set_Pixel_Sizes(face, FT_UInt(std::clamp(size, 1, Font::kMaxFontSize)), 0);
        // Font units are scaled by pixels per em: with 2048 units, an ascender of 1536 and 16
        // pixels, 1536 * 16 / 2048 = 12.
        float ppem = float(face->size->metrics.y_ppem);
        float units = float(face->units_per_EM);
        ascent = float(face->ascender) * ppem / units;
        lineSpacing = float(face->height) * ppem / units;
        return true;
    }
    return false;
}

// An existing entry ends the search even when its face is null. The face stays owned by the cache
// it came from, so callers must not close it.
FT_Face FindFaceForKey(FontFaceCache& cache, const FontFaceKey& key, const std::vector<PPtr<Font>>& fallbackFonts)
{
    auto own = cache.faces.find(key);
    if (own != cache.faces.end())
        return own->second;
    for (const PPtr<Font>& fallback : fallbackFonts)
    {
        Font* font = fallback;
        if (font == nullptr)
            continue;
        auto it = font->GetFaceCache().faces.find(key);
        if (it != font->GetFaceCache().faces.end())
            return it->second;
    }
    return LoadOSFace(cache, key);
}

// Glyph index 0 is FreeType's missing glyph, so such a face does not count. When the regular face
// steps in for a style, RenderGlyphBitmap imitates that style with its matrix.
FT_Face FindFaceWithCharacter(FontFaceCache& cache, const FontFaceKey& key, const std::vector<PPtr<Font>>& fallbackFonts,
                              uint32_t character)
{
    FT_Face face = FindFaceForKey(cache, key, fallbackFonts);
    if (face != nullptr && FT_Get_Char_Index(face, character) != 0)
        return face;
    if (key.style != 0)
    {
        face = FindFaceForKey(cache, FontFaceKey{key.family, 0}, fallbackFonts);
        if (face != nullptr && FT_Get_Char_Index(face, character) != 0)
            return face;
    }
    return nullptr;
}

namespace
{
void RemoveFirst(std::string& s, const char* word, int bit, int& style)
{
    size_t at = s.find(word);
    if (at == std::string::npos)
        return;
    s.erase(at, std::strlen(word));
    style |= bit;
}
} // namespace

FT_Face FindFaceForCharacter(FontFaceCache& cache, const std::vector<std::string>& names,
                             const std::vector<PPtr<Font>>& fallbackFonts, int style, uint32_t character)
{
    for (const std::string& name : names)
    {
        if (FT_Face face = FindFaceWithCharacter(cache, FontFaceKey{name, style}, fallbackFonts, character))
            return face;
        // A name may carry its style: "Arial Bold Italic" with style 0 becomes "Arial" with style
        // 1 | 2 = 3. The unchanged name goes first, as it may be a family of its own.
        std::string name2 = name;
        int style2 = style;
        RemoveFirst(name2, " Bold", kStyleBold, style2);
        RemoveFirst(name2, " Italic", kStyleItalic, style2);
        if (FT_Face face = FindFaceWithCharacter(cache, FontFaceKey{name2, style2}, fallbackFonts, character))
            return face;
    }
    for (const std::string& name : GetFallbackFontNames())
        if (FT_Face face = FindFaceWithCharacter(cache, FontFaceKey{name, style}, fallbackFonts, character))
            return face;
    return nullptr;
}

const uint8_t* RenderGlyphBitmap(Font& font, uint32_t character, int size, int style, uint32_t& width, uint32_t& height,
                                 uint32_t& pitch, Rectf& vert, float& advance, bool* rendered)
{
    if (rendered != nullptr)
        *rendered = false;
    if (gLibrary == nullptr)
        return nullptr;
    // Size 0 asks for the font's own size; a result below 1 or above the limit is refused before
    // the face search.
    if (size == 0)
        size = font.m_FontSize;
    if (size <= 0 || size > Font::kMaxFontSize)
        return nullptr;
    FT_Face face = FindFaceForCharacter(font.GetFaceCache(), font.m_FontNames, font.m_FallbackFonts, style, character);
    if (face == nullptr)
    {
        Font* builtin = GetBuiltinFont();
        if (builtin == nullptr || builtin == &font)
            return nullptr;
        face = FindFaceForCharacter(builtin->GetFaceCache(), builtin->m_FontNames, builtin->m_FallbackFonts, style, character);
        if (face == nullptr)
            return nullptr;
    }
    FT_Matrix matrix;
    // Values are 16.16 fixed point. A missing bold is imitated by stretching x by 0x14000 = 1.25,
    // a missing italic by a slant of 0x4000 = 0.25, which moves a point 8 pixels up by 2 sideways.
    // The matrix is set on each call because the shared face keeps the last one.
    matrix.xx = ((style & kStyleBold) != 0 && (face->style_flags & FT_STYLE_FLAG_BOLD) == 0) ? 0x14000 : 0x10000;
    matrix.xy = ((style & kStyleItalic) != 0 && (face->style_flags & FT_STYLE_FLAG_ITALIC) == 0) ? 0x4000 : 0;
    matrix.yx = 0;
    matrix.yy = 0x10000;
    FT_Set_Transform(face, &matrix, nullptr);
    // Sizes are in 1/64 point, and at 72 dpi a point is a pixel: 16 * 64 = 1024 gives 16 pixels.
    if (FT_Set_Char_Size(face, 0, FT_F26Dot6(size * 64), 72, 72) != 0)
        return nullptr;
    FT_UInt glyph = FT_Get_Char_Index(face, character);
    if (glyph == 0)
        return nullptr;
    int32_t flags = RenderingModeToLoadFlags(font.m_FontRenderingMode);
    if (FT_Load_Glyph(face, glyph, flags) != 0)
        return nullptr;
    FT_GlyphSlot slot = face->glyph;
    if (slot->format != FT_GLYPH_FORMAT_BITMAP && FT_Render_Glyph(slot, FT_Render_Mode((flags >> 16) & 15)) != 0)
        return nullptr;
    FT_Bitmap* bitmap = &slot->bitmap;
    if (bitmap->pixel_mode != FT_PIXEL_MODE_GRAY)
    {
        if (!gConversionBitmapCreated)
        {
            FT_Bitmap_New(&gConversionBitmap);
            gConversionBitmapCreated = true;
        }
        if (FT_Bitmap_Convert(gLibrary, bitmap, &gConversionBitmap, 4) != 0)
            return nullptr;
        // The conversion gives one byte per pixel but keeps the source's range, so values are
        // spread to 0..255. A mono glyph has 2 greys: the scale is 255 and its 1 becomes 255. The
        // second test keeps the divisor above 0.
        if (gConversionBitmap.num_grays != 256 && gConversionBitmap.num_grays > 1)
        {
            float scale = (1.0f / float(gConversionBitmap.num_grays - 1)) * 255.0f;
            size_t bytes = size_t(gConversionBitmap.rows) * size_t(std::abs(gConversionBitmap.pitch));
            for (size_t i = 0; i < bytes; ++i)
                gConversionBitmap.buffer[i] = uint8_t(int(scale * float(gConversionBitmap.buffer[i])));
        }
        bitmap = &gConversionBitmap;
    }
    width = bitmap->width;
    height = bitmap->rows;
    pitch = uint32_t(bitmap->pitch);
    // y is taken from the ascent instead of the baseline: a bitmap_top of 12 with an ascent of 15
    // gives -3. The negative height makes the box run downwards.
    vert = Rectf(float(slot->bitmap_left), float(slot->bitmap_top) - font.m_Ascent, float(width), -float(height));
    // horiAdvance is in 1/64 pixel and is rounded to whole pixels: 500 / 64 = 7.8125 gives 8.
    advance = float(std::floor(double(slot->metrics.horiAdvance) / 64.0 + 0.5));
    if (rendered != nullptr)
        *rendered = true;
    // An empty glyph returns null with rendered true and its advance set, which tells it from a
    // failure. The buffer belongs to the glyph slot or to gConversionBitmap, so the caller must
    // not free it.
    return bitmap->rows * bitmap->width != 0 ? bitmap->buffer : nullptr;
}
} // namespace TextRenderingPrivate
