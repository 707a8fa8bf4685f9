#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "Runtime/Objects/Images/TextureDecompression.h"
#include "Runtime/Objects/Images/TextureFormat.h"

namespace
{
// Opaque colour A (5:5:4) and B (5:5:5) with the mode bit, as one word.
uint32_t OpaqueColours(uint32_t r5, uint32_t g5, uint32_t b4, uint32_t rB, uint32_t gB, uint32_t bB, bool mode)
{
    const uint32_t a = 0x8000u | r5 << 10 | g5 << 5 | b4 << 1 | (mode ? 1u : 0u);
    const uint32_t b = 0x8000u | rB << 10 | gB << 5 | bB;
    return a | b << 16;
}

void PutBlock(std::vector<uint8_t>& data, size_t index, uint32_t modulation, uint32_t colours)
{
    for (int i = 0; i < 4; ++i)
    {
        data[index * 8 + i] = uint8_t(modulation >> (8 * i));
        data[index * 8 + 4 + i] = uint8_t(colours >> (8 * i));
    }
}

std::vector<uint8_t> Uniform(size_t blocks, uint32_t modulation, uint32_t colours)
{
    std::vector<uint8_t> data(blocks * 8);
    for (size_t i = 0; i < blocks; ++i)
        PutBlock(data, i, modulation, colours);
    return data;
}

std::vector<uint8_t> Decode(int format, int width, int height, const std::vector<uint8_t>& blocks)
{
    std::vector<uint8_t> out(size_t(width) * height * 4, 0x55);
    EXPECT_TRUE(DecompressNativeTextureFormat(format, width, height, reinterpret_cast<const uint32_t*>(blocks.data()), width, height,
                                              reinterpret_cast<uint32_t*>(out.data())));
    return out;
}

const uint8_t* Pixel(const std::vector<uint8_t>& image, int width, int x, int y)
{
    return image.data() + (size_t(y) * width + x) * 4;
}
} // namespace

// An 8x8 texture still decodes from a 2x2 grid of blocks, at either rate;
// a colour the same in every block comes out the same everywhere.
TEST(PvrtcDecoding, SmallTexturesUseATwoByTwoGridAndWidenColours)
{
    // A = (31, 16, 10 of 4 bits), modulation 0: every pixel is A.
    const uint32_t colours = OpaqueColours(31, 16, 10, 0, 0, 0, false);
    for (int format : {kTexFormatPVRTC_RGB4, kTexFormatPVRTC_RGB2})
    {
        SCOPED_TRACE(format);
        EXPECT_EQ(CalculateImageSize(8, 8, uint32_t(format)), 32u);
        const std::vector<uint8_t> image = Decode(format, 8, 8, Uniform(4, 0, colours));
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
            {
                const uint8_t* p = Pixel(image, 8, x, y);
                ASSERT_EQ(p[0], 255);
                ASSERT_EQ(p[1], 132); // 16 widened: 16 << 3 | 16 >> 2
                ASSERT_EQ(p[2], 173); // 1010 widened to 10101, then to 8 bits
                ASSERT_EQ(p[3], 255);
            }
    }
}

TEST(PvrtcDecoding, FourBitModulationAndPunchThrough)
{
    // A black, B white; each row's indices 0, 1, 2, 3.
    const std::vector<uint8_t> plain = Decode(kTexFormatPVRTC_RGBA4, 8, 8, Uniform(4, 0xE4E4E4E4u, OpaqueColours(0, 0, 0, 31, 31, 31, false)));
    const std::vector<uint8_t> punch = Decode(kTexFormatPVRTC_RGBA4, 8, 8, Uniform(4, 0xE4E4E4E4u, OpaqueColours(0, 0, 0, 31, 31, 31, true)));
    const int plainValues[4] = {0, 95, 159, 255}; // 0, 3/8, 5/8, 8/8 of white
    const int punchValues[4] = {0, 127, 127, 255};
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
        {
            EXPECT_EQ(Pixel(plain, 8, x, y)[0], plainValues[x % 4]) << x << "," << y;
            EXPECT_EQ(Pixel(plain, 8, x, y)[3], 255);
            EXPECT_EQ(Pixel(punch, 8, x, y)[1], punchValues[x % 4]) << x << "," << y;
            EXPECT_EQ(Pixel(punch, 8, x, y)[3], x % 4 == 2 ? 0 : 255) << x << "," << y;
        }
}

