#include <gtest/gtest.h>

#include "Runtime/Interface/Text/FontBackend.h"
#include "tests/Runtime/Interface/Text/TextTestSupport.h"

namespace FontBackendTestsFile
{
using namespace TextRenderingPrivate;

TEST(FontBackend, RenderingModesMapToLoadFlags)
{
    ReportedMessages messages;
    const struct
    {
        int mode;
        int32_t flags;
    } cases[] = {{0, 2}, {1, 0}, {2, 0x20000}, {3, 2}, {7, 2}};
    for (const auto& c : cases)
        EXPECT_EQ(RenderingModeToLoadFlags(c.mode), c.flags) << c.mode;
    EXPECT_EQ(messages.Count("Unknown font rendering mode."), 1);
}

TEST(FontBackend, FaceStyleFlagsBecomeEngineStyle)
{
    EXPECT_EQ(StyleFromFaceFlags(0), 0);
    EXPECT_EQ(StyleFromFaceFlags(2), kStyleBold);   // bold flag
    EXPECT_EQ(StyleFromFaceFlags(1), kStyleItalic); // italic flag
    EXPECT_EQ(StyleFromFaceFlags(3), kStyleBold | kStyleItalic);
    EXPECT_EQ(GetFallbackFontNames().size(), 11u);
    EXPECT_EQ(GetFallbackFontNames().front(), "Arial");
}

TEST(FontBackend, FaceKeysOrderByNameThenStyle)
{
    EXPECT_TRUE((FontFaceKey{"Arial", 3} < FontFaceKey{"Arial Bold", 0}));
    EXPECT_TRUE((FontFaceKey{"Arial", 0} < FontFaceKey{"Arial", 1}));
    EXPECT_FALSE((FontFaceKey{"B", 0} < FontFaceKey{"A", 3}));
}

// Liberation Sans keeps Arial's metrics: 2048 units per em, ascender 1854,
// line height 2355, 'A' 1366 and space 569 units wide.
TEST(FontBackend, MemoryFontGivesNameMetricsAndGlyphs)
{
    FontObjects fonts;
    Font* font = fonts.MakeDynamic(kLiberationSansPath, 16);
    ASSERT_FALSE(font->m_FontNames.empty());
    EXPECT_EQ(font->m_FontNames[0], "Liberation Sans");
    EXPECT_EQ(font->m_FontNames[1], "Arial");
    EXPECT_FLOAT_EQ(font->m_Ascent, 1854.0f * 16 / 2048);
    EXPECT_FLOAT_EQ(font->m_LineSpacing, 2355.0f * 16 / 2048);

    uint32_t w = 0, h = 0, pitch = 0;
    Rectf vert;
    float advance = 0;
    const uint8_t* pixels = RenderGlyphBitmap(*font, 'A', 0, 0, w, h, pitch, vert, advance);
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(advance, 11.0f); // 1366 * 16 / 2048 = 10.67, rounded
    EXPECT_GT(w, 8u);
    EXPECT_GT(h, 10u);
    EXPECT_EQ(vert.height, -float(h));
    EXPECT_NEAR(vert.y, -font->m_Ascent + float(h), 1.0f); // 'A' stands on the baseline

    // Sizes a glyph could never be drawn at give none, whatever asks.
    for (int size : {-5, Font::kMaxFontSize + 1, 1 << 27, INT32_MAX})
        EXPECT_EQ(RenderGlyphBitmap(*font, 'A', size, 0, w, h, pitch, vert, advance), nullptr) << size;

    const uint8_t* space = RenderGlyphBitmap(*font, ' ', 32, 0, w, h, pitch, vert, advance);
    EXPECT_EQ(space, nullptr);
    EXPECT_EQ(w, 0u);
    EXPECT_EQ(h, 0u);
    EXPECT_EQ(advance, 9.0f); // 569 * 32 / 2048 = 8.89
}

TEST(FontBackend, SyntheticStylesStretchOnlyFacesWithoutThem)
{
    FontObjects fonts;
    Font* regular = fonts.MakeDynamic(kLiberationSansPath, 32);
    Font* bold = fonts.MakeDynamic(kLiberationSansBoldPath, 32);
    auto widthOf = [](Font* f, int style)
    {
        uint32_t w = 0, h = 0, p = 0;
        Rectf v;
        float a = 0;
        RenderGlyphBitmap(*f, 'H', 0, style, w, h, p, v, a);
        return w;
    };
    // Synthetic bold is a 1.25 horizontal stretch; a bold face draws as it is.
    EXPECT_GE(widthOf(regular, kStyleBold), widthOf(regular, 0) * 5 / 4 - 1);
    EXPECT_EQ(widthOf(bold, kStyleBold), widthOf(bold, 0));
    // A bold file also answers the regular style of its family.
    EXPECT_TRUE(bold->GetFaceCache().faces.count(FontFaceKey{"Liberation Sans", 0}) == 1);
    EXPECT_TRUE(bold->GetFaceCache().faces.count(FontFaceKey{"Liberation Sans", kStyleBold}) == 1);
}

TEST(FontBackend, MonochromeGlyphsBecomeFullCoverage)
{
    FontObjects fonts;
    Font* font = fonts.MakeDynamic(kLiberationSansPath, 24);
    font->m_FontRenderingMode = 2;
    uint32_t w = 0, h = 0, pitch = 0;
    Rectf vert;
    float advance = 0;
    const uint8_t* pixels = RenderGlyphBitmap(*font, 'M', 0, 0, w, h, pitch, vert, advance);
    ASSERT_NE(pixels, nullptr);
    int set = 0;
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x)
        {
            uint8_t v = pixels[y * pitch + x];
            EXPECT_TRUE(v == 0 || v == 255);
            set += v == 255;
        }
    EXPECT_GT(set, 0);
}

