#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "Runtime/Objects/BaseClasses/PPtr.h"
#include "Core/Math/Rect.h"

typedef struct FT_FaceRec_* FT_Face;

namespace TextRenderingPrivate
{
class Font;

enum FontStyleBits
{
    kStyleBold = 1,
    kStyleItalic = 2,
};

struct FontFaceKey
{
    std::string family;
    int32_t style = 0;
    bool operator<(const FontFaceKey& o) const;
};

// The faces a font has opened, keyed by family and style; a null face
// remembers a failure so it is not retried.
class FontFaceCache
{
public:
    ~FontFaceCache();
    std::map<FontFaceKey, FT_Face> faces;
};

int InitializeFontLibrary();
void CleanupFontLibrary();
bool IsFontLibraryStarted();

int32_t RenderingModeToLoadFlags(int mode);
const std::vector<std::string>& GetFallbackFontNames();
int32_t StyleFromFaceFlags(long styleFlags);

// Opens the faces of the font's own data and fills its ascent and line spacing.
void SetupDynamicFaces(Font& font);
bool ReadFaceMetrics(FontFaceCache& cache, const std::vector<std::string>& names, int size,
                     const std::vector<PPtr<Font>>& fallbackFonts, float& ascent, float& lineSpacing);
FT_Face FindFaceForKey(FontFaceCache& cache, const FontFaceKey& key, const std::vector<PPtr<Font>>& fallbackFonts);
FT_Face FindFaceWithCharacter(FontFaceCache& cache, const FontFaceKey& key, const std::vector<PPtr<Font>>& fallbackFonts,
                              uint32_t character);
FT_Face FindFaceForCharacter(FontFaceCache& cache, const std::vector<std::string>& names,
                             const std::vector<PPtr<Font>>& fallbackFonts, int style, uint32_t character);

// One character as 8-bit coverage. The buffer is valid until the next call;
// null for a failure (outputs untouched) and for an empty glyph such as a space.
const uint8_t* RenderGlyphBitmap(Font& font, uint32_t character, int size, int style, uint32_t& width, uint32_t& height,
                                 uint32_t& pitch, Rectf& vert, float& advance, bool* rendered = nullptr);
} // namespace TextRenderingPrivate
