/*
 * Tests pixel work on small images held in memory: blits with conversion and scaling, half-float
 * tables, clears and flips, clipping and mip levels, block-compressed packing, and decoding of
 * image regions. TestImage owns the bytes and hands out views that the functions under test write
 * through, so results are read straight from its buffer. Expected values are exact bytes wherever
 * rounding, truncation or channel order is the point. Calls that must be refused are checked by a
 * captured report, a false result or bytes left as they were.
 */
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "Runtime/Objects/Images/Bitmap.h"
#include "Runtime/Objects/Images/ImagePixels.h"
#include "Runtime/Objects/Images/ImageReference.h"
#include "Runtime/Objects/Images/TextureDecompression.h"
#include "Runtime/Objects/Images/TextureFormat.h"
#include "tests/Runtime/Device/GfxDevice/GfxTestSupport.h"

namespace
{
// View and Ref return pointers into bytes, so the image has to outlive them and its buffer must
// not be resized meanwhile. Rows are packed with no gap between them.
struct TestImage
{
    int width, height, format;
    std::vector<uint8_t> bytes;
    TestImage(int w, int h, int f, std::vector<uint8_t> b = {}) : width(w), height(h), format(f), bytes(std::move(b))
    {
        // Pads the data to the full image plus 16 spare bytes by repeating the last byte given.
        // {0x11} thus fills a whole image with 0x11, while an empty list gives zeros.
        bytes.resize(size_t(w) * h * BytesPerPixel(f) + 16, bytes.empty() ? 0 : bytes.back());
    }
    // ABGR32 gets its size here and is not passed to GetBytesFromTextureFormat.
    static uint32_t BytesPerPixel(int f) { return f == kTexFormatABGR32 ? 4 : GetBytesFromTextureFormat(uint32_t(f)); }
    Bitmap View()
    {
        return Bitmap(uint64_t(width), uint64_t(height), int64_t(width) * BytesPerPixel(format), GetPixelFormatDesc(format), bytes.data());
    }
    ImageReference Ref() { return ImageReference(width, height, int(width * BytesPerPixel(format)), format, bytes.data()); }
};

// Writes the low byte first: 0xF800 becomes 0x00, 0xF8.
std::vector<uint8_t> Bytes16(std::initializer_list<uint16_t> words)
{
    std::vector<uint8_t> out;
    for (uint16_t w : words)
    {
        out.push_back(uint8_t(w));
        out.push_back(uint8_t(w >> 8));
    }
    return out;
}

std::vector<uint8_t> Floats(std::initializer_list<float> values)
{
    std::vector<uint8_t> out(values.size() * 4);
    memcpy(out.data(), values.begin(), out.size());
    return out;
}

// The index counts floats, not pixels: in an RGBA float image, pixel 4 starts at index 16. Copying
// the bytes avoids reading a float through a byte pointer.
float FloatAt(const TestImage& image, size_t index)
{
    float f;
    memcpy(&f, image.bytes.data() + index * 4, 4);
    return f;
}

// Reads any 16-bit value, low byte first, so the 565 and 4444 images use it as well as the half
// ones.
uint16_t HalfAt(const TestImage& image, size_t index)
{
    return uint16_t(image.bytes[index * 2] | image.bytes[index * 2 + 1] << 8);
}

struct ConversionCase
{
    const char* name;
    int srcFormat;
    std::vector<uint8_t> src;
    int dstFormat;
    std::vector<uint8_t> expected;
};

// Narrow channels are widened by repeating their bits: 4-bit 0x8 becomes 0x88, and 5-bit 31
// becomes 255. Narrowing drops low bits: blue 0x37, green 0x7F and red 0xFF become 6, 31 and 31,
// packed as 0xFBE6. The copy from 4444 alpha into Alpha8 doesn't repeat bits, so 0xF gives 0xF0.
TEST(ImageBlit, IntegerConversionsOfOnePixel)
{
    // Floats going to bytes are clamped and rounded: 0.5 x 255 = 127.5 gives 128, 0.25 gives 64,
    // and NaN gives 0. Going to half nothing is clamped, so 2.0 stays 2.0 (0x4000). Channels
    // missing from an RFloat source read as 1, whereas Alpha8 supplies 0 for its missing colours.
    const ConversionCase cases[] = {
        {"565 white", kTexFormatRGB565, Bytes16({0xFFFF}), kTexFormatRGBA32, {255, 255, 255, 255}},
        {"565 red", kTexFormatRGB565, Bytes16({0xF800}), kTexFormatRGBA32, {255, 0, 0, 255}},
        {"565 low bits", kTexFormatRGB565, Bytes16({0x0841}), kTexFormatRGBA32, {8, 8, 8, 255}},
        {"4444 to BGRA", kTexFormatARGB4444, Bytes16({0x8421}), kTexFormatBGRA32, {0x11, 0x22, 0x44, 0x88}},
        {"BGRA to 565 truncates", kTexFormatBGRA32, {0x37, 0x7F, 0xFF, 0x80}, kTexFormatRGB565, Bytes16({0xFBE6})},
        {"RGBA to Alpha8", kTexFormatRGBA32, {1, 2, 3, 200}, kTexFormatAlpha8, {200}},
        {"4444 alpha into Alpha8", kTexFormatARGB4444, Bytes16({0xF000}), kTexFormatAlpha8, {0xF0}},
        {"Alpha8 to RGBA", kTexFormatAlpha8, {77}, kTexFormatRGBA32, {0, 0, 0, 77}},
        {"RGB24 gets opaque 4444", kTexFormatRGB24, {0, 0, 0}, kTexFormatARGB4444, Bytes16({0xF000})},
        {"RGBA4444 to RGBA32", kTexFormatRGBA4444, Bytes16({0x1234}), kTexFormatRGBA32, {0x11, 0x22, 0x33, 0x44}},
        {"ARGB32 to ABGR32", kTexFormatARGB32, {9, 1, 2, 3}, kTexFormatABGR32, {9, 3, 2, 1}},
        {"RGBA into RGBAFloat", kTexFormatRGBA32, {255, 0, 255, 0}, kTexFormatRGBAFloat, Floats({1.0f, 0.0f, 1.0f, 0.0f})},
        {"RFloat into RGBA", kTexFormatRFloat, Floats({0.5f}), kTexFormatRGBA32, {128, 255, 255, 255}},
        {"clamped floats and NaN",
         kTexFormatRGBAFloat,
         Floats({-0.5f, 1.5f, 0.25f, std::numeric_limits<float>::quiet_NaN()}),
         kTexFormatBGRA32,
         {64, 255, 0, 0}},
        {"RFloat into RGBAHalf", kTexFormatRFloat, Floats({2.0f}), kTexFormatRGBAHalf, Bytes16({0x4000, 0x3C00, 0x3C00, 0x3C00})},
        {"ARGBFloat from RGBAFloat", kTexFormatRGBAFloat, Floats({0.1f, 0.2f, 0.3f, 0.4f}), kTexFormatARGBFloat,
         Floats({0.4f, 0.1f, 0.2f, 0.3f})},
    };
    for (const ConversionCase& c : cases)
    {
        TestImage src(1, 1, c.srcFormat, c.src);
        TestImage dst(1, 1, c.dstFormat);
        BlitBitmap(dst.View(), src.View(), kImageBlitCopy);
        // Compares only the pixel itself, since the buffer also carries the 16 spare bytes.
        EXPECT_EQ(c.expected, std::vector<uint8_t>(dst.bytes.begin(), dst.bytes.begin() + c.expected.size())) << c.name;
    }
}

// The middle values are compared with a small tolerance, but 255 and 0 must land on exactly 1 and
// 0.
TEST(ImageBlit, IntegerIntoFloatFollowsTheScaleOfOneOver255)
{
    TestImage src(1, 1, kTexFormatRGBA32, {10, 128, 255, 0});
    TestImage dst(1, 1, kTexFormatRGBAFloat);
    BlitBitmap(dst.View(), src.View(), kImageBlitCopy);
    EXPECT_FLOAT_EQ(10 * 0.003921569f, FloatAt(dst, 0));
    EXPECT_FLOAT_EQ(0.50196081f, FloatAt(dst, 1));
    EXPECT_EQ(1.0f, FloatAt(dst, 2));
    EXPECT_EQ(0.0f, FloatAt(dst, 3));
}

// 65504 is the largest finite half. 65520 lies midway between it and 65536 and already becomes
// infinity. At the small end, 2^-24 is the least subnormal, and 2^-26 falls to zero. Negative zero
// loses its sign on the way to half, although decoding 0x8000 does give a negative zero.
TEST(HalfFloat, EdgesOfTheRange)
{
    struct Case
    {
        float value;
        uint16_t half;
    } cases[] = {{1.0f, 0x3C00},
                 {65504.0f, 0x7BFF},
                 {65520.0f, 0x7C00},
                 {-0.0f, 0x0000},
                 {std::ldexp(1.0f, -24), 0x0001},
                 {std::ldexp(1.0f, -26), 0x0000},
                 {-2.0f, 0xC000},
                 {std::numeric_limits<float>::infinity(), 0x7C00},
                 {1.0f + std::ldexp(1.0f, -11), 0x3C01}, // tie rounds away
                 {std::ldexp(1.0f, -14), 0x0400}};
    for (const Case& c : cases)
        EXPECT_EQ(c.half, FloatToHalfValue(c.value)) << c.value;
    // NaN never compares equal to itself, so the round trip is checked with isnan.
    EXPECT_TRUE(std::isnan(HalfToFloatValue(FloatToHalfValue(std::numeric_limits<float>::quiet_NaN()))));
    EXPECT_TRUE(std::signbit(HalfToFloatValue(0x8000)));
    EXPECT_EQ(std::ldexp(1.0f, -24), HalfToFloatValue(0x0001));
    EXPECT_EQ(std::numeric_limits<float>::infinity(), HalfToFloatValue(0x7C00));
}

TEST(ImageBlit, NearestAndBilinearScaling)
{
    // Nearest: 4 -> 2 takes columns 1 and 3; 2 -> 4 repeats each column.
    TestImage row4(4, 1, kTexFormatAlpha8, {10, 20, 30, 40});
    TestImage row2(2, 1, kTexFormatAlpha8);
    BlitBitmap(row2.View(), row4.View(), kImageBlitPointScale);
    EXPECT_EQ(20, row2.bytes[0]);
    EXPECT_EQ(40, row2.bytes[1]);
    TestImage wide(4, 1, kTexFormatAlpha8);
    // Reads row2 as the nearest blit left it, so it has to run before the bilinear blit below
    // overwrites row2.
    BlitBitmap(wide.View(), row2.View(), kImageBlitPointScale);
    EXPECT_EQ((std::vector<uint8_t>{20, 20, 40, 40}), std::vector<uint8_t>(wide.bytes.begin(), wide.bytes.begin() + 4));

    // Bilinear shrinking averages pairs; enlarging keeps both ends.
    BlitBitmap(row2.View(), row4.View(), kImageBlitBilinearScale);
    EXPECT_EQ(15, row2.bytes[0]);
    EXPECT_EQ(35, row2.bytes[1]);
    TestImage two(2, 1, kTexFormatAlpha8, {0, 255});
    TestImage three(3, 1, kTexFormatAlpha8);
    BlitBitmap(three.View(), two.View(), kImageBlitBilinearScale);
    // The middle pixel lies halfway between 0 and 255, and 127.5 is cut to 127, unlike the
    // float-to-byte conversion, which rounds up to 128.
    EXPECT_EQ((std::vector<uint8_t>{0, 127, 255}), std::vector<uint8_t>(three.bytes.begin(), three.bytes.begin() + 3));

    // The short-weight path of BGRA32: 0 and 255 at half way give 127.
    TestImage bgra(2, 1, kTexFormatBGRA32, {0, 0, 0, 0, 255, 255, 255, 255});
    TestImage bgra3(3, 1, kTexFormatBGRA32);
    BlitBitmap(bgra3.View(), bgra.View(), kImageBlitBilinearScale);
    // Byte 4 is the first channel of the middle pixel, at four bytes per pixel.
    EXPECT_EQ(127, bgra3.bytes[4]);

    // Height 3 -> 1 samples the middle row exactly.
    TestImage column(1, 3, kTexFormatAlpha8, {0, 90, 200});
    TestImage one(1, 1, kTexFormatAlpha8);
    BlitBitmap(one.View(), column.View(), kImageBlitBilinearScale);
    EXPECT_EQ(90, one.bytes[0]);

    // A conversion asked to filter scales by nearest pixel without replication.
    TestImage white565(4, 4, kTexFormatRGB565, Bytes16({0xFFFF}));
    TestImage rgb(2, 2, kTexFormatRGB24);
    BlitBitmap(rgb.View(), white565.View(), kImageBlitBilinearScale);
    // White 565 gives 31 << 3 = 248 and 63 << 2 = 252 here, where the plain copy above gives 255
    // for each channel.
    EXPECT_EQ((std::vector<uint8_t>{248, 252, 248}), std::vector<uint8_t>(rgb.bytes.begin(), rgb.bytes.begin() + 3));

    // Mode 7 copies like mode 0: the top-left corner.
    TestImage grid(4, 4, kTexFormatAlpha8, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16});
    TestImage corner(2, 2, kTexFormatAlpha8);
    BlitBitmap(corner.View(), grid.View(), 7);
    EXPECT_EQ((std::vector<uint8_t>{1, 2, 5, 6}), std::vector<uint8_t>(corner.bytes.begin(), corner.bytes.begin() + 4));
}

