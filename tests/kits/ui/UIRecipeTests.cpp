/*
 * Checks the parsers that turn recipe text into atlas sprites and bitmap fonts. A good recipe of
 * each kind is read back field by field, and tables of bad ones must be refused with an exact
 * message. A message names the file and the line, counted from 1; a fault that shows only at the
 * end of the text, such as no sprites at all, names the file alone.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "kits/ui/UIRecipes.h"

namespace UIRecipeTestsFile
{
using namespace UI;

TEST(UIRecipes, AnAtlasRecipeGivesItsSpritesWithBordersAndPadding)
{
    std::vector<UISpriteData> sprites;
    std::string error;
    ASSERT_TRUE(ParseAtlasRecipe("# two sprites\ntexture 64 32\nsprite frame 0 0 16 16 border 4 3 2 1  # sliced\n"
                                 "sprite dot 16 8 8 8 padding 1 0 1 0\n",
                                 "demo.atlas", sprites, error))
        << error;
    ASSERT_EQ(sprites.size(), 2u);
    EXPECT_EQ(sprites[0].name, "frame");
    EXPECT_EQ(sprites[0].width, 16);
    // The four border numbers run left, bottom, right, top, so 4 3 2 1 gives each side its own
    // value and a swapped pair would show.
    EXPECT_EQ(sprites[0].borderLeft, 4);
    EXPECT_EQ(sprites[0].borderBottom, 3);
    EXPECT_EQ(sprites[0].borderRight, 2);
    EXPECT_EQ(sprites[0].borderTop, 1);
    EXPECT_EQ(sprites[1].x, 16);
    EXPECT_EQ(sprites[1].y, 8);
    EXPECT_EQ(sprites[1].paddingLeft, 1);
    // Padding alone does not make a sprite sliced.
    EXPECT_FALSE(sprites[1].hasBorder());
}

struct BadRecipe
{
    // The message is compared whole, so rewording one in the parser means changing it here too.
    const char* text;
    const char* message;
};

TEST(UIRecipes, BadAtlasLinesAreRefusedNamingTheirLine)
{
    // Outside means past an edge, as 56 + 16 = 72 is past 64, or without area, as a width of 0.
    // Borders are added up: 5 + 4 = 9 is more than 8. A negative y already fails as a malformed
    // line, before any bounds are looked at.
    const BadRecipe cases[] = {
        {"texture 64 32\nsprite a 0 0 16 16\nfloat 1\n", "a.atlas:3: unknown line \"float\""},
        {"sprite a 0 0 16 16\n", "a.atlas:1: a sprite before the texture's size"},
        {"texture 64 32\nsprite a 56 0 16 16\n", "a.atlas:2: sprite \"a\" lies outside the texture"},
        {"texture 64 32\nsprite a 0 0 0 16\n", "a.atlas:2: sprite \"a\" lies outside the texture"},
        {"texture 64 32\nsprite a 0 0 8 8 border 5 0 4 0\n", "a.atlas:2: sprite \"a\" has a border wider than itself"},
        {"texture 64 32\nsprite a 0 0 8 8\nsprite a 8 0 8 8\n", "a.atlas:3: sprite \"a\" given twice"},
        {"texture 64 32\nsprite a 0 -1 8 8\n", "a.atlas:2: sprite wants a name, x, y, width and height"},
        {"texture 99999 32\n", "a.atlas:1: texture wants a width and a height from 1 to 8192"},
        {"texture 64 32\n", "a.atlas: an atlas without sprites"},
    };
    for (const BadRecipe& c : cases)
    {
        std::vector<UISpriteData> sprites;
        std::string error;
        EXPECT_FALSE(ParseAtlasRecipe(c.text, "a.atlas", sprites, error)) << c.text;
        EXPECT_EQ(error, c.message) << c.text;
    }
}

TEST(UIRecipes, ABitmapFontRecipeLaysItsCharactersOutCellByCell)
{
    BMFont font;
    std::string error;
    ASSERT_TRUE(ParseBitmapFontRecipe("sheet 16 12 sprite glyphs\nsize 6 base 5\ncells 0 0 4 6 4 advance 5\nchars \"AB#D E\"\n", "f.uifont",
                                      font, error))
        << error;
    EXPECT_EQ(font.spriteName(), "glyphs");
    EXPECT_EQ(font.charSize(), 6);
    EXPECT_EQ(font.baseOffset(), 5);
    EXPECT_EQ(font.texWidth(), 16);
    // '#' inside the quotes is a character; the fifth cell starts row two.
    ASSERT_NE(font.GetGlyph('#'), nullptr);
    // The third character, so column 2 of cells 4 wide: 2 * 4 = 8.
    EXPECT_EQ(font.GetGlyph('#')->x, 8);
    ASSERT_NE(font.GetGlyph('E'), nullptr);
    // The space takes a cell as well, which makes 'E' the sixth character: with 4 columns that is
    // column 1 of the second row, x = 4 and y = 6.
    EXPECT_EQ(font.GetGlyph('E')->x, 4);
    EXPECT_EQ(font.GetGlyph('E')->y, 6);
    EXPECT_EQ(font.GetGlyph('E')->advance, 5);
    EXPECT_EQ(font.GetGlyph('C'), nullptr);
}

TEST(UIRecipes, BadBitmapFontLinesAreRefusedNamingTheirLine)
{
    // In the first case the fifth cell wraps to y = 6 and would end at 12, past the sheet's height
    // of 6. Zero columns are refused on the cells line itself, before any character is laid out.
    const BadRecipe cases[] = {
        {"sheet 16 6\ncells 0 0 4 6 4 advance 4\nchars \"ABCDE\"\n", "f.uifont:3: the cell of 'E' lies outside the sheet"},
        {"sheet 16 6\ncells 0 0 4 6 4 advance 4\nchars \"ABA\"\n", "f.uifont:3: 'A' given twice"},
        {"sheet 16 6\nchars \"A\"\n", "f.uifont:2: chars before a cells line"},
        {"cells 0 0 4 6 4 advance 4\n", "f.uifont:1: cells before the sheet's size"},
        {"sheet 16 6\ncells 0 0 4 6 0 advance 4\n",
         "f.uifont:2: cells wants x, y, a cell's width and height, the columns, advance and a width"},
        {"sheet 16 6\ncells 0 0 4 6 4 advance 4\nchars A\n", "f.uifont:3: chars wants the characters in double quotes"},
        {"sheet 16 6\ncells 0 0 4 6 4 advance 4\n", "f.uifont: a font without characters"},
    };
    for (const BadRecipe& c : cases)
    {
        BMFont font;
        std::string error;
        EXPECT_FALSE(ParseBitmapFontRecipe(c.text, "f.uifont", font, error)) << c.text;
        EXPECT_EQ(error, c.message) << c.text;
    }
}
} // namespace UIRecipeTestsFile
