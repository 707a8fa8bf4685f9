#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "kits/ui/BMFont.h"
#include "kits/ui/UIFont.h"
#include "kits/ui/UIKitLog.h"
#include "kits/ui/WexelText.h"

namespace TextLayoutTestsFile
{
using namespace UI;

// A bitmap font of 16 pixels where every printable character (and one
// ideograph) is 8 x 12 and advances 10; 'W' advances 41.
void FillMonospaceFont(UIFont& font)
{
    BMFont& bm = *font.bmFont();
    bm.set_charSize(16);
    bm.set_texWidth(256);
    bm.set_texHeight(256);
    auto add = [&](int ch, int advance, int width) {
        BMGlyph* g = bm.GetGlyph(ch, true);
        g->x = (ch % 16) * 16;
        g->y = ((ch / 16) % 16) * 16;
        g->width = width;
        g->height = 12;
        g->offsetX = 1;
        g->offsetY = 2;
        g->advance = advance;
    };
    for (int ch = 32; ch < 127; ++ch)
        add(ch, ch == 'W' ? 41 : 10, ch == 'W' ? 41 : 8);
    add(0x4E00, 10, 8);
}

struct TextLayout : testing::Test
{
    UIFont font{"Mono"};
    UIKitLogSink saved;
    std::vector<std::string> log;

