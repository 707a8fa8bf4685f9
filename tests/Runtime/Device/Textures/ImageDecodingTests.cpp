/*
 * Encodes images to PNG and JPEG, loads the bytes back through LoadImageIntoTexture and compares
 * the texture with the source. Inputs the engine's encoders do not provide are made here, either
 * chunk by chunk with PngOf or straight with libpng and libjpeg. Bad input must return false and
 * still leave a small question-mark picture in the texture, which the tests recognise by its width
 * of 8. Rows run from the bottom up both in Image and in the loaded texture.
 */
#include <cstring>
#include <vector>

#include <gtest/gtest.h>
#include <jpeglib.h>
#include <png.h>

#include "Runtime/Objects/BaseClasses/DestroyObject.h"
#include "Runtime/Objects/Images/ImageReference.h"
#include "Runtime/Objects/Images/TextureFormat.h"
#include "Runtime/Device/Textures/ImageDecoding.h"
#include "Runtime/Device/Textures/Texture2D.h"
#include "tests/Runtime/Device/Textures/TextureTestSupport.h"

namespace
{
class ImageCodingTest : public testing::Test
{
protected:
    // Textures come from m_Objects, so a test does not release them itself.
    Texture2D* Make() { return m_Objects.Make<Texture2D>(); }
    // A 5x3 RGBA32 image with distinct pixels, bottom row first.
    static void FillImage(Image& image)
    {
        image.SetImage(5, 3, kTexFormatRGBA32, true);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 5; ++x)
            {
                uint8_t* p = image.GetRowPtr(y) + x * 4;
                // The factors keep each value within a byte: the largest are 4 * 50 = 200 and 2 *
                // 100 = 200. No two pixels match, so a swapped row, column or channel shows up in
                // the comparison.
                p[0] = uint8_t(x * 50);
                p[1] = uint8_t(y * 100);
                p[2] = uint8_t(255 - x * 20);
                p[3] = uint8_t(128 + x);
            }
    }
    TextureObjects m_Objects;
};

TEST_F(ImageCodingTest, PngEncodeThenDecodeKeepsEveryPixel)
{
    Image image;
    FillImage(image);
    std::vector<uint8_t> png;
    ASSERT_TRUE(EncodeImageToPNG(image, png));
    EXPECT_EQ(0x89, png[0]);
    Texture2D* t = Make();
    ASSERT_TRUE(LoadImageIntoTexture(*t, png.data(), png.size(), false));
    // PNG pixels load with alpha first, so the RGBA source has to be compared with its channels
    // shifted by one.
    ASSERT_EQ(kTexFormatARGB32, t->GetTextureFormat());
    ASSERT_EQ(5, t->GetWidth());
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
        {
            const uint8_t* want = image.GetRowPtr(y) + x * 4;
            // The texture's rows are packed, 5 * 4 bytes each, while the image is asked for its
            // row pointer because its stride may differ.
            const uint8_t* got = t->GetSharedData()->GetData() + (y * 5 + x) * 4; // A, R, G, B
            EXPECT_EQ(want[3], got[0]);
            EXPECT_EQ(want[0], got[1]);
            EXPECT_EQ(want[1], got[2]);
            EXPECT_EQ(want[2], got[3]);
        }
}