TEST(ImageBlit, FloatScalingAndItsRefusals)
{
    TestImage src(2, 2, kTexFormatRGBAFloat, Floats({0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3}));
    TestImage dst(3, 3, kTexFormatRGBAFloat);
    BlitBitmap(dst.View(), src.View(), kImageBlitBilinearScale);
    // Pixel 4 is the centre of the 3x3 result and weighs the four source pixels equally: (0 + 1 +
    // 2 + 3) / 4 = 1.5.
    EXPECT_FLOAT_EQ(1.5f, FloatAt(dst, 4 * 4));

    // Scaling float images is accepted only from RGBA float to the same format. The third row also
    // shows that mode 1 is refused, and with a message of its own for differing formats.
    struct Refusal
    {
        int srcFormat, dstFormat, mode;
        const char* message;
    } refusals[] = {
        {kTexFormatRGFloat, kTexFormatRGFloat, 2, "Bilinear floating-point blitter is only supported for RGBA float formats"},
        {kTexFormatRGBAHalf, kTexFormatRGBAHalf, 2, "Bilinear floating-point blitter is only supported for RGBA float formats"},
        {kTexFormatRGBAFloat, kTexFormatRGBAHalf, 1, "Bilinear floating-point blitter is not supported for different pixel formats"},
        {kTexFormatRGBAHalf, kTexFormatRGBA32, 2, "Bilinear floating-point blitter is only supported for RGBA float formats"},
    };
    for (const Refusal& r : refusals)
    {
        TestImage in(4, 4, r.srcFormat, {0x11});
        TestImage out(2, 2, r.dstFormat, {0x5A});
        GfxReportCapture capture;
        BlitBitmap(out.View(), in.View(), r.mode);
        EXPECT_EQ(1, capture.Count(r.message)) << r.srcFormat << " -> " << r.dstFormat;
        // The target starts filled with 0x5A, so an unchanged first byte shows that the refusal
        // came before that pixel was written.
        EXPECT_EQ(0x5A, out.bytes[0]);
    }
    // Unscaled half copies the common area.
    TestImage halfIn(4, 4, kTexFormatRGBAHalf, Bytes16({0x3C00}));
    TestImage halfOut(2, 2, kTexFormatRGBAHalf);
    BlitBitmap(halfOut.View(), halfIn.View(), kImageBlitCopy);
    // Only the first value of halfIn is 0x3C00, because the fill repeats the single byte 0x3C and
    // makes the others 0x3C3C. No other index can be compared with 0x3C00.
    EXPECT_EQ(0x3C00, HalfAt(halfOut, 0));
}