TEST(FontBackend, CorruptFontIsReportedOnceOnTheFontAndDrawsNothing)
{
    ReportedMessages messages;
    FontObjects fonts;
    Font* font = fonts.Make();
    font->SetName("Broken Sans");
    font->m_ConvertCase = Font::kDynamicFont;
    font->m_FontSize = 16;
    font->m_FontData = {'n', 'o', 't', ' ', 'a', ' ', 'f', 'o', 'n', 't'};
    font->m_FontNames = {"Broken Sans"};
    font->m_Texture = fonts.MakeTexture();
    font->AwakeAfterLoad(kAwakeDefault);
    // No face renders them: each is kept as an empty glyph without advance.
    const uint16_t text[] = {'H', 'i', '!'};
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(font->RequestCharacters(text, 3, 0, 0));
    // The text as it stands; the font is the object the message names.
    ASSERT_EQ(messages.Get(), std::vector<std::string>{"Failed to load font from memory"});
    EXPECT_EQ(messages.ContextIDs(), std::vector<int32_t>{font->GetInstanceID()});
    EXPECT_EQ(font->GetCharacterAdvance('H'), 0.0f);
}

TEST(FontBackend, CharacterFoundInFallbackFont)
{
    FontObjects fonts;
    Font* fallback = fonts.MakeDynamic(kLiberationSansPath, 16);
    Font* font = fonts.Make();
    font->m_ConvertCase = Font::kDynamicFont;
    font->m_FontSize = 16;
    font->m_FontNames = {"Liberation Sans"};
    font->m_FallbackFonts = {PPtr<Font>(fallback)};
    font->m_Texture = fonts.MakeTexture();
    font->AwakeAfterLoad(kAwakeDefault);
    EXPECT_FLOAT_EQ(font->m_Ascent, fallback->m_Ascent);
    const uint16_t text[] = {'A'};
    EXPECT_TRUE(font->RequestCharacters(text, 1, 0, 0));
    EXPECT_EQ(font->GetCharacterAdvance('A'), 11.0f);
}

// A font without data of its own draws from the installed font of its name
// (Debian's Liberation Sans, found through the font configuration).
TEST(FontBackend, InstalledFontServesANameWithoutData)
{
    FontObjects fonts;
    Font* font = fonts.Make();
    font->m_ConvertCase = Font::kDynamicFont;
    font->m_FontSize = 16;
    font->m_FontNames = {"Liberation Sans"};
    font->m_Texture = fonts.MakeTexture();
    font->AwakeAfterLoad(kAwakeDefault);
    EXPECT_FLOAT_EQ(font->m_Ascent, 1854.0f * 16 / 2048);
    uint32_t w = 0, h = 0, pitch = 0;
    Rectf vert;
    float advance = 0;
    ASSERT_NE(RenderGlyphBitmap(*font, 'A', 0, 0, w, h, pitch, vert, advance), nullptr);
    EXPECT_EQ(advance, 11.0f);
    // Bold asks for the bold face of the family; the regular one answers
    // (stretched) when the file scanned holds no bold face.
    ASSERT_NE(RenderGlyphBitmap(*font, 'A', 0, kStyleBold, w, h, pitch, vert, advance), nullptr);

    Font* unknown = fonts.Make();
    unknown->m_ConvertCase = Font::kDynamicFont;
    unknown->m_FontSize = 16;
    unknown->m_FontNames = {"No Such Family Velko"};
    unknown->m_Texture = fonts.MakeTexture();
    unknown->AwakeAfterLoad(kAwakeDefault);
    const uint16_t text[] = {'Q'};
    // No face anywhere: an empty glyph, not a failure.
    EXPECT_TRUE(unknown->RequestCharacters(text, 1, 0, 0));
    // The family is remembered as missing: the system's font list is not
    // asked again for each character.
    const auto& faces = unknown->GetFaceCache().faces;
    const auto missing = faces.find(FontFaceKey{"No Such Family Velko", 0});
    ASSERT_NE(missing, faces.end());
    EXPECT_EQ(missing->second, nullptr);
}
} // namespace FontBackendTestsFile
