/*
 * Draws small pictures as digit strings, turns them into four-byte texels, and checks which
 * textures Build accepts and which span each row gets for a given alpha. Results are compared as
 * one string with a bracket pair per row, so a failure shows the whole picture at once.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Device/GfxDevice/GLES/TextureAlphaRowsGLES.h"
#include "Runtime/Objects/Images/TextureFormat.h"

namespace
{
// Texels of four bytes from rows of alpha digits ('0' 0, '5' 128, '9' 255),
// the alpha at `alphaByte`, the other bytes 255.
std::vector<uint8_t> Texels(const std::vector<std::string>& rows, int alphaByte)
{
    // The other bytes are 255, so a reader that takes alpha from the wrong byte sees a fully
    // opaque picture.
    std::vector<uint8_t> texels;
    for (const std::string& row : rows)
        for (const char c : row)
            for (int b = 0; b < 4; ++b)
                texels.push_back(b == alphaByte ? uint8_t(c == '9' ? 255 : c == '5' ? 128 : 0) : 255);
    return texels;
}

// Spans are half-open, and a row with nothing to show prints as [0,0).
std::string Spans(TextureAlphaRowsGLES& rows, int alpha)
{
    std::string text;
    for (const TextureAlphaRowsGLES::Span& span : rows.SpansAtLeast(alpha))
        text += "[" + std::to_string(span.begin) + "," + std::to_string(span.end) + ")";
    return text;
}
} // namespace

// Each row's span runs from its first to its last texel at or above the
// alpha asked, for every alpha from the same rows.
TEST(TextureAlphaRows, EachRowSpansItsTexelsAtOrAboveTheAlphaAsked)
{
    // At 129 the 5s (128) drop out: "05950" keeps only column 2, so [2,3). "90009" stays [0,5),
    // because holes between the outer texels do not split a span.
    const std::vector<std::string> picture = {"00000", "05950", "59005", "00000", "90009"};
    const std::vector<uint8_t> texels = Texels(picture, 3);
    TextureAlphaRowsGLES rows;
    ASSERT_TRUE(rows.Build(texels.data(), int64_t(texels.size()), 5, 5, kTexFormatRGBA32));
    EXPECT_EQ(rows.GetWidth(), 5);
    EXPECT_EQ(rows.GetHeight(), 5);
    EXPECT_EQ(Spans(rows, 1), "[0,0)[1,4)[0,5)[0,0)[0,5)");
    EXPECT_EQ(Spans(rows, 128), "[0,0)[1,4)[0,5)[0,0)[0,5)");
    EXPECT_EQ(Spans(rows, 129), "[0,0)[2,3)[1,2)[0,0)[0,5)");
    EXPECT_EQ(Spans(rows, 256), "[0,0)[0,0)[0,0)[0,0)[0,0)") << "nothing reaches past 255";
    EXPECT_EQ(Spans(rows, 129), "[0,0)[2,3)[1,2)[0,0)[0,5)") << "asked again after another alpha";
}

TEST(TextureAlphaRows, OnlyEightBitAlphaWithHolesAtTheEndsOfARowIsKept)
{
    // The middle row of `framed` has its hole inside, while that of `holed` begins at 128 and ends
    // at 0. Three by three texels of four bytes make the 36 used as size.
    const std::vector<std::string> framed = {"999", "959", "999"}, holed = {"999", "590", "999"};
    const struct
    {
        const char* what;
        std::vector<uint8_t> texels;
        int format;
        int64_t size;
        bool kept;
    } cases[] = {
        {"RGBA32", Texels(holed, 3), kTexFormatRGBA32, 36, true},
        {"BGRA32", Texels(holed, 3), kTexFormatBGRA32, 36, true},
        {"ARGB32, alpha first", Texels(holed, 0), kTexFormatARGB32, 36, true},
        {"ARGB32 read as if alpha came last", Texels(holed, 3), kTexFormatARGB32, 36, false},
        {"every row begins and ends opaque", Texels(framed, 3), kTexFormatRGBA32, 36, false},
        {"too little data", Texels(holed, 3), kTexFormatRGBA32, 35, false},
        {"no alpha of 8 bits", Texels(holed, 3), kTexFormatRGB24, 36, false},
    };
    for (const auto& c : cases)
    {
        // A new object for each case, so no result rests on an earlier Build.
        TextureAlphaRowsGLES rows;
        EXPECT_EQ(rows.Build(c.texels.data(), c.size, 3, 3, c.format), c.kept) << c.what;
    }
    TextureAlphaRowsGLES rows;
    EXPECT_FALSE(rows.Build(nullptr, 36, 3, 3, kTexFormatRGBA32)) << "no data";
}
