/*
 * Lays out UTF-16 text as one quad per character in the caller's vertex array and parses the
 * inline tags that change format on the way. Initialise must run before Run: it resolves sizes,
 * asks the font for its glyphs and sizes the per-character arrays. Run then walks the text index
 * by index. ApplyMarkup first consumes tags due at that index, then a tab, space, newline or glyph
 * step moves a shared pen. Lines are placed provisionally and moved afterwards, once their width
 * and height are known. Vertex slot, caret entry and line height of a character share its text
 * index, so tag characters take up slots too.
 */
#include "Runtime/Interface/Text/TextLayout.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <set>
#include <utility>

#include "Runtime/Objects/BaseClasses/BaseObject.h"
#include "Core/Logging/LogAssert.h"
#include "Runtime/Interface/Text/Font.h"

namespace TextRenderingPrivate
{
namespace
{
// The position in this table is the tag's identity: SetValue and the parser compare against 2, 3
// and 4 for tags with values and 6 to 9 for quad attributes, and kTagFlags runs parallel to it.
// Reordering one means changing all of them.
const char* const kTagNames[] = {"b", "i", "color", "size", "material", "quad", "x", "y", "width", "height"};
const int kTagFlags[] = {kFormatBold, kFormatItalic, kFormatColor, kFormatSize, kFormatMaterial, kFormatQuad, 0, 0, 0, 0};
constexpr int kQuadTag = 5;
constexpr int kMaxChars = 16382;

char Lowered(char16_t c)
{
    char b = char(c & 0xFF);
    return (b >= 'A' && b <= 'Z') ? char(b + 32) : b;
}

// Index of the name at position q followed by one of the allowed characters, or -1.
int MatchName(const std::u16string& text, size_t q, bool closing, bool quadAttribute)
{
    // The character after the name decides, so "b" does not match at the start of "black", and a
    // name that runs to the end of the text matches nothing. Inside a quad just '=' is accepted; a
    // closing tag must have '>' there, except that the quad name may also be followed by a space.
    for (int n = 0; n < 10; ++n)
    {
        size_t len = std::strlen(kTagNames[n]);
        size_t k = 0;
        while (k < len && q + k < text.size() && Lowered(text[q + k]) == kTagNames[n][k])
            ++k;
        if (k != len || q + len >= text.size())
            continue;
        char16_t after = text[q + len];
        if (quadAttribute ? after == '=' : ((after == '=' && !closing) || after == '>' || (n == kQuadTag && after == ' ')))
            return n;
    }
    return -1;
}

std::string Narrow(const std::u16string& text, size_t from, size_t to)
{
    std::string s;
    for (size_t i = from; i < to && i < text.size(); ++i)
        s.push_back(char(text[i] & 0xFF));
    return s;
}

std::string Unquote(std::string v)
{
    // The length test leaves a bare pair of quotes as it is; "red" in matching single or double
    // quotes becomes red.
    if (v.size() > 2 && v.front() == v.back() && (v.front() == '\'' || v.front() == '"'))
        return v.substr(1, v.size() - 2);
    return v;
}

int HexDigit(char c)
{
    // Both letter cases map to the same digits: 'A' is 65 - 55 = 10 and 'a' is 97 - 87 = 10.
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'Z')
        return c - 55;
    return c - 87;
}

// Text that atol can't read gives 0. For a size that means the base size, which Initialise fills
// in; for a material it means the first one.
void SetValue(TextFormatChange& change, int name, const std::string& value)
{
    if (name == 2)
        change.color = ParseMarkupColor(value);
    else if (name == 3)
        change.size = int32_t(std::atol(value.c_str()));
    else if (name == 4)
        change.material = int32_t(std::atol(value.c_str()));
}

void WriteQuad(TextVertex* q, const float (&pos)[4][2], const float (&uv)[4][2], ColorRGBA32 color)
{
    for (int v = 0; v < 4; ++v)
    {
        q[v].position[0] = pos[v][0];
        q[v].position[1] = pos[v][1];
        q[v].position[2] = 0.0f;
        q[v].uv0[0] = uv[v][0];
        q[v].uv0[1] = uv[v][1];
        q[v].color = color;
    }
}

// An opener pushes its flags and a closer must carry the same flags on top of the stack. For
// <b><i></b></i> the stack holds 1, 2 when the closer for 1 arrives, so the result is false. Tags
// still open at the end also fail.
bool NestsCorrectly(const std::vector<TextFormatChange>& changes)
{
    std::vector<int> stack;
    for (const TextFormatChange& c : changes)
    {
        if ((c.flags & kFormatClosing) == 0)
        {
            stack.push_back(c.flags);
            continue;
        }
        if (stack.empty() || stack.back() != (c.flags & ~kFormatClosing))
            return false;
        stack.pop_back();
    }
    return stack.empty();
}
} // namespace