TEST(HalfFloat, LookupTablesAreFilledBeforeMain)
{
    ASSERT_TRUE(HalfTablesReady);
    // Subnormal halves become normal floats: 0x0001 is 2^-24, or 0x33800000. A NaN keeps its
    // payload, moved up 13 bits, so 0x7C01 becomes 0x7F802000 and its quiet bit stays clear.
    struct Case
    {
        uint16_t half;
        uint32_t floatBits;
    } cases[] = {{0x0000, 0x00000000}, {0x8000, 0x80000000}, {0x3C00, 0x3F800000}, {0x0001, 0x33800000},
                 {0x03FF, 0x387FC000}, {0x7BFF, 0x477FE000}, {0x7C00, 0x7F800000}, {0xFC00, 0xFF800000},
                 {0x7E00, 0x7FC00000}, {0x7C01, 0x7F802000}};
    for (const Case& c : cases)
        EXPECT_EQ(c.floatBits, HalfToFloatTable[c.half]) << std::hex << c.half;
    // The exponent table covers the normal halves only, with the sign at +256.
    struct ExponentCase
    {
        int index;
        uint16_t value;
    } exponents[] = {{112, 0}, {113, 0x0400}, {127, 0x3C00}, {141, 0x7400}, {142, 0}, {255, 0},
                     {256 + 113, 0x8400}, {256 + 141, 0xF400}, {256 + 142, 0}, {256, 0}};
    // The index is a float's sign and exponent bits, and the entry is (index - 112) << 10: 113
    // gives 0x0400 and 127 gives 0x3C00. Entry 142 holds 0 although it spans 32768 up to 65536,
    // the range in which 65520 and above turn into infinity.
    for (const ExponentCase& c : exponents)
        EXPECT_EQ(c.value, HalfExponentTable[c.index]) << c.index;
    // Every half goes through the table and back unchanged (NaNs stay NaNs).
    for (uint32_t h = 0; h < 65536; ++h)
    {
        // The table stores float bits as integers, so they are copied into a float, not converted
        // by value.
        float f;
        std::memcpy(&f, &HalfToFloatTable[h], 4);
        if (std::isnan(f))
        {
            ASSERT_TRUE(std::isnan(HalfToFloatValue(FloatToHalfValue(f)))) << h;
        }
        else if (h != 0x8000)
        {
            // 0x8000 is left out above because negative zero encodes as 0x0000 and so can't come
            // back unchanged.
            ASSERT_EQ(h, FloatToHalfValue(f)) << h;
        }
    }
}

