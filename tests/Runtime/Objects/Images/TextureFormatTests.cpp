/*
 * Checks the size and classification functions for texture formats against worked numbers: bytes
 * of one image, level count and bytes of a mip chain, the level to start from for a wanted size,
 * and properties of single formats. The functions take plain values, and the tests share no state,
 * so their order does not matter.
 */
#include <gtest/gtest.h>

#include "Runtime/Objects/Images/TextureFormat.h"

namespace
{
struct ImageSizeCase
{
    int width, height;
    uint32_t format;
    uint32_t bytes;
};

TEST(TextureFormat, ImageSizesOverFormatsAndSizes)
{
    // Block formats round each side up to whole blocks: 5x5 in 4x4 blocks is 2x2 blocks of 16
    // bytes, 64. PVRTC at 1x1 still takes a 2x2 grid, 4 * 8 = 32. ETC_RGB4 at 6x6 is 18, half a
    // byte per pixel, not the 32 of four whole blocks.
    const ImageSizeCase cases[] = {
        {1, 1, kTexFormatDXT1, 8},          {1, 1, kTexFormatPVRTC_RGB2, 32}, {1, 1, kTexFormatPVRTC_RGB4, 32},
        {1, 1, kTexFormatETC_RGB4, 8},      {1, 1, kTexFormatETC2_RGBA8, 16}, {6, 6, kTexFormatETC_RGB4, 18},
        {5, 5, 54 /* ASTC_RGBA_4x4 */, 64}, {3, 2, kTexFormatRGB24, 18},      {7, 3, kTexFormatDXT5, 32},
        {5, 5, kTexFormatDXT3, 64},         {3, 3, kTexFormatYUY2, 18},       {13, 13, 53 /* ASTC 12x12 */, 64},
        {2, 2, kTexFormatRGBAFloat, 64},    {4, 4, kTexFormatReserved22, 0},  {9, 1, kTexFormatRGB565, 18},
        {1, 1, kTexFormatARGBFloat, 16},
    };
    for (const ImageSizeCase& c : cases)
        EXPECT_EQ(c.bytes, CalculateImageSize(c.width, c.height, c.format)) << c.width << "x" << c.height << " format " << c.format;
}

TEST(TextureFormat, MipChainsRunDownToOneByOne)
{
    EXPECT_EQ(9, CalculateMipMapCount3D(256, 64, 1));
    EXPECT_EQ(87388u, CalculateImageSizeWithMips(256, 64, kTexFormatRGBA32));
    // The last three levels are 4x1, 2x1, 1x1.
    EXPECT_EQ(16u + 8u + 4u,
              CalculateImageMipMapSize(256, 64, kTexFormatRGBA32, 9) - CalculateImageMipMapSize(256, 64, kTexFormatRGBA32, 6));
    EXPECT_EQ(0u, CalculateImageMipMapSize(256, 64, kTexFormatRGBA32, 0));
    EXPECT_EQ(0u, CalculateImageMipMapSize(0, 64, kTexFormatRGBA32, 3));
    EXPECT_EQ(1, CalculateMipMapCount3D(1, 1, 1));
    // Odd sizes halve with truncation: 5x3 -> 2x1 -> 1x1.
    EXPECT_EQ(3, CalculateMipMapCount3D(5, 3, 1));
    EXPECT_EQ(uint32_t((15 + 2 + 1) * 4), CalculateImageSizeWithMips(5, 3, kTexFormatRGBA32));
    // A DXT chain keeps whole blocks on its small levels.
    EXPECT_EQ(32u + 8u + 8u + 8u, CalculateImageSizeWithMips(8, 8, kTexFormatDXT1));
}

TEST(TextureFormat, MipSkipPicksTheBestFittingLevel)
{
    EXPECT_EQ(2, CalculateMipSkipForSize(256, 256, 64, 64));
    // 100 halves to 50 and then 25. 25 is nearer to 30 than 50 is, so the level picked can be
    // smaller than the size asked for.
    EXPECT_EQ(2, CalculateMipSkipForSize(100, 100, 30, 30));
    EXPECT_EQ(0, CalculateMipSkipForSize(64, 64, 128, 128));
}

TEST(TextureFormat, ClassificationTable)
{
    // Validity and byte size are separate answers: 22 is valid with 0 bytes, 23 is invalid with
    // 12.
    EXPECT_TRUE(IsValidTextureFormat(22));
    EXPECT_EQ(0u, GetBytesFromTextureFormat(22));
    EXPECT_FALSE(IsValidTextureFormat(23));
    EXPECT_EQ(12u, GetBytesFromTextureFormat(23));
    for (uint32_t f : {0u, 24u, 29u, 37u, 40u, 60u, 1000u})
        EXPECT_FALSE(IsValidTextureFormat(f)) << f;
    EXPECT_TRUE(HasAlphaTextureFormat(kTexFormatR16));
    EXPECT_FALSE(HasAlphaTextureFormat(kTexFormatRGB565));
    EXPECT_FALSE(HasAlphaTextureFormat(kTexFormatRGHalf));
    // PVRTC puts its limit in the minimum size instead of a multiple: two blocks across, 16 pixels
    // at two bits and 8 at four.
    EXPECT_EQ(1, GetTextureSizeMultiple(kTexFormatPVRTC_RGB4));
    EXPECT_EQ(4, GetTextureSizeMultiple(kTexFormatETC2_RGBA8));
    EXPECT_EQ(16, GetMinTextureSizeForFormat(kTexFormatPVRTC_RGBA2));
    EXPECT_EQ(8, GetMinTextureSizeForFormat(kTexFormatPVRTC_RGB4));
    EXPECT_EQ(1, GetMinTextureSizeForFormat(54));
    EXPECT_EQ(0u, GetTextureDataPadding(kTexFormatDXT5));
    EXPECT_EQ(16u, GetTextureDataPadding(kTexFormatRGBAFloat));
    EXPECT_TRUE(IsHalfOrDepthRenderTextureFormat(kRTFormatShadowmap));
    EXPECT_FALSE(IsDepthRenderTextureFormat(kRTFormatARGBHalf));
}
} // namespace
