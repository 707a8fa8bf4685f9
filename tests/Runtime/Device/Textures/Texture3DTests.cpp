/*
 * Follows a Texture3D from its CPU buffer to the device. Create validates sizes and lays the mip
 * levels one after another in a single buffer; SetPixels and RebuildMipLevels write into that
 * buffer, serialization carries it, and Apply uploads it. Failed calls are checked to leave the
 * texture usable as it was, and corrupt streams to leave it empty. The last test draws slices of
 * the uploaded texture in a GLES context and compares the pixels read back.
 */
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Core/Containers/dynamic_array.h"
#include "Core/Serialize/StreamedBinaryRead.h"
#include "Core/Serialize/StreamedBinaryWrite.h"
#include "Runtime/Device/GfxDevice/GLES/GfxDeviceGLES.h"
#include "Runtime/Device/GfxDevice/GfxDeviceCaps.h"
#include "Runtime/Objects/Images/TextureFormat.h"
#include "Runtime/Device/Textures/Texture3D.h"
#include "tests/Runtime/Device/GfxDevice/GfxTestSupport.h"
#include "tests/Runtime/Device/Textures/TextureSampling.h"
#include "tests/Runtime/Device/Textures/TextureTestSupport.h"

namespace Texture3DTestsFile
{
class Texture3DTest : public testing::Test
{
protected:
    Texture3D* Make() { return m_Objects.Make<Texture3D>(); }
    TextureObjects m_Objects;
};

TEST_F(Texture3DTest, CreateChecksSizeAndFormatAndSizesTheLevels)
{
    struct Case
    {
        int width, height, depth, format;
        bool mipMap;
        // An edge of 1024 is accepted and 2048 is out of range. The edges 12 and -4 fall to the
        // power-of-two check, while three zeros pass and give an empty texture.
        const char* message; // null: created
        // Bytes of all levels together. 16 x 16 x 16 x 4 = 16384, and each halving of three edges
        // divides by eight: 2048, 256, 32, 4. For 4 x 2 x 1 an edge stops at 1, so the levels hold
        // 8, 2 and 1 pixels of 16 bytes.
        uint32_t dataSize;
    } cases[] = {
        {16, 16, 16, kTexFormatARGB32, true, nullptr, 16384 + 2048 + 256 + 32 + 4},
        {16, 16, 16, kTexFormatARGB32, false, nullptr, 16384},
        {4, 2, 1, kTexFormatARGBFloat, true, nullptr, (8 + 2 + 1) * 16},
        {1024, 1, 1, kTexFormatAlpha8, false, nullptr, 1024},
        {0, 0, 0, kTexFormatRGBA32, false, nullptr, 0},
        {2048, 1, 1, kTexFormatAlpha8, false, "Texture3D has out of range width / height / depth", 0},
        {1, 1, 2048, kTexFormatAlpha8, false, "Texture3D has out of range width / height / depth", 0},
        {16, 16, 16, kTexFormatDXT1, false, "Invalid texture format for Texture3D", 0},
        {16, 16, 16, 0, false, "Invalid texture format for Texture3D", 0},
        {16, 12, 16, kTexFormatRGBA32, false, "Texture3D has non-power of two size", 0},
        {-4, 4, 4, kTexFormatRGBA32, false, "Texture3D has non-power of two size", 0},
    };
    for (const Case& c : cases)
    {
        Texture3D* t = Make();
        // Starts from a valid texture of 2 x 2 x 2 = 8 bytes, so a refused Create can be seen to
        // leave width 2 and size 8 in place.
        ASSERT_TRUE(t->Create(2, 2, 2, kTexFormatAlpha8, false));
        GfxReportCapture capture;
        const bool created = t->Create(c.width, c.height, c.depth, c.format, c.mipMap);
        const std::string where = std::to_string(c.width) + "x" + std::to_string(c.height) + "x" + std::to_string(c.depth);
        EXPECT_EQ(c.message == nullptr, created) << where;
        if (c.message != nullptr)
        {
            EXPECT_EQ(1, capture.Count(c.message)) << where;
            EXPECT_EQ(2, t->GetWidth()) << where; // unchanged
            EXPECT_EQ(8u, t->GetDataSize()) << where;
            continue;
        }
        EXPECT_EQ(c.dataSize, t->GetDataSize()) << where;
        EXPECT_EQ(c.dataSize, t->GetRuntimeMemorySize()) << where;
        // The pixel buffer starts on a 32-byte boundary; a null pointer for an empty texture would
        // meet this as well.
        EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(t->GetData()) % 32) << where;
        // With a size of 0 there is no last byte, and dataSize - 1 would wrap to a huge index.
        if (c.dataSize > 0)
        {
            EXPECT_EQ(0xCD, t->GetData()[c.dataSize - 1]) << where;
        }
    }
    Texture3D* t = Make();
    t->Create(16, 16, 16, kTexFormatARGB32, true);
    // The edges 16, 8, 4, 2 and 1 give five levels.
    EXPECT_EQ(5, t->CountMipmaps());
    EXPECT_EQ(kTexDim3D, t->GetDimension());
    // Level 2 begins after the bytes of levels 0 and 1.
    EXPECT_EQ(16384u + 2048u, t->GetLevelOffset(2));
    EXPECT_FLOAT_EQ(1.0f / 16.0f, t->GetTexelSizeX());
}

