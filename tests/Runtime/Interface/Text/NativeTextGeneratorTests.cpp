/*
 * Checks the results of NativeTextGenerator: vertices, carets, lines, the text box and the
 * best-fit size. A test fills in a request, calls Populate and reads the getters, often changing
 * the same request and populating again, which replaces the earlier results when it succeeds.
 * Coordinates are relative to the pivot with y upwards, so the anchor, the pivot and the box
 * together decide the expected numbers. The best-fit test finds its answers separately by running
 * the layout pass at one size after another.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <memory>

#include "Runtime/Interface/Text/NativeTextGenerator.h"
#include "tests/Runtime/Interface/Text/TextTestSupport.h"

namespace NativeTextGeneratorTestsFile
{
using namespace TextRenderingPrivate;

namespace
{
class NativeTextGeneratorTest : public ::testing::Test
{
protected:
    // Points at a font made and owned by `fonts`, so it is valid for the length of one test.
    Font* font = nullptr;
    FontObjects fonts;
    void SetUp() override { font = fonts.MakeDynamic(kLiberationSansPath, 16); }

    // The defaults, anchor 0 and pivot (0, 1), put the origin in the upper-left corner of the box:
    // text runs to positive x and down to negative y.
    TextGenerationRequest Request(const char* text, float width, float height, int anchor = 0, Vector2f pivot = Vector2f(0.0f, 1.0f))
    {
        TextGenerationRequest r;
        r.text = text;
        r.font = font;
        r.fontSize = 16;
        r.extents = Vector2f(width, height);
        r.anchor = anchor;
        r.pivot = pivot;
        return r;
    }

    // Whether one line of `text` at `size` fits in a box `height` high.
    bool FitsAt(const std::u16string& text, int size, float width, float height)
    {
        // Four vertices a character and four more for the end, the same count the generator gives:
        // 3 characters take 16.
        std::vector<TextVertex> vertices(text.size() * 4 + 4);
        TextLayoutSettings s;
        s.fontSize = size;
        s.wrapWidth = width;
        s.maxHeight = height;
        s.pixelCorrect = true;
        TextLayoutPass pass(text, *font, s, vertices.data(), vertices.size());
        // Run is reached only after Initialise succeeds, and it returns false when the text does
        // not fit the box.
        return pass.Initialise() && pass.Run();
    }
};

struct VertexBounds
{
    // The limits start inside out so that the first vertex replaces all four. With no vertices
    // they stay that way, min above max.
    float minX = FLT_MAX, maxX = -FLT_MAX, minY = FLT_MAX, maxY = -FLT_MAX;
};

VertexBounds BoundsOf(const std::vector<TextVertex>& vertices)
{
    VertexBounds b;
    for (const TextVertex& v : vertices)
    {
        b.minX = std::min(b.minX, v.position[0]);
        b.maxX = std::max(b.maxX, v.position[0]);
        b.minY = std::min(b.minY, v.position[1]);
        b.maxY = std::max(b.maxY, v.position[1]);
    }
    return b;
}
} // namespace

TEST_F(NativeTextGeneratorTest, WithoutAFontNothingChangesAndTheResultIsInvalid)
{
    NativeTextGenerator g;
    g.Populate(Request("abc", 100, 50));
    ASSERT_TRUE(g.IsValid());
    TextGenerationRequest none = Request("abcdef", 100, 50);
    none.font = nullptr;
    g.Populate(none);
    EXPECT_FALSE(g.IsValid());
    // 16 is (3 + 1) * 4, from "abc". Had "abcdef" been laid out, the count would be (6 + 1) * 4 =
    // 28.
    EXPECT_EQ(g.GetVertexCount(), 16) << "the earlier results stay";
}

TEST_F(NativeTextGeneratorTest, ThreeCharactersGiveFourCaretsSixteenVerticesAndOneLineBelowAnUpperLeftPivot)
{
    NativeTextGenerator g;
    g.Populate(Request("Hi!", 200, 50));
    ASSERT_TRUE(g.IsValid());
    EXPECT_EQ(g.GetVertexCount(), 16);
    EXPECT_EQ(g.GetVertices().size(), 16u);
    // One caret before each character and one after the last, so an empty text position at the end
    // can be addressed as well.
    ASSERT_EQ(g.GetCharacters().size(), 4u);
    ASSERT_EQ(g.GetLines().size(), 1u);
    EXPECT_EQ(g.GetLines()[0].startCharIdx, 0);
    EXPECT_EQ(g.GetLines()[0].height, 18);
    // Upper-left anchor and pivot: carets run right from the origin.
    EXPECT_FLOAT_EQ(g.GetCharacters()[0].cursorPos.x, 0.0f);
    EXPECT_FLOAT_EQ(g.GetCharacters()[0].cursorPos.y, 0.0f);
    EXPECT_FLOAT_EQ(g.GetCharacters()[0].charWidth, 12.0f);
    // The second caret stands at the first one's x plus its width: 0 + 12.
    EXPECT_FLOAT_EQ(g.GetCharacters()[1].cursorPos.x, 12.0f);
    // The glyphs hang below the pivot: y grows upwards.
    const VertexBounds b = BoundsOf(g.GetVertices());
    EXPECT_LE(b.maxY, 0.5f);
    EXPECT_LT(b.minY, -8.0f);
    // Unused channels keep their defaults.
    EXPECT_FLOAT_EQ(g.GetVertices()[0].normal[2], -1.0f);
    EXPECT_FLOAT_EQ(g.GetVertices()[0].tangent[3], -1.0f);
}

TEST_F(NativeTextGeneratorTest, TheBoxIsTheScaledExtentsUnlessBoundsFollowAnOverflowingText)
{
    NativeTextGenerator g;
    TextGenerationRequest r = Request("Hi", 100, 20);
    r.scaleFactor = 2.0f;
    g.Populate(r);
    // The small extra is added after scaling: 100 * 2 + 0.0001. Added before, it would be doubled
    // to 0.0002, which the comparison tells apart.
    EXPECT_FLOAT_EQ(g.GetRectWidth(), 200.0001f);
    EXPECT_FLOAT_EQ(g.GetRectHeight(), 40.0001f);

    r.scaleFactor = 1.0f;
    // Overflow on both axes is not enough to change the box; it takes updateBounds as well, and
    // then the box shrinks from 100 x 20 to the text's own 16 x 18.
    r.horizontalOverflow = r.verticalOverflow = 1;
    g.Populate(r);
    EXPECT_FLOAT_EQ(g.GetRectWidth(), 100.0001f) << "without bounds updates the box stays";
    r.updateBounds = true;
    g.Populate(r);
    EXPECT_FLOAT_EQ(g.GetRectWidth(), 16.0f);
    EXPECT_FLOAT_EQ(g.GetRectHeight(), 18.0f) << "one line, in whole pixels";
}

TEST_F(NativeTextGeneratorTest, MiddleCentreAroundACentredPivotAndAShallowBoxActsAsUpperCentre)
{
    NativeTextGenerator g;
    g.Populate(Request("Hello", 200, 100, 4, Vector2f(0.5f, 0.5f)));
    ASSERT_TRUE(g.IsValid());
    // The caret line spans the text's width, centred on x = 0.
    const float left = g.GetCharacters().front().cursorPos.x, right = g.GetCharacters().back().cursorPos.x;
    // Carets placed evenly about 0 cancel out, for instance -18 and 18, so the sum tests the
    // centring without knowing the width.
    EXPECT_NEAR(left + right, 0.0f, 1.0f);
    // The line's top and bottom lie either side of y = 0, one line apart.
    const float top = g.GetCharacters().front().cursorPos.y;
    // 2355 / 128 is about 18.4, the height of the line, so its top is expected near 9.2.
    EXPECT_NEAR(top, 2355.0f / 128.0f / 2.0f, 1.0f);

    // A box 10 high holds no line: the text starts at the box's top.
    TextGenerationRequest shallow = Request("Hello", 200, 10, 4, Vector2f(0.5f, 0.5f));
    g.Populate(shallow);
    TextGenerationRequest upper = shallow;
    upper.anchor = 1;
    NativeTextGenerator h;
    h.Populate(upper);
    EXPECT_FLOAT_EQ(g.GetCharacters()[0].cursorPos.y, h.GetCharacters()[0].cursorPos.y);
    // With the pivot in the middle, a box 10 high runs from -5 to 5, so its top is at 5.
    EXPECT_NEAR(g.GetCharacters()[0].cursorPos.y, 5.0f, 0.001f);
}

TEST_F(NativeTextGeneratorTest, BestFitFindsTheLargestSizeThatFitsWithinTheLimits)
{
    // The same text as in the requests below, in the UTF-16 form the layout pass takes.
    const std::u16string text = u"Hello";
    struct Case
    {
        int fontSize, minSize, maxSize;
        float width, height;
        int expected; // -1: the largest size that fits, found by trying each
    } cases[] = {
        {14, 10, 40, 300, 30, -1},
        {14, 10, 40, 60, 200, -1},
        {50, 10, 40, 1000, 1000, 40}, // starts at the maximum, which fits
        {14, 10, 40, 300, 4, 14},     // nothing fits: the start size
    };
    for (const Case& c : cases)
    {
        TextGenerationRequest r = Request("Hello", c.width, c.height);
        r.fontSize = c.fontSize;
        r.bestFit = true;
        r.bestFitMinSize = c.minSize;
        r.bestFitMaxSize = c.maxSize;
        NativeTextGenerator g;
        g.Populate(r);
        ASSERT_TRUE(g.IsValid());
        int expected = c.expected;
        // Sizes are tried from the maximum down and the loop stops at the first that fits, which
        // is therefore the largest. The 0.0001 repeats what the generator adds to its box; without
        // it the two could disagree on a text that just fits.
        if (expected < 0)
            for (int size = c.maxSize; size >= c.minSize && expected < 0; --size)
                if (FitsAt(text, size, c.width + 0.0001f, c.height + 0.0001f))
                    expected = size;
        EXPECT_EQ(g.GetFontSizeUsedForBestFit(), expected) << c.width << " x " << c.height;
    }
}

TEST_F(NativeTextGeneratorTest, ATextTooLongForTheBoxIsCutUnlessAskedToGoOn)
{
    NativeTextGenerator g;
    TextGenerationRequest r = Request("Hello Hello Hello Hello", 50, 40);
    g.Populate(r);
    ASSERT_TRUE(g.IsValid());
    // Kept in a variable because the second Populate replaces the lines.
    const size_t cutLines = g.GetLines().size();
    r.generateOutOfBounds = true;
    g.Populate(r);
    ASSERT_TRUE(g.IsValid());
    EXPECT_LT(cutLines, g.GetLines().size());
    // At 50 wide one "Hello" fits on a line, so four words give four lines. A box 40 high has room
    // for about two lines of 18, which is why the first result is shorter.
    EXPECT_EQ(g.GetLines().size(), 4u);
}
} // namespace NativeTextGeneratorTestsFile