TEST_F(ImageCodingTest, JpegEncodeThenDecodeIsClose)
{
    Image image(16, 16, kTexFormatRGB24);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
        {
            uint8_t* p = image.GetRowPtr(y) + x * 3;
            p[0] = 200;
            // Only green changes, and it does so at row 8, where one 8x8 JPEG block ends and the
            // next begins. That keeps the edge from blurring the outer rows that are checked.
            p[1] = uint8_t(y < 8 ? 40 : 160);
            p[2] = 90;
        }
    std::vector<uint8_t> jpg;
    ASSERT_TRUE(EncodeImageToJPG(image, jpg, 95));
    EXPECT_EQ(0xFF, jpg[0]);
    Texture2D* t = Make();
    ASSERT_TRUE(LoadImageIntoTexture(*t, jpg.data(), jpg.size(), false));
    ASSERT_EQ(kTexFormatRGB24, t->GetTextureFormat());
    const uint8_t* bottom = t->GetSharedData()->GetData();
    // Row 15 starts 15 * 16 * 3 = 720 bytes in. Green is 40 at the bottom and 160 here, so a
    // picture loaded upside down would fail.
    const uint8_t* top = bottom + 15 * 16 * 3;
    EXPECT_NEAR(200, bottom[0], 6);
    EXPECT_NEAR(40, bottom[1], 6);
    EXPECT_NEAR(160, top[1], 6);

    // Cut short in its scan data: the decoder ends the data itself and still
    // gives an image of the full size.
    Image noisy(64, 64, kTexFormatRGB24);
    // A fixed seed gives the same noise on each run, and the unsigned arithmetic wraps by
    // definition. Noise compresses badly, so the file is long and a cut at two thirds falls in the
    // scan data, well past the headers.
    uint32_t seed = 1;
    for (int i = 0; i < 64 * 64 * 3; ++i)
        noisy.GetImageData()[i] = uint8_t((seed = seed * 1664525u + 1013904223u) >> 24);
    ASSERT_TRUE(EncodeImageToJPG(noisy, jpg, 90));
    Texture2D* cut = Make();
    EXPECT_TRUE(LoadImageIntoTexture(*cut, jpg.data(), jpg.size() * 2 / 3, false));
    EXPECT_EQ(64, cut->GetWidth());
}

TEST_F(ImageCodingTest, BadInputShowsTheQuestionMarkAndReportsFailure)
{
    // Has only the first four of the eight PNG signature bytes. The next one starts with 0xFF like
    // a JPEG, but 0xD8 does not follow.
    const uint8_t garbage[] = {0x89, 'P', 'N', 'G', 0, 0};
    const uint8_t notJpeg[] = {0xFF, 0x00, 0x12};
    struct Case
    {
        const char* name;
        const uint8_t* bytes;
        size_t size;
    } cases[] = {{"empty", nullptr, 0}, {"png header only", garbage, sizeof(garbage)}, {"broken jpeg", notJpeg, sizeof(notJpeg)}};
    for (const Case& c : cases)
    {
        Texture2D* t = Make();
        EXPECT_FALSE(LoadImageIntoTexture(*t, c.bytes, c.size, false)) << c.name;
        ASSERT_EQ(8, t->GetWidth()) << c.name;
        ASSERT_EQ(kTexFormatRGB24, t->GetTextureFormat());
        const uint8_t* pixels = t->GetSharedData()->GetData();
        // Looks at the green byte, which is 0 in a red pixel and 255 in a white one: byte (0 * 8 +
        // 3) * 3 + 1 = 10 here, and byte 58 in row 2.
        EXPECT_EQ(0, pixels[(0 * 8 + 3) * 3 + 1]) << c.name; // red at row 0, column 3
        EXPECT_EQ(255, pixels[(2 * 8 + 3) * 3 + 1]) << c.name;
    }
}

// PNG stores its numbers with the highest byte first: 16384 becomes 00 00 40 00.
void PutBigEndian32(std::vector<uint8_t>& out, uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(uint8_t(value >> shift));
}

// A PNG of chunks as given (checksums left zero: the loader ignores them);
// `declared` is the length a chunk claims, whatever it holds.
struct PngChunk
{
    const char* type;
    std::vector<uint8_t> data;
    uint32_t declared;
};
// The list is taken by value, so the header chunk can be put in front without changing the
// caller's list. PNG wants IHDR first, and its 13 bytes are the width, the height and five
// single-byte fields: 8 bits a channel, colour type 6 (RGBA), then compression, filter and
// interlace.
std::vector<uint8_t> PngOf(uint32_t width, uint32_t height, std::vector<PngChunk> chunks)
{
    std::vector<uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<uint8_t> header;
    PutBigEndian32(header, width);
    PutBigEndian32(header, height);
    header.insert(header.end(), {8, 6, 0, 0, 0});
    chunks.insert(chunks.begin(), PngChunk{"IHDR", header, 13});
    for (const PngChunk& chunk : chunks)
    {
        PutBigEndian32(out, chunk.declared);
        // Copies the four letters of the type and leaves out the string's closing zero.
        out.insert(out.end(), chunk.type, chunk.type + 4);
        out.insert(out.end(), chunk.data.begin(), chunk.data.end());
        PutBigEndian32(out, 0);
    }
    return out;
}