// A volume whose data cannot be held (over 4 GiB here) fails without taking
// its sizes: the old pixels stay under the sizes they were made for.
TEST_F(Texture3DTest, AVolumeTooLargeToHoldLeavesTheTextureAsItWas)
{
    Texture3D* t = Make();
    ASSERT_TRUE(t->Create(4, 4, 4, kTexFormatRGBA32, true));
    // The pointer and size are noted first, so the checks below can tell that the buffer was
    // neither replaced nor resized.
    const uint8_t* data = t->GetData();
    const uint32_t dataSize = t->GetDataSize();
    // 1024 x 1024 x 1024 x 4 bytes is 2 to the power 32, one more than a 32-bit size can hold. Cut
    // to 32 bits it would be 0 and pass for an empty texture. With mipmaps the total is larger
    // still.
    for (bool mipMap : {false, true})
    {
        EXPECT_FALSE(t->Create(1024, 1024, 1024, kTexFormatARGB32, mipMap));
        EXPECT_EQ(4, t->GetWidth());
        EXPECT_EQ(4, t->GetHeight());
        EXPECT_EQ(4, t->GetDepth());
        EXPECT_EQ(kTexFormatRGBA32, t->GetTextureFormat());
        EXPECT_TRUE(t->HasMipMap());
        EXPECT_EQ(3, t->CountMipmaps());
        EXPECT_EQ(data, t->GetData());
        EXPECT_EQ(dataSize, t->GetDataSize());
        EXPECT_FLOAT_EQ(0.25f, t->GetTexelSizeX());
    }
    // Writing level 0 addresses the buffer it has.
    std::vector<ColorRGBAf> colors(64, ColorRGBAf(1.0f, 0.0f, 0.0f, 1.0f));
    // 64 colours are the 4 x 4 x 4 pixels of level 0. Had Create taken the refused sizes, this
    // write would run past the old buffer.
    ASSERT_TRUE(t->SetPixels(64, colors.data(), 0));
    // Byte 252 is the red of the last pixel. Level 1 starts at byte 256 and must still hold the
    // 0xCD fill.
    EXPECT_EQ(255, t->GetData()[63 * 4]);
    EXPECT_EQ(0xCD, t->GetData()[t->GetLevelOffset(1)]);
}

TEST_F(Texture3DTest, SetPixelsWritesOneLevelAsStackedSlices)
{
    Texture3D* t = Make();
    ASSERT_TRUE(t->Create(4, 4, 4, kTexFormatRGBA32, true));
    // Mip 1 is 2 columns by 2 rows by 2 slices: a 2 x 4 image.
    std::vector<ColorRGBAf> colors(8);
    // The red values are whole bytes divided by 255, from 0 to 210, so converting them back gives
    // exactly i * 30.
    for (int i = 0; i < 8; ++i)
        colors[i] = ColorRGBAf(float(i * 30) / 255.0f, 0.0f, 0.0f, 1.0f);
    ASSERT_TRUE(t->SetPixels(8, colors.data(), 1));
    // Level 1 starts at 4 x 4 x 4 x 4 = 256. Pixel i lies 4 * i bytes further, rows first and then
    // slices, so pixel 4 opens the second slice.
    const uint8_t* level = t->GetData() + t->GetLevelOffset(1);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(i * 30, level[i * 4]) << i;
    EXPECT_EQ(0xCD, t->GetData()[t->GetLevelOffset(2)]); // the next level untouched

    GfxReportCapture capture;
    // An empty array and a null pointer are refused without any report, unlike the wrong arguments
    // that follow.
    EXPECT_FALSE(t->SetPixels(0, colors.data(), 0));
    EXPECT_FALSE(t->SetPixels(8, nullptr, 0));
    EXPECT_TRUE(capture.Reports().empty());
    // Edge 4 has the levels 0, 1 and 2, so 3 is the first one too many.
    EXPECT_FALSE(t->SetPixels(8, colors.data(), 3));
    EXPECT_FALSE(t->SetPixels(8, colors.data(), -1));
    EXPECT_EQ(2, capture.Count("Invalid mip level"));
    // Level 1 needs 2 x 2 x 2 = 8 colours. The depth counts as well, although the message names
    // just width and height.
    EXPECT_FALSE(t->SetPixels(7, colors.data(), 1));
    EXPECT_EQ(1, capture.Count("Array size must be at least width*height"));
    // A texture that was never given a size has no buffer to write to.
    EXPECT_FALSE(Make()->SetPixels(8, colors.data(), 0));
    EXPECT_EQ(1, capture.Count("Texture has no data"));
}