// Accepts # followed by 3, 4, 6 or 8 digits, or a name from the table in either case. Other
// lengths and unknown names, including an empty value, give white.
ColorRGBA32 ParseMarkupColor(const std::string& valueIn)
{
    static const struct
    {
        const char* name;
        uint32_t rgba;
    } kNamed[] = {{"red", 0xff0000ff},       {"cyan", 0x00ffffff},   {"blue", 0x0000ffff},    {"darkblue", 0x0000a0ff},
                  {"lightblue", 0xadd8e6ff}, {"purple", 0x800080ff}, {"yellow", 0xffff00ff},  {"lime", 0x00ff00ff},
                  {"fuchsia", 0xff00ffff},   {"white", 0xffffffff},  {"silver", 0xc0c0c0ff},  {"grey", 0x808080ff},
                  {"black", 0x000000ff},     {"orange", 0xffa500ff}, {"brown", 0xa52a2aff},   {"maroon", 0x800000ff},
                  {"green", 0x008000ff},     {"olive", 0x808000ff},  {"navy", 0x000080ff},    {"teal", 0x008080ff},
                  {"aqua", 0x00ffffff},      {"magenta", 0xff00ffff}};
    const ColorRGBA32 white(255, 255, 255, 255);
    std::string v = valueIn;
    if (!v.empty() && v[0] == '#')
    {
        // The short forms double each digit, so #f80 becomes #ff8800 and yields 255, 136, 0. The
        // sizes compared here include the # sign.
        if (v.size() == 4 || v.size() == 5)
        {
            std::string expanded = "#";
            for (size_t i = 1; i < v.size(); ++i)
                expanded += std::string(2, v[i]);
            v = expanded;
        }
        if (v.size() != 7 && v.size() != 9)
            return white;
        // Alpha starts at 255 because the six-digit form fills just the first three bytes.
        uint8_t bytes[4] = {0, 0, 0, 255};
        for (size_t c = 0; c < (v.size() - 1) / 2; ++c)
            bytes[c] = uint8_t((16 * HexDigit(v[1 + 2 * c]) + HexDigit(v[2 + 2 * c])) & 0xFF);
        return ColorRGBA32(bytes[0], bytes[1], bytes[2], bytes[3]);
    }
    for (const auto& named : kNamed)
    {
        if (v.size() != std::strlen(named.name))
            continue;
        bool same = true;
        for (size_t i = 0; i < v.size() && same; ++i)
            same = char(std::tolower(static_cast<unsigned char>(v[i]))) == named.name[i];
        // Red sits in the top byte of the table entry: orange, 0xffa500ff, unpacks to 255, 165, 0,
        // 255.
        if (same)
            return ColorRGBA32(uint8_t(named.rgba >> 24), uint8_t(named.rgba >> 16), uint8_t(named.rgba >> 8), uint8_t(named.rgba));
    }
    return white;
}