// Sizes the file declares are checked before anything is allocated for
// them: each of these fails at once with the question mark.
TEST_F(ImageCodingTest, DeclaredSizesBeyondTheDataAreRefusedBeforeStorage)
{
    // A JPEG whose frame header claims 65535 x 65535, and one that claims
    // 16384 x 16384 with a few hundred bytes of data.
    Image small(16, 16, kTexFormatRGB24);
    std::vector<uint8_t> jpg;
    ASSERT_TRUE(EncodeImageToJPG(small, jpg, 90));
    size_t frame = 0;
    // Finds the frame header, marked FF C0 in a baseline file and FF C2 in a progressive one. The
    // bound keeps the size bytes up to i + 8 inside the data. Zero can mean "not found", because a
    // JPEG begins with another marker.
    for (size_t i = 0; i + 9 < jpg.size() && frame == 0; ++i)
        if (jpg[i] == 0xFF && (jpg[i + 1] == 0xC0 || jpg[i + 1] == 0xC2))
            frame = i;
    ASSERT_NE(frame, 0u);
    std::vector<uint8_t> jpgHuge = jpg, jpgLarge = jpg;
    // Marker, length and precision take five bytes, then come two for the height and two for the
    // width. Filling all four with FF declares 65535 x 65535.
    for (size_t i = 5; i < 9; ++i)
        jpgHuge[frame + i] = 0xFF;
    // 0x40 followed by 0x00 is 16384, set for both height and width.
    jpgLarge[frame + 5] = jpgLarge[frame + 7] = 0x40;
    jpgLarge[frame + 6] = jpgLarge[frame + 8] = 0x00;

    const struct
    {
        const char* name;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"png declaring 16384 x 16384", PngOf(16384, 16384, {{"IDAT", {0x78, 0x9C, 0x03, 0x00}, 4}, {"IEND", {}, 0}})},
        {"png declaring 20000 x 1", PngOf(20000, 1, {{"IDAT", {0x78, 0x9C, 0x03, 0x00}, 4}, {"IEND", {}, 0}})},
        {"png text chunk claiming 2 GB", PngOf(1, 1, {{"tEXt", {'a', 0, 'b'}, 0x7E00000Au}})},
        {"png profile chunk claiming 2 GB", PngOf(1, 1, {{"iCCP", {'a', 0, 0, 0x78}, 0x7E00000Au}})},
        {"jpeg declaring 65535 x 65535", jpgHuge},
        {"jpeg declaring 16384 x 16384", jpgLarge},
    };
    for (const auto& c : cases)
    {
        Texture2D* t = Make();
        EXPECT_FALSE(LoadImageIntoTexture(*t, c.bytes.data(), c.bytes.size(), false)) << c.name;
        // A width of 8 means the question mark replaced the declared size.
        EXPECT_EQ(8, t->GetWidth()) << c.name;
    }
    EXPECT_TRUE(PngInputCanHoldImage(16, 64, 64));
    // Deflate shrinks data by at most about 1032 to 1. At that rate 16 bytes can stand for some
    // 16,500, enough for 64 x 64 pixels, while 69 bytes reach only about 71,000, far below the 268
    // million pixels declared.
    EXPECT_FALSE(PngInputCanHoldImage(69, 16384, 16384));
    EXPECT_TRUE(JpegInputCanHoldImage(jpg.size(), 16, 16));
}