TEST(ImageBlit, LuminanceWeightsAreTruncatedProducts)
{
    const uint8_t(*w)[4] = GetLuminanceWeights();
    // The getter must return the shared table itself, not a copy.
    EXPECT_EQ(&LuminanceWeights[0], w);
    struct Case
    {
        int v;
        uint8_t blue, green, red;
    } cases[] = {{0, 0, 0, 0}, {1, 0, 0, 0}, {9, 1, 5, 2}, {128, 14, 75, 38}, {255, 29, 149, 76}};
    // Each product is cut to a whole number by itself, so a value of 1 contributes 0 in all three
    // channels. The fourth column stays 0.
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.blue, w[c.v][0]) << c.v;
        EXPECT_EQ(c.green, w[c.v][1]) << c.v;
        EXPECT_EQ(c.red, w[c.v][2]) << c.v;
        EXPECT_EQ(0, w[c.v][3]);
    }
    // White into a luminance image gives 254, not 255: the sum is not rescaled.
    const PixelFormatDesc l8 = BuildLuminanceFormatDesc(8, 0xFF, 0);
    uint8_t pixel = 0;
    ClearBitmap(Bitmap{1, 1, 1, l8, &pixel}, 0xFFFFFFFF, kClearMaskColor);
    // The truncated weights for 255 add up to 29 + 149 + 76 = 254.
    EXPECT_EQ(254, pixel);
}

