/*
 * Exercises the CPU side of textures: pixel writes and reads, decoding into caller buffers,
 * resizing and PNG encoding. Tests reach a texture through the fixture's Make, which gives it
 * one-image storage, and then compare raw bytes from GetSharedData or colours read back through
 * the texture's own methods. Refused calls are checked twice, by the returned false and by the
 * message that a GfxReportCapture counts. The block decoder is also called directly, without a
 * texture object.
 */
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "Runtime/Objects/Images/ImagePixels.h"
#include "Runtime/Objects/Images/TextureDecompression.h"
#include "Runtime/Objects/Images/TextureFormat.h"
#include "Runtime/Device/Textures/Texture2D.h"
#include "tests/Runtime/Device/GfxDevice/GfxTestSupport.h"
#include "tests/Runtime/Device/Textures/TextureTestSupport.h"

namespace
{
class TexturePixelsTest : public testing::Test
{
protected:
    Texture2D* Make(int w, int h, int format, uint32_t flags = 0)
    {
        Texture2D* t = m_Objects.Make<Texture2D>();
        EXPECT_TRUE(t->CreateStorage(w, h, format, flags, 1));
        return t;
    }
    TextureObjects m_Objects;
};

TEST_F(TexturePixelsTest, SetPixelWrapsOrClampsByTheWrapMode)
{
    Texture2D* t = Make(8, 1, kTexFormatRGBA32);
    memset(t->GetSharedData()->GetData(), 0, 32);
    t->GetSettingsForEdit().m_WrapMode = 0;
    // The arguments are image, x, y and colour. Repeating takes x = -1 in a row of 8 to x = 7,
    // whose red byte is at 7 * 4 = 28.
    t->SetPixel(0, -1, 0, {1, 0, 0, 1});
    EXPECT_EQ(255, t->GetSharedData()->GetData()[7 * 4]);
    t->GetSettingsForEdit().m_WrapMode = 1;
    // Clamping takes the same x = -1 to x = 0. Byte 1 is that pixel's green, still zero from the
    // memset, so a 255 there must come from this write.
    t->SetPixel(0, -1, 0, {0, 1, 0, 1});
    EXPECT_EQ(255, t->GetSharedData()->GetData()[1]);

    GfxReportCapture capture;
    // The storage has a single image, so index 1 is already past the valid range of 0 to 0.
    t->SetPixel(1, 0, 0, {1, 1, 1, 1});
    EXPECT_EQ(1, capture.Count("SetPixel called on an undefined image (valid values are 0 - 0"));
}

TEST_F(TexturePixelsTest, PixelWritesRoundAndClampPerFormat)
{
    // Bytes are in memory order. In ARGB32 alpha 2 clamps to 255, green 0.5 * 255 = 127.5 rounds
    // to 128 and blue -1 clamps to 0. RGB565 packs to 0xF81F and is stored low byte first.
    // ARGB4444 alpha is 0.5 * 15 = 7.5, rounded to 8, and Alpha8 gives 63.75, rounded to 64.
    struct Case
    {
        int format;
        ImageColorF color;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {kTexFormatARGB32, {1.0f, 0.5f, -1.0f, 2.0f}, {255, 255, 128, 0}},
        {kTexFormatRGB565, {1.0f, 0.0f, 1.0f, 1.0f}, {0x1F, 0xF8}},
        {kTexFormatARGB4444, {0.0f, 1.0f, 0.0f, 0.5f}, {0xF0, 0x80}},
        {kTexFormatAlpha8, {0, 0, 0, 0.25f}, {64}},
        {kTexFormatRHalf, {1.0f, 0, 0, 0}, {0x00, 0x3C}},
    };
    for (const Case& c : cases)
    {
        Texture2D* t = Make(1, 1, c.format);
        t->SetPixel(0, 0, 0, c.color);
        EXPECT_EQ(c.bytes, std::vector<uint8_t>(t->GetSharedData()->GetData(), t->GetSharedData()->GetData() + c.bytes.size()))
            << "format " << c.format;
    }
    // The pixel writer truncates half mantissas; the blitter rounds.
    EXPECT_EQ(0x3C00, FloatToHalfTruncated(1.0f + 1.0f / 2048.0f));
}

TEST_F(TexturePixelsTest, RectangleReadsCheckTheirArguments)
{
    Texture2D* t = Make(4, 4, kTexFormatAlpha8);
    memset(t->GetSharedData()->GetData(), 51, 16);
    std::vector<ImageColorF> colors(16);
    EXPECT_TRUE(t->GetPixels(0, 0, 0, 5, 0, colors.data())); // empty: nothing checked
    // A 2x2 rectangle fills colors[0] to colors[3]. Alpha8 stores no colour, so red reads as 1,
    // and alpha is 51 / 255 = 0.2.
    ASSERT_TRUE(t->GetPixels(1, 1, 2, 2, 0, colors.data()));
    EXPECT_FLOAT_EQ(1.0f, colors[0].r);
    EXPECT_FLOAT_EQ(0.2f, colors[3].a);

    GfxReportCapture capture;
    EXPECT_FALSE(t->GetPixels(0, 0, 1, 1, 3, colors.data()));
    EXPECT_EQ(1, capture.Count("Invalid mip level"));
    // Both x and y are negative here, and the message expected is the one for y.
    EXPECT_FALSE(t->GetPixels(-1, -2, 2, 2, 0, colors.data()));
    EXPECT_EQ(1, capture.Count("Texture rectangle is out of bounds (-2 < 0)"));
    EXPECT_FALSE(t->GetPixels(3, 0, 2, 1, 0, colors.data()));
    EXPECT_EQ(1, capture.Count("Texture rectangle is out of bounds (3 + 2 > 4)"));
}

TEST_F(TexturePixelsTest, WholeLevelsAsThirtyTwoBitColours)
{
    Texture2D* t = Make(4, 2, kTexFormatRGB24, kTexCreateMipMap);
    std::vector<ImageColor32> pixels(8, ImageColor32{10, 20, 30, 40});
    EXPECT_TRUE(t->SetPixels32(0, pixels.data(), 8));
    // Level 0 has 4 * 2 = 8 pixels, so a count of 7 is refused.
    EXPECT_FALSE(t->SetPixels32(0, pixels.data(), 7));
    std::vector<ImageColor32> back(8);
    ASSERT_TRUE(t->GetPixels32(0, back.data(), 8));
    EXPECT_EQ(30, back[7].b);
    // RGB24 has no room for the alpha of 40 written above, so it reads back opaque.
    EXPECT_EQ(255, back[7].a);
    GfxReportCapture capture;
    EXPECT_FALSE(t->GetPixels32(0, back.data(), 4));
    EXPECT_EQ(1, capture.Count("GetPixels32 failed: insufficent pixel buffer size (4), must be at least 4 x 2"));

    // A 6x6 ETC2 texture needs an 8x8 buffer and delivers its 6x6 part.
    Texture2D* etc = Make(6, 6, kTexFormatETC2_RGB);
    memset(etc->GetSharedData()->GetData(), 0, CalculateImageSize(6, 6, kTexFormatETC2_RGB));
    std::vector<ImageColor32> decoded(64);
    // 36 is 6 * 6, enough for the visible pixels but not for the whole 4x4 blocks, which cover 8 *
    // 8 = 64.
    EXPECT_FALSE(etc->GetPixels32(0, decoded.data(), 36));
    EXPECT_TRUE(etc->GetPixels32(0, decoded.data(), 64));
}

// A level is stored by its pixels (a 6x6 ETC2 level is 18 bytes, less than
// its four blocks): the decoder reads no further, and the blocks it lacks
// decode as all-zero blocks do.
TEST(TextureDecompression, EtcBlocksPastTheStoredBytesReadAsZeros)
{
    // Four blocks of 8 bytes. The 18 bytes filled below are two whole blocks and the first 2 bytes
    // of the third.
    std::vector<uint8_t> blocks(32, 0);
    for (size_t i = 0; i < 18; ++i)
        blocks[i] = uint8_t(0x35 * (i + 1));
    std::vector<uint32_t> whole(64), bounded(64);
    // The last argument lets the decoder read all 32 bytes, giving the reference result. The
    // second call leaves it out and has to find the limit from the 6x6 size.
    ASSERT_TRUE(DecompressNativeTextureFormat(kTexFormatETC2_RGB, 6, 6, reinterpret_cast<const uint32_t*>(blocks.data()), 8, 8, whole.data(), 32));
    // Only the stored bytes, in a buffer of exactly that size.
    std::vector<uint8_t> stored(blocks.begin(), blocks.begin() + 18);
    ASSERT_EQ(18u, CalculateImageSize(6, 6, kTexFormatETC2_RGB));
    // The decoder takes 32-bit words, so the bytes are copied to aligned memory: (18 + 3) / 4 = 5
    // words, the last 2 bytes staying zero.
    std::vector<uint32_t> aligned((stored.size() + 3) / 4);
    std::memcpy(aligned.data(), stored.data(), stored.size());
    ASSERT_TRUE(DecompressNativeTextureFormat(kTexFormatETC2_RGB, 6, 6, aligned.data(), 8, 8, bounded.data()));
    EXPECT_EQ(whole, bounded);
}

TEST_F(TexturePixelsTest, ResizeAndEncode)
{
    Texture2D* t = Make(2, 2, kTexFormatRGBA32);
    std::vector<uint8_t> png;
    EXPECT_TRUE(t->EncodeToPNG(png));
    // 0x89 is the first byte of the PNG signature.
    EXPECT_EQ(0x89, png[0]);
    GfxReportCapture capture;
    EXPECT_FALSE(t->Resize(4, 4, kTexFormatDXT5, false));
    EXPECT_EQ(1, capture.Count("Can't resize to a compressed texture format"));
    // The refused resize above must leave the texture usable, since this one runs on the same
    // object.
    EXPECT_TRUE(t->Resize(4, 4, kTexFormatRGB24, true));
    EXPECT_EQ(4, t->GetWidth());
    EXPECT_TRUE(t->HasMipMap());
}
} // namespace