    void SetUp() override
    {
        saved = SetUIKitLogSink([this](int, const std::string& m) { log.push_back(m); });
        FillMonospaceFont(font);
        WexelText::ResetSettings();
        WexelText::bitmapFont = &font;
        WexelText::Update();
    }
    void TearDown() override
    {
        WexelText::ResetSettings();
        SetUIKitLogSink(saved);
    }
    static WString W(const char* s) { return ToWString(s); }
    static std::string U(const WString& s) { return ToUTF8(s); }
};

TEST_F(TextLayout, WrappingAsATable)
{
    struct Case
    {
        const char* text;
        int width, height, maxLines;
        bool encoding, keepCharCount;
        const char* wrapped;
        bool fits;
    };
    const Case cases[] = {
        {"ab cd", 1000000, 1000000, 0, false, false, "ab cd", true},
        {"ab cd", 30, 1000000, 0, false, false, "ab\ncd", true},
        {"ab cd", 30, 1000000, 0, false, true, "ab\ncd", true},
        // A Latin word longer than the line ends the text where it stops fitting.
        {"abcdef", 30, 1000000, 0, false, false, "abc", false},
        // After an ideograph, a long word is split and goes on.
        {"\xE4\xB8\x80" "abcdef", 30, 1000000, 0, false, false, "\xE4\xB8\x80" "ab\ncde\nf", true},
        {"ab\ncd", 1000000, 1000000, 1, false, false, "ab", true},
        {"ab\ncd", 1000000, 16, 0, false, false, "ab", false},
        {"a  b", 1000000, 1000000, 0, false, false, "a  b", true},
        // Tags take no width and are copied unchanged.
        {"[ff0000]ab[-] cd", 30, 1000000, 0, true, false, "[ff0000]ab[-]\ncd", true},
        {"[ff0000]ab[-] cd", 30, 1000000, 0, false, false, "[ff", false},
        // Two lines of three words in a box of two lines: the rest is cut, and
        // nothing marks the cut (no ellipsis).
        {"ab cd ef gh", 50, 32, 0, false, false, "ab cd\nef gh", true},
        {"ab cd ef gh ij", 50, 32, 0, false, false, "ab cd\nef gh", false},
        {"ab", 0, 100, 0, false, false, "", false},
        // An empty text wraps as one space, which a line never starts with.
        {"", 100, 100, 0, false, false, "", true},
    };
    for (const Case& c : cases)
    {
        WexelText::rectWidth = c.width;
        WexelText::rectHeight = c.height;
        WexelText::maxLines = c.maxLines;
        WexelText::encoding = c.encoding;
        WexelText::Update();
        WString out;
        const bool fits = WexelText::WrapText(W(c.text), out, c.keepCharCount);
        EXPECT_EQ(U(out), c.wrapped) << c.text << " in " << c.width;
        EXPECT_EQ(fits, c.fits) << c.text << " in " << c.width;
        if (c.keepCharCount && fits)
        {
            EXPECT_EQ(out.size(), W(c.text).size());
        }
    }
}

TEST_F(TextLayout, MarkupColoursAsATable)
{
    struct Case
    {
        const char* text;
        bool encoding;
        int quads;
        Color32 last;
    };
    const Color32 white(255, 255, 255, 255);
    const Case cases[] = {
        {"a", true, 1, white},
        {"[ff0000]a", true, 1, Color32(255, 0, 0, 255)},
        {"[FF8000]a", true, 1, Color32(255, 128, 0, 255)},
        {"[00ff00]a[-]b", true, 2, white},
        {"[00ff00]a[0000ff]b[-]c", true, 3, Color32(0, 255, 0, 255)},
        // The base colour is never popped.
        {"[-][-]a", true, 1, white},
        // Not six hexadecimal digits: ordinary text.
        {"[ff00zz]a", true, 9, white},
        {"[ff0000]a", false, 9, white},
    };
    for (const Case& c : cases)
    {
        WexelText::encoding = c.encoding;
        WexelText::Update();
        BetterList<Vector3> v;
        BetterList<Vector2> u;
        BetterList<Color32> col;
        WexelText::Print(W(c.text), v, u, col);
        ASSERT_EQ(v.size, c.quads * 4) << c.text;
        ASSERT_EQ(col.size, v.size) << c.text;
        ASSERT_EQ(u.size, v.size) << c.text;
        const Color32 got = col[col.size - 1];
        EXPECT_TRUE(got.r == c.last.r && got.g == c.last.g && got.b == c.last.b && got.a == c.last.a)
            << c.text << ": " << int(got.r) << "," << int(got.g) << "," << int(got.b) << "," << int(got.a);
    }
}

TEST_F(TextLayout, TagsAndStripping)
{
    struct Case
    {
        const char* text;
        bool isTag;
        int end;
    };
    const Case cases[] = {
        {"[b]x", true, 3},      {"[/u]x", true, 4},     {"[sub]x", true, 5}, {"[/sup]x", true, 6},
        {"[url=a.b]x", true, 9}, {"[url=a.b", false, 0}, {"[abcdef]", true, 8}, {"[abcdeg]", false, 0},
        {"[x]", false, 0},       {"b]", false, 0},
    };
    for (const Case& c : cases)
    {
        int index = 0;
        EXPECT_EQ(WexelText::ParseSymbol(W(c.text), index), c.isTag) << c.text;
        EXPECT_EQ(index, c.end) << c.text;
    }
    EXPECT_EQ(U(WexelText::StripSymbols(W("[b]one[/b] [ff0000]two[-]"))), "one two");
    BetterList<Color> stack;
    stack.Add(Color(1, 1, 1, 0.5f));
    int sub = 0, index = 0;
    bool b = false, i = false, u = false, s = false;
    ASSERT_TRUE(WexelText::ParseSymbol(W("[ff0000]"), index, &stack, true, sub, b, i, u, s));
    ASSERT_EQ(stack.size, 2);
    // Premultiplied: the new colour takes the top's alpha, all four channels by it.
    EXPECT_FLOAT_EQ(stack[1].r, 0.5f);
    EXPECT_FLOAT_EQ(stack[1].a, 0.25f);
}

TEST_F(TextLayout, MeasuringAndFitting)
{
    WexelText::fontSize = 20;
    WexelText::spacingX = 2;
    WexelText::Update();
    // The first line ends at a line feed and keeps its trailing spacing.
    const Vector2 size = WexelText::CalculatePrintedSize(W("ab\ncd"));
    EXPECT_FLOAT_EQ(size.x, 24.0f);
    EXPECT_FLOAT_EQ(size.y, 40.0f);
    WexelText::spacingX = 0;
    WexelText::rectWidth = 35;
    WexelText::Update();
    EXPECT_EQ(WexelText::CalculateOffsetToFit(W("abcdef")), 3);
    EXPECT_EQ(U(WexelText::GetEndOfLineThatFits(W("abcdef"))), "def");
    EXPECT_EQ(WexelText::CalculateOffsetToFit(W("ab")), 0);
}

TEST_F(TextLayout, AlignmentCentreAndRight)
{
    WexelText::rectWidth = 100;
    struct Case
    {
        WexelText::Alignment alignment;
        const char* text;
        float firstX;
    };
    // 'W' is 41 wide (59 left over: odd against 100, so half a unit more);
    // "WW" less its last glyph's width... two plain glyphs are 20 wide.
    const Case cases[] = {
        {WexelText::Alignment::Center, "W", 1 + 30.0f},
        {WexelText::Alignment::Center, "ab", 1 + 40.0f},
        {WexelText::Alignment::Right, "ab", 1 + 80.0f},
        {WexelText::Alignment::Left, "ab", 1},
    };
    for (const Case& c : cases)
    {
        WexelText::alignment = c.alignment;
        WexelText::Update();
        BetterList<Vector3> v;
        BetterList<Vector2> u;
        BetterList<Color32> col;
        WexelText::Print(W(c.text), v, u, col);
        ASSERT_GT(v.size, 0);
        EXPECT_FLOAT_EQ(v[0].x, c.firstX) << c.text;
    }
}

TEST_F(TextLayout, StylesMakeTheirQuads)
{
    WexelText::encoding = true;
    WexelText::Update();
    BetterList<Vector3> v;
    BetterList<Vector2> u;
    BetterList<Color32> col;
    WexelText::Print(W("[b]a"), v, u, col);
    EXPECT_EQ(v.size, 16);
    EXPECT_EQ(col.size, 16);
    EXPECT_EQ(u.size, 16);
    v.Clear(), u.Clear(), col.Clear();
    // An underlined space has its own quad and a bar; a plain space none.
    WexelText::Print(W("[u] "), v, u, col);
    EXPECT_EQ(v.size, 8);
    v.Clear(), u.Clear(), col.Clear();
    WexelText::Print(W(" "), v, u, col);
    EXPECT_EQ(v.size, 0);
    // The strike-through bar: half brightness, three-quarter alpha below.
    WexelText::Print(W("[s]a"), v, u, col);
    ASSERT_EQ(col.size, 8);
    EXPECT_EQ(int(col[4].r), 127);
    EXPECT_EQ(int(col[4].a), 191);
    EXPECT_EQ(int(col[5].r), 255);
    v.Clear(), u.Clear(), col.Clear();
    // A first character wider than the line prints nothing.
    WexelText::rectWidth = 5;
    WexelText::Update();
    WexelText::Print(W("[ff0000]a"), v, u, col);
    EXPECT_EQ(v.size, 0);
}

TEST_F(TextLayout, PrintingLeavesOutTheListsNotGiven)
{
    WexelText::encoding = true;
    WexelText::Update();
    BetterList<Vector3> all, alone;
    BetterList<Vector2> u;
    BetterList<Color32> col;
    WexelText::Print(W("[b]a[/b] [u]b"), all, u, col);
    WexelText::Print(W("[b]a[/b] [u]b"), alone, nullptr, nullptr);
    ASSERT_EQ(alone.size, all.size);
    for (int i = 0; i < all.size; ++i)
        EXPECT_EQ(alone[i].x, all[i].x) << i;
    BetterList<Color32> onlyColours;
    BetterList<Vector3> again;
    WexelText::Print(W("ab"), again, nullptr, &onlyColours);
    EXPECT_EQ(onlyColours.size, again.size);
}

TEST_F(TextLayout, CaretSelectionAndClosestCharacter)
{
    BetterList<Vector3> caret, highlight;
    // Start 3, end 1: the caret before character 1, characters 1 and 2 lit.
    WexelText::PrintCaretAndSelection(W("abcd"), 3, 1, &caret, &highlight);
    ASSERT_EQ(caret.size, 4);
    EXPECT_FLOAT_EQ(caret[0].x, 9.0f);
    ASSERT_EQ(highlight.size, 4);
    EXPECT_FLOAT_EQ(highlight[0].x, 10.0f);
    EXPECT_FLOAT_EQ(highlight[2].x, 30.0f);
    // The highlight alone, or the caret alone, is the same as with both.
    BetterList<Vector3> highlightOnly, caretOnly;
    WexelText::PrintCaretAndSelection(W("abcd"), 3, 1, nullptr, &highlightOnly);
    WexelText::PrintCaretAndSelection(W("abcd"), 3, 1, &caretOnly, nullptr);
    ASSERT_EQ(highlightOnly.size, highlight.size);
    for (int i = 0; i < highlight.size; ++i)
        EXPECT_EQ(highlightOnly[i], highlight[i]) << i;
    ASSERT_EQ(caretOnly.size, caret.size);
    for (int i = 0; i < caret.size; ++i)
        EXPECT_EQ(caretOnly[i], caret[i]) << i;

    BetterList<Vector3> positions;
    BetterList<int> indices;
    WexelText::PrintCharacterPositions(W("ab\ncd"), positions, indices);
    EXPECT_EQ(indices[WexelText::GetClosestCharacter(positions, Vector2(11, -8))], 1);
    EXPECT_EQ(indices[WexelText::GetClosestCharacter(positions, Vector2(19, -24))], 5);
    EXPECT_EQ(WexelText::GetClosestCharacter(BetterList<Vector3>(), Vector2(0, 0)), 0);
}

TEST(BitmapFontData, GlyphsKerningTrimAndSymbols)
{
    BMFont bm;
    bm.mSaved.push_back(BMGlyph{65, 0, 0, 1, 1, 0, 0, 5, 0, {}});
    ASSERT_NE(bm.GetGlyph(65), nullptr);
    EXPECT_EQ(bm.GetGlyph(65)->advance, 5);
    BMGlyph* made = bm.GetGlyph(66, true);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->index, 66);
    EXPECT_EQ(bm.glyphCount(), 2);
    EXPECT_EQ(bm.GetGlyph(66, true), bm.GetGlyph(66));
    EXPECT_EQ(bm.glyphCount(), 2);