TEST(ImageOps, ClearFlipAndPlacedCopy)
{
    TestImage rgb565(2, 2, kTexFormatRGB565);
    // The clear colour is laid out as alpha, red, green, blue from the top byte down. Red 0xFF and
    // green 0x80 become 31 and 32, packed as 0xFC00. Index 3 is the last pixel, so the clear has
    // to reach the end.
    ClearBitmap(rgb565.View(), 0xFFFF8000, kClearMaskAll);
    EXPECT_EQ(0xFC00, HalfAt(rgb565, 3));

    TestImage argb(1, 1, kTexFormatARGB4444, Bytes16({0xF123}));
    // An alpha-only clear replaces the top four bits with 0x8 and must keep the colour bits 0x123.
    ClearBitmap(argb.View(), 0x80000000, kClearMaskAlpha);
    EXPECT_EQ(0x8123, HalfAt(argb, 0));

    TestImage alpha(1, 1, kTexFormatAlpha8, {5});
    // Alpha8 has no colour bits, so a colour-only clear changes nothing and the 5 survives until
    // alpha is cleared too.
    ClearBitmap(alpha.View(), 0xFFFFFFFF, kClearMaskColor);
    EXPECT_EQ(5, alpha.bytes[0]);
    ClearBitmap(alpha.View(), 0x7F000000, kClearMaskAlpha);
    EXPECT_EQ(0x7F, alpha.bytes[0]);

    {
        GfxReportCapture capture;
        TestImage half(1, 1, kTexFormatRGBAHalf);
        ClearBitmap(half.View(), 0, 3);
        EXPECT_EQ(1, capture.Count("Clearing float images not supported in player"));
    }

    TestImage rows(1, 4, kTexFormatAlpha8, {1, 2, 3, 4});
    FlipBitmapY(rows.View());
    EXPECT_EQ((std::vector<uint8_t>{4, 3, 2, 1}), std::vector<uint8_t>(rows.bytes.begin(), rows.bytes.begin() + 4));
    TestImage odd(1, 3, kTexFormatRGBAFloat, Floats({1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3}));
    // With three rows the outer two swap and the middle one stays, so the second row, starting at
    // float 4, still holds 2.
    FlipBitmapY(odd.View());
    EXPECT_EQ(3.0f, FloatAt(odd, 0));
    EXPECT_EQ(2.0f, FloatAt(odd, 4));

    TestImage src(4, 4, kTexFormatAlpha8, {1, 2, 3, 4, 1, 2, 3, 4, 1, 2, 3, 4, 1, 2, 3, 4});
    TestImage dst(8, 8, kTexFormatAlpha8);
    // At x = -2 the first two source columns fall outside, so columns 3 and 4 land at x = 0 and 1,
    // and x = 2 is untouched.
    BlitBitmapAt(dst.View(), -2, 0, src.View());
    EXPECT_EQ(3, dst.bytes[0]);
    EXPECT_EQ(4, dst.bytes[1]);
    EXPECT_EQ(0, dst.bytes[2]);
    TestImage untouched(8, 8, kTexFormatAlpha8);
    // x = 8 is the first column past the right edge, so nothing overlaps and nothing may be
    // written.
    BlitBitmapAt(untouched.View(), 8, 0, src.View());
    for (int i = 0; i < 64; ++i)
        ASSERT_EQ(0, untouched.bytes[i]);
}