// Returns the records in text order, which ApplyMarkup relies on as it walks them with a single
// forward index. Text that merely looks like a tag produces no record and is laid out as ordinary
// characters.
std::vector<TextFormatChange> ParseTextMarkup(const std::u16string& text)
{
    std::vector<TextFormatChange> changes;
    const size_t n = text.size();
    for (size_t p = 0; p < n; ++p)
    {
        if (text[p] != '<' || p + 1 >= n)
            continue;
        size_t q = p + 1;
        bool closing = text[q] == '/';
        if (closing)
            ++q;
        int name = MatchName(text, q, closing, false);
        if (name < 0)
            continue;
        size_t r = q + std::strlen(kTagNames[name]);
        TextFormatChange change;
        change.start = int32_t(p);
        change.flags = kTagFlags[name] | (closing ? kFormatClosing : 0);
        // Names such as x or width mean something just inside a quad. As tags of their own they
        // become a closing record with no format bit, which no opener can match, so the nesting
        // check rejects the whole markup.
        if (kTagFlags[name] == 0)
            change.flags = kFormatClosing;
        size_t stop = r;
        if (!closing && name >= 2 && name <= 4 && text[r] == '=')
        {
            size_t end = text.find(u'>', r + 1);
            // Without a closing '>' the tag takes in the rest of the text, and the last character
            // becomes its end.
            stop = end == std::u16string::npos ? n - 1 : end;
            SetValue(change, name, Unquote(Narrow(text, r + 1, end == std::u16string::npos ? n : end)));
        }
        else if (!closing && name == kQuadTag)
        {
            // Reads attributes until '>', stepping over characters that start no known one. In
            // <quad size=20 width=2> the loop skips the space, matches size, takes 20 up to the
            // next space, and continues from there.
            while (r < n && text[r] != '>')
            {
                int attribute = MatchName(text, r, false, true);
                if (attribute < 0)
                {
                    ++r;
                    continue;
                }
                size_t from = r + std::strlen(kTagNames[attribute]) + 1;
                size_t to = from;
                while (to < n && text[to] != ' ' && text[to] != '>')
                    ++to;
                std::string value = Narrow(text, from, to);
                if (attribute >= 2 && attribute <= 4)
                {
                    SetValue(change, attribute, value);
                    // The attribute's bit joins the quad's own, so that ApplyTextFormatChange also
                    // applies the size, colour or material while the quad is open.
                    change.flags |= kTagFlags[attribute];
                }
                else if (attribute >= 6)
                {
                    float f = std::strtof(value.c_str(), nullptr);
                    (attribute == 6 ? change.x : attribute == 7 ? change.y : attribute == 8 ? change.width : change.height) = f;
                }
                r = to;
            }
            stop = std::min(r, n - 1);
        }
        // The end is inclusive: <b> at index 4 ends at 6 and has length 3.
        change.length = int32_t(stop) - change.start + 1;
        changes.push_back(change);
        // A quad has no written closing tag, so a zero-length closer with identical flags follows
        // it at once. It satisfies the nesting check and pops the quad's format before the next
        // character.
        if (name == kQuadTag)
        {
            TextFormatChange closer = change;
            closer.length = 0;
            closer.flags |= kFormatClosing;
            changes.push_back(closer);
        }
        p = stop;
    }
    // Markup is all or nothing: one badly nested tag drops every record, and the tags then show up
    // as plain text.
    if (!NestsCorrectly(changes))
        changes.clear();
    return changes;
}

// The font is kept by reference and the vertices by pointer, so both must outlive the pass. The
// text is copied.
TextLayoutPass::TextLayoutPass(const std::u16string& text, Font& font, const TextLayoutSettings& settings, TextVertex* vertices,
                               size_t vertexCount)
    : m_Text(text), m_Font(font), m_Settings(settings), m_Vertices(vertices), m_VertexCapacity(vertexCount)
{
}

float TextLayoutPass::Snap(float v) const
{
    // Rounds halves upwards, so 2.5 becomes 3 and -2.5 becomes -2; without pixel correction the
    // value passes through.
    return m_Settings.pixelCorrect ? std::floor(v + 0.5f) : v;
}

// Scales the font's own line spacing to the size in use: a font of size 16 with spacing 20 gives
// 40 at size 32, before the line spacing factor. A size of 0 on either side uses the font's
// spacing unscaled.
float TextLayoutPass::FormatLineHeight(int size) const
{
    float h = (size != 0 && m_Font.m_FontSize != 0) ? float(size) * m_Font.m_LineSpacing / float(m_Font.m_FontSize)
                                                   : m_Font.m_LineSpacing;
    return Snap(h * m_Settings.lineSpacing);
}

int TextLayoutPass::CurrentSize() const
{
    return Current().size;
}

