#include <gtest/gtest.h>

#include <memory>

#include "Runtime/Interface/Text/TextLayout.h"
#include "tests/Runtime/Interface/Text/TextTestSupport.h"

namespace TextLayoutTestsFile
{
using namespace TextRenderingPrivate;

namespace
{
// Liberation Sans at 16 pixels, unhinted, advances rounded to whole pixels:
// 'H' 12, 'e' 9, 'l' 4, 'o' 9, 'i' 4, 'A' 11, space 4; a line is 2355/128.
constexpr float kLine = 2355.0f / 128.0f;

struct Layout
{
    std::vector<TextVertex> vertices;
    std::unique_ptr<TextLayoutPass> pass;
    bool fits = false;
};

class TextLayoutTest : public ::testing::Test
{
protected:
    Font* font = nullptr;
    FontObjects fonts;
    void SetUp() override { font = fonts.MakeDynamic(kLiberationSansPath, 16); }

    // Room for the whole text unless `vertexCount` says otherwise.
    Layout Lay(const std::u16string& text, TextLayoutSettings settings = {}, size_t vertexCount = 0)
    {
        Layout l;
        l.vertices.resize(vertexCount != 0 ? vertexCount : text.size() * 4 + 4);
        l.pass = std::make_unique<TextLayoutPass>(text, *font, settings, l.vertices.data(), l.vertices.size());
        l.pass->Initialise();
        l.fits = l.pass->Run();
        return l;
    }
};
} // namespace

TEST_F(TextLayoutTest, LayoutTable)
{
    const struct
    {
        const char16_t* text;
        float wrap;
        int alignment;
        size_t lines;
        std::vector<std::pair<int, std::pair<float, float>>> cursors; // character -> (x, y)
        float width;
    } cases[] = {
        {u"Hi", 0, 0, 1, {{0, {0, 0}}, {1, {12, 0}}, {2, {16, 0}}}, 16},
        {u"Hi Hi", 0, 1, 1, {{0, {-18, 0}}, {3, {2, 0}}}, 36},
        {u"Hi Hi  ", 0, 1, 1, {{0, {-18, 0}}}, 36}, // trailing spaces do not shift the centre
        {u"Hi Hi", 0, 2, 1, {{0, {-36, 0}}, {4, {-4, 0}}}, 36},
        {u"Hi\tH", 0, 0, 1, {{3, {32, 0}}}, 44},     // tab stop every 4 spaces (16 pixels)
        {u"\tH", 0, 0, 1, {{1, {16, 0}}}, 28},
        // The second word moves whole; the wrapped line counts its space.
        {u"Hello Hello", 50, 0, 2, {{6, {0, kLine}}, {10, {29, kLine}}}, 42},
        {u"HHHHH", 50, 0, 2, {{3, {36, 0}}, {4, {0, kLine}}}, 48},             // broken before the 5th H
        {u"HHH\tH", 40, 0, 2, {{4, {0, kLine}}}, 36},                           // a tab past the wrap ends the line
        {u"H\nH", 0, 0, 2, {{2, {0, kLine}}}, 12},
    };
    for (const auto& c : cases)
    {
        TextLayoutSettings s;
        s.wrapWidth = c.wrap;
        s.alignment = c.alignment;
        Layout l = Lay(c.text, s);
        std::string name(c.text, c.text + std::char_traits<char16_t>::length(c.text));
        EXPECT_TRUE(l.fits) << name;
        EXPECT_EQ(l.pass->LineStarts().size(), c.lines) << name;
        for (const auto& [index, xy] : c.cursors)
        {
            EXPECT_FLOAT_EQ(l.pass->CursorX()[size_t(index)], xy.first) << name << " char " << index;
            EXPECT_FLOAT_EQ(l.pass->CursorY()[size_t(index)], xy.second) << name << " char " << index;
        }
        EXPECT_FLOAT_EQ(l.pass->MaxLineWidth(), c.width) << name;
        EXPECT_FLOAT_EQ(l.pass->TotalHeight(), kLine * float(c.lines)) << name;
    }
}

TEST_F(TextLayoutTest, EmptyTextIsOneEmptyLine)
{
    Layout l = Lay(u"");
    EXPECT_EQ(l.pass->VertexCount(), 4u);
    ASSERT_EQ(l.pass->LineHeights().size(), 1u);
    EXPECT_FLOAT_EQ(l.pass->LineHeights()[0], kLine);
    Rectf r = l.pass->GetTextRect();
    EXPECT_EQ(r.width, 0.0f);
    EXPECT_FLOAT_EQ(r.height, kLine);
}

TEST_F(TextLayoutTest, GlyphQuadsSitOnTheBaselineAndKerningAppliesAcrossSpaces)
{
    Layout plain = Lay(u"A V");
    // 'A' stands on the baseline, one ascent below the line top.
    EXPECT_NEAR(plain.vertices[3].position[1], font->m_Ascent, 1.0f);
    EXPECT_EQ(plain.pass->Indices(0).size(), 12u); // two glyphs; the space has no triangles
    font->m_KerningValues[Font::KerningKey('A', 'V')] = -2.0f;
    Layout kerned = Lay(u"A V");
    EXPECT_FLOAT_EQ(kerned.vertices[8].position[0], plain.vertices[8].position[0] - 2.0f);
}

TEST_F(TextLayoutTest, TextTallerThanTheBoxStops)
{
    TextLayoutSettings s;
    s.maxHeight = 40;
    Layout l = Lay(u"H\nH\nH", s);
    EXPECT_FALSE(l.fits);
    EXPECT_EQ(l.pass->LineStarts().size(), 2u);
    s.continueWhenFull = true;
    Layout all = Lay(u"H\nH\nH", s);
    EXPECT_FALSE(all.fits);
    EXPECT_EQ(all.pass->LineStarts().size(), 3u);
    // A tab past the wrap width ends its line the same way: the text does
    // not fit even when layout goes on.
    s.wrapWidth = 20;
    for (bool goOn : {false, true})
    {
        s.continueWhenFull = goOn;
        Layout tabbed = Lay(u"H\nH\tH", s);
        EXPECT_FALSE(tabbed.fits) << goOn;
        EXPECT_EQ(tabbed.pass->LineStarts().size(), goOn ? 3u : 2u) << goOn;
    }
}

TEST_F(TextLayoutTest, MarkupTagsTakeNoRoomAndColourTheirText)
{
    TextLayoutSettings s;
    s.richText = true;
    Layout l = Lay(u"<color=#f00>H</color>i", s);
    ASSERT_EQ(l.pass->FormatChanges().size(), 2u);
    EXPECT_FLOAT_EQ(l.pass->CursorX()[12], 0.0f);
    EXPECT_FLOAT_EQ(l.pass->CursorX()[21], 12.0f);
    EXPECT_FLOAT_EQ(l.pass->MaxLineWidth(), 16.0f);
    const ColorRGBA32 h = l.vertices[4 * 12].color, i = l.vertices[4 * 21].color;
    EXPECT_EQ((std::vector<int>{h.r, h.g, h.b, h.a}), (std::vector<int>{255, 0, 0, 255}));
    EXPECT_EQ((std::vector<int>{i.r, i.g, i.b, i.a}), (std::vector<int>{255, 255, 255, 255}));
    EXPECT_EQ(l.pass->Indices(0).size(), 12u);
}

TEST(TextMarkup, TagCases)
{
    const struct
    {
        const char16_t* text;
        size_t records; // 0: markup rejected, the tags are text
        int firstLength;
    } cases[] = {
        {u"<b>x</b>", 2, 3},
        {u"<B><i>x</i></B>", 4, 3},
        {u"<b><i>x</b></i>", 0, 0},          // badly nested
        {u"<b>x", 0, 0},                     // unclosed
        {u"x</b>", 0, 0},                    // closed, never opened
        {u"<bold>x</bold>", 0, 0},           // unknown names are plain text
        {u"<b=1>x</b>", 2, 3},               // the value is laid out as text
        {u"<size=20>x</size>", 2, 9},
        {u"<color='red'>x</color>", 2, 13},
        {u"<quad width=0.5 height=1>", 2, 25}, // a quad closes itself
        {u"<quad>x</quad>", 0, 0},             // ... so a closing tag is one too many
        {u"<x>", 0, 0},
        {u"<b", 0, 0},
        {u"<", 0, 0},
    };
    for (const auto& c : cases)
    {
        std::u16string text = c.text;
        std::vector<TextFormatChange> changes = ParseTextMarkup(text);
        std::string name(text.begin(), text.end());
        EXPECT_EQ(changes.size(), c.records) << name;
        if (!changes.empty())
        {
            EXPECT_EQ(changes[0].length, c.firstLength) << name;
        }
    }
}

TEST(TextMarkup, Colours)
{
    const struct
    {
        const char* value;
        uint32_t rgba;
    } cases[] = {{"#f00", 0xff0000ff}, {"#ff000080", 0xff000080}, {"#0F0A", 0x00ff00aa}, {"Red", 0xff0000ff},
                 {"darkblue", 0x0000a0ff}, {"chartreuse", 0xffffffff}, {"#12345", 0xffffffff}, {"", 0xffffffff}};
    for (const auto& c : cases)
    {
        ColorRGBA32 color = ParseMarkupColor(c.value);
        uint32_t rgba = uint32_t(color.r) << 24 | uint32_t(color.g) << 16 | uint32_t(color.b) << 8 | color.a;
        EXPECT_EQ(rgba, c.rgba) << c.value;
    }
}

TEST_F(TextLayoutTest, QuadsAndMaterials)
{
    TextLayoutSettings s;
    s.richText = true;
    Layout quad = Lay(u"<quad material=1 width=0.5 height=1>", s);
    EXPECT_EQ(quad.pass->MaterialCount(), 2);
    EXPECT_EQ(quad.pass->Indices(1).size(), 6u);
    size_t last = quad.pass->VertexCount() - 8; // the quad replaced the tag's last empty quad
    float w = quad.vertices[last + 1].position[0] - quad.vertices[last].position[0];
    float h = quad.vertices[last + 2].position[1] - quad.vertices[last + 1].position[1];
    EXPECT_FLOAT_EQ(w * 2.0f, h);

    ReportedMessages messages;
    Layout bad = Lay(u"<material=9>x</material>", s);
    EXPECT_EQ(messages.Count("Only 8 materials are allowed per TextMesh."), 1);
    EXPECT_EQ(bad.pass->MaterialCount(), 1);
}

TEST_F(TextLayoutTest, OverlongTextIsCut)
{
    ReportedMessages messages;
    Layout l = Lay(std::u16string(16383, u'i'));
    EXPECT_EQ(messages.Count("String too long for TextMeshGenerator."), 1);
    EXPECT_EQ(l.pass->CharCount(), 16382);
}
// A tag that runs past the characters there is room for is left unapplied;
// the characters up to the cut still get their empty quads and line heights,
// and the closing line break its quad after them.
TEST_F(TextLayoutTest, ATagRunningPastTheRoomEndsTheText)
{
    const struct
    {
        const char* name;
        std::u16string text;
        size_t vertexCount; // 0: room for the whole text
        int charCount;
        int glyphs; // the characters before the tag
    } cases[] = {
        {"ab<b>cd</b> in 16 vertices", u"ab<b>cd</b>", 16, 3, 2},
        {"a bold tag across the longest cut", std::u16string(16380, u'i') + u"<b>x</b>", 0, 16382, 16380},
    };
    TextLayoutSettings s;
    s.richText = true;
    for (const auto& c : cases)
    {
        ReportedMessages messages;
        Layout l = Lay(c.text, s, c.vertexCount);
        ASSERT_EQ(l.pass->CharCount(), c.charCount) << c.name;
        EXPECT_TRUE(l.fits) << c.name;
        EXPECT_EQ(l.pass->VertexCount(), size_t(4 * c.charCount + 4)) << c.name;
        ASSERT_EQ(l.pass->LineHeights().size(), 1u) << c.name;
        EXPECT_FLOAT_EQ(l.pass->LineHeights()[0], kLine) << c.name;
        EXPECT_EQ(l.pass->Indices(0).size(), size_t(6 * c.glyphs)) << c.name;
        const TextVertex& last = l.vertices[size_t(4 * c.charCount)];
        EXPECT_FLOAT_EQ(last.position[0], l.pass->CursorX()[size_t(c.charCount)]) << c.name << ": the closing break's quad";
    }
}
} // namespace TextLayoutTestsFile