TEST(PvrtcDecoding, TranslucentColoursCarryTheirAlpha)
{
    // A translucent: alpha 101 (3 bits), red 1111; modulation 0 shows A.
    const uint32_t a = 0x5u << 12 | 0xFu << 8;
    const std::vector<uint8_t> image = Decode(kTexFormatPVRTC_RGBA4, 8, 8, Uniform(4, 0, a));
    EXPECT_EQ(Pixel(image, 8, 3, 5)[3], 170); // 1010 widened to 8 bits
    EXPECT_EQ(Pixel(image, 8, 3, 5)[0], 255);
    EXPECT_EQ(Pixel(image, 8, 3, 5)[1], 0);
}

// Blocks lie in twiddled order: at a block's centre only that block counts,
// so a 4x2 grid with a different red per block shows where each one went.
TEST(PvrtcDecoding, BlocksAreReadInTwiddledOrder)
{
    std::vector<uint8_t> blocks(8 * 8);
    for (size_t i = 0; i < 8; ++i)
        PutBlock(blocks, i, 0, OpaqueColours(uint32_t(i) * 4, 0, 0, 0, 0, 0, false));
    const std::vector<uint8_t> image = Decode(kTexFormatPVRTC_RGB4, 16, 8, blocks);
    // Block (x, y) of a 4x2 grid: y in bit 0, the low bit of x in bit 1, the rest of x above.
    auto storedAt = [](int x, int y) { return (y & 1) | (x & 1) << 1 | (x >> 1) << 2; };
    for (int by = 0; by < 2; ++by)
        for (int bx = 0; bx < 4; ++bx)
        {
            const int r5 = storedAt(bx, by) * 4;
            EXPECT_EQ(Pixel(image, 16, bx * 4 + 2, by * 4 + 2)[0], (r5 << 3) | (r5 >> 2)) << bx << "," << by;
        }
    // Halfway between two blocks' centres the colours blend.
    const int left = 0 * 4, right = storedAt(1, 0) * 4;
    EXPECT_EQ(Pixel(image, 16, 4, 2)[0], ((left + right) * 8 + (left + right) * 8 / 32) / 2);
}

// Two bits per pixel, interpolated: half the pixels are stored, the others
// take the average of the stored ones around them, by the block's mode.
TEST(PvrtcDecoding, TwoBitInterpolatedModes)
{
    const uint32_t colours = OpaqueColours(0, 0, 0, 31, 31, 31, true);
    // Even rows store 3 (all of B), odd rows 0.
    struct Case
    {
        const char* name;
        uint32_t modulation;
        int even[2], odd[2]; // values at even and odd x in even and odd rows
    };
    const Case cases[] = {
        {"vertical", 0x00FF00FFu, {255, 0}, {255, 0}},
        {"horizontal", 0x00EF00FFu, {255, 255}, {0, 0}},
        {"four neighbours", 0x00FF00FEu, {255, 127}, {127, 0}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::vector<uint8_t> image = Decode(kTexFormatPVRTC_RGBA2, 16, 8, Uniform(4, c.modulation, colours));
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 16; ++x)
                ASSERT_EQ(Pixel(image, 16, x, y)[0], y % 2 == 0 ? c.even[x % 2] : c.odd[x % 2]) << x << "," << y;
    }
    // Direct mode: one bit per pixel picks A or B.
    const std::vector<uint8_t> direct = Decode(kTexFormatPVRTC_RGB2, 16, 8, Uniform(4, 0x0000000Fu, OpaqueColours(0, 0, 0, 31, 31, 31, false)));
    EXPECT_EQ(Pixel(direct, 16, 3, 0)[0], 255);
    EXPECT_EQ(Pixel(direct, 16, 4, 0)[0], 0);
    EXPECT_EQ(Pixel(direct, 16, 0, 1)[0], 0);
}