TEST(ImageReference, ClipAndMipChain)
{
    TestImage image(4, 4, kTexFormatRGBA32);
    // The x of -5 moves to 0 with the width of 3 kept, and the height of 10 is cut to the 3 rows
    // below y = 1. The data pointer moves down one row of 4 pixels x 4 bytes = 16.
    ImageReference clipped = image.Ref().ClipImage(-5, 1, 3, 10);
    EXPECT_EQ(3, clipped.GetWidth());
    EXPECT_EQ(3, clipped.GetHeight());
    EXPECT_EQ(image.bytes.data() + 16, clipped.GetImageData());
    // A block-compressed format has no single-pixel layout, so a reference to one reports itself
    // as invalid.
    EXPECT_FALSE(ImageReference(4, 4, 16, kTexFormatDXT1, image.bytes.data()).IsValid());

    // A 4x2 Alpha8 level 0 of 0 and 200 stripes: level 1 averages, level 2 is 1x1.
    std::vector<uint8_t> chain(8 + 2 + 1, 0);
    for (int x = 0; x < 4; ++x)
        chain[x] = chain[4 + x] = x < 2 ? 0 : 200;
    // The levels lie back to back in one buffer: 8 bytes for 4x2, 2 for 2x1 and 1 for 1x1. Level 1
    // therefore starts at 8 and level 2 at 10, where 0 and 200 average to 100.
    CreateMipMap(chain.data(), 4, 2, 1, kTexFormatAlpha8);
    EXPECT_EQ(0, chain[8]);
    EXPECT_EQ(200, chain[9]);
    EXPECT_EQ(100, chain[10]);
}

// Texture packing: the last valid column and row repeated to the edges.
TEST(TexturePacking, PadImageBorderRepeatsTheLastColumnAndRow)
{
    uint8_t pixels[4 * 3] = {1, 2, 0, 0, 3, 4, 0, 0, 0, 0, 0, 0};
    ImageReference image(4, 3, 4, kTexFormatAlpha8, pixels);
    // Only the top-left 2x2 holds valid pixels. The corner outside both limits takes the last
    // valid pixel, 4, so the added row equals the row above after that row was widened.
    PadImageBorder(image, 2, 2);
    const uint8_t expected[4 * 3] = {1, 2, 2, 2, 3, 4, 4, 4, 3, 4, 4, 4};
    EXPECT_EQ(0, memcmp(expected, pixels, sizeof(pixels)));
}

// Block rows of an 8x4 DXT1 image copied into a 12x8 one: with zero-fill
// the rest of the row and the rows below are cleared, without it kept.
TEST(TexturePacking, CompressedBlockRowsAreCopiedAtTheDestinationsPitch)
{
    uint8_t source[16];
    for (int i = 0; i < 16; ++i)
        source[i] = uint8_t(i + 1);
    // The source is two 8-byte blocks, 16 bytes. The target is 3 by 2 blocks, 48 bytes, so bytes
    // 16 to 23 finish the first block row and 24 to 47 form the second. Source bytes run from 1 to
    // 16, so copied data can't pass for the zero or 0xEE fill.
    for (bool zeroFill : {true, false})
    {
        std::vector<uint8_t> destination(48, 0xEE);
        CopyCompressedBlockRows(kTexFormatDXT1, source, 8, 4, destination.data(), 12, 8, zeroFill);
        EXPECT_EQ(0, memcmp(source, destination.data(), 16));
        for (int i = 16; i < 48; ++i)
            ASSERT_EQ(zeroFill ? 0 : 0xEE, destination[i]) << i << " " << zeroFill;
    }
}

