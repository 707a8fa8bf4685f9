/*
 * Lays a formatted UTF-16 string out as four vertices and six indices per character slot, in
 * arrays the caller has sized. A caller fills the shared record through Data, asks
 * GetTextMeshGeomDesc for the sizes, then runs SetTextMeshGeom and SetTextMeshIndices.
 * SetTextMeshGeom measures the whole text first to find its height, places glyphs from left to
 * right, and shifts each line once its width is known. Caret commands in the text change static
 * colour and gradient state during that walk, so each pass starts by resetting it.
 */
#include "kits/sprite/text/vexoTextGeomGen.h"

#include <algorithm>
#include <cmath>

namespace VexoKit
{
namespace
{
// The pair is ordered, so an entry for A then V says nothing about V then A. The first match wins,
// and the amount is unscaled: callers multiply it by scale.x.
float KerningAmount(const vexoFontData& font, char16_t a, char16_t b)
{
    for (const vexoFontKerning& k : font.kerning)
        if (k.c0 == a && k.c1 == b)
            return k.amount;
    return 0.0f;
}

// Gives 0 to 15 for either letter case and -1 for anything else, which the two component functions
// pass on as a failure.
int HexDigit(char16_t c)
{
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    return -1;
}
} // namespace

vexoTextGeomGen::GeomData vexoTextGeomGen::tmpData;
// Packed fonts store one of these in the vertex colour in place of the text colour. The index is
// the glyph's channel & 3, so channel 2 gives red and channel 3 alpha alone.
const Color32 vexoTextGeomGen::channelSelectColors[4] = {Color32(0, 0, 255, 0), Color32(0, 255, 0, 0), Color32(255, 0, 0, 0),
                                                         Color32(0, 0, 0, 255)};
const Color32 vexoTextGeomGen::errorColor = Color32(255, 0, 255, 255);
Color32 vexoTextGeomGen::meshTopColor = Color32(255, 255, 255, 255);
Color32 vexoTextGeomGen::meshBottomColor = Color32(255, 255, 255, 255);
float vexoTextGeomGen::meshGradientTexU = 0.0f;
int vexoTextGeomGen::curGradientCount = 1;

// The record borrows pointers to the settings and the font, so both must outlive its use; the text
// is copied. Each call overwrites what an earlier returned reference sees.
vexoTextGeomGen::GeomData& vexoTextGeomGen::Data(const vexoTextMeshData& textMeshData, const vexoFontData& fontInst,
                                                 const std::u16string& formattedText)
{
    tmpData.textMeshData = &textMeshData;
    tmpData.fontInst = &fontInst;
    tmpData.formattedText = formattedText;
    return tmpData;
}

int vexoTextGeomGen::MaxChars(const GeomData& geomData)
{
    // A negative setting counts as no slots, and 20000 is cut to 16383.
    int n = geomData.textMeshData->maxChars;
    return n < 0 ? 0 : std::min(n, kMaxCharsPerMesh);
}

void vexoTextGeomGen::GetTextMeshGeomDesc(int& numVertices, int& numIndices, const GeomData& geomData)
{
    // Sizes follow the slots, not the text: maxChars 16 gives 64 vertices and 96 indices even for
    // an empty string.
    numVertices = 4 * MaxChars(geomData);
    numIndices = 6 * MaxChars(geomData);
}

// Counts the characters after the caret, command letter included: c and four hex digits make 5, G
// and two eight-digit colours make 17. An unknown letter gives 0, so only the caret is dropped and
// the letter is treated as text. The lengths must agree with what HandleStyleCommand returns.
int vexoTextGeomGen::GetInlineStyleCommandLength(char16_t commandChar)
{
    switch (commandChar)
    {
    case u'c':
        return 5;
    case u'C':
        return 9;
    case u'g':
        return 9;
    case u'G':
        return 17;
    default:
        return commandChar >= u'0' && commandChar <= u'9' ? 1 : 0;
    }
}

// Returns the widest line as x and the height as a negative y: two lines with L = 1 give y = -2,
// and an empty string gives (0, -L).
Vector2 vexoTextGeomGen::GetMeshDimensionsForString(const std::u16string& str, const GeomData& geomData)
{
    const vexoTextMeshData& data = *geomData.textMeshData;
    const vexoFontData& font = *geomData.fontInst;
    float L = (font.lineHeight + data.lineSpacing) * data.scale.y;
    int maxChars = MaxChars(geomData);
    float w = 0.0f, x = 0.0f, y = 0.0f;
    int n = 0;
    bool skipNext = false;
    size_t length = str.size();
    for (size_t i = 0; i < length && n < maxChars; ++i)
    {
        if (skipNext)
        {
            skipNext = false;
            continue;
        }
        char16_t c = str[i];
        if (c == u'\n')
        {
            w = std::max(x, w);
            x = 0.0f;
            y -= L;
            continue;
        }
        if (data.inlineStyling && c == u'^' && i + 1 < length)
        {
            // A doubled caret stands for one: this one is measured and its twin skipped on the
            // next pass.
            if (str[i + 1] == u'^')
                skipNext = true;
            else
            {
                i += GetInlineStyleCommandLength(str[i + 1]);
                continue;
            }
        }
        int32_t used = 0;
        const vexoFontChar* g = font.Lookup(c, used);
        if (g != nullptr)
            x += (g->advance + data.spacing) * data.scale.x;
        // Inside the loop length is at least 1, so length - 1 cannot wrap; the last character has
        // no partner.
        if (data.kerning && i < length - 1)
            x += KerningAmount(font, str[i], str[i + 1]) * data.scale.x;
        ++n;
    }
    // No newline closes the last line, so its width and height are added here.
    return Vector2(std::max(x, w), y - L);
}

// Expects the negative height from GetMeshDimensionsForString. The anchor's row is its value
// divided by 3. For two lines with L = 1 the height is -2: row 0 starts the first line at -1, row
// 1 at 0 and row 2 at 1, which puts the last line at 0.
float vexoTextGeomGen::GetYAnchorForHeight(const GeomData& geomData, float textOffsetY)
{
    const vexoTextMeshData& data = *geomData.textMeshData;
    const vexoFontData& font = *geomData.fontInst;
    float L = (font.lineHeight + data.lineSpacing) * data.scale.y;
    int anchor = static_cast<int>(data.anchor);
    if (anchor < 0 || anchor > 8)
        return -L;
    switch (anchor / 3)
    {
    case 1:
    {
        float y = -0.5f * textOffsetY - L;
        if (font.version >= 2)
        {
            // Halving can land between texels, so the result is floored to a multiple of the
            // scaled texel: with t = 0.25, -0.6 becomes -0.75. A zero texel size would divide by
            // zero.
            float t = data.scale.y * font.texelSize.y;
            if (t != 0.0f)
                y = std::floor(y / t) * t;
        }
        return y;
    }
    case 2:
        return -textOffsetY - L;
    default:
        return -L;
    }
}

// The anchor's column is its value modulo 3: 0 starts the line at the origin, 1 centres it and 2
// ends it there.
float vexoTextGeomGen::GetXAnchorForWidth(const GeomData& geomData, float lineWidth)
{
    const vexoTextMeshData& data = *geomData.textMeshData;
    const vexoFontData& font = *geomData.fontInst;
    switch (static_cast<int>(data.anchor) % 3)
    {
    case 2:
        return -lineWidth;
    case 1:
    {
        float x = -0.5f * lineWidth;
        if (font.version >= 2)
        {
            float t = font.texelSize.x * data.scale.x;
            if (t != 0.0f)
                x = std::floor(x / t) * t;
        }
        return x;
    }
    default:
        return 0.0f;
    }
}

// Moves characters targetStart up to, but not including, targetEnd. With offset 0, characters 3 to
// 5 are vertices 12 to 19.
void vexoTextGeomGen::PostAlignTextData(std::span<Vector3> pos, int offset, int targetStart, int targetEnd, float offsetX)
{
    for (int i = offset + targetStart * 4; i < offset + targetEnd * 4 && i < static_cast<int>(pos.size()); ++i)
        pos[i].x += offsetX;
}

int vexoTextGeomGen::GetCompactHexColorComponent(char16_t c)
{
    int d = HexDigit(c);
    // Times 17 doubles the digit: 8 becomes 0x88, or 136, and f becomes 255.
    return d < 0 ? -1 : d * 17;
}

int vexoTextGeomGen::GetFullHexColorComponent(char16_t c1, char16_t c2)
{
    int a = HexDigit(c1), b = HexDigit(c2);
    return a < 0 || b < 0 ? -1 : a * 16 + b;
}

// Returns true on failure. The colour is written only when all four components parse, in the order
// red, green, blue, alpha.
bool vexoTextGeomGen::GetStyleHexColor(std::u16string_view str, bool fullHex, Color32& color)
{
    int v[4];
    if (fullHex)
    {
        if (str.size() < 8)
            return true;
        for (int i = 0; i < 4; ++i)
            v[i] = GetFullHexColorComponent(str[2 * i], str[2 * i + 1]);
    }
    else
    {
        if (str.size() < 4)
            return true;
        for (int i = 0; i < 4; ++i)
            v[i] = GetCompactHexColorComponent(str[i]);
    }
    for (int i = 0; i < 4; ++i)
        if (v[i] < 0)
            return true;
    color = Color32(static_cast<uint8_t>(v[0]), static_cast<uint8_t>(v[1]), static_cast<uint8_t>(v[2]), static_cast<uint8_t>(v[3]));
    return false;
}

// Returns the full argument length even on failure, so the caller skips the whole command and none
// of a bad one is drawn as text. A failure turns both colours to errorColor.
int vexoTextGeomGen::SetColorsFromStyleCommand(std::u16string_view args, bool twoColors, bool fullHex)
{
    int width = fullHex ? 8 : 4;
    int n = width * (twoColors ? 2 : 1);
    bool failed = static_cast<int>(args.size()) < n;
    if (!failed)
    {
        failed = GetStyleHexColor(args, fullHex, meshTopColor);
        if (twoColors)
            failed = GetStyleHexColor(args.substr(static_cast<size_t>(width)), fullHex, meshBottomColor) || failed;
        else
            meshBottomColor = meshTopColor;
    }
    if (failed)
    {
        meshTopColor = errorColor;
        meshBottomColor = errorColor;
    }
    return n;
}

// With 4 gradients, digit 2 gives 0.5. A count of zero or less divides by 1 instead.
void vexoTextGeomGen::SetGradientTexUFromStyleCommand(char16_t digit)
{
    meshGradientTexU = static_cast<float>(digit - u'0') / static_cast<float>(curGradientCount > 0 ? curGradientCount : 1);
}

int vexoTextGeomGen::HandleStyleCommand(std::u16string_view command)
{
    if (command.empty())
        return 0;
    char16_t c = command[0];
    std::u16string_view args = command.substr(1);
    switch (c)
    {
    case u'c':
        return 1 + SetColorsFromStyleCommand(args, false, false);
    case u'C':
        return 1 + SetColorsFromStyleCommand(args, false, true);
    case u'g':
        return 1 + SetColorsFromStyleCommand(args, true, false);
    case u'G':
        return 1 + SetColorsFromStyleCommand(args, true, true);
    default:
        if (c >= u'0' && c <= u'9')
        {
            SetGradientTexUFromStyleCommand(c);
            return 1;
        }
        return 0;
    }
}

int vexoTextGeomGen::SetTextMeshGeom(std::span<Vector3> pos, std::span<Vector2> uv, std::span<Vector2> uv2, std::span<Color32> color,
                                     int offset, const GeomData& geomData)
{
    const vexoTextMeshData& data = *geomData.textMeshData;
    const vexoFontData& font = *geomData.fontInst;
    const std::u16string& text = geomData.formattedText;
    int maxChars = MaxChars(geomData);
    // A negative offset needs its own test below: cast to size_t, -1 plus 64 wraps to 63 and could
    // pass the size checks.
    size_t needed = static_cast<size_t>(offset) + 4u * static_cast<size_t>(maxChars);
    // A second UV array that is too small only turns gradients off; the other arrays are required.
    bool gradients = font.textureGradients && uv2.size() >= needed;
    if (offset < 0 || pos.size() < needed || uv.size() < needed || color.size() < needed)
        return 0;

    // These are static, so without the reset the last colour command of one text would carry into
    // the next. White lets a later tint decide the colour.
    meshTopColor = Color32(255, 255, 255, 255);
    meshBottomColor = Color32(255, 255, 255, 255);
    meshGradientTexU = static_cast<float>(data.textureGradient) / static_cast<float>(std::max(1, font.gradientCount));
    curGradientCount = font.gradientCount;

    Vector2 dims = GetMeshDimensionsForString(text, geomData);
    float oy = GetYAnchorForHeight(geomData, dims.y);
    float L = (font.lineHeight + data.lineSpacing) * data.scale.y;
    const Vector3& s = data.scale;
    float x = 0.0f, y = 0.0f;
    int n = 0, lineStart = 0;
    size_t length = text.size();
    for (size_t i = 0; i < length && n < maxChars; ++i)
    {
        char16_t c = text[i];
        int32_t k = 0;
        const vexoFontChar* g = font.Lookup(c, k);
        if (c == u'^')
            k = u'^';
        if (k == u'\n')
        {
            // Only now is the line's full width in x, so its glyphs are shifted after they were
            // placed. An empty line has none to move.
            if (lineStart != n)
                PostAlignTextData(pos, offset, lineStart, n, GetXAnchorForWidth(geomData, x));
            y -= L;
            x = 0.0f;
            lineStart = n;
            continue;
        }
        if (data.inlineStyling && k == u'^')
        {
            if (i + 1 < length && text[i + 1] == u'^')
                ++i;
            else
            {
                i += static_cast<size_t>(HandleStyleCommand(std::u16string_view(text).substr(std::min(i + 1, length))));
                continue;
            }
        }
        // A character without a glyph takes no slot and no advance.
        if (g == nullptr)
            continue;
        // Corners 0 and 1 share p0.y and the top colour, 2 and 3 share p1.y and the bottom colour.
        // SetTextMeshIndices relies on this order.
        int v = offset + 4 * n;
        float py = oy + y;
        pos[v + 0] = Vector3(x + g->p0.x * s.x, py + g->p0.y * s.y, 0.0f);
        pos[v + 1] = Vector3(x + g->p1.x * s.x, py + g->p0.y * s.y, 0.0f);
        pos[v + 2] = Vector3(x + g->p0.x * s.x, py + g->p1.y * s.y, 0.0f);
        pos[v + 3] = Vector3(x + g->p1.x * s.x, py + g->p1.y * s.y, 0.0f);
        // For a flipped glyph the texture axes trade places: moving along x changes v, and moving
        // along y changes u.
        if (g->flipped)
        {
            uv[v + 0] = Vector2(g->uv1.x, g->uv1.y);
            uv[v + 1] = Vector2(g->uv1.x, g->uv0.y);
            uv[v + 2] = Vector2(g->uv0.x, g->uv1.y);
            uv[v + 3] = Vector2(g->uv0.x, g->uv0.y);
        }
        else
        {
            uv[v + 0] = Vector2(g->uv0.x, g->uv0.y);
            uv[v + 1] = Vector2(g->uv1.x, g->uv0.y);
            uv[v + 2] = Vector2(g->uv0.x, g->uv1.y);
            uv[v + 3] = Vector2(g->uv1.x, g->uv1.y);
        }
        if (gradients)
            for (int j = 0; j < 4; ++j)
            {
                Vector2 gu = j < static_cast<int>(g->gradientUv.size()) ? g->gradientUv[j] : Vector2();
                uv2[v + j] = gu + Vector2(meshGradientTexU, 0.0f);
            }
        if (font.isPacked)
        {
            Color32 cs = channelSelectColors[g->channel & 3];
            for (int j = 0; j < 4; ++j)
                color[v + j] = cs;
        }
        else
        {
            color[v + 0] = meshTopColor;
            color[v + 1] = meshTopColor;
            color[v + 2] = meshBottomColor;
            color[v + 3] = meshBottomColor;
        }
        x += (g->advance + data.spacing) * s.x;
        if (data.kerning && i < length - 1)
            x += KerningAmount(font, text[i], text[i + 1]) * s.x;
        ++n;
    }
    if (lineStart != n)
        PostAlignTextData(pos, offset, lineStart, n, GetXAnchorForWidth(geomData, x));
    // Unused slots collapse to a point, so a shorter text leaves no old glyphs behind while the
    // arrays keep their size.
    for (int slot = n; slot < maxChars; ++slot)
    {
        int v = offset + 4 * slot;
        for (int j = 0; j < 4; ++j)
        {
            pos[v + j] = Vector3(0, 0, 0);
            uv[v + j] = Vector2(0, 0);
            if (gradients)
                uv2[v + j] = Vector2(0, 0);
            color[v + j] = font.isPacked ? Color32(0, 0, 0, 0) : (j < 2 ? meshTopColor : meshBottomColor);
        }
    }
    return n;
}

void vexoTextGeomGen::SetTextMeshIndices(std::span<int32_t> indices, int offset, int vStart, const GeomData& geomData, int /*target*/)
{
    int maxChars = MaxChars(geomData);
    if (offset < 0 || indices.size() < static_cast<size_t>(offset) + 6u * static_cast<size_t>(maxChars))
        return;
    // Two triangles per quad: slot 1 with vStart 0 gives 4, 5, 7 and 6, 4, 7. Unused slots are
    // indexed too, so the indices hold for any text with the same slot count.
    const int32_t order[6] = {0, 1, 3, 2, 0, 3};
    for (int k = 0; k < maxChars; ++k)
        for (int j = 0; j < 6; ++j)
            indices[offset + 6 * k + j] = vStart + 4 * k + order[j];
}
} // namespace VexoKit