// Returns false when not even one base line fits the height. Everything Run indexes is sized here,
// so this must come first.
bool TextLayoutPass::Initialise()
{
    int base = m_Settings.fontSize != 0 ? m_Settings.fontSize : m_Font.m_FontSize;
    m_FontSize = int(std::floor(float(base) * m_Settings.sizeFactor + 0.5f));
    if (m_Settings.richText)
        m_Changes = ParseTextMarkup(m_Text);
    int smallest = m_FontSize;
    for (TextFormatChange& c : m_Changes)
    {
        if ((c.flags & kFormatSize) != 0)
        {
            // The base size already includes sizeFactor, so a size of 0 is multiplied by sizeScale
            // alone, while an explicit size takes both factors. Without this step a <size> with no
            // number would lay out at 0.
            c.size = c.size == 0 ? int32_t(float(m_FontSize) * m_Settings.sizeScale)
                                 : int32_t(float(c.size) * m_Settings.sizeScale * m_Settings.sizeFactor);
            smallest = std::min(smallest, int(c.size));
        }
        if ((c.flags & (kFormatMaterial | kFormatQuad)) != 0)
        {
            // The material later indexes an array of eight index lists, so a value out of range is
            // replaced by 0 here, before AddIndices uses it.
            if (c.material < 0 || c.material > 7)
            {
                ReportMessage("Only 8 materials are allowed per TextMesh.", 0, __FILE__, __LINE__, kScriptingWarning, 0);
                c.material = 0;
            }
            m_MaterialCount = std::max(m_MaterialCount, int(c.material) + 1);
        }
    }

    // This bottom entry is the format of untagged text. ApplyTextFormatChange does not pop it, so
    // Current() has an entry to return throughout the run.
    m_Stack.assign(1, TextFormat{m_Settings.style, m_Settings.color, m_FontSize, 0});
    {
        // Glyph requests may rebuild the font's atlas; nothing may be destroyed meanwhile.
        bool wasDisabled = GetDisableImmediateDestruction();
        SetDisableImmediateDestruction(true);
        const uint16_t space = ' ';
        m_Font.RequestCharacters(&space, 1, m_FontSize, m_Settings.style);
        const auto* chars = reinterpret_cast<const uint16_t*>(m_Text.data());
        m_Font.RequestCharacters(chars, m_Text.size(), m_FontSize, m_Settings.style, m_Changes.data(), m_Changes.size());
        m_Stack.resize(1);
        SetDisableImmediateDestruction(wasDisabled);
    }

    float spaceAdvance = m_Font.GetCharacterAdvance(' ', m_FontSize, m_Settings.style);
    m_TabWidth = int32_t((spaceAdvance != 0.0f ? spaceAdvance : 4.0f) * float(m_Settings.tabSize));

    // The base line height comes from the smallest size in the text, so it acts as a lower bound
    // that taller characters raise. Starting from the normal size would keep lines of small text
    // too tall.
    int s = std::min(m_FontSize, smallest);
    m_BaseLineHeight = FormatLineHeight(s);
    m_LineHeight = m_BaseLineHeight;

    // One quad is held back for the line break that ends the text: 44 vertices leave room for 10
    // characters, not 11.
    int64_t capacity = m_VertexCapacity >= 4 ? int64_t((m_VertexCapacity - 4) / 4) : 0;
    m_CharCount = int(std::min<int64_t>(capacity, int64_t(m_Text.size())));
    // Indices are 16 bits wide. The limit of 16382 characters needs 65532 vertices with the final
    // quad; one more character would need 65536.
    if (int64_t(m_CharCount) * 4 + 4 > 65535)
    {
        ErrorString("String too long for TextMeshGenerator. Cutting off characters.");
        m_CharCount = kMaxChars;
    }
    // The extra entry is the caret position after the last character.
    m_CursorX.assign(size_t(m_CharCount) + 1, 0.0f);
    m_CursorY.assign(size_t(m_CharCount) + 1, 0.0f);
    m_Advances.assign(size_t(m_CharCount) + 1, 0.0f);
    m_CharLineHeights.clear();
    m_PenX = m_PenY = 0.0f;
    m_VertexPos = 0;
    m_Fits = m_BaseLineHeight <= m_Settings.maxHeight;
    return m_Fits;
}

void TextLayoutPass::ApplyChange(const TextFormatChange& c)
{
    ApplyTextFormatChange(m_Stack, c);
}

// A new entry starts as a copy of the top one, so formats accumulate: <b><i> reaches style 3, and
// closing the inner tag returns to 1.
void ApplyTextFormatChange(std::vector<TextFormat>& stack, const TextFormatChange& c)
{
    if ((c.flags & kFormatClosing) != 0)
    {
        if (stack.size() > 1)
            stack.pop_back();
        return;
    }
    TextFormat f = stack.back();
    if ((c.flags & kFormatBold) != 0)
        f.style |= 1;
    if ((c.flags & kFormatItalic) != 0)
        f.style |= 2;
    if ((c.flags & kFormatColor) != 0)
        f.color = c.color;
    if ((c.flags & kFormatSize) != 0)
        f.size = c.size;
    if ((c.flags & kFormatMaterial) != 0)
        f.material = c.material;
    stack.push_back(f);
}