TEST_F(Texture3DTest, MipLevelsAverageSlicesPairwise)
{
    Texture3D* t = Make();
    ASSERT_TRUE(t->Create(2, 2, 2, kTexFormatAlpha8, true));
    // The first slice is all 10 and the second all 30. The one pixel of level 1, at byte 8,
    // averages both: (4 x 10 + 4 x 30) / 8 = 20. Averaging within one slice would give 10.
    const uint8_t level0[8] = {10, 10, 10, 10, 30, 30, 30, 30};
    std::memcpy(t->GetDataForEdit(), level0, 8);
    t->RebuildMipLevels();
    EXPECT_EQ(20, t->GetData()[8]);
}

TEST_F(Texture3DTest, StoredFormRoundTripsAndRefusesSizesThatDisagree)
{
    Texture3D* t = Make();
    ASSERT_TRUE(t->Create(4, 2, 2, kTexFormatRGBA32, false));
    for (uint32_t i = 0; i < t->GetDataSize(); ++i)
        t->GetDataForEdit()[i] = uint8_t(i * 3);
    dynamic_array<uint8_t> bytes;
    ASSERT_TRUE(WriteObjectToBuffer(*t, bytes, 0));
    // Name, width, height, depth, format, mip flag and alignment, data size,
    // four settings, then the image data count and bytes.
    ASSERT_EQ(4u + 5 * 4 + 4 + 16 + 4 + 64, bytes.size());
    uint32_t word;
    // The data size lies 20 bytes after the name: 4 x 2 x 2 x 4 = 64.
    std::memcpy(&word, bytes.data() + 4 + 20, 4);
    EXPECT_EQ(64u, word);

    Texture3D* back = Make();
    ASSERT_TRUE(ReadObjectFromBuffer(*back, bytes, 0));
    EXPECT_EQ(4, back->GetWidth());
    EXPECT_EQ(2, back->GetDepth());
    ASSERT_EQ(64u, back->GetDataSize());
    EXPECT_EQ(0, std::memcmp(t->GetData(), back->GetData(), 64));

    struct Corruption
    {
        const char* name;
        size_t offset; // after the name
        // Each value makes the sizes disagree or is invalid by itself. Width 64 would need 64 x 2
        // x 2 x 4 = 1024 bytes, and the mip flag would need 64 + 8 + 4 = 76, against the 64
        // stored.
        int32_t value;
    } corruptions[] = {
        {"width larger than the bytes", 0, 64},
        {"depth larger than the bytes", 8, 1024},
        {"negative height", 4, -2},
        {"format with larger pixels", 12, kTexFormatARGBFloat},
        {"invalid format", 12, 99},
        {"mip flag without the levels", 16, 1},
        {"image data count smaller than the sizes", 40, 32},
    };
    for (const Corruption& c : corruptions)
    {
        dynamic_array<uint8_t> corrupt = bytes;
        // The mip flag is a single byte followed by padding, so just that byte is patched; the
        // other fields are four bytes wide.
        std::memcpy(corrupt.data() + 4 + c.offset, &c.value, c.offset == 16 ? 1 : 4);
        Texture3D* bad = Make();
        GfxReportCapture capture;
        ReadObjectFromBuffer(*bad, corrupt, 0);
        EXPECT_EQ(nullptr, bad->GetData()) << c.name;
        EXPECT_EQ(0, bad->GetWidth()) << c.name;
        // Fatal on failure, since the next check reads the first report.
        ASSERT_FALSE(capture.Reports().empty()) << c.name;
        EXPECT_NE(std::string::npos, capture.Reports()[0].find("has corrupt image data")) << c.name << ": " << capture.Reports()[0];
    }
}

TEST_F(Texture3DTest, WithoutThreeDimensionalTexturesApplyOnlyRebuildsMips)
{
    GLESDeviceHarness harness;
    std::string error;
    ASSERT_TRUE(harness.Create(4, 4, error)) << error;
    // gGraphicsCaps outlives the test, so the flag is noted here and put back at the end.
    const bool saved = gGraphicsCaps.has3DTextures;
    gGraphicsCaps.has3DTextures = false;
    Texture3D* t = Make();
    ASSERT_TRUE(t->Create(2, 2, 2, kTexFormatAlpha8, true));
    std::memset(t->GetDataForEdit(), 40, 8);
    t->Apply(true);
    // The mips were rebuilt in the CPU buffer, the average of eight 40s being 40, even though
    // nothing was uploaded.
    EXPECT_EQ(40, t->GetData()[8]);
    EXPECT_FALSE(t->IsUploaded());
    gGraphicsCaps.has3DTextures = saved;
}