// A four-colour DXT1 block becomes opaque; a three-colour block keeps its
// transparent texels transparent (alpha index 1 of alpha1 = 0).
TEST(TexturePacking, DXT1BlocksExpandToDXT5)
{
    const uint8_t blocks[16] = {0x00, 0xF8, 0x1F, 0x00, 0, 0, 0, 0,   // c0 > c1: four colours
                                0x1F, 0x00, 0x00, 0xF8, 3, 0, 0, 0}; // c0 <= c1, texel 0 transparent
    // Each 8-byte DXT1 block grows to 16 bytes: 8 for alpha, then the 8 colour bytes unchanged.
    // The second output block thus starts at 16 and its colours at 24.
    uint8_t out[32];
    ExpandDXT1ToDXT5(blocks, 8, 4, out, 8);
    // alpha0 = 255 and alpha1 = 0, and an index of 0 picks alpha0. With all index bytes zero the
    // whole block is opaque.
    EXPECT_EQ(255, out[0]);
    EXPECT_EQ(0, out[1]);
    for (int i = 2; i < 8; ++i)
        EXPECT_EQ(0, out[i]) << i;
    EXPECT_EQ(0, memcmp(blocks, out + 8, 8));
    // Alpha indices take three bits per texel, beginning two bytes into the block. Texel 0 has
    // colour index 3, which is transparent in a three-colour block, so its alpha index is 1. The
    // bits above it stay 0 for the opaque texels.
    EXPECT_EQ(1, out[16 + 2] & 7); // texel 0 takes alpha1
    EXPECT_EQ(0, out[16 + 2] >> 3);
    EXPECT_EQ(0, memcmp(blocks + 8, out + 24, 8));
}
} // namespace

TEST(ImagePixels, CompressedRegionsDecodeOnlyTheirBlockRows)
{
    // 8x12 ETC2, 2x3 blocks, each one flat colour with its own red (individual mode, indices 0).
    std::vector<uint8_t> etc(CalculateImageSize(8, 12, kTexFormatETC2_RGB), 0);
    ASSERT_EQ(6u * 8u, etc.size());
    // The two equal nibbles give both halves of a block the same 4-bit red, from 0x11 for block 0
    // to 0x66 for block 5.
    for (int block = 0; block < 6; ++block)
        etc[size_t(block) * 8] = uint8_t((block + 1) * 0x11);
    std::vector<uint8_t> whole(8 * 12 * 4, 0);
    ASSERT_TRUE(DecompressNativeTextureFormat(kTexFormatETC2_RGB, 8, 12, reinterpret_cast<const uint32_t*>(etc.data()), 8, 12,
                                              reinterpret_cast<uint32_t*>(whole.data())));
    auto wholeRed = [&](int px, int py) { return whole[(size_t(py) * 8 + px) * 4]; };
    // Guards the comparisons below: if the blocks all decoded to one red, reading from the wrong
    // block row would go unnoticed.
    ASSERT_NE(wholeRed(0, 4), wholeRed(4, 8));

    DecompressedImageRegion region;
    // Rows 5 to 9 touch the block rows covering 4 to 7 and 8 to 11. The region therefore starts at
    // y = 4 and holds 8 full-width rows, while blockHeight reports the 4-pixel block edge.
    ASSERT_TRUE(DecompressImageRegion(etc.data(), 8, 12, kTexFormatETC2_RGB, 5, 5, 2, 5, region));
    EXPECT_EQ(8, region.width);
    EXPECT_EQ(4, region.blockHeight);
    EXPECT_EQ(0, region.originX);
    EXPECT_EQ(4, region.originY);
    ASSERT_EQ(size_t(8 * 8 * 4), region.pixels.size());
    for (int py = 4; py < 12; ++py)
        for (int px = 0; px < 8; ++px)
            EXPECT_EQ(wholeRed(px, py), region.pixels[(size_t(py - 4) * 8 + px) * 4]) << px << "," << py;

    // The rectangle read through the region matches the whole decode.
    std::vector<ImageColor32> colors(2 * 5);
    // The output is packed to the rectangle: two colours per row, with row 0 taken from y = 5.
    ASSERT_TRUE(GetImagePixels32(etc.data(), 8, 12, kTexFormatETC2_RGB, 5, 5, 2, 5, colors.data()));
    for (int row = 0; row < 5; ++row)
        EXPECT_EQ(wholeRed(5, 5 + row), colors[size_t(row) * 2].r) << row;

    // A partial last block row (6 rows of an 8x6 image) still decodes.
    ASSERT_TRUE(DecompressImageRegion(etc.data(), 8, 6, kTexFormatETC2_RGB, 0, 5, 8, 1, region));
    EXPECT_EQ(4, region.originY);
    // Row 5 lies in the second block row, which is decoded to its full 4 rows although the image
    // ends after 2 of them. Image row 5 is then row 1 of the region.
    EXPECT_EQ(size_t(8 * 4 * 4), region.pixels.size());
    EXPECT_EQ(wholeRed(0, 5), region.pixels[(size_t(1) * 8) * 4]);

    // PVRTC decodes the whole image.
    std::vector<uint8_t> pvrtc(CalculateImageSize(8, 8, kTexFormatPVRTC_RGBA4), 0);
    ASSERT_TRUE(DecompressImageRegion(pvrtc.data(), 8, 8, kTexFormatPVRTC_RGBA4, 3, 3, 1, 1, region));
    EXPECT_EQ(8, region.width);
    EXPECT_EQ(8, region.blockHeight);
    EXPECT_EQ(0, region.originY);

    // Rectangles outside the image, empty input and formats without a decoder are refused with nothing decoded.
    EXPECT_FALSE(DecompressImageRegion(etc.data(), 8, 12, kTexFormatETC2_RGB, 6, 0, 4, 4, region));
    // The region still held the PVRTC pixels before this refusal, so an empty list shows that a
    // failed call clears earlier output.
    EXPECT_TRUE(region.pixels.empty());
    EXPECT_FALSE(DecompressImageRegion(etc.data(), 8, 12, kTexFormatETC2_RGB, 0, -1, 4, 4, region));
    EXPECT_FALSE(DecompressImageRegion(nullptr, 8, 12, kTexFormatETC2_RGB, 0, 0, 4, 4, region));
    EXPECT_FALSE(DecompressImageRegion(etc.data(), 8, 12, kTexFormatDXT1, 0, 0, 4, 4, region));
    EXPECT_TRUE(region.pixels.empty());
    EXPECT_EQ(4, GetCompressedBlockEdge(kTexFormatETC2_RGB));
    EXPECT_EQ(12, GetCompressedBlockEdge(kTexFormatASTC_RGBA_12x12));
    // Steps one format value past ASTC_RGB_4x4, so it depends on the order of the enum.
    EXPECT_EQ(5, GetCompressedBlockEdge(kTexFormatASTC_RGB_4x4 + 1));
}