// Gives a character that draws nothing four coincident vertices at the pen, so that the character
// at index i still owns vertices 4i to 4i + 3. Move depends on that. Just the position is written;
// other fields keep what the caller put there.
void TextLayoutPass::EmptyQuad()
{
    for (int v = 0; v < 4 && m_VertexPos < m_VertexCapacity; ++v, ++m_VertexPos)
    {
        float* p = m_Vertices[m_VertexPos].position;
        p[0] = m_PenX;
        p[1] = m_PenY;
        p[2] = 0.0f;
    }
}

// Two triangles per quad, sharing corners 0 and 2: slot 3 gives 13, 14, 12 and 14, 15, 12.
void TextLayoutPass::AddIndices(int slot, int material)
{
    uint16_t b = uint16_t(4 * slot);
    std::vector<uint16_t>& list = m_IndexLists[material];
    for (uint16_t offset : {1, 2, 0, 2, 3, 0})
        list.push_back(uint16_t(b + offset));
}

// Keeps m_CharLineHeights in step with the text: each skipped tag character adds one entry, and
// the character about to be laid out adds one more. Wrap and FinishLine read that entry at
// m_Index, so a path that skipped the push would make them read past the end.
void TextLayoutPass::ApplyMarkup()
{
    while (m_NextChange < m_Changes.size() && m_Index >= m_Changes[m_NextChange].start)
    {
        const TextFormatChange& c = m_Changes[m_NextChange];
        const int from = m_Index;
        // A tag cut by the character count is passed over up to the count
        // and stays unapplied; every index up to the count keeps a line
        // height and a quad of its own.
        const bool cut = c.length > m_CharCount - from;
        m_Index = cut ? m_CharCount : from + c.length;
        for (int i = from; i < m_Index; ++i)
        {
            EmptyQuad();
            m_CharLineHeights.push_back(m_LineHeight);
        }
        if (cut)
        {
            m_CharLineHeights.push_back(m_LineHeight);
            return;
        }
        ApplyChange(c);
        // A quad is drawn into the slot of its tag's last character, which EmptyQuad has just
        // reserved. Its height is the ascent scaled to the current size: ascent 12 at size 32 in a
        // font of size 16 gives 24, and width 2 with height 1 makes it 48 wide.
        if ((c.flags & (kFormatQuad | kFormatClosing)) == kFormatQuad && m_VertexPos >= 4)
        {
            float ascent = m_Font.m_Ascent;
            int size = CurrentSize() != 0 ? CurrentSize() : m_Font.m_FontSize;
            float h = m_Font.m_FontSize == 0 ? ascent : float(size) / float(m_Font.m_FontSize) * ascent;
            float w = h * c.width / c.height;
            float left = m_PenX, right = left + w, bottom = m_PenY + ascent, top = bottom - h;
            TextVertex* q = &m_Vertices[m_VertexPos - 4];
            const float pos[4][2] = {{left, top}, {right, top}, {right, bottom}, {left, bottom}};
            const float uv[4][2] = {{c.x, c.y + c.height}, {c.x + c.width, c.y + c.height}, {c.x + c.width, c.y}, {c.x, c.y}};
            WriteQuad(q, pos, uv, Current().color);
            m_PenX += Snap(w);
            m_LineWidth = m_PenX;
            m_LineHeight = std::max(m_LineHeight, w);
            // The slot is derived from the vertex position because m_Index already points past the
            // tag.
            AddIndices(int(m_VertexPos / 4) - 1, Current().material);
        }
        ++m_NextChange;
    }
    m_CharLineHeights.push_back(FormatLineHeight(CurrentSize()));
}

