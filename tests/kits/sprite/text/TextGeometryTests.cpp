/*
 * Lays out text as quads from a synthetic font with simple numbers and checks vertices, texture
 * coordinates, colours and indices. `MakeFont` builds the font and `Lay` runs the generator in the
 * order it needs: fill the shared record, ask it for buffer sizes, write the geometry, then write
 * indices for the glyphs drawn. Tests read the copied buffers four vertices per character, so
 * drawn character n starts at vertex 4n. The generator works on one shared record, so a reference
 * from an earlier `Data` call shows what the latest call put there.
 */
#include <vector>

#include <gtest/gtest.h>

#include "kits/sprite/text/vexoTextGeomGen.h"

namespace TextGeometryTestsFile
{
using namespace VexoKit;

// 128 glyphs, each one unit wide and one high, texture column c/128.
vexoFontData MakeFont(int count = 128)
{
    vexoFontData font;
    font.version = 2;
    font.lineHeight = 1.0f;
    font.texelSize = Vector2(0.1f, 0.1f);
    for (int c = 0; c < count; ++c)
    {
        vexoFontChar g;
        g.p0 = Vector3(0, 1, 0);
        g.p1 = Vector3(1, 0, 0);
        g.uv0 = Vector3(c / 128.0f, 1, 0);
        g.uv1 = Vector3((c + 1) / 128.0f, 0, 0);
        g.advance = 1.0f;
        // Each gradient cell is a quarter of the texture wide, which matches a font with a
        // `gradientCount` of 4.
        g.gradientUv = {Vector2(0, 1), Vector2(0.25f, 1), Vector2(0, 0), Vector2(0.25f, 0)};
        font.chars.push_back(g);
    }
    return font;
}

struct Laid
{
    int drawn = 0;
    std::vector<Vector3> pos;
    std::vector<Vector2> uv, uv2;
    std::vector<Color32> colors;
    std::vector<int32_t> indices;
};

Laid Lay(const vexoTextMeshData& data, const vexoFontData& font, const std::u16string& text)
{
    Laid r;
    // `g` refers to the generator's shared record, not to a copy. The results are therefore
    // written into `r`, and two `Laid` values can be compared after further calls.
    vexoTextGeomGen::GeomData& g = vexoTextGeomGen::Data(data, font, text);
    int nv = 0, ni = 0;
    vexoTextGeomGen::GetTextMeshGeomDesc(nv, ni, g);
    r.pos.resize(nv);
    r.uv.resize(nv);
    r.uv2.resize(nv);
    r.colors.resize(nv);
    r.indices.resize(ni);
    // The returned count is the number of glyphs drawn, not the characters in the text. The index
    // writer needs it, so the geometry has to come first.
    r.drawn = vexoTextGeomGen::SetTextMeshGeom(r.pos, r.uv, r.uv2, r.colors, 0, g);
    vexoTextGeomGen::SetTextMeshIndices(r.indices, 0, 0, g, r.drawn);
    return r;
}

bool SameColor(const Color32& a, const Color32& b)
{
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

TEST(TextGeometry, GlyphQuadsFollowThePenAndSpareSlotsAreEmpty)
{
    vexoFontData font = MakeFont();
    vexoTextMeshData data;
    data.anchor = TextAnchor::UpperLeft;
    data.scale = Vector3(2, 2, 1);
    data.spacing = 0.5f;
    Laid r = Lay(data, font, u"AB");
    ASSERT_EQ(r.drawn, 2);
    // Upper row: the first line's pen at y = -L = -2.
    EXPECT_FLOAT_EQ(r.pos[0].x, 0.0f);
    EXPECT_FLOAT_EQ(r.pos[0].y, 0.0f);
    EXPECT_FLOAT_EQ(r.pos[3].x, 2.0f);
    EXPECT_FLOAT_EQ(r.pos[3].y, -2.0f);
    // Second glyph: pen moved by (1 + 0.5) x 2.
    EXPECT_FLOAT_EQ(r.pos[4].x, 3.0f);
    EXPECT_FLOAT_EQ(r.uv[4].x, 'B' / 128.0f);
    EXPECT_FLOAT_EQ(r.uv[7].x, ('B' + 1) / 128.0f);
    // The buffers hold 16 characters, or 64 vertices, whatever the text length. Two glyphs use
    // vertices 0 to 7, and the other slots must collapse to zero so that they cover no area.
    for (int v = 8; v < 64; ++v)
        EXPECT_FLOAT_EQ(r.pos[v].x, 0.0f);
    // A quad's index pattern is 0, 1, 3, 2, 0, 3. The second glyph adds its first vertex, 4, which
    // gives 4, 5, 7, 6, 4, 7.
    EXPECT_EQ(std::vector<int32_t>(r.indices.begin() + 6, r.indices.begin() + 12), (std::vector<int32_t>{4, 5, 7, 6, 4, 7}));
    EXPECT_EQ(r.indices.size(), 96u);

    // Twenty letters go into a mesh of 16 slots, and the last four are dropped rather than written
    // past the buffers.
    Laid many = Lay(data, font, u"ABCDEFGHIJKLMNOPQRST");
    EXPECT_EQ(many.drawn, 16);
}

TEST(TextGeometry, KerningMovesThePenByTheScaledAmount)
{
    vexoFontData font = MakeFont();
    font.kerning = {{'A', 'V', -2.0f}};
    vexoTextMeshData data;
    data.anchor = TextAnchor::UpperLeft;
    data.scale = Vector3(0.5f, 0.5f, 1);
    data.kerning = true;
    Laid r = Lay(data, font, u"AVA");
    // The pen advances 1 x 0.5 and the pair adds -2 x 0.5, so V starts left of A at -0.5.
    EXPECT_FLOAT_EQ(r.pos[4].x, 0.5f - 1.0f);
    EXPECT_FLOAT_EQ(r.pos[8].x, 0.5f - 1.0f + 0.5f) << "V then A has no pair";
    vexoTextGeomGen::GeomData& g = vexoTextGeomGen::Data(data, font, u"AVA");
    // The measure ends at the final pen position: 0.5 - 1.0 + 0.5 + 0.5 = 0.5.
    EXPECT_FLOAT_EQ(vexoTextGeomGen::GetMeshDimensionsForString(u"AVA", g).x, 0.5f);
}

TEST(TextGeometry, LinesAlignByTheirOwnWidthAndCentresSnapToTexels)
{
    vexoFontData font = MakeFont();
    vexoTextMeshData data;
    data.anchor = TextAnchor::UpperRight;
    Laid r = Lay(data, font, u"AB\nABCD");
    EXPECT_FLOAT_EQ(r.pos[0].x, -2.0f);
    EXPECT_FLOAT_EQ(r.pos[0].y, 0.0f);
    // The newline takes no quad, so the second line's first glyph is the third one drawn and
    // starts at vertex 8. Its line is 4 wide and starts at -4, whatever the width of the line
    // above.
    EXPECT_FLOAT_EQ(r.pos[8].x, -4.0f);
    EXPECT_FLOAT_EQ(r.pos[8].y, -1.0f);

    data.anchor = TextAnchor::MiddleCenter;
    vexoTextGeomGen::GeomData& g = vexoTextGeomGen::Data(data, font, u"");
    // Half of 3.3 gives -1.65, which lies between two texels of 0.1 and goes to the lower one,
    // -1.7.
    EXPECT_NEAR(vexoTextGeomGen::GetXAnchorForWidth(g, 3.3f), -1.7f, 1e-5f);
    // `g` is not refilled after this change, so the expected 2, which is 3 minus one line height,
    // depends on the record seeing the new anchor.
    data.anchor = TextAnchor::LowerLeft;
    EXPECT_FLOAT_EQ(vexoTextGeomGen::GetYAnchorForHeight(g, -3.0f), 2.0f);

    // A font too small to hold the newline draws glyph 0 instead.
    vexoFontData tiny = MakeFont(10);
    data.anchor = TextAnchor::UpperLeft;
    Laid t = Lay(data, tiny, u"\n\n");
    EXPECT_EQ(t.drawn, 2);
}

TEST(TextGeometry, InlineCommandsColourTheFollowingCharacters)
{
    vexoFontData font = MakeFont();
    vexoTextMeshData data;
    data.inlineStyling = true;
    struct Case
    {
        const char16_t* text;
        int drawn;
        Color32 top, bottom;
    } cases[] = {
        {u"^cF00FAB", 2, Color32(255, 0, 0, 255), Color32(255, 0, 0, 255)},
        {u"^C00FF00FFA", 1, Color32(0, 255, 0, 255), Color32(0, 255, 0, 255)},
        {u"^gF00FFFFFA", 1, Color32(255, 0, 0, 255), Color32(255, 255, 255, 255)},
        {u"^cXYZWA", 1, Color32(255, 0, 255, 255), Color32(255, 0, 255, 255)},
        {u"^c12", 0, Color32(255, 0, 255, 255), Color32(255, 0, 255, 255)},
    };
    // F00F has one hex digit per channel, each doubled, while the capital C form takes two digits
    // per channel. The g form reads a top colour and a bottom colour. Unreadable digits give
    // magenta but are still consumed, so only the final A is drawn. With too few digits nothing is
    // drawn, and the spare slot still carries the magenta.
    for (const Case& c : cases)
    {
        Laid r = Lay(data, font, c.text);
        EXPECT_EQ(r.drawn, c.drawn);
        int v = c.drawn > 0 ? 0 : 4 * 0;
        EXPECT_TRUE(SameColor(r.colors[v], c.top));
        // Vertex 0 is on the quad's upper edge and vertex 3 on its lower edge, so these two checks
        // separate the gradient's ends.
        EXPECT_TRUE(SameColor(r.colors[v + 3], c.bottom));
    }
    Laid caret = Lay(data, font, u"A^^B");
    EXPECT_EQ(caret.drawn, 3);
    EXPECT_FLOAT_EQ(caret.uv[4].x, '^' / 128.0f);
    Laid trailing = Lay(data, font, u"A^");
    EXPECT_EQ(trailing.drawn, 1);
    vexoTextGeomGen::GeomData& g = vexoTextGeomGen::Data(data, font, u"A^");
    // A single caret at the end draws nothing, yet the measure counts it as one glyph: 1 for A
    // plus 1 for the caret.
    EXPECT_FLOAT_EQ(vexoTextGeomGen::GetMeshDimensionsForString(u"A^", g).x, 2.0f);
}

TEST(TextGeometry, GradientDigitShiftsTheGradientAndPackedFontsSelectChannels)
{
    vexoFontData font = MakeFont();
    font.textureGradients = true;
    font.gradientCount = 4;
    vexoTextMeshData data;
    data.inlineStyling = true;
    Laid r = Lay(data, font, u"^2A");
    EXPECT_EQ(r.drawn, 1);
    // Digit 2 of 4 gradients shifts by 2 / 4 = 0.5, and this corner of the glyph is at 0.25, which
    // makes 0.75.
    EXPECT_FLOAT_EQ(r.uv2[1].x, 0.75f);
    vexoTextGeomGen::GeomData& g = vexoTextGeomGen::Data(data, font, u"^2A");
    EXPECT_FLOAT_EQ(vexoTextGeomGen::GetMeshDimensionsForString(u"^2A", g).x, 1.0f);

    vexoFontData packed = MakeFont();
    packed.isPacked = true;
    packed.chars['A'].channel = 2;
    Laid p = Lay(data, packed, u"A");
    // In a packed font the vertex colour names the texture channel, and channel 2 is written as
    // red with zero alpha. Spare slots are cleared to zero instead of taking the text colour.
    EXPECT_TRUE(SameColor(p.colors[0], Color32(255, 0, 0, 0)));
    EXPECT_TRUE(SameColor(p.colors[4], Color32(0, 0, 0, 0)));
}

// A font too small to hold the newline draws it as glyph 0 on the same
// line, while the measure still breaks there; the shared record is the one
// `Data` fills.
TEST(TextGeometry, ANewlineTheFontLacksIsDrawnAsGlyphZero)
{
    // Ten glyphs cover codes 0 to 9. Code 5 has a glyph of its own, while the newline, code 10, is
    // the first one past the end.
    vexoFontData font = MakeFont(10);
    vexoTextMeshData data;
    Laid r = Lay(data, font, u"\x05\n\x05");
    EXPECT_EQ(r.drawn, 3);
    EXPECT_FLOAT_EQ(r.pos[4].x, 1.0f);
    EXPECT_FLOAT_EQ(r.uv[4].x, 0.0f);
    EXPECT_FLOAT_EQ(r.pos[8].x, 2.0f);
    EXPECT_FLOAT_EQ(r.pos[8].y, r.pos[0].y);
    vexoTextGeomGen::GeomData& g = vexoTextGeomGen::Data(data, font, u"\x05\n\x05");
    EXPECT_EQ(&g, &vexoTextGeomGen::tmpData);
    EXPECT_FLOAT_EQ(vexoTextGeomGen::GetMeshDimensionsForString(g.formattedText, g).y, -2.0f);
}

TEST(BitmapFontData, LookupSubstitutesGlyphZeroAndTheMapKeepsTheLaterEntry)
{
    vexoFontData font = MakeFont();
    // Starting at -1 makes it visible that `Lookup` writes the code it used.
    int32_t used = -1;
    EXPECT_EQ(font.Lookup(200, used), &font.chars[0]);
    EXPECT_EQ(used, 0);

    vexoFontData dict;
    dict.useDictionary = true;
    vexoFontChar a, b, c;
    a.advance = 1;
    b.advance = 2;
    c.advance = 3;
    // Keys and values are parallel arrays, and `InitDictionary` turns them into the map. Key 65
    // occurs twice, and the entry with advance 3 replaces the one with advance 1.
    dict.charDictKeys = {65, 66, 65};
    dict.charDictValues = {a, b, c};
    dict.InitDictionary();
    EXPECT_FLOAT_EQ(dict.Lookup(65, used)->advance, 3.0f);
    // With a dictionary a missing key gives null rather than a substitute glyph, so callers must
    // check the result.
    EXPECT_EQ(dict.Lookup(67, used), nullptr);
    EXPECT_EQ(used, 0);
}
} // namespace TextGeometryTestsFile