// Rectangles are written for the 8-bit, 565, half and float formats; the
// 4-bit and BGRA formats refuse them and keep their bytes.
TEST(ImagePixels, RectangleWritesTakeOnlyTheirFormats)
{
    const ImageColorF colors[4] = {{1, 0, 0, 1}, {1, 0, 0, 1}, {1, 0, 0, 1}, {1, 0, 0, 1}};
    const char* unsupported = "Unsupported texture format - needs to be ARGB32, RGBA32, RGB24, Alpha8 or one of float formats";
    struct Case
    {
        int format;
        bool writes;
    } const cases[] = {{kTexFormatRGBA32, true},   {kTexFormatARGB32, true},    {kTexFormatRGB565, true}, {kTexFormatRGBAHalf, true},
                       {kTexFormatARGB4444, false}, {kTexFormatRGBA4444, false}, {kTexFormatBGRA32, false}};
    for (const Case& c : cases)
    {
        // Sized at 16 bytes per pixel, enough for any format in the list.
        std::vector<uint8_t> bytes(2 * 2 * 16, 0x5A);
        GfxReportCapture capture;
        EXPECT_EQ(SetImagePixels(bytes.data(), 2, 2, c.format, 0, 0, 2, 2, 4, colors), c.writes) << c.format;
        EXPECT_EQ(capture.Count(unsupported), c.writes ? 0 : 1) << c.format;
        // The first byte tells a write from a refusal because opaque red never puts 0x5A there: it
        // is 0xFF for RGBA32 and ARGB32, and 0x00 for RGB565 (0xF800) and for half (0x3C00), low
        // byte first.
        EXPECT_EQ(bytes[0] != 0x5A, c.writes) << c.format;
    }
    // A single pixel of a 4-bit format is written.
    uint8_t pixel[2] = {};
    ImageReference image(1, 1, 2, kTexFormatARGB4444, pixel);
    EXPECT_TRUE(SetImagePixel(image, 0, 0, true, colors[0]));
    // Opaque red in ARGB4444 is 0xFF00, so the high byte holds alpha and red.
    EXPECT_EQ(pixel[1], 0xFF);
}
