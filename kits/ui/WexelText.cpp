/*
 * Measures, wraps and prints text as quads with texture coordinates and colours, and places
 * carets, selections and character positions. The settings are static fields shared by every call:
 * the caller fills them in, runs Update to derive the final sizes, and then calls the layout
 * functions, which request the glyphs they need through Prepare. Because the glyph, the colour
 * stack and the width list are shared too, calls must not overlap. Lines advance with a growing y,
 * while vertices go down into negative y. Tags in square brackets are handled by one parser, so
 * the functions that honour them agree on their length.
 */
#include "kits/ui/WexelText.h"

#include <algorithm>
#include <cmath>
#include <cctype>
#include <cstdio>
#include <cstdlib>

#include "Platform/Trellis/TrellisRuntime.h"
#include "Runtime/Interface/Text/Font.h"
#include "kits/ui/BMFont.h"
#include "kits/ui/UIFont.h"
#include "kits/ui/UIKitLog.h"
#include "kits/ui/WexelMath.h"

namespace UI
{
// Layout indices count UTF-16 units, so a position found in the converted text is not a byte
// position in the UTF-8 original.
WString ToWString(const std::string& text)
{
    return Trellis::UTF8ToUTF16(text.data(), text.size());
}

std::string ToUTF8(const WString& text)
{
    return Trellis::UTF16ToUTF8(text.data(), text.size());
}

// When both fonts are set, the bitmap font wins in GetGlyph and GetGlyphWidth.
UIFont* WexelText::bitmapFont = nullptr;
DynamicFont* WexelText::dynamicFont = nullptr;
WexelText::GlyphInfo WexelText::glyph;
int WexelText::fontSize = 16;
float WexelText::fontScale = 1.0f;
float WexelText::pixelDensity = 1.0f;
FontStyle WexelText::fontStyle = FontStyle::Normal;
WexelText::Alignment WexelText::alignment = WexelText::Alignment::Left;
Color WexelText::tint = Color::white();
// Wide and high enough by default that text is in effect not limited until a caller sets a real
// rectangle.
int WexelText::rectWidth = 1000000;
int WexelText::rectHeight = 1000000;
int WexelText::maxLines = 0;
bool WexelText::gradient = false;
Color WexelText::gradientBottom = Color::white();
Color WexelText::gradientTop = Color::white();
bool WexelText::encoding = false;
float WexelText::spacingX = 0.0f;
float WexelText::spacingY = 0.0f;
bool WexelText::premultiply = false;
WexelText::SymbolStyle WexelText::symbolStyle = WexelText::SymbolStyle::None;
// The final values come from Update and are stale after a change to the settings above until it
// runs again. While finalLineHeight is 0, WrapText refuses to work.
int WexelText::finalSize = 0;
float WexelText::finalSpacingX = 0.0f;
float WexelText::finalLineHeight = 0.0f;
float WexelText::baseline = 0.0f;
bool WexelText::useSymbols = false;
// The colour stack of the tags being printed; Print empties it on each way out, so one call's
// colours cannot leak into the next.
BetterList<Color> WexelText::mColors;
BetterList<float> WexelText::mSizes;
Color32 WexelText::s_c0;
Color32 WexelText::s_c1;

namespace
{
const Color kInvisible(0, 0, 0, 0);
// Four pairs, one for each copy of a bold glyph in Print: the first number is added to the slant,
// the second moves the copy up or down.
const float kBoldOffset[8] = {-0.5f, 0.0f, 0.5f, 0.0f, 0.0f, -0.5f, 0.0f, 0.5f};

// The last dynamic-font query: the glyph's quad and texture rectangles.
struct TempChar
{
    // Overwritten by each successful QueryDynamic, so its values must be used before the next
    // query.
    Rectf vert;
    Rectf uv;
    float width = 0.0f;
    bool flipped = false;
} sTempChar;

int TextRound(float f)
{
    return Mathf::RoundToInt(f);
}

void RequestFontCharacters(DynamicFont& font, const WString& chars, int size, FontStyle style)
{
    // The cast changes only the element type; it relies on WString units being 16 bits wide.
    font.RequestCharacters(reinterpret_cast<const uint16_t*>(chars.data()), chars.size(), size, int(style));
}

bool IsHexDigit16(char16_t c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

bool TagMatches(const WString& text, int index, const char* tag)
{
    // Bounds are tested for each character, so a tag cut off by the end of the text simply fails
    // to match. The comparison is case-sensitive.
    for (int i = 0; tag[i] != 0; ++i)
        if (size_t(index + i) >= text.size() || text[size_t(index + i)] != char16_t(tag[i]))
            return false;
    return true;
}

// Texture coordinates and colours are optional outputs of printing.
template <class T> void AddIfGiven(BetterList<T>* list, const T& value)
{
    if (list != nullptr)
        list->Add(value);
}

// The order is (x0,y0), (x0,y1), (x1,y1), (x1,y0). Align depends on it, reading a quad's left edge
// from its first vertex and its right edge from its third, and the texture coordinates in Print
// are added in the same order.
void AddTextQuad(BetterList<Vector3>& verts, float x0, float y0, float x1, float y1)
{
    verts.Add(Vector3(x0, y0, 0));
    verts.Add(Vector3(x0, y1, 0));
    verts.Add(Vector3(x1, y1, 0));
    verts.Add(Vector3(x1, y0, 0));
}
} // namespace

// Repeats the initial values given above, so a new setting has to be added in both places. The two
// gradient colours are left out because Print writes them before reading them.
void WexelText::ResetSettings()
{
    bitmapFont = nullptr;
    dynamicFont = nullptr;
    glyph = GlyphInfo();
    fontSize = 16;
    fontScale = 1.0f;
    pixelDensity = 1.0f;
    fontStyle = FontStyle::Normal;
    alignment = Alignment::Left;
    tint = Color::white();
    rectWidth = 1000000;
    rectHeight = 1000000;
    maxLines = 0;
    gradient = false;
    gradientBottom = Color::white();
    gradientTop = Color::white();
    encoding = false;
    spacingX = 0.0f;
    spacingY = 0.0f;
    premultiply = false;
    symbolStyle = SymbolStyle::None;
    finalSize = 0;
    finalSpacingX = 0.0f;
    finalLineHeight = 0.0f;
    baseline = 0.0f;
    useSymbols = false;
    mColors.Clear();
    mSizes.Clear();
}

// Looks a glyph up at finalSize and fontStyle, so Update must have run and the character must have
// been requested. On false, sTempChar keeps its earlier contents.
bool WexelText::QueryDynamic(int ch)
{
    if (dynamicFont == nullptr || ch < 0 || ch > 0xFFFF || !dynamicFont->IsCharacterAvailable(uint32_t(ch), finalSize, int(fontStyle)))
        return false;
    dynamicFont->GetCharacterRenderInfo(uint32_t(ch), finalSize, int(fontStyle), sTempChar.vert, sTempChar.uv, sTempChar.flipped);
    sTempChar.width = dynamicFont->GetCharacterAdvance(uint32_t(ch), finalSize, int(fontStyle));
    return true;
}

void WexelText::Update(bool request)
{
    // The size asked of a dynamic font, in its own pixels: fontSize 16 with pixelDensity 0.5
    // requests 32. GetGlyph multiplies by the density again, which brings the quad back to 16.
    finalSize = TextRound(float(fontSize) / pixelDensity);
    finalSpacingX = spacingX * fontScale;
    finalLineHeight = (float(fontSize) + spacingY) * fontScale;
    // All four conditions are needed; a font with symbols still prints plain characters when
    // encoding is off.
    useSymbols = bitmapFont != nullptr && bitmapFont->hasSymbols() && encoding && symbolStyle != SymbolStyle::None;
    // Without a request the previous baseline stays in place.
    if (dynamicFont == nullptr || !request)
        return;
    // The request has to come before the query, which accepts only characters already available.
    // The tall bracket is measured first, with 'A' as the fallback; if neither is available the
    // baseline is 0.
    RequestFontCharacters(*dynamicFont, u")_-", finalSize, fontStyle);
    if (!QueryDynamic(')'))
    {
        RequestFontCharacters(*dynamicFont, u"A", finalSize, fontStyle);
        if (!QueryDynamic('A'))
        {
            baseline = 0.0f;
            return;
        }
    }
    const float yMax = sTempChar.vert.y + sTempChar.vert.height;
    const float yMin = sTempChar.vert.y;
    // Centres the measured glyph's height within the font size. A glyph from 2 to 14 at size 16
    // leaves 4 units spare, so the baseline is 14 + 2 = 16.
    baseline = float(TextRound(yMax + (float(finalSize) - yMax + yMin) * 0.5f));
}

// The layout functions call this before they measure; a dynamic glyph that was not available would
// otherwise count as width 0 and be skipped.
void WexelText::Prepare(const WString& text)
{
    if (dynamicFont != nullptr)
        RequestFontCharacters(*dynamicFont, text, finalSize, fontStyle);
}

BMSymbol* WexelText::GetSymbol(const WString& text, int index, int textLength)
{
    return bitmapFont != nullptr ? bitmapFont->MatchSymbol(text, index, textLength) : nullptr;
}

// Returns 0 for a missing glyph, which callers take as a character to skip. A prev of 0 means no
// kerning, as at the start of a line. Widths from a dynamic font are rounded to whole units, those
// from a bitmap font are not.
float WexelText::GetGlyphWidth(int ch, int prev)
{
    if (bitmapFont != nullptr)
    {
        BMFont* bm = bitmapFont->bmFont();
        const BMGlyph* bmg = bm != nullptr ? bm->GetGlyph(ch) : nullptr;
        if (bmg == nullptr)
            return 0.0f;
        const int kern = prev != 0 ? bmg->GetKerning(prev) : 0;
        return fontScale * float(bmg->advance + kern);
    }
    if (dynamicFont != nullptr && QueryDynamic(ch))
        return float(TextRound(sTempChar.width * fontScale * pixelDensity));
    return 0.0f;
}

// Returns a pointer to the one shared glyph, or null if the font lacks the character. The next
// call overwrites it, so a caller copies what it needs first. It gets v0 and v1 relative to the
// pen position, already scaled.
WexelText::GlyphInfo* WexelText::GetGlyph(int ch, int prev)
{
    if (bitmapFont != nullptr)
    {
        BMFont* bm = bitmapFont->bmFont();
        const BMGlyph* bmg = bm != nullptr ? bm->GetGlyph(ch) : nullptr;
        if (bmg == nullptr)
            return nullptr;
        const int kern = prev != 0 ? bmg->GetKerning(prev) : 0;
        glyph.v0.x = float(bmg->offsetX + kern);
        // The font measures down from the top of the line, while vertices grow upwards. An offsetY
        // of 2 and a height of 10 put the top at -2 and the bottom at -12.
        glyph.v1.y = float(-bmg->offsetY);
        glyph.v1.x = glyph.v0.x + float(bmg->width);
        glyph.v0.y = glyph.v1.y - float(bmg->height);
        // These are still texture pixels; Print turns them into texture coordinates.
        glyph.u0 = Vector2(float(bmg->x), float(bmg->y + bmg->height));
        glyph.u1 = Vector2(float(bmg->x + bmg->width), float(bmg->y));
        glyph.advance = float(bmg->advance + kern);
        glyph.channel = bmg->channel;
        glyph.rotatedUVs = false;
        if (fontScale != 1.0f)
        {
            glyph.v0 = glyph.v0 * fontScale;
            glyph.v1 = glyph.v1 * fontScale;
            glyph.advance *= fontScale;
        }
        return &glyph;
    }
    if (dynamicFont == nullptr || !QueryDynamic(ch))
        return nullptr;
    const Rectf& vert = sTempChar.vert;
    const Rectf& uv = sTempChar.uv;
    glyph.v0.x = vert.x;
    glyph.v1.x = glyph.v0.x + vert.width;
    // Taking off the baseline measures the glyph from the top of the line, as in the bitmap
    // branch.
    glyph.v0.y = vert.y + vert.height - baseline;
    glyph.v1.y = glyph.v0.y - vert.height;
    glyph.u0 = Vector2(uv.x, uv.y);
    glyph.u1 = Vector2(uv.x + uv.width, uv.y + uv.height);
    glyph.advance = sTempChar.width;
    glyph.channel = 0;
    glyph.rotatedUVs = sTempChar.flipped;
    const float pd = fontScale * pixelDensity;
    if (pd != 1.0f)
    {
        glyph.v0 = glyph.v0 * pd;
        glyph.v1 = glyph.v1 * pd;
        glyph.advance *= pd;
    }
    // Matches the rounding in GetGlyphWidth, so printed and measured widths agree for dynamic
    // fonts.
    glyph.advance = float(TextRound(glyph.advance));
    return &glyph;
}

Color WexelText::ParseColor(const WString& text, int offset)
{
    int d[6];
    for (int i = 0; i < 6; ++i)
    {
        const size_t at = size_t(offset + i);
        // A position past the end or a character outside ASCII is replaced by 'x', which
        // HexToDecimal reads as 15. "FF8000" gives red 1, green about 0.502 and blue 0.
        d[i] = WexelMath::HexToDecimal(at < text.size() && text[at] < 128 ? char(text[at]) : 'x');
    }
    const float inv = 1.0f / 255.0f;
    return Color(float(d[0] * 16 + d[1]) * inv, float(d[2] * 16 + d[3]) * inv, float(d[4] * 16 + d[5]) * inv, 1.0f);
}

std::string WexelText::EncodeColor(const Color& c)
{
    // The shift drops the alpha byte, so opaque red becomes "FF0000".
    const uint32_t rgb = uint32_t(WexelMath::ColorToInt(c)) >> 8;
    char buffer[16];
    std::snprintf(buffer, sizeof(buffer), "%06X", rgb);
    return buffer;
}

// For callers that only need to step over a tag: styles go into throwaway variables and no colour
// is stored.
bool WexelText::ParseSymbol(const WString& text, int& index)
{
    int sub = 0;
    bool bold = false, italic = false, underline = false, strike = false;
    return ParseSymbol(text, index, nullptr, false, sub, bold, italic, underline, strike);
}

// Expects index on a '['. On success index lands just behind the tag and the result is true; on
// failure neither index nor the styles and colours are changed. Tags are tried by length, and each
// length check guards the reads that follow it.
bool WexelText::ParseSymbol(const WString& text, int& index, BetterList<Color>* colors, bool premultiplyColors, int& sub, bool& bold,
                            bool& italic, bool& underline, bool& strike)
{
    const int length = int(text.size());
    if (index + 3 > length || text[size_t(index)] != '[')
        return false;
    if (text[size_t(index + 2)] == ']')
    {
        if (text[size_t(index + 1)] == '-')
        {
            // "[-]" goes back to the previous colour but never removes the last entry, so Print
            // can always read the top of the stack.
            if (colors != nullptr && colors->size > 1)
                colors->RemoveAt(colors->size - 1);
            index += 3;
            return true;
        }
        bool* flags[] = {&bold, &italic, &underline, &strike};
        const char* letters = "bius";
        for (int i = 0; i < 4; ++i)
            if (text[size_t(index + 1)] == char16_t(letters[i]))
            {
                *flags[i] = true;
                index += 3;
                return true;
            }
    }
    if (index + 4 > length)
        return false;
    if (text[size_t(index + 3)] == ']')
    {
        bool* flags[] = {&bold, &italic, &underline, &strike};
        const char* tags[] = {"[/b]", "[/i]", "[/u]", "[/s]"};
        for (int i = 0; i < 4; ++i)
            if (TagMatches(text, index, tags[i]))
            {
                *flags[i] = false;
                index += 4;
                return true;
            }
    }
    if (index + 5 > length)
        return false;
    if (text[size_t(index + 4)] == ']')
    {
        if (TagMatches(text, index, "[sub]"))
        {
            // 1 stands for subscript and 2 for superscript; either closing tag returns to 0.
            sub = 1;
            index += 5;
            return true;
        }
        if (TagMatches(text, index, "[sup]"))
        {
            sub = 2;
            index += 5;
            return true;
        }
    }
    if (index + 6 > length)
        return false;
    if (text[size_t(index + 5)] == ']')
    {
        if (TagMatches(text, index, "[/sub]") || TagMatches(text, index, "[/sup]"))
        {
            sub = 0;
            index += 6;
            return true;
        }
        if (TagMatches(text, index, "[/url]"))
        {
            index += 6;
            return true;
        }
    }
    if (TagMatches(text, index + 1, "url="))
    {
        // A link's address can have any length, so the tag runs up to the next ']'. Without one,
        // the text falls through to the colour test.
        const size_t closing = text.find(u']', size_t(index + 4));
        if (closing != WString::npos)
        {
            index = int(closing) + 1;
            return true;
        }
    }
    if (index + 8 > length || text[size_t(index + 7)] != ']')
        return false;
    // ParseColor accepts anything, so the six characters are checked one by one before the colour
    // is used. The code is put in upper case because EncodeColor writes capitals, which lets
    // "[ff8000]" match.
    Color c = ParseColor(text, index + 1);
    std::string code;
    for (int i = 1; i <= 6; ++i)
    {
        const char16_t ch = text[size_t(index + i)];
        if (!IsHexDigit16(ch))
            return false;
        code += char(std::toupper(int(ch)));
    }
    if (EncodeColor(c) != code)
        return false;
    if (colors != nullptr)
    {
        // A colour tag carries no alpha, so it takes that of the colour before it.
        const float a = colors->size > 0 ? colors->buffer[size_t(colors->size - 1)].a : 1.0f;
        c.a = a;
        if (premultiplyColors && a != 1.0f)
            c = Color::Lerp(kInvisible, c, a);
        colors->Add(c);
    }
    index += 8;
    return true;
}

WString WexelText::StripSymbols(const WString& text)
{
    WString s = text;
    // After an erase i stays where it is, because the next tag may now begin there. "[b][i]Hi"
    // loses both tags and becomes "Hi".
    for (int i = 0; i < int(s.size());)
    {
        if (s[size_t(i)] == '[')
        {
            int end = i;
            if (ParseSymbol(s, end))
            {
                s.erase(size_t(i), size_t(end - i));
                continue;
            }
        }
        ++i;
    }
    return s;
}

// A trailing space becomes the line break, otherwise one is appended: both "ab " and "ab" end as
// "ab" plus a newline.
void WexelText::EndLine(WString& s)
{
    const size_t n = s.size();
    if (n > 1 && s[n - 1] == ' ')
        s[n - 1] = '\n';
    else
        s += u'\n';
}

// Never appends, so the text keeps its length and indices into the original stay valid.
void WexelText::ReplaceSpaceWithNewline(WString& s)
{
    const size_t n = s.size();
    if (n > 1 && s[n - 1] == ' ')
        s[n - 1] = '\n';
}

float WexelText::SpacedWidth(const WString& text, int i, int length, int prev, BMSymbol*& symbol)
{
    symbol = useSymbols ? GetSymbol(text, i, length) : nullptr;
    if (symbol != nullptr)
        return finalSpacingX + float(symbol->advance()) * fontScale;
    const float w = GetGlyphWidth(text[size_t(i)], prev);
    // No spacing is added for a missing glyph, so callers can still recognise it by the exact 0. A
    // symbol is tried first and may span several characters.
    return w == 0.0f ? 0.0f : finalSpacingX + w;
}

// Copies whole words into the output and breaks the line before a word that does not fit. It
// returns false when the rectangle has no room for a line or a word cannot be placed.
// keepCharCount trades spaces for newlines without inserting new characters.
bool WexelText::WrapText(const WString& input, WString& finalText, bool keepCharCount)
{
    if (rectWidth < 1 || rectHeight < 1 || finalLineHeight < 1.0f)
    {
        finalText.clear();
        return false;
    }
    const float h = maxLines > 0 ? std::min(float(rectHeight), finalLineHeight * float(maxLines)) : float(rectHeight);
    // The small addition absorbs float error, so a quotient of 2.9999 still counts as 3 lines. A
    // height of 100 with lines of 20 and maxLines 3 gives a limit of 3.
    const int lineLimit = int(std::floor(std::min(maxLines > 0 ? float(maxLines) : 1000000.0f, h / finalLineHeight) + 0.01f));
    if (lineLimit == 0)
    {
        finalText.clear();
        return false;
    }
    const WString text = input.empty() ? WString(u" ") : input;
    Prepare(text);

    WString out;
    const int length = int(text.size());
    float room = float(rectWidth);
    // mark is the first character not yet copied to out, and pos the one being measured; the text
    // between them is the pending word.
    int mark = 0, pos = 0, lines = 1, prev = 0;
    // fresh means that the current line has had no space yet, so there is no earlier point to
    // break at.
    bool fresh = true, complete = true, ideographic = false, stoppedOnLastLine = false;
    auto endLine = [&]() {
        if (keepCharCount)
            ReplaceSpaceWithNewline(out);
        else
            EndLine(out);
    };
    for (; pos < length; ++pos)
    {
        const char16_t ch = text[size_t(pos)];
        // From U+3000 on, text may break between any two characters. Once set, the flag stays on
        // for the rest of the text.
        if (ch > 12287)
            ideographic = true;
        if (ch == '\n')
        {
            if (lines == lineLimit)
                break;
            room = float(rectWidth);
            if (mark < pos)
                out.append(text, size_t(mark), size_t(pos - mark + 1));
            else
                out += u'\n';
            fresh = true;
            ++lines;
            mark = pos + 1;
            prev = 0;
            continue;
        }
        if (encoding)
        {
            int end = pos;
            if (ParseSymbol(text, end))
            {
                // The tag takes no room and stays in the pending range, so it is copied with its
                // word. The loop's own increment then moves past its last character.
                pos = end - 1;
                continue;
            }
        }
        BMSymbol* symbol = nullptr;
        const float cw = SpacedWidth(text, pos, length, prev, symbol);
        if (symbol == nullptr && cw == 0.0f)
            continue;
        room -= cw;
        // A space completes the pending word, which is copied together with the space.
        if (ch == ' ' && !ideographic)
        {
            if (prev == ' ')
            {
                out += u' ';
                mark = pos + 1;
            }
            else if (mark < pos)
            {
                // On the last line a space that no longer fits is left off.
                int count = pos - mark + 1;
                if (room <= 0.0f && lines == lineLimit)
                    --count;
                out.append(text, size_t(mark), size_t(count));
            }
            fresh = false;
            mark = pos + 1;
        }
        if (TextRound(room) < 0)
        {
            if (fresh || lines == lineLimit)
            {
                // A single word wider than the line, or one overflowing the last line, cannot be
                // broken, so wrapping stops as incomplete. A space or ideographic text can break
                // right here.
                if (ch != ' ' && !ideographic)
                {
                    complete = false;
                    break;
                }
                if (pos > mark)
                    out.append(text, size_t(mark), size_t(pos - mark));
                if (lines == lineLimit)
                {
                    ++lines;
                    stoppedOnLastLine = true;
                    break;
                }
                ++lines;
                endLine();
                fresh = true;
                if (ch == ' ')
                {
                    mark = pos + 1;
                    room = float(rectWidth);
                }
                else
                {
                    // The current character opens the new line, so its width is already taken from
                    // the room.
                    mark = pos;
                    room = float(rectWidth) - cw;
                }
                prev = 0;
            }
            else
            {
                room = float(rectWidth);
                // Goes back to the start of the pending word and lays it out again on the new
                // line. With unit widths and rectWidth 5, "abc defg" overflows at 'e'; pos returns
                // to 'd', and the output becomes "abc", a newline and "defg".
                pos = mark - 1;
                ++lines;
                endLine();
                prev = 0;
                fresh = true;
                continue;
            }
        }
        else
            prev = ch;
        if (symbol != nullptr)
        {
            pos += symbol->length() - 1;
            prev = 0;
        }
    }
    // A symbol can carry pos past the end, so the length caps what is copied.
    if (!stoppedOnLastLine && mark < pos)
        out.append(text, size_t(mark), size_t(std::min(pos, length) - mark));
    finalText = out;
    if (!complete)
        return false;
    if (pos >= length)
        return true;
    return lines <= std::min(maxLines, lineLimit);
}

// Measures with the current rectWidth and breaks between characters where a line overflows, not
// between words. Text already passed through WrapText therefore gives the size of its wrapped
// lines.
Vector2 WexelText::CalculatePrintedSize(const WString& input)
{
    if (input.empty())
        return Vector2(0, 0);
    const WString text = encoding ? StripSymbols(input) : input;
    Prepare(text);
    float x = 0.0f, widest = 0.0f, y = 0.0f;
    int prev = 0;
    const int length = int(text.size());
    for (int i = 0; i < length; ++i)
    {
        const char16_t ch = text[size_t(i)];
        if (ch == '\n')
        {
            if (x > widest)
                widest = x;
            x = 0.0f;
            y += finalLineHeight;
            continue;
        }
        if (ch < ' ')
            continue;
        BMSymbol* symbol = nullptr;
        const float w = SpacedWidth(text, i, length, prev, symbol);
        if (symbol == nullptr && w == 0.0f)
            continue;
        if (float(TextRound(x + w)) > float(rectWidth))
        {
            // The spacing after the last character of a wrapped line is not part of its width.
            if (x > widest)
                widest = x - finalSpacingX;
            x = w;
            y += finalLineHeight;
        }
        else
            x += w;
        if (symbol != nullptr)
        {
            i += symbol->length() - 1;
            prev = 0;
        }
        else
            prev = ch;
    }
    if (x > widest)
        widest = x - finalSpacingX;
    // y counts finished lines, so the height of the last one is added here.
    return Vector2(widest, y + finalLineHeight);
}

// Finds where the tail of the text starts that still fits into rectWidth, by adding up the widths
// from the end.
int WexelText::CalculateOffsetToFit(const WString& text)
{
    if (text.empty() || rectWidth < 1)
        return 0;
    Prepare(text);
    const int length = int(text.size());
    int prev = 0;
    for (int i = 0; i < length; ++i)
    {
        BMSymbol* symbol = useSymbols ? GetSymbol(text, i, length) : nullptr;
        if (symbol != nullptr)
        {
            mSizes.Add(finalSpacingX + float(symbol->advance()) * fontScale);
            // Zeros for the rest of a symbol's characters give it as many entries as it has
            // characters.
            for (int j = 1; j < symbol->length(); ++j)
                mSizes.Add(0.0f);
            i += symbol->length() - 1;
            prev = 0;
            continue;
        }
        const float w = GetGlyphWidth(text[size_t(i)], prev);
        prev = text[size_t(i)];
        if (w != 0.0f)
            mSizes.Add(finalSpacingX + w);
    }
    float remaining = float(rectWidth);
    int index = mSizes.size;
    while (index > 0 && remaining > 0.0f)
        remaining -= mSizes.buffer[size_t(--index)];
    mSizes.Clear();
    // The last width taken overshot, so that character is left out again. Five characters of width
    // 10 in 25 stop at index 2 with -5 remaining, and the result is 3.
    if (remaining < 0.0f)
        ++index;
    return index;
}

WString WexelText::GetEndOfLineThatFits(const WString& text)
{
    const int offset = CalculateOffsetToFit(text);
    // substr throws when the start lies beyond the end, hence the limit.
    return text.substr(std::min(size_t(offset), text.size()));
}

// Shifts the vertices from indexOffset to the end, which must hold one line. Callers then move
// indexOffset forward so that a line is not shifted twice.
void WexelText::Align(BetterList<Vector3>& verts, int indexOffset, float printedWidth)
{
    switch (alignment)
    {
    case Alignment::Right:
    {
        const float padding = float(rectWidth) - printedWidth;
        // A line wider than the rectangle stays at the left instead of being pushed out of it.
        if (padding < 0.0f)
            return;
        for (int i = indexOffset; i < verts.size; ++i)
            verts.buffer[size_t(i)].x += padding;
        return;
    }
    case Alignment::Center:
    {
        float padding = (float(rectWidth) - printedWidth) * 0.5f;
        if (padding < 0.0f)
            return;
        const int diff = TextRound(float(rectWidth) - printedWidth);
        const int intWidth = TextRound(float(rectWidth));
        // When the free space and the rectangle differ in parity, half a unit is added to land on
        // whole units: width 100 with 51 printed gives 24.5, then 25.
        if (((diff & 1) == 1) != ((intWidth & 1) == 1))
            padding += 0.5f * fontScale;
        for (int i = indexOffset; i < verts.size; ++i)
            verts.buffer[size_t(i)].x += padding;
        return;
    }
    case Alignment::Justified:
    {
        // Lines under 65 percent of the width, such as a paragraph's short last line, keep their
        // natural spacing.
        if (printedWidth < float(rectWidth) * 0.65f)
            return;
        if ((float(rectWidth) - printedWidth) * 0.5f < 1.0f)
            return;
        const int count = verts.size - indexOffset;
        if (count < 4)
            return;
        const int quads = count / 4;
        if (quads < 2)
            return;
        // t runs from 0 at the first quad to 1 at the last. Each quad keeps its own width while
        // its place is blended from left-aligned to right-aligned in the stretched line, so the
        // first stays put and the last ends at rectWidth. Only the gaps grow.
        const float step = 1.0f / float(quads - 1);
        const float scale = float(rectWidth) / printedWidth;
        for (int k = 1; k < quads; ++k)
        {
            const int i = indexOffset + k * 4;
            const float x0 = verts.buffer[size_t(i)].x;
            const float x1 = verts.buffer[size_t(i + 2)].x;
            const float w = x1 - x0;
            const float t = std::clamp(float(k) * step, 0.0f, 1.0f);
            const float left = float(TextRound(Mathf::Lerp(x0 * scale, x1 * scale - w, t)));
            const float right = float(TextRound(Mathf::Lerp(x0 * scale + w, x1 * scale, t)));
            verts.buffer[size_t(i)].x = left;
            verts.buffer[size_t(i + 1)].x = left;
            verts.buffer[size_t(i + 2)].x = right;
            verts.buffer[size_t(i + 3)].x = right;
        }
        return;
    }
    default:
        return;
    }
}

// The glyph's corners were already placed on the old line, so the old x is taken out of them. They
// must be changed before x is set to 0.
void WexelText::ShiftToNextLine(float& v0x, float& v1x, float& v0y, float& v1y, float& x, float& y)
{
    v0x -= x;
    v1x -= x;
    v0y -= finalLineHeight;
    v1y -= finalLineHeight;
    x = 0.0f;
    y += finalLineHeight;
}

void WexelText::Print(const WString& text, BetterList<Vector3>& verts, BetterList<Vector2>& uvs, BetterList<Color32>& cols)
{
    Print(text, verts, &uvs, &cols);
}

// Appends to the lists, so several texts can share them. Texture coordinates and colours may be
// null; when given, they grow by one entry per vertex.
void WexelText::Print(const WString& text, BetterList<Vector3>& verts, BetterList<Vector2>* uvs, BetterList<Color32>* cols)
{
    if (text.empty())
        return;
    int indexOffset = verts.size;
    Prepare(text);
    // White at the bottom of the stack leaves the tint unchanged when a tag's colour is multiplied
    // with it, and "[-]" cannot remove it.
    mColors.Add(Color::white());

    float x = 0.0f, y = 0.0f;
    int prev = 0, sub = 0;
    bool bold = false, italic = false, underline = false, strike = false;
    Color bottomColour = tint * gradientBottom;
    Color topColour = tint * gradientTop;
    Color32 cur = Color32(tint);
    const float pixelSize = float(finalSize) * pixelDensity;
    Rect uvRect;
    float stepX = 0.0f, stepY = 0.0f;
    if (bitmapFont != nullptr)
    {
        uvRect = bitmapFont->uvRect();
        // The size of one font pixel in texture coordinates, inside the font's part of the
        // texture.
        stepX = uvRect.width() / float(bitmapFont->texWidth());
        stepY = uvRect.height() / float(bitmapFont->texHeight());
    }
    auto toTexCoords = [&](GlyphInfo& g) {
        if (bitmapFont == nullptr)
            return;
        g.u0.x = uvRect.xMin() + stepX * g.u0.x;
        g.u1.x = uvRect.xMin() + stepX * g.u1.x;
        // Font pixels count down from the top, so they are subtracted from the upper edge.
        g.u0.y = uvRect.yMax() - stepY * g.u0.y;
        g.u1.y = uvRect.yMax() - stepY * g.u1.y;
    };
    auto lineBreak = [&](float& v0x, float& v1x, float& v0y, float& v1y) {
        if (alignment != Alignment::Left && indexOffset < verts.size)
        {
            // The finished line is aligned without its trailing spacing, and before x is reset,
            // since its width comes from x.
            Align(verts, indexOffset, x - finalSpacingX);
            indexOffset = verts.size;
        }
        ShiftToNextLine(v0x, v1x, v0y, v1y, x, y);
    };

    const int length = int(text.size());
    for (int i = 0; i < length; ++i)
    {
        const char16_t ch = text[size_t(i)];
        if (ch == '\n')
        {
            NextLine(verts, indexOffset, x, y, prev);
            continue;
        }
        if (ch < ' ')
        {
            prev = ch;
            continue;
        }
        if (encoding)
        {
            int end = i;
            if (ParseSymbol(text, end, &mColors, premultiply, sub, bold, italic, underline, strike))
            {
                // Read afresh after any tag, because an opening tag may have pushed a colour and
                // "[-]" may have removed one.
                const Color stackColour = tint * mColors.buffer[size_t(mColors.size - 1)];
                cur = Color32(stackColour);
                if (gradient)
                {
                    bottomColour = gradientBottom * stackColour;
                    topColour = gradientTop * stackColour;
                }
                i = end - 1;
                continue;
            }
        }
        BMSymbol* symbol = useSymbols ? GetSymbol(text, i, length) : nullptr;
        if (symbol != nullptr)
        {
            const float s = fontScale;
            float v0x = x + float(symbol->offsetX()) * s;
            float v1x = v0x + float(symbol->width()) * s;
            float v1y = -(y + float(symbol->offsetY()) * s);
            float v0y = v1y - float(symbol->height()) * s;
            if (TextRound(x + float(symbol->advance()) * s) > rectWidth)
            {
                // Not even one item fits at the start of a line, so a further break could not help
                // and printing ends. The stack is emptied here as well.
                if (x == 0.0f)
                {
                    mColors.Clear();
                    return;
                }
                lineBreak(v0x, v1x, v0y, v1y);
            }
            AddTextQuad(verts, v0x, v0y, v1x, v1y);
            x += finalSpacingX + float(symbol->advance()) * s;
            i += symbol->length() - 1;
            prev = 0;
            const Rect& r = symbol->uvRect();
            AddIfGiven(uvs, Vector2(r.xMin(), r.yMin()));
            AddIfGiven(uvs, Vector2(r.xMin(), r.yMax()));
            AddIfGiven(uvs, Vector2(r.xMax(), r.yMax()));
            AddIfGiven(uvs, Vector2(r.xMax(), r.yMin()));
            // Symbols that are not coloured keep their own colours but still fade with the text.
            const Color32 sc = symbolStyle == SymbolStyle::Colored ? cur : Color32(255, 255, 255, cur.a);
            for (int k = 0; k < 4; ++k)
                AddIfGiven(cols, sc);
            continue;
        }

        GlyphInfo* g = GetGlyph(ch, prev);
        if (g == nullptr)
            continue;
        if (sub != 0)
        {
            // Subscripts and superscripts are drawn at three quarters of the size. At fontSize 20
            // and scale 1, a subscript drops by 8 units and a superscript rises by 1.
            g->v0 = g->v0 * 0.75f;
            g->v1 = g->v1 * 0.75f;
            if (sub == 1)
            {
                g->v0.y -= fontScale * float(fontSize) * 0.4f;
                g->v1.y -= fontScale * float(fontSize) * 0.4f;
            }
            else
            {
                g->v0.y += fontScale * float(fontSize) * 0.05f;
                g->v1.y += fontScale * float(fontSize) * 0.05f;
            }
        }
        // Copies the corners into locals, because the underline below fetches another glyph into
        // the same shared object.
        float v0x = g->v0.x + x, v0y = g->v0.y - y, v1x = g->v1.x + x, v1y = g->v1.y - y;
        float w = g->advance;
        // Negative spacing counts towards the fit, while positive spacing may hang over the edge
        // after the last character.
        if (finalSpacingX < 0.0f)
            w += finalSpacingX;
        if (TextRound(x + w) > rectWidth)
        {
            if (x == 0.0f)
            {
                mColors.Clear();
                return;
            }
            lineBreak(v0x, v1x, v0y, v1y);
        }
        // Taken after a possible line break, so that an underline starts on the line its character
        // is on.
        const float barStart = x;
        x += sub != 0 ? (finalSpacingX + g->advance) * 0.75f : finalSpacingX + g->advance;
        // A plain space only moves the pen; with an underline or strike it needs a quad so that
        // the bar has no gap.
        if (ch == ' ' && !underline && !strike)
        {
            prev = ' ';
            continue;
        }
        toTexCoords(*g);
        // Bold is printed as four overlapping copies, so coordinates and colours must be added
        // four times to match the 16 vertices.
        const int copies = bold ? 4 : 1;
        for (int k = 0; k < copies; ++k)
        {
            // A glyph stored turned in the texture has its second and fourth corners exchanged.
            if (g->rotatedUVs)
            {
                AddIfGiven(uvs, g->u0);
                AddIfGiven(uvs, Vector2(g->u1.x, g->u0.y));
                AddIfGiven(uvs, g->u1);
                AddIfGiven(uvs, Vector2(g->u0.x, g->u1.y));
            }
            else
            {
                AddIfGiven(uvs, g->u0);
                AddIfGiven(uvs, Vector2(g->u0.x, g->u1.y));
                AddIfGiven(uvs, g->u1);
                AddIfGiven(uvs, Vector2(g->u1.x, g->u0.y));
            }
        }
        if (g->channel == 0 || g->channel == 15)
        {
            if (gradient)
            {
                // Relates the corner's height to the line: 0 at the top gives 1 and the top
                // colour, and one pixelSize below it gives 0 and the bottom colour.
                const float t0 = (pixelSize + g->v0.y / fontScale) / pixelSize;
                const float t1 = (pixelSize + g->v1.y / fontScale) / pixelSize;
                s_c0 = Color32(Color::Lerp(bottomColour, topColour, t0));
                s_c1 = Color32(Color::Lerp(bottomColour, topColour, t1));
                for (int k = 0; k < copies; ++k)
                {
                    AddIfGiven(cols, s_c0);
                    AddIfGiven(cols, s_c1);
                    AddIfGiven(cols, s_c1);
                    AddIfGiven(cols, s_c0);
                }
            }
            else
                for (int k = 0; k < 4 * copies; ++k)
                    AddIfGiven(cols, cur);
        }
        else
        {
            // For a glyph held in a single texture channel, the colour is scaled to at most 0.49
            // and the chosen channel raised to at least 0.51. That marks the channel and still
            // leaves the colour readable from the halves.
            Color c = Color(cur) * 0.49f;
            switch (g->channel)
            {
            case 1:
                c.b += 0.51f;
                break;
            case 2:
                c.g += 0.51f;
                break;
            case 4:
                c.r += 0.51f;
                break;
            case 8:
                c.a += 0.51f;
                break;
            default:
                break;
            }
            const Color32 c32(c);
            for (int k = 0; k < 4 * copies; ++k)
                AddIfGiven(cols, c32);
        }
        if (!bold)
        {
            if (!italic)
                AddTextQuad(verts, v0x, v0y, v1x, v1y);
            else
            {
                // Comes to a tenth of the glyph's height; the two edges move in opposite
                // directions, so a glyph 20 high leans 2 units each way.
                const float slant = (v1y - v0y) / float(fontSize) * (float(fontSize) * 0.1f);
                verts.Add(Vector3(v0x - slant, v0y, 0));
                verts.Add(Vector3(v0x + slant, v1y, 0));
                verts.Add(Vector3(v1x + slant, v1y, 0));
                verts.Add(Vector3(v1x - slant, v0y, 0));
            }
        }
        else
        {
            const float slant = italic ? (v1y - v0y) / float(fontSize) * (float(fontSize) * 0.1f) : 0.0f;
            for (int k = 0; k < 4; ++k)
            {
                const float a = kBoldOffset[k * 2] + slant;
                const float b = kBoldOffset[k * 2 + 1];
                verts.Add(Vector3(v0x - a, v0y + b, 0));
                verts.Add(Vector3(v0x + a, v1y + b, 0));
                verts.Add(Vector3(v1x + a, v1y + b, 0));
                verts.Add(Vector3(v1x - a, v0y + b, 0));
            }
        }
        if (underline || strike)
        {
            // The bar is a stretched '-' or '_', and strike wins when both are on. This call
            // overwrites the glyph that g points to, so g must not be read after it.
            GlyphInfo* d = GetGlyph(strike ? '-' : '_', ch);
            if (d != nullptr)
            {
                toTexCoords(*d);
                // All four corners use the middle of the glyph's texture area, so stretching it
                // does not show the glyph's soft ends.
                const Vector2 centre((d->u0.x + d->u1.x) * 0.5f, (d->u0.y + d->u1.y) * 0.5f);
                for (int k = 0; k < 4; ++k)
                    AddIfGiven(uvs, centre);
                const float e0 = d->v0.y - y, e1 = d->v1.y - y;
                AddTextQuad(verts, barStart, e0, x, e1);
                Color c = cur;
                if (strike)
                {
                    c.r *= 0.5f;
                    c.g *= 0.5f;
                    c.b *= 0.5f;
                }
                c.a *= 0.75f;
                const Color32 bar(c);
                AddIfGiven(cols, bar);
                AddIfGiven(cols, cur);
                AddIfGiven(cols, cur);
                AddIfGiven(cols, bar);
            }
        }
        prev = ch;
    }
    // Line breaks align only the lines they end, so the last one is still to be done.
    if (alignment != Alignment::Left && indexOffset < verts.size)
        Align(verts, indexOffset, x - finalSpacingX);
    mColors.Clear();
}

// Handles a newline in the text. Alignment uses x and so comes first; clearing prev keeps kerning
// from reaching across lines.
void WexelText::NextLine(BetterList<Vector3>& verts, int& indexOffset, float& x, float& y, int& prev)
{
    if (alignment != Alignment::Left)
    {
        Align(verts, indexOffset, x - finalSpacingX);
        indexOffset = verts.size;
    }
    x = 0.0f;
    y += finalLineHeight;
    prev = 0;
}

// Tells the position and caret loops to skip what has no width of its own. For a tag, i ends on
// its last character, and the caller's loop increment steps past it.
bool WexelText::SkipControlOrTag(const WString& text, int& i, int& prev)
{
    if (text[size_t(i)] < ' ')
    {
        prev = 0;
        return true;
    }
    int end = i;
    if (encoding && ParseSymbol(text, end))
    {
        // Only the tag's first character has a position.
        i = end - 1;
        return true;
    }
    return false;
}

// Adds a point before each character and another after each one with a width, at mid-height of its
// line. The two lists grow together, and indices gives the text index of each point. Widths 10 and
// 8 for "ab" give x 0, 10, 10, 18 with indices 0, 1, 1, 2.
void WexelText::PrintCharacterPositions(const WString& input, BetterList<Vector3>& verts, BetterList<int>& indices)
{
    const WString text = input.empty() ? WString(u" ") : input;
    Prepare(text);
    float x = 0.0f, y = 0.0f;
    int prev = 0;
    const float mid = float(fontSize) * fontScale * 0.5f;
    int indexOffset = verts.size;
    const int length = int(text.size());
    // Wraps in the same way as Print and returns false when a single item is wider than the
    // rectangle, which ends the listing.
    auto advance = [&](float w, int next) {
        if (TextRound(x + w) > rectWidth)
        {
            if (x == 0.0f)
                return false;
            if (alignment != Alignment::Left && indexOffset < verts.size)
                Align(verts, indexOffset, x - finalSpacingX);
            indexOffset = verts.size;
            x = w;
            y += finalLineHeight;
        }
        else
            x += w;
        verts.Add(Vector3(x, -y - mid, 0));
        indices.Add(next);
        return true;
    };
    for (int i = 0; i < length; ++i)
    {
        const char16_t ch = text[size_t(i)];
        verts.Add(Vector3(x, -y - mid, 0));
        indices.Add(i);
        if (ch == '\n')
        {
            NextLine(verts, indexOffset, x, y, prev);
            continue;
        }
        if (SkipControlOrTag(text, i, prev))
            continue;
        BMSymbol* symbol = useSymbols ? GetSymbol(text, i, length) : nullptr;
        if (symbol != nullptr)
        {
            if (!advance(float(symbol->advance()) * fontScale + finalSpacingX, i + 1))
                return;
            i += symbol->length() - 1;
            prev = 0;
            continue;
        }
        float w = GetGlyphWidth(ch, prev);
        if (w == 0.0f)
            continue;
        if (!advance(w + finalSpacingX, i + 1))
            return;
        prev = ch;
    }
    if (alignment != Alignment::Left && indexOffset < verts.size)
        Align(verts, indexOffset, x - finalSpacingX);
}

// The nearest line wins first, and x decides only between points on it. The result is an index
// into verts, to be looked up in the indices from PrintCharacterPositions; an empty list gives 0.
int WexelText::GetClosestCharacter(const BetterList<Vector3>& verts, const Vector2& pos)
{
    float bestX = 3.4e38f, bestY = 3.4e38f;
    int best = 0;
    for (int i = 0; i < verts.size; ++i)
    {
        const float dy = std::fabs(pos.y - verts.buffer[size_t(i)].y);
        if (dy > bestY)
            continue;
        const float dx = std::fabs(pos.x - verts.buffer[size_t(i)].x);
        if (dy < bestY || dx < bestX)
        {
            bestY = dy;
            bestX = dx;
            best = i;
        }
    }
    return best;
}

void WexelText::PrintCaretAndSelection(const WString& input, int start, int end, BetterList<Vector3>* caret, BetterList<Vector3>* highlight)
{
    const WString text = input.empty() ? WString(u" ") : input;
    Prepare(text);
    // The caret belongs to the moving end of the selection, so it is saved before the swap puts
    // the two ends in order.
    const int caretPos = end;
    if (start > end)
        std::swap(start, end);
    const int s = start, e = end;
    const float lineSize = float(fontSize) * fontScale;
    int caretFrom = caret != nullptr ? caret->size : 0;
    int highlightFrom = highlight != nullptr ? highlight->size : 0;
    float x = 0.0f, y = 0.0f;
    int prev = 0;
    bool marking = false, caretDone = false, caretOpen = caret != nullptr;
    // The right edge of the last character laid out. A highlight is opened with its two left
    // vertices and closed later with these two.
    Vector2 endBottom(0, 0), endTop(0, 0);
    // The caret can be aligned only when its line is complete, because the line's width is not
    // known earlier. Clearing caretOpen makes this happen once.
    auto finishCaret = [&]() {
        if (caretOpen && caretDone)
        {
            if (alignment != Alignment::Left)
                Align(*caret, caretFrom, x - finalSpacingX);
            caretOpen = false;
        }
    };
    // Closes an open highlight at the end of a line. When none is open but the break itself is
    // selected, as on an empty line, a strip 2 units wide shows it.
    auto closeHighlightLine = [&](int index) {
        if (highlight == nullptr)
            return;
        if (marking)
        {
            highlight->Add(Vector3(endTop.x, endTop.y, 0));
            highlight->Add(Vector3(endBottom.x, endBottom.y, 0));
            marking = false;
        }
        else if (index >= s && index < e)
            AddTextQuad(*highlight, x, -y - lineSize, x + 2, -y);
    };
    const int length = int(text.size());
    for (int index = 0; index < length; ++index)
    {
        const char16_t ch = text[size_t(index)];
        // The test is >= because a tag or symbol can carry index past the exact caret position.
        if (caretOpen && !caretDone && index >= caretPos)
        {
            caretDone = true;
            AddTextQuad(*caret, x - 1, -y - lineSize, x + 1, -y);
        }
        if (ch == '\n')
        {
            finishCaret();
            if (highlight != nullptr)
            {
                closeHighlightLine(index);
                if (alignment != Alignment::Left && highlight->size > highlightFrom)
                {
                    Align(*highlight, highlightFrom, x - finalSpacingX);
                    highlightFrom = highlight->size;
                }
            }
            x = 0.0f;
            y += finalLineHeight;
            prev = 0;
            continue;
        }
        if (SkipControlOrTag(text, index, prev))
            continue;
        BMSymbol* symbol = useSymbols ? GetSymbol(text, index, length) : nullptr;
        const float w = symbol != nullptr ? float(symbol->advance()) * fontScale : GetGlyphWidth(ch, prev);
        if (w == 0.0f)
            continue;
        float v0x = x, v1x = x + w, v0y = -y - lineSize, v1y = -y;
        // The caret and highlight of the old line must be finished before the shift, as both need
        // its x.
        if (TextRound(v1x + finalSpacingX) > rectWidth)
        {
            if (x == 0.0f)
                return;
            finishCaret();
            if (highlight != nullptr)
            {
                closeHighlightLine(index);
                if (alignment != Alignment::Left && highlight->size > highlightFrom)
                {
                    UIKitLog("Aligning");
                    Align(*highlight, highlightFrom, x - finalSpacingX);
                    highlightFrom = highlight->size;
                }
            }
            ShiftToNextLine(v0x, v1x, v0y, v1y, x, y);
        }
        if (highlight != nullptr)
        {
            // The selection runs from s up to but not including e, so the character at e closes
            // the highlight.
            if (index < s || index >= e)
            {
                if (marking)
                {
                    highlight->Add(Vector3(endTop.x, endTop.y, 0));
                    highlight->Add(Vector3(endBottom.x, endBottom.y, 0));
                    marking = false;
                }
            }
            else if (!marking)
            {
                marking = true;
                // Left edge from bottom to top; the closing pair follows from top to bottom, which
                // gives the order AddTextQuad uses.
                highlight->Add(Vector3(v0x, v0y, 0));
                highlight->Add(Vector3(v0x, v1y, 0));
            }
        }
        x += w + finalSpacingX;
        endBottom = Vector2(v1x, v0y);
        endTop = Vector2(v1x, v1y);
        prev = ch;
        if (symbol != nullptr)
            index += symbol->length() - 1;
    }
    if (caretOpen)
    {
        // A caret behind the last character is not reached in the loop and goes at the end of the
        // text.
        if (!caretDone)
        {
            caretDone = true;
            AddTextQuad(*caret, x - 1, -y - lineSize, x + 1, -y);
        }
        if (alignment != Alignment::Left)
            Align(*caret, caretFrom, x - finalSpacingX);
    }
    if (highlight != nullptr)
    {
        // A selection that reaches the end of the text has no later character to close it.
        if (marking)
        {
            highlight->Add(Vector3(endTop.x, endTop.y, 0));
            highlight->Add(Vector3(endBottom.x, endBottom.y, 0));
        }
        else if (e == length && s < e)
            AddTextQuad(*highlight, x, -y - lineSize, x + 2, -y);
        if (alignment != Alignment::Left && highlight->size > highlightFrom)
            Align(*highlight, highlightFrom, x - finalSpacingX);
    }
}
} // namespace UI