    BMGlyph g;
    g.SetKerning(86, -2);
    g.SetKerning(86, -2);
    EXPECT_EQ(g.kerning.size(), 2u);
    EXPECT_EQ(g.GetKerning(86), -2);
    EXPECT_EQ(g.GetKerning(0), 0);

    BMGlyph t;
    t.x = 10, t.width = 20, t.offsetX = 3, t.height = 5;
    t.Trim(12, 0, 1000, 1000);
    EXPECT_EQ(t.x, 12);
    EXPECT_EQ(t.width, 18);
    EXPECT_EQ(t.offsetX, 5);
    t.Trim(0, 0, 25, 1000);
    EXPECT_EQ(t.width, 13);

    BMSymbol symbol;
    EXPECT_FALSE(symbol.Validate(nullptr));
}

TEST(UIFonts, ReplacementChains)
{
    std::vector<std::string> log;
    const UIKitLogSink saved = SetUIKitLogSink([&](int, const std::string& m) { log.push_back(m); });
    UIFont a("A"), b("B"), c("C");
    a.set_replacement(&a);
    EXPECT_EQ(a.replacement(), nullptr);
    b.set_replacement(&a);
    a.set_replacement(&b);
    EXPECT_EQ(a.replacement(), &b);
    EXPECT_EQ(b.replacement(), nullptr);
    b.bmFont()->set_charSize(24);
    EXPECT_EQ(a.defaultSize(), 24);
    EXPECT_FALSE(a.isValid());
    // A loop through three fonts: reads end at the bound and it is reported once.
    b.set_replacement(&c);
    c.set_replacement(&a);
    EXPECT_GT(a.defaultSize(), 0);
    a.bmFont();
    EXPECT_TRUE(UIFont::CheckIfRelated(&a, &c));
    int reports = 0;
    for (const std::string& m : log)
        reports += m.find("replace each other in a loop") != std::string::npos ? 1 : 0;
    EXPECT_EQ(reports, 1);
    c.set_replacement(nullptr);
    SetUIKitLogSink(saved);
}
} // namespace TextLayoutTestsFile