// Returns whether the text fitted. Unless continueWhenFull is set, layout stops at the first line
// that would exceed the height, and what was placed so far stays available.
bool TextLayoutPass::Run()
{
    m_Index = 0;
    m_NextChange = 0;
    m_PrevChar = -1;
    m_LineStart = m_WordStart = 0;
    m_LineWidth = m_WordWidth = m_SpaceStartX = m_WordStartX = m_PendingSpace = 0.0f;
    m_PendingSpaceCount = 0;
    for (;;)
    {
        ApplyMarkup();
        // A newline is assumed at the end of the text, so the last line is closed like the others
        // and an empty text still yields one line.
        char16_t ch = m_Index < m_CharCount ? m_Text[size_t(m_Index)] : u'\n';
        m_CursorX[size_t(m_Index)] = m_PenX;
        m_CursorY[size_t(m_Index)] = m_PenY;
        if (ch == u'\t')
        {
            if (!Tab())
                return false;
        }
        else if (ch == u' ')
            Space();
        else if (ch == u'\n')
        {
            if (!LineBreak())
            {
                // LineBreak fails when a further line would not fit. After the final, assumed
                // newline no such line is needed, so the failure counts just while text remains.
                m_Fits = m_Fits && m_Index == m_CharCount;
                if (!m_Settings.continueWhenFull)
                    return m_Fits;
            }
        }
        else if (!Glyph(uint16_t(ch)))
            return false;
        if (m_Index >= m_CharCount)
            return m_Fits;
        ++m_Index;
    }
}

bool TextLayoutPass::Space()
{
    EmptyQuad();
    float a = m_Font.GetCharacterAdvance(' ', CurrentSize(), Current().style);
    m_Advances[size_t(m_Index)] = a;
    // Remembers where a run of spaces begins; Wrap aligns by this position, so spaces before a
    // wrapped word don't shift the line. Their width stays pending and joins m_LineWidth when a
    // glyph follows, which keeps trailing spaces out of the alignment at a line break.
    if (m_PendingSpace == 0.0f)
        m_SpaceStartX = m_PenX;
    m_PendingSpace += a;
    m_PendingSpaceCount += 1;
    m_WordStart = m_Index + 1;
    m_WordWidth = 0.0f;
    m_PenX += a;
    m_WordStartX = m_PenX;
    return true;
}

// Writes the quad at the current pen first and tests the wrap width afterwards, so Wrap can carry
// this character to the next line with the rest of its word. The pen advances last, from wherever
// Wrap left it.
bool TextLayoutPass::Glyph(uint16_t ch)
{
    Rectf r, u;
    bool flipped = false;
    m_Font.GetCharacterRenderInfo(ch, CurrentSize(), Current().style, r, u, flipped);
    float a = m_Font.GetCharacterAdvance(ch, CurrentSize(), Current().style);
    if (m_Settings.pixelCorrect)
    {
        a = Snap(a);
        r = Rectf(Snap(r.x), Snap(r.y), Snap(r.width), Snap(r.height));
    }
    m_Advances[size_t(m_Index)] = a;
    if (!m_Font.m_KerningValues.empty() && m_PrevChar != -1)
    {
        auto it = m_Font.m_KerningValues.find(Font::KerningKey(uint16_t(m_PrevChar), ch));
        if (it != m_Font.m_KerningValues.end())
        {
            float k = it->second;
            if (m_FontSize != 0 && m_Font.m_FontSize != 0)
                k = Snap(k * float(m_FontSize) / float(m_Font.m_FontSize));
            // Kerning changes pen, line and word width together; they must agree for Wrap to carry
            // the right width over. A value of -2 in a font of size 16 becomes -4 at size 32.
            m_PenX += k;
            m_LineWidth += k;
            m_WordWidth += k;
        }
    }
    if (m_VertexPos + 4 <= m_VertexCapacity)
    {
        TextVertex* q = &m_Vertices[m_VertexPos];
        // The glyph rectangle is subtracted vertically because the pen's y grows downwards.
        const float pos[4][2] = {{m_PenX + r.x, m_PenY - r.y},
                                 {m_PenX + r.x + r.width, m_PenY - r.y},
                                 {m_PenX + r.x + r.width, m_PenY - (r.y + r.height)},
                                 {m_PenX + r.x, m_PenY - (r.y + r.height)}};
        float uv[4][2] = {{u.x, u.y + u.height}, {u.x + u.width, u.y + u.height}, {u.x + u.width, u.y}, {u.x, u.y}};
        // A flipped glyph lies on its side in the texture. Exchanging the coordinates of corners 0
        // and 2 while 1 and 3 stay turns it upright.
        if (flipped)
        {
            uv[0][0] = u.x + u.width, uv[0][1] = u.y;
            uv[2][0] = u.x, uv[2][1] = u.y + u.height;
        }
        WriteQuad(q, pos, uv, Current().color);
        m_VertexPos += 4;
    }
    AddIndices(m_Index, Current().material);
    m_LineHeight = std::max(m_LineHeight, m_CharLineHeights[size_t(m_Index)]);
    if (m_Settings.wrapWidth > 0.0f && m_PenX + a > m_Settings.wrapWidth && !Wrap())
        return false;
    m_WordWidth += a;
    m_PenX += a;
    m_LineWidth += a + m_PendingSpace;
    m_PendingSpace = 0.0f;
    m_PendingSpaceCount = 0;
    m_PrevChar = ch;
    return true;
}