// texelFetch addresses texels by whole coordinates and skips filtering and wrapping, so the bytes
// can be compared exactly. GLSL ES 3.00 has no default precision for sampler3D, which is why the
// uniform states one.
const char* const kSliceFragment = "#version 300 es\n"
                                   "precision highp float;\nuniform highp sampler3D t;\nuniform int slice;\nuniform int level;\n"
                                   "out vec4 c;\n"
                                   "void main() { c = texelFetch(t, ivec3(ivec2(gl_FragCoord.xy), slice), level); }\n";

// Fetches one slice of one level of the device's 3D texture.
std::vector<uint8_t> FetchSlice(GLESDeviceHarness& harness, TextureID texture, int slice, int level, int width, int height)
{
    ApiLayerGLES& gl = harness.device->GetApi();
    const GLuint program = BuildFullScreenProgram(gl, kSliceFragment);
    std::vector<uint8_t> pixels = DrawAndReadBack(harness, program, texture, GL_TEXTURE_3D, width, height,
                                                  [&](ApiLayerGLES& api)
                                                  {
                                                      // glUniform1i acts on the program in use, so slice
                                                      // and level are set from the callback of the draw
                                                      // helper and not before it.
                                                      api.glUniform1i(api.glGetUniformLocation(program, "slice"), slice);
                                                      api.glUniform1i(api.glGetUniformLocation(program, "level"), level);
                                                  });
    // The program is built anew for each fetch and can go now, as the pixels are already in the
    // vector.
    gl.glDeleteProgram(program);
    return pixels;
}

TEST_F(Texture3DTest, UploadsEverySliceAndLevelToTheDevice)
{
    GLESDeviceHarness harness;
    std::string error;
    ASSERT_TRUE(harness.Create(4, 4, error)) << error;
    ASSERT_TRUE(gGraphicsCaps.has3DTextures);
    // ARGB32 goes through the device's conversion to RGBA.
    Texture3D* t = Make();
    // The levels are 2 x 2 x 4, 1 x 1 x 2 and 1 x 1 x 1: the depth halves along with the other
    // edges.
    ASSERT_TRUE(t->Create(2, 2, 4, kTexFormatARGB32, true));
    uint8_t* data = t->GetDataForEdit();
    for (int z = 0; z < 4; ++z)
        for (int i = 0; i < 4; ++i)
        {
            // A slice has four texels, so slice z starts at texel z * 4. Red tells the slices
            // apart and green the texels within one.
            uint8_t* texel = data + (z * 4 + i) * 4;
            texel[0] = 255;                // alpha
            texel[1] = uint8_t(z * 60);    // red
            texel[2] = uint8_t(i * 80);    // green
            texel[3] = uint8_t(200 - z);   // blue
        }
    t->Apply(true);
    ASSERT_TRUE(t->IsUploaded());
    for (int z = 0; z < 4; ++z)
    {
        const std::vector<uint8_t> slice = FetchSlice(harness, t->GetTextureID(), z, 0, 2, 2);
        for (int i = 0; i < 4; ++i)
        {
            // The readback is in RGBA order: red, written to byte 1 of the ARGB texel, returns at
            // byte 0, and alpha at byte 3.
            EXPECT_EQ(z * 60, slice[i * 4]) << "slice " << z << " texel " << i;
            EXPECT_EQ(i * 80, slice[i * 4 + 1]) << "slice " << z << " texel " << i;
            EXPECT_EQ(200 - z, slice[i * 4 + 2]) << "slice " << z << " texel " << i;
            EXPECT_EQ(255, slice[i * 4 + 3]) << "slice " << z << " texel " << i;
        }
    }
    // Level 1 (1 x 1 x 2): slice 0 averages slices 0 and 1, all texels.
    const std::vector<uint8_t> mip = FetchSlice(harness, t->GetTextureID(), 0, 1, 1, 1);
    // Red is (0 + 60) / 2 = 30 and green (0 + 80 + 160 + 240) / 4 = 120. One step of tolerance
    // allows for rounding.
    EXPECT_NEAR(30, mip[0], 1);
    EXPECT_NEAR(120, mip[1], 1);

    // Unloading gives up the device texture, and the object can be uploaded again afterwards.
    t->UnloadFromDevice(true);
    EXPECT_FALSE(t->IsUploaded());
    t->ReloadToDevice();
    EXPECT_TRUE(t->IsUploaded());
}
} // namespace Texture3DTestsFile
