/*
 * Requests text meshes through the shared cache and checks which requests get the same generator
 * back, what that generator holds, and how it maps between characters and points. The fixture
 * makes a 16 pixel dynamic font for each test and empties the cache afterwards, so counts start
 * from nothing. The last test sends the same requests through the published text service and
 * expects the same cache behind it.
 */
#include <gtest/gtest.h>

#include "Runtime/Device/Meshes/Mesh.h"
#include "Runtime/Device/Hooks/ITextRendering.h"
#include "Runtime/Device/Hooks/ModuleInterfaces.h"
#include "Runtime/Interface/Text/TextMeshCache.h"
#include "tests/Runtime/Interface/Text/TextTestSupport.h"

namespace TextMeshCacheTestsFile
{
using namespace TextRenderingPrivate;

namespace
{
const ColorRGBA32 kWhite(255, 255, 255, 255);

class TextMeshCacheTest : public ::testing::Test
{
protected:
    FontObjects fonts;
    Font* font = nullptr;
    void SetUp() override { font = fonts.MakeDynamic(kLiberationSansPath, 16); }
    // Runs before the fixture's members are destroyed, so the generators are flushed while the
    // fonts they were made with still exist.
    void TearDown() override { FlushTextMeshGenerators(); }
    // Fixes the arguments it does not take, so two calls can differ only in text, anchor,
    // alignment, colour, font or size. A null font means the fixture's own.
    TextMeshGenerator* Get(const std::u16string& text, int anchor = 0, int alignment = 0, ColorRGBA32 color = kWhite,
                           Font* f = nullptr, int size = 0)
    {
        return GetTextMeshGenerator(text, f != nullptr ? f : font, anchor, alignment, false, false, color, size, 0, 4, 1, 0);
    }
};
} // namespace

TEST_F(TextMeshCacheTest, RequestsWithEqualSettingsShareOneGenerator)
{
    TextMeshGenerator* a = Get(u"Hello");
    EXPECT_EQ(Get(u"Hello"), a);
    EXPECT_NE(Get(u"Hello", 0, 0, ColorRGBA32(255, 255, 255, 254)), a); // only the alpha differs
    EXPECT_NE(Get(u"Hellp"), a);
    EXPECT_EQ(Get(u"Hello", 9, 1), a);                                  // anchor 9 matches any placement
    // Anchor 5 lies in column 5 % 3 = 2, so alignment 3 resolves to 2 and finds this same
    // generator.
    TextMeshGenerator* right = Get(u"Hello", 5, 2);
    EXPECT_EQ(Get(u"Hello", 5, 3), right);                              // alignment 3 takes the anchor's column
    // Seven requests made four generators: the first, the one with alpha 254, "Hellp", and the one
    // at anchor 5.
    EXPECT_EQ(GetTextMeshGeneratorCount(), 4u);
    FlushTextMeshGenerators();
    EXPECT_EQ(GetTextMeshGeneratorCount(), 0u);
}

TEST_F(TextMeshCacheTest, GeneratorHoldsTheMeshAndRect)
{
    TextMeshGenerator* g = Get(u"Hi Hi");
    ASSERT_NE(g->GetMesh(), nullptr);
    // Four vertices for each of the five characters, the space included, and four for the closing
    // line break.
    EXPECT_EQ(g->GetMesh()->GetVertexCount(), 24u);
    EXPECT_FLOAT_EQ(g->GetRect().width, 36.0f);
    EXPECT_FLOAT_EQ(g->GetRect().height, 2355.0f / 128.0f);
}

TEST_F(TextMeshCacheTest, BitmapFontIgnoresOverridesWithOneWarning)
{
    ReportedMessages messages;
    Font* bitmap = fonts.Make();
    bitmap->m_FontSize = 10;
    bitmap->AwakeAfterLoad(kAwakeDefault);
    TextMeshGenerator* a = Get(u"x", 0, 0, kWhite, bitmap, 12);
    // Sizes 12 and 20 would be separate entries if the override counted; as it is dropped, both
    // requests meet in one, and the second adds no warning.
    EXPECT_EQ(Get(u"x", 0, 0, kWhite, bitmap, 20), a);
    EXPECT_EQ(messages.Count("Font size and style overrides are only supported for dynamic fonts."), 1);
}

TEST_F(TextMeshCacheTest, CursorQueries)
{
    TextMeshGenerator* g = Get(u"Hi\nHi", 0, 0);
    const Rectf box(100, 50, 200, 100);
    float x = 0, y = 0;
    g->GetCursorPosition(box, -1, x, y);
    EXPECT_EQ(x, 100.0f);
    EXPECT_EQ(y, 50.0f);
    // Indices outside the text are clamped: -1 gives the start, and 99 gives index 5, the end, at
    // x = 100 + 12 + 4.
    g->GetCursorPosition(box, 99, x, y);
    EXPECT_EQ(x, 116.0f); // after the last 'i' of the second line
    EXPECT_FLOAT_EQ(y, 50.0f + 2355.0f / 128.0f);
    // A line is about 18.4 pixels high, so 25 below the top falls in the second line, whose
    // characters start at index 3, after the break at 2.
    const float line2 = 50.0f + 25.0f;
    EXPECT_EQ(g->GetCursorIndexAtPosition(box, 90, 60), 0);      // left of the first line
    // 113 is 13 into the box: 1 past the left edge of the 'i' at 12, and 3 short of its end at 16.
    EXPECT_EQ(g->GetCursorIndexAtPosition(box, 113, 60), 1);     // nearer the 'i' than the 'H'
    EXPECT_EQ(g->GetCursorIndexAtPosition(box, 500, 60), 2);     // right of the line: its end
    EXPECT_EQ(g->GetCursorIndexAtPosition(box, 90, line2), 3);
    EXPECT_EQ(g->GetCursorIndexAtPosition(box, 500, line2), 5);
}

TEST_F(TextMeshCacheTest, CountCharactersFittingWidth)
{
    // 'H' 12 and 'i' 4 pixels at 16.
    const struct
    {
        const char16_t* text;
        float width;
        // The widths add up to 28 for "HiH": an exact fit counts, while 27.9 drops the last
        // character. U+0378 is an unassigned code point, and -1 comes back for it although 100
        // pixels leave room.
        int expected;
    } cases[] = {{u"", 10, 0}, {u"HiH", 5, 0}, {u"HiH", 16, 2}, {u"HiH", 28, 3}, {u"HiH", 27.9f, 2}, {u"H\x0378H", 100, -1}};
    for (const auto& c : cases)
        EXPECT_EQ(CountCharactersFittingWidth(*font, c.text, 0, 0, c.width), c.expected) << c.width;
}

// Areas that reach text without linking it go through the service the text
// module publishes while the engine runs: the same cache, cursor and fitting.
TEST_F(TextMeshCacheTest, ThePublishedTextServiceIsTheTextCodesOwn)
{
    TextRendering::ITextRendering* text = GetITextRendering();
    ASSERT_NE(text, nullptr);
    TextMeshGenerator* g = text->GetTextMeshGenerator(u"Hi\nHi", font, 0, 0, false, false, kWhite, 0, 0, 4, 1, 0);
    ASSERT_NE(g, nullptr);
    // Pointer equality needs the arguments above to match those Get passes; a differing one could
    // make a second generator.
    EXPECT_EQ(g, Get(u"Hi\nHi"));
    const Rectf box(100, 50, 200, 100);
    float x = 0, y = 0;
    g->GetCursorPosition(box, 99, x, y);
    const Vector2f cursor = text->GetCursorPosition(*g, box, 99);
    EXPECT_EQ(cursor.x, x);
    EXPECT_EQ(cursor.y, y);
    EXPECT_EQ(text->GetCursorIndexAtPosition(*g, box, Vector2f(113, 60)), 1);
    EXPECT_EQ(text->CountCharactersFittingWidth(*font, u"HiH", 0, 0, 16), 2);
    EXPECT_EQ(text->CountCharactersFittingWidth(*font, u"H\x0378H", 0, 0, 100), -1);
    // Shows that the cache is not empty beforehand, so the zero below is the service's doing.
    EXPECT_GT(GetTextMeshGeneratorCount(), 0u);
    text->FlushTextMeshGenerators();
    EXPECT_EQ(GetTextMeshGeneratorCount(), 0u);
}
} // namespace TextMeshCacheTestsFile