// Shifts the quads and carets of an inclusive index range together. A range with last below first
// moves nothing, which callers use for empty lines, and vertices not yet written are left out.
void TextLayoutPass::Move(int first, int last, float dx, float dy)
{
    for (int i = first; i <= last; ++i)
    {
        for (size_t v = size_t(4 * i); v < size_t(4 * i + 4) && v < m_VertexPos; ++v)
        {
            m_Vertices[v].position[0] += dx;
            m_Vertices[v].position[1] += dy;
        }
        m_CursorX[size_t(i)] += dx;
        m_CursorY[size_t(i)] += dy;
    }
}

// Lines are built from x = 0 and then shifted so that 0 is their left edge, centre or right edge.
// With pixel correction a centred width of 101 moves by -50, a whole number.
void TextLayoutPass::Align(int first, int count, float width)
{
    float dx = 0.0f;
    if (m_Settings.alignment == 1)
        dx = m_Settings.pixelCorrect ? std::floor(-width / 2.0f + 0.5f) : -width / 2.0f;
    else if (m_Settings.alignment == 2)
        dx = -width;
    if (dx != 0.0f && count > 0)
        Move(first, first + count - 1, dx, 0.0f);
}

// How far a finished line must move down because it is taller than the font's normal line. For a
// dynamic font with spacing 20 and ascent 16, a height of 40 at line spacing 1 gives 16 * (2 - 1)
// = 16; other fonts move by the excess over the base height.
float TextLayoutPass::BaselineShift(float h) const
{
    if (m_Font.IsDynamic())
    {
        float u = m_Settings.lineSpacing != 0.0f ? h / m_Settings.lineSpacing : 0.0f;
        return Snap(m_Font.m_Ascent * (u / m_Font.m_LineSpacing - 1.0f));
    }
    return h - m_BaseLineHeight;
}

// Ends the line before the current word and moves that word, including the quad Glyph has just
// written, to the next line. Returns false when the next line doesn't fit and layout is to stop.
bool TextLayoutPass::Wrap()
{
    // The word fills the line from its start, so there is no space to break at. The break goes
    // directly before the current character instead.
    if (m_WordStart == m_LineStart)
    {
        m_WordStart = m_Index;
        m_WordWidth = 0.0f;
        m_WordStartX = m_SpaceStartX = m_PenX;
    }
    auto maxHeight = [&](int first, int last, float seed)
    {
        for (int i = first; i <= last; ++i)
            seed = std::max(seed, m_CharLineHeights[size_t(i)]);
        return seed;
    };
    float finished = m_WordStart > m_LineStart ? maxHeight(m_LineStart + 1, m_WordStart - 1, m_CharLineHeights[size_t(m_LineStart)])
                                               : m_CharLineHeights[size_t(m_LineStart)];
    m_LineHeight = maxHeight(m_WordStart, m_Index, m_BaseLineHeight);
    bool stopping = false;
    // Both lines must fit: the finished one and the one the word would open. When stopping, the
    // word stays on the finished line, so its character heights are counted there.
    if (m_PenY + finished + m_LineHeight > m_Settings.maxHeight)
    {
        m_Fits = false;
        if (!m_Settings.continueWhenFull)
        {
            stopping = true;
            finished = maxHeight(m_WordStart, m_Index - 1, finished);
        }
    }
    float d = BaselineShift(finished);
    if (d != 0.0f)
        Move(m_LineStart, (stopping ? m_Index : m_WordStart) - 1, 0.0f, d);
    m_LineStarts.push_back(m_LineStart);
    m_LineHeights.push_back(finished);
    if (stopping)
    {
        // Takes back the quad of the character that did not fit, so the vertex count ends with the
        // character before it.
        m_VertexPos -= 4;
        Align(m_LineStart, m_Index - m_PendingSpaceCount - m_LineStart, m_PenX - m_PendingSpace);
        m_MaxLineWidth = std::max(m_MaxLineWidth, m_PenX);
        m_PenY += finished;
        return false;
    }
    Align(m_LineStart, m_WordStart - m_LineStart, m_SpaceStartX);
    m_MaxLineWidth = std::max(m_MaxLineWidth, m_WordStartX);
    m_PenY += finished;
    // The carried word keeps its inner spacing: if it began at x = 120 and the pen is at 150, it
    // now begins at 0 and the pen is at 30. Its vertical shift is the height of the line just
    // finished.
    Move(m_WordStart, m_Index, -m_WordStartX, finished);
    m_PenX -= m_WordStartX;
    m_LineWidth = m_WordWidth;
    m_LineStart = m_WordStart;
    m_WordStartX = 0.0f;
    return true;
}