// Written straight with libpng: 16-bit grey-alpha pixels, one broken CRC.
std::vector<uint8_t> SixteenBitPng()
{
    std::vector<uint8_t> out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng delivers the file in pieces, and the callback appends each one to the vector passed
    // as its io pointer.
    png_set_write_fn(
        png, &out,
        [](png_structp p, png_bytep data, size_t size)
        {
            auto* o = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(p));
            o->insert(o->end(), data, data + size);
        },
        nullptr);
    png_set_IHDR(png, info, 2, 1, 16, PNG_COLOR_TYPE_GRAY_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // Two pixels of two 16-bit samples: grey 0x1234 with alpha 0xFFFF, then grey 0xABCD with alpha
    // 0x8000.
    uint8_t row[2 * 4] = {0x12, 0x34, 0xFF, 0xFF, 0xAB, 0xCD, 0x80, 0x00}; // big-endian samples
    png_write_row(png, row);
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return out;
}

TEST_F(ImageCodingTest, SixteenBitPngLoadsWithEightBitChannels)
{
    std::vector<uint8_t> png = SixteenBitPng();
    Texture2D* t = Make();
    ASSERT_TRUE(LoadImageIntoTexture(*t, png.data(), png.size(), false));
    const uint8_t* p = t->GetSharedData()->GetData();
    // Each sample keeps its high byte, so 0x1234 becomes 0x12. The grey is copied to red, green
    // and blue behind the alpha, and the second pixel starts at byte 4.
    EXPECT_EQ(0xFF, p[0]); // alpha
    EXPECT_EQ(0x12, p[1]);
    EXPECT_EQ(0x12, p[3]);
    EXPECT_EQ(0x80, p[4]);
    EXPECT_EQ(0xAB, p[5]);

    // A wrong checksum in the header chunk is ignored.
    png[8 + 8 + 13] ^= 0xFF;
    // The byte changed is at offset 29, after the 8-byte signature, 8 bytes of chunk length and
    // type, and 13 of header data. It is the first byte of the checksum, so the size fields stay
    // intact.
    Texture2D* crc = Make();
    EXPECT_TRUE(LoadImageIntoTexture(*crc, png.data(), png.size(), false));
    EXPECT_EQ(2, crc->GetWidth());
}

TEST_F(ImageCodingTest, GreyJpegGivesThreeEqualChannels)
{
    std::vector<uint8_t> out;
    jpeg_compress_struct info;
    jpeg_error_mgr error;
    // libjpeg needs its error handler in place before the compressor is created, since creating it
    // can already report an error.
    info.err = jpeg_std_error(&error);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // With a null buffer libjpeg allocates the memory itself and the caller has to free it. The
    // pointer and size are final only after jpeg_finish_compress.
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = 8;
    info.image_height = 8;
    info.input_components = 1;
    info.in_color_space = JCS_GRAYSCALE;
    // Picks its settings from the input colour space, so that has to be set first.
    jpeg_set_defaults(&info);
    jpeg_start_compress(&info, TRUE);
    uint8_t row[8] = {10, 40, 80, 120, 160, 200, 230, 250};
    // Writing a line advances next_scanline, which ends the loop after the same row has been
    // written eight times.
    while (info.next_scanline < 8)
    {
        JSAMPROW r = row;
        jpeg_write_scanlines(&info, &r, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    Texture2D* t = Make();
    EXPECT_TRUE(LoadImageIntoTexture(*t, buffer, size, false));
    // The file bytes are no longer needed once loaded; the checks below read the texture's own
    // pixels.
    free(buffer);
    const uint8_t* p = t->GetSharedData()->GetData();
    for (int i = 0; i < 64; ++i)
    {
        EXPECT_EQ(p[i * 3], p[i * 3 + 1]);
        EXPECT_EQ(p[i * 3], p[i * 3 + 2]);
    }
}

// The last argument of the load asks for the pixels to be given up. Loading still succeeds, but
// the texture is then unreadable, so this test does not look at its data.
TEST_F(ImageCodingTest, MarkingNonReadableDropsThePixels)
{
    Image image;
    FillImage(image);
    std::vector<uint8_t> png;
    ASSERT_TRUE(EncodeImageToPNG(image, png));
    Texture2D* t = Make();
    EXPECT_TRUE(LoadImageIntoTexture(*t, png.data(), png.size(), true));
    EXPECT_FALSE(t->IsReadable());
    EXPECT_TRUE(t->ArePixelsReleased());
}
} // namespace