// Moves to the next multiple of the tab width: with width 16 a pen at 20 goes to 32, and a pen
// exactly at 16 also goes to 32. If that stop lies beyond the wrap width, the tab acts as a line
// break.
bool TextLayoutPass::Tab()
{
    if (m_PendingSpace == 0.0f)
        m_SpaceStartX = m_PenX;
    m_PendingSpace = 0.0f;
    m_PendingSpaceCount = 0;
    // A zero tab width has no stops: the tab then stays where it is.
    float stop = m_TabWidth > 0 ? float(m_TabWidth) * (std::floor(m_PenX / float(m_TabWidth)) + 1.0f) : m_PenX;
    if (m_Settings.wrapWidth <= 0.0f || stop <= m_Settings.wrapWidth)
    {
        m_PenX = stop;
        m_LineWidth = stop;
        EmptyQuad();
        m_WordStart = m_Index + 1;
        m_WordWidth = 0.0f;
        m_WordStartX = m_PenX;
        return true;
    }
    EmptyQuad();
    m_Advances[size_t(m_Index)] = 0.0f;
    // The next line not fitting makes the text not fit, whether layout goes
    // on or not.
    bool next = FinishLine();
    if (!next)
        m_Fits = false;
    return next || m_Settings.continueWhenFull;
}

bool TextLayoutPass::LineBreak()
{
    EmptyQuad();
    m_Advances[size_t(m_Index)] = 0.0f;
    return FinishLine();
}

// Aligns and lowers the line, records it, then tests whether another line of the current
// character's height fits. On a stop it returns before the reset, so CurrentLineHeight still
// reports the line the run ended on.
bool TextLayoutPass::FinishLine()
{
    Align(m_LineStart, m_Index - m_LineStart + 1, m_LineWidth);
    float d = BaselineShift(m_LineHeight);
    if (d != 0.0f)
        Move(m_LineStart, m_Index, 0.0f, d);
    m_LineStarts.push_back(m_LineStart);
    m_LineHeights.push_back(m_LineHeight);
    m_MaxLineWidth = std::max(m_MaxLineWidth, m_LineWidth);
    m_PenY += m_LineHeight;
    bool result = !(m_PenY + m_CharLineHeights[size_t(m_Index)] > m_Settings.maxHeight);
    if (!result && !m_Settings.continueWhenFull)
        return false;
    m_LineHeight = m_BaseLineHeight;
    m_PenX = 0.0f;
    m_LineWidth = 0.0f;
    m_PendingSpace = 0.0f;
    m_PendingSpaceCount = 0;
    m_LineStart = m_WordStart = m_Index + 1;
    return result;
}

// The horizontal origin mirrors Align: the box starts at 0, at minus half the width or at minus
// the width. Its height is the sum of the finished lines.
Rectf TextLayoutPass::GetTextRect() const
{
    float w = m_MaxLineWidth;
    float x = 0.0f, width = w;
    if (m_Settings.pixelCorrect)
        width = std::floor(w + 0.5f);
    switch (m_Settings.alignment)
    {
    case 0:
        break;
    case 1:
        x = m_Settings.pixelCorrect ? -std::floor(w / 2.0f + 0.5f) : -w / 2.0f;
        break;
    case 2:
        x = -width;
        break;
    default:
        width = 0.0f;
    }
    return Rectf(x, 0.0f, width, m_PenY);
}
} // namespace TextRenderingPrivate
