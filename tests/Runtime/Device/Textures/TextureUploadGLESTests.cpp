/*
 * Tests the path from texture data to GL ES textures on a real context. Most fixture tests upload
 * through the device or a texture object, then either sample the result into an RGBA8 target and
 * compare bytes, or query GL for the storage and sampler state. Others check the software block
 * decoders, the count of device bytes and the rule for how many mip levels are stored. Several
 * tests change global state such as gGraphicsCaps, the console hook or the master texture limit,
 * and put it back before they end. A final glGetError in many tests shows that no step raised a GL
 * error on the way.
 */
#include <algorithm>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Runtime/Objects/AssetLoading/PathNamePersistentManager.h"
#include "Runtime/Objects/AssetLoading/Writer/SerializedFileWriter.h"
#include "Runtime/Objects/BaseClasses/DestroyObject.h"
#include "Runtime/Objects/BaseClasses/PPtr.h"
#include "Core/Logging/LogAssert.h"
#include "Runtime/Device/GfxDevice/GLES/GfxDeviceGLES.h"
#include "Runtime/Device/GfxDevice/GLES/TexturesGLES.h"
#include "Runtime/Device/GfxDevice/GfxDeviceCaps.h"
#include "Runtime/Device/GfxDevice/GraphicsResourceReload.h"
#include "Runtime/Objects/Images/Bitmap.h"
#include "Runtime/Objects/Images/TextureDecompression.h"
#include "Runtime/Objects/Images/TextureFormat.h"
#include "Runtime/Device/Textures/Cubemap.h"
#include "Runtime/Device/Textures/Texture2D.h"
#include "Runtime/Device/Textures/Texture3D.h"
#include "tests/Runtime/Device/GfxDevice/GfxTestSupport.h"
#include "tests/Runtime/Device/Textures/TextureSampling.h"
#include "tests/Runtime/Device/Textures/TextureTestSupport.h"
#include "tests/Support/ShellTestSupport.h"

namespace
{
// texelFetch takes integer coordinates and a level and applies no filtering, so pixel (x, y) of
// the target is exactly texel (x, y) of level 0.
const char* const kFetchFragment = "#version 300 es\n"
                                   "precision highp float;\nuniform highp sampler2D t;\nout vec4 c;\n"
                                   "void main() { c = texelFetch(t, ivec2(gl_FragCoord.xy), 0); }\n";

// Samples device textures texel by texel into an RGBA8 target and reads it back.
class TextureUploadGLESTest : public testing::Test
{
protected:
    void SetUp() override
    {
        std::string error;
        // A fatal failure in SetUp keeps the test body from running, so no test goes on without a
        // device.
        ASSERT_TRUE(m_Harness.Create(16, 16, error)) << error;
        m_Program = BuildFullScreenProgram(Api(), kFetchFragment);
    }
    ApiLayerGLES& Api() { return m_Harness.device->GetApi(); }

    // Reads level 0 of a 2D texture. Width and height should be those of the level, because a
    // fetch outside it has no defined texel.
    std::vector<uint8_t> Sample(TextureID texture, int width, int height)
    {
        return DrawAndReadBack(m_Harness, m_Program, texture, GL_TEXTURE_2D, width, height);
    }

    Texture2D* MakeTexture() { return m_Objects.Make<Texture2D>(); }

    GLESDeviceHarness m_Harness;
    GLuint m_Program = 0;
    // Declared after the harness and so destroyed before it: the texture objects go while the
    // device still exists.
    TextureObjects m_Objects;
};

// Reference texels in RGBA32; each format gets them through the blitter.
const uint8_t kReference[4][4] = {{255, 0, 0, 255}, {0, 255, 0, 136}, {0, 0, 255, 0}, {68, 119, 187, 255}};

TEST_F(TextureUploadGLESTest, EveryUncompressedFormatUploadsAndSamplesBack)
{
    // The list mixes integer, half and float formats. Those with fewer than four channels need the
    // corrections made to the expected bytes below.
    const int formats[] = {kTexFormatAlpha8,   kTexFormatARGB4444,  kTexFormatRGB24,   kTexFormatRGBA32,
                           kTexFormatARGB32,   kTexFormatARGBFloat, kTexFormatRGB565,  kTexFormatBGR24,
                           kTexFormatRGBA4444, kTexFormatBGRA32,    kTexFormatRHalf,   kTexFormatRGHalf,
                           kTexFormatRGBAHalf, kTexFormatRFloat,    kTexFormatRGFloat, kTexFormatRGBAFloat};
    // The reference values 68, 119, 187 and 136 are 4, 7, 11 and 8 times 17, so they pass through
    // four-bit channels without loss.
    const Bitmap reference(2, 2, 8, GetPixelFormatDesc(kTexFormatRGBA32), const_cast<uint8_t*>(&kReference[0][0]));
    for (int format : formats)
    {
        const uint32_t bpp = GetBytesFromTextureFormat(uint32_t(format));
        std::vector<uint8_t> data(4 * bpp + 16);
        // The reference goes into the tested format and from there back to RGBA32. What the format
        // cannot hold is thereby lost in the expected bytes too, and only a difference made by the
        // upload or the sampling remains.
        BlitBitmap(Bitmap(2, 2, 2 * bpp, GetPixelFormatDesc(format), data.data()), reference, kImageBlitCopy);
        // What sampling must give: the format's own channels, GL's defaults for the rest.
        std::vector<uint8_t> expected(16 + 16);
        BlitBitmap(Bitmap(2, 2, 8, GetPixelFormatDesc(kTexFormatRGBA32), expected.data()),
                   Bitmap(2, 2, 2 * bpp, GetPixelFormatDesc(format), data.data()), kImageBlitCopy);
        const PixelFormatDesc desc = GetPixelFormatDesc(format);
        for (int i = 0; i < 4; ++i)
        {
            // GL samples a missing green or blue channel as 0. One-channel float formats need both
            // set here, two-channel ones only blue.
            if (!desc.IsInteger() && desc.greenMask == 0)
                expected[i * 4 + 1] = 0;
            if (!desc.IsInteger() && desc.blueMask == 0)
                expected[i * 4 + 2] = 0;
        }

        const TextureID id = m_Harness.device->CreateTextureID();
        m_Harness.device->UploadTexture2D(id, kTexDim2D, data.data(), int(4 * bpp), 2, 2, format, 1, kTexUploadAlways | kTexUploadFull, 0,
                                          0);
        // Filter mode 0, clamp, anisotropy 1 and no mips. GL's default minifying filter expects a
        // mip chain, and a texture without one can be incomplete, so the settings are made before
        // sampling.
        m_Harness.device->SetTextureParams(id, kTexDim2D, 0, 1, 1, false, 0);
        const std::vector<uint8_t> sampled = Sample(id, 2, 2);
        // One step of difference is allowed because the blitter and the GPU may round a channel
        // differently.
        for (size_t i = 0; i < 16; ++i)
            EXPECT_LE(std::abs(int(sampled[i]) - int(expected[i])), 1) << "format " << format << " byte " << i;
        m_Harness.device->DeleteTexture(id);
    }
}

// An ARGB float level the context cannot take is converted to RGBA32 and
// samples back whole.
TEST_F(TextureUploadGLESTest, AnUnsupportedFloatLevelIsConvertedAndKeepsEveryTexel)
{
    // The test needs the conversion path, so it stops if the context takes the format directly.
    ASSERT_FALSE(gGraphicsCaps.supportsTextureFormat[kTexFormatARGBFloat]);
    const int edge = 16;
    std::vector<uint8_t> reference(size_t(edge) * edge * 4);
    for (int y = 0; y < edge; ++y)
        for (int x = 0; x < edge; ++x)
        {
            uint8_t* texel = &reference[(size_t(y) * edge + size_t(x)) * 4];
            // Red gives the column and green the row, so no two texels are alike and a shifted or
            // cut row shows up. The largest values are 15 * 17 = 255 and (15 + 15) * 8 = 240, so
            // nothing wraps.
            texel[0] = uint8_t(x * 17), texel[1] = uint8_t(y * 17), texel[2] = uint8_t((x + y) * 8), texel[3] = 255;
        }
    std::vector<uint8_t> data(CalculateImageSize(edge, edge, kTexFormatARGBFloat));
    // A row in the float format is 16 texels of 16 bytes, 256 in all, against 64 in RGBA32.
    BlitBitmap(Bitmap(edge, edge, edge * 16, GetPixelFormatDesc(kTexFormatARGBFloat), data.data()),
               Bitmap(edge, edge, edge * 4, GetPixelFormatDesc(kTexFormatRGBA32), reference.data()), kImageBlitCopy);
    const TextureID id = m_Harness.device->CreateTextureID();
    m_Harness.device->UploadTexture2D(id, kTexDim2D, data.data(), int(data.size()), edge, edge, kTexFormatARGBFloat, 1,
                                      kTexUploadAlways | kTexUploadFull, 0, 0);
    m_Harness.device->SetTextureParams(id, kTexDim2D, 0, 1, 1, false, 0);
    const std::vector<uint8_t> sampled = Sample(id, edge, edge);
    ASSERT_EQ(reference.size(), sampled.size());
    // ASSERT stops at the first wrong byte, where EXPECT could report up to 1024 of them.
    for (size_t i = 0; i < reference.size(); ++i)
        ASSERT_LE(std::abs(int(sampled[i]) - int(reference[i])), 1) << "byte " << i;
    m_Harness.device->DeleteTexture(id);
}

// The software decoders against Mesa's own ETC2 decoding of random blocks
// (every mode occurs among them).
TEST_F(TextureUploadGLESTest, SoftwareEtc2DecodingMatchesTheDevice)
{
    // The comparison means something only if the driver decodes ETC2 itself. Without support the
    // device would decode in software and the decoder would be compared with itself.
    ASSERT_TRUE(gGraphicsCaps.supportsTextureFormat[kTexFormatETC2_RGB]);
    // A fixed seed gives the same blocks on each run, so a mismatch can be reproduced. It is not
    // reset between formats, so each format gets other blocks.
    uint32_t seed = 2024;
    for (int format : {kTexFormatETC2_RGB, kTexFormatETC2_RGBA1, kTexFormatETC2_RGBA8})
    {
        const int edge = 32;
        std::vector<uint8_t> blocks(CalculateImageSize(edge, edge, uint32_t(format)));
        // The top byte of the generator's state is used, as the low bits of such a generator
        // repeat after short periods.
        for (uint8_t& b : blocks)
            b = uint8_t((seed = seed * 1664525u + 1013904223u) >> 24);
        std::vector<uint8_t> decoded(size_t(edge) * edge * 4);
        ASSERT_TRUE(DecompressNativeTextureFormat(format, edge, edge, reinterpret_cast<const uint32_t*>(blocks.data()), edge, edge,
                                                  reinterpret_cast<uint32_t*>(decoded.data())));
        const TextureID id = m_Harness.device->CreateTextureID();
        m_Harness.device->UploadTexture2D(id, kTexDim2D, blocks.data(), int(blocks.size()), edge, edge, format, 1, kTexUploadAlways, 0, 0);
        m_Harness.device->SetTextureParams(id, kTexDim2D, 0, 1, 1, false, 0);
        const std::vector<uint8_t> sampled = Sample(id, edge, edge);
        // ETC2 decoding is defined to the bit, so no tolerance is allowed. Mismatches are counted
        // to give one report per format instead of up to 4096.
        int mismatches = 0;
        for (size_t i = 0; i < decoded.size(); ++i)
            mismatches += decoded[i] != sampled[i];
        EXPECT_EQ(0, mismatches) << "format " << format;
        m_Harness.device->DeleteTexture(id);
    }
    // This decoder refuses ETC1. One word is not enough for a 4x4 result, so the refusal has to
    // come before anything is written.
    uint32_t pixel = 0;
    EXPECT_FALSE(DecompressNativeTextureFormat(kTexFormatETC_RGB4, 4, 4, &pixel, 4, 4, &pixel));
}

TEST(TextureDecompression, PartialBlocksAreClippedAndPunchThroughIsTransparentBlack)
{
    // Differential block, opaque bit clear, every pixel index 2 (msb set): all transparent.
    const uint8_t punch[8] = {0x80, 0x80, 0x80, 0x00, 0xFF, 0xFF, 0x00, 0x00};
    uint8_t out[4 * 4 * 4];
    // The fill value tells bytes the decoder wrote from bytes it left alone: all 64 must turn to
    // 0.
    memset(out, 0x55, sizeof(out));
    ASSERT_TRUE(DecompressNativeTextureFormat(kTexFormatETC2_RGBA1, 4, 4, reinterpret_cast<const uint32_t*>(punch), 4, 4,
                                              reinterpret_cast<uint32_t*>(out)));
    for (uint8_t b : out)
        EXPECT_EQ(0, b);
    // A 2x2 texture decodes one block and writes only its top-left 2x2.
    uint8_t small[2 * 2 * 4 + 4];
    // The 2x2 result takes 16 bytes and the last 4 are a guard. Byte 15 is the alpha of the last
    // pixel, 255 because the RGB format has no transparency, and byte 16 must keep its fill.
    memset(small, 0x55, sizeof(small));
    ASSERT_TRUE(DecompressNativeTextureFormat(kTexFormatETC2_RGB, 2, 2, reinterpret_cast<const uint32_t*>(punch), 2, 2,
                                              reinterpret_cast<uint32_t*>(small)));
    EXPECT_EQ(255, small[15]);
    EXPECT_EQ(0x55, small[16]);
}

TEST_F(TextureUploadGLESTest, Texture2DUploadsItsMipChainAndKeepsItsPixelsWhenReadable)
{
    Texture2D* t = MakeTexture();
    ASSERT_TRUE(t->CreateStorage(4, 4, kTexFormatRGBA32, kTexCreateMipMap, 1));
    // Fills level 0 only, repeating the four reference texels in each row. The smaller levels are
    // left to Apply.
    for (int i = 0; i < 16; ++i)
        memcpy(t->GetSharedData()->GetData() + i * 4, kReference[i % 4], 4);
    // The first argument asks for the mip levels to be rebuilt from level 0, the second says
    // whether to release the pixels afterwards.
    t->Apply(true, false);
    EXPECT_TRUE(t->IsUploaded());
    ASSERT_NE(0u, m_Harness.device->GetNativeTextureName(t->GetTextureID()));
    const std::vector<uint8_t> sampled = Sample(t->GetTextureID(), 4, 4);
    // 64 bytes are the 16 texels of level 0, which comes first in the shared data.
    EXPECT_EQ(0, memcmp(sampled.data(), t->GetSharedData()->GetData(), 64));
    // The registry must lead from the device id back to the object that uploaded it.
    EXPECT_EQ(t, TextureIdRegistry::Find(t->GetTextureID()));

    // Released pixels: uploaded once more, then only the device texture remains.
    t->Apply(false, true);
    EXPECT_EQ(nullptr, t->GetSharedData());
    // With the pixels released there is nothing in memory to upload again, so this pair of calls
    // must not leave the texture without its device copy.
    t->UnloadFromDevice(false);
    t->ReloadToDevice();
    EXPECT_TRUE(t->IsUploaded());
    // So does the device's reload of every texture.
    const GLuint name = m_Harness.device->GetNativeTextureName(t->GetTextureID());
    ReloadGraphicsResources(kReloadTextures);
    EXPECT_TRUE(t->IsUploaded());
    // An unchanged GL name shows that the reload kept the texture and did not replace it with a
    // new one.
    EXPECT_EQ(name, m_Harness.device->GetNativeTextureName(t->GetTextureID()));
}

// A texture loaded from a file and not readable keeps its pixels only on
// the device; when every texture is reloaded (a quality level's texture
// limit, the device's reload) it is read again from its file, and the
// sampler settings made since the load stay.
TEST_F(TextureUploadGLESTest, ATextureWhosePixelsStayedOnTheDeviceIsReadAgainFromItsFile)
{
    // Made first so that it sees the reports of the load and of both reloads. The test expects
    // none.
    GfxReportCapture reports;
    InitPersistentManager();
    TemporaryFolder folder;
    const std::string path = folder.File("textures.assets");
    // Produced by hand and not through m_Objects, because it must be gone before the file is
    // loaded and would otherwise be destroyed twice.
    Texture2D* stored = static_cast<Texture2D*>(Object::Produce(Texture2D::GetClassIDStatic()));
    stored->Reset();
    ASSERT_TRUE(stored->CreateStorage(4, 4, kTexFormatRGBA32, 0, 1));
    for (int i = 0; i < 16; ++i)
        memcpy(stored->GetSharedData()->GetData() + i * 4, kReference[i % 4], 4);
    // The pixels are copied out because the object holding them is deleted before the comparison.
    const std::vector<uint8_t> pixels(stored->GetSharedData()->GetData(), stored->GetSharedData()->GetData() + 64);
    // Set before writing, so that the texture loaded from the file is not readable and gives up
    // its pixels after the upload.
    stored->SetIsReadable(false);
    // The result is kept and checked after the deletion, so a failed write does not leave the
    // object behind.
    const bool written = WriteObjectsToFile(*GetPersistentManager(), path, path, {{1, stored}});
    DeleteObjectUnderLock(stored);
    ASSERT_TRUE(written);

    // The object was written with file id 1. Path and file id give the instance id, and Get loads
    // the object from the file on first use.
    Texture2D* t = PPtr<Texture2D>::FromInstanceID(GetPersistentManager()->GetInstanceIDFromPathAndFileID(path, 1)).Get();
    ASSERT_NE(t, nullptr);
    EXPECT_TRUE(t->IsUploaded());
    EXPECT_EQ(t->GetSharedData(), nullptr) << "not readable: the pixels went to the device";
    EXPECT_EQ(Sample(t->GetTextureID(), 4, 4), pixels);
    // This setting exists only on the loaded object and not in the file, so reading the file again
    // could overwrite it.
    t->SetFilterMode(0);
    struct Case
    {
        const char* name;
        void (*reload)();
    };
    // Both reloads run on the same object one after the other. The second therefore also shows
    // that the texture can be read from its file more than once.
    const Case cases[] = {
        {"a new master texture limit", [] { Texture::SetMasterTextureLimit(Texture::GetMasterTextureLimit() + 1, true); }},
        {"the device's reload", [] { Texture::ReloadAll(true, true, false, true); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        c.reload();
        EXPECT_TRUE(t->IsUploaded());
        EXPECT_EQ(Sample(t->GetTextureID(), 4, 4), pixels);
        EXPECT_EQ(t->GetSharedData(), nullptr);
        EXPECT_EQ(t->GetSettings().m_FilterMode, 0) << "the settings made after the load stay";
    }
    // The message is evaluated only if the check fails, so the first report is not accessed while
    // the list is empty.
    EXPECT_TRUE(reports.Reports().empty()) << reports.Reports()[0];
    // The limit is static and would reach the tests that follow.
    Texture::SetMasterTextureLimit(0, false);
    // The loaded texture belongs to the manager's file and not to m_Objects, so it is destroyed
    // here, before the manager goes.
    DestroyObjectWithChecks(t, true);
    CleanupPersistentManager();
}

// What the device holds per texture id: an upload replaces the id's bytes,
// unloading forgets them.
TEST_F(TextureUploadGLESTest, UploadedTexturesCountTheirBytesUntilTheyAreUnloaded)
{
    // The count covers the whole process, so the test looks at differences from its starting
    // value.
    const int64_t before = TextureDeviceMemory::GetBytesInUse();
    Texture2D* plain = MakeTexture();
    ASSERT_TRUE(plain->CreateStorage(8, 8, kTexFormatRGBA32, 0, 1));
    plain->Apply(false, false);
    ASSERT_TRUE(plain->IsUploaded());
    // 8 * 8 texels of 4 bytes are 256 bytes.
    EXPECT_EQ(TextureDeviceMemory::GetBytesInUse() - before, 8 * 8 * 4);
    plain->Apply(false, false);
    EXPECT_EQ(TextureDeviceMemory::GetBytesInUse() - before, 8 * 8 * 4) << "a second upload replaces the first";
    Texture2D* mipped = MakeTexture();
    ASSERT_TRUE(mipped->CreateStorage(8, 8, kTexFormatRGBA32, kTexCreateMipMap, 1));
    mipped->Apply(false, false);
    // The levels of 8, 4, 2 and 1 texels edge take 256 + 64 + 16 + 4 = 340 bytes, which with the
    // plain texture makes 596.
    EXPECT_EQ(TextureDeviceMemory::GetBytesInUse() - before, 8 * 8 * 4 + (256 + 64 + 16 + 4)) << "every level of the chain";
    plain->UnloadFromDevice(true);
    // Unloading one texture takes off its own 256 bytes and leaves the 340 of the other.
    EXPECT_EQ(TextureDeviceMemory::GetBytesInUse() - before, 256 + 64 + 16 + 4);
    mipped->UnloadFromDevice(true);
    EXPECT_EQ(TextureDeviceMemory::GetBytesInUse(), before);
    // An id of no texture is no entry.
    TextureDeviceMemory::SetUploaded(0, 100);
    // Neither call may change the total: id 0 gets no entry, and forgetting an unknown id
    // subtracts nothing.
    TextureDeviceMemory::Forget(12345678);
    EXPECT_EQ(TextureDeviceMemory::GetBytesInUse(), before);
}

TEST_F(TextureUploadGLESTest, UnsupportedSizesGoUpAsScaledAndPaddedCopies)
{
    // The capabilities are global, so the real value is saved here and restored at the end.
    const int saved = gGraphicsCaps.npotTextureSupport;
    gGraphicsCaps.npotTextureSupport = 1;
    Texture2D* t = MakeTexture();
    ASSERT_TRUE(t->CreateStorage(3, 2, kTexFormatRGBA32, kTexCreateMipMap, 1));
    // The width of 3 goes up to the next power of two, 4.
    EXPECT_EQ(4, t->GetGLWidth());
    t->Apply(false, false);
    EXPECT_TRUE(t->IsPaddedUploaded());
    // The scaled and the padded copy are two device textures with an id each, as a single one
    // could not serve both layouts.
    EXPECT_NE(t->GetTextureID(), t->GetPaddedTextureID());
    EXPECT_NE(0u, m_Harness.device->GetNativeTextureName(t->GetPaddedTextureID()));
    gGraphicsCaps.npotTextureSupport = saved;
}
} // namespace

// Mesa has no PVRTC: the device decodes it in software before the upload.
TEST_F(TextureUploadGLESTest, PvrtcUploadsThroughTheSoftwareDecoder)
{
    // Without this the driver might decode the blocks itself and the software path would not be
    // tested.
    ASSERT_FALSE(gGraphicsCaps.supportsTextureFormat[kTexFormatPVRTC_RGBA4]);
    const int edge = 16;
    // PVRTC at four bits per texel makes 16 * 16 / 2 = 128 bytes.
    std::vector<uint8_t> blocks(CalculateImageSize(edge, edge, kTexFormatPVRTC_RGBA4));
    uint32_t seed = 77;
    for (uint8_t& b : blocks)
        b = uint8_t((seed = seed * 1664525u + 1013904223u) >> 24);
    std::vector<uint8_t> decoded(size_t(edge) * edge * 4);
    ASSERT_TRUE(DecompressNativeTextureFormat(kTexFormatPVRTC_RGBA4, edge, edge, reinterpret_cast<const uint32_t*>(blocks.data()), edge,
                                              edge, reinterpret_cast<uint32_t*>(decoded.data())));
    const TextureID id = m_Harness.device->CreateTextureID();
    m_Harness.device->UploadTexture2D(id, kTexDim2D, blocks.data(), int(blocks.size()), edge, edge, kTexFormatPVRTC_RGBA4, 1,
                                      kTexUploadAlways, 0, 0);
    m_Harness.device->SetTextureParams(id, kTexDim2D, 0, 1, 1, false, 0);
    // Exact equality is expected because the device uploads texels from a software decoder, and an
    // RGBA8 texture fetched into an RGBA8 target keeps its values.
    EXPECT_EQ(Sample(id, edge, edge), decoded);
    m_Harness.device->DeleteTexture(id);
}

// The hook is a plain function that can carry no state of its own, so the count lives here. The
// test sets it to zero before each upload it measures.
int s_DecompressWarnings = 0;
// The hook receives the format string before its arguments are filled in, so it is matched by a
// fixed part of the text. Rewording that warning would make the count stay 0.
int CountDecompressWarnings(int, const char* format, va_list)
{
    if (std::strstr(format, "texture format is not supported, decompressing texture") != nullptr)
        ++s_DecompressWarnings;
    return 0;
}

// A format decoded in software warns twice per whole upload and once per
// region; ETC2 and the like are decoded without a word.
TEST_F(TextureUploadGLESTest, SoftwareDecodingWarnsAsOftenAsTheFormatAsks)
{
    const int edge = 16;
    // The content does not matter here, since only the warnings of these uploads are checked.
    std::vector<uint8_t> pvrtc(CalculateImageSize(edge, edge, kTexFormatPVRTC_RGBA4), 0x5A);
    // Installed before the first upload and removed after the last one, so that later log output
    // does not reach the counter.
    SetConsoleHook(&CountDecompressWarnings);
    s_DecompressWarnings = 0;
    const TextureID id = m_Harness.device->CreateTextureID();
    m_Harness.device->UploadTexture2D(id, kTexDim2D, pvrtc.data(), int(pvrtc.size()), edge, edge, kTexFormatPVRTC_RGBA4, 1,
                                      kTexUploadAlways, 0, 0);
    EXPECT_EQ(2, s_DecompressWarnings);
    s_DecompressWarnings = 0;
    // A region upload into the texture made above, here covering all of level 0.
    m_Harness.device->UploadTextureSubData2D(id, pvrtc.data(), int(pvrtc.size()), 0, 0, 0, edge, edge, kTexFormatPVRTC_RGBA4, 0);
    EXPECT_EQ(1, s_DecompressWarnings);

    // ETC2 as on a context without it: decoded, silently, to the decoder's texels.
    const bool savedEtc2 = gGraphicsCaps.supportsTextureFormat[kTexFormatETC2_RGB];
    // Clearing the flag sends ETC2 down the software path on a context that supports it. The flag
    // is put back right after the upload, before any check that could end the test.
    gGraphicsCaps.supportsTextureFormat[kTexFormatETC2_RGB] = false;
    std::vector<uint8_t> etc2(CalculateImageSize(edge, edge, kTexFormatETC2_RGB));
    uint32_t seed = 5;
    for (uint8_t& b : etc2)
        b = uint8_t((seed = seed * 1664525u + 1013904223u) >> 24);
    std::vector<uint8_t> decoded(size_t(edge) * edge * 4);
    ASSERT_TRUE(DecompressNativeTextureFormat(kTexFormatETC2_RGB, edge, edge, reinterpret_cast<const uint32_t*>(etc2.data()), edge, edge,
                                              reinterpret_cast<uint32_t*>(decoded.data())));
    s_DecompressWarnings = 0;
    const TextureID etc = m_Harness.device->CreateTextureID();
    m_Harness.device->UploadTexture2D(etc, kTexDim2D, etc2.data(), int(etc2.size()), edge, edge, kTexFormatETC2_RGB, 1, kTexUploadAlways,
                                      0, 0);
    gGraphicsCaps.supportsTextureFormat[kTexFormatETC2_RGB] = savedEtc2;
    SetConsoleHook(nullptr);
    // A count of 0 alone would also fit an upload that did nothing, so the texels are compared as
    // well.
    EXPECT_EQ(0, s_DecompressWarnings);
    m_Harness.device->SetTextureParams(etc, kTexDim2D, 0, 1, 1, false, 0);
    EXPECT_EQ(Sample(etc, edge, edge), decoded);
    m_Harness.device->DeleteTexture(id);
    m_Harness.device->DeleteTexture(etc);
}

TEST_F(TextureUploadGLESTest, ImmutableStorageIsMadeAnewForAnotherSize)
{
    ASSERT_TRUE(gGraphicsCaps.gles.hasTextureStorage);
    ApiLayerGLES& gl = Api();
    // Binds the texture behind the id and asks GL whether its storage is immutable. The name is
    // looked up on each call because an upload may have put another texture under the id.
    auto immutable = [&](TextureID id) {
        gl.BindTexture(0, m_Harness.device->GetNativeTextureName(id), GL_TEXTURE_2D);
        GLint value = 0;
        gl.glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_IMMUTABLE_FORMAT, &value);
        return value != 0;
    };
    const TextureID id = m_Harness.device->CreateTextureID();
    // 256 bytes each, more than the largest upload below needs: 16 + 4 + 1 = 21 texels, or 84
    // bytes.
    std::vector<uint8_t> red(8 * 8 * 4), green(8 * 8 * 4);
    for (size_t i = 0; i < red.size(); i += 4)
    {
        red[i] = 255;
        green[i + 1] = 255;
        red[i + 3] = green[i + 3] = 255;
    }
    m_Harness.device->UploadTexture2D(id, kTexDim2D, red.data(), 16, 2, 2, kTexFormatRGBA32, 1, kTexUploadFull, 0, 0);
    EXPECT_TRUE(immutable(id));
    // Kept to tell whether the next upload reuses the texture or replaces it.
    const GLuint first = m_Harness.device->GetNativeTextureName(id);
    // The same size fills the storage it has.
    m_Harness.device->UploadTexture2D(id, kTexDim2D, green.data(), 16, 2, 2, kTexFormatRGBA32, 1, kTexUploadFull, 0, 0);
    EXPECT_EQ(m_Harness.device->GetNativeTextureName(id), first);
    m_Harness.device->SetTextureParams(id, kTexDim2D, 0, 1, 1, false, 0);
    // Byte 1 is the green of the first texel. It was 0 after the red upload, so 255 shows that the
    // second upload reached the existing storage.
    EXPECT_EQ(Sample(id, 2, 2)[1], 255);
    // Another size (and a mip chain) needs storage of its own.
    m_Harness.device->UploadTexture2D(id, kTexDim2D, red.data(), int(red.size()), 4, 4, kTexFormatRGBA32, 3, kTexUploadFull, 0, 0);
    m_Harness.device->SetTextureParams(id, kTexDim2D, 0, 1, 1, true, 0);
    // Immutable storage cannot be given another size, so the larger image needs a new GL texture
    // under the same id.
    EXPECT_TRUE(immutable(id));
    const std::vector<uint8_t> pixels = Sample(id, 4, 4);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(pixels[i * 4], 255) << i;
    // Specifying immutable storage a second time on one texture would leave GL_INVALID_OPERATION
    // here.
    EXPECT_EQ(gl.glGetError(), GLenum(GL_NO_ERROR));
}

TEST(TextureStorageGLES, LevelsBelowTheFormatsMinimumEdgeAreNotStored)
{
    // The stored count is the given count less the levels whose edge falls below the minimum,
    // log2(edge) of them for a full chain, and at least 1. DXT5 with 9 levels and edge 4 gives 9 -
    // 2 = 7. With 2 levels it would give 0 and is held at 1.
    struct Case
    {
        int dimension;
        GLenum internal;
        int mipCount;
        int edge;
        int levels;
    };
    const Case cases[] = {
        {kTexDim2D, GL_RGBA8, 9, 2, 8},                                  // 256x256: the 1x1 level goes
        {kTexDim2D, GL_COMPRESSED_RGBA_S3TC_DXT5_EXT, 9, 4, 7},          // 2x2 and 1x1 go
        {kTexDim2D, GL_COMPRESSED_RGBA_PVRTC_4BPPV1_IMG, 9, 8, 6},       //
        {kTexDimCube, GL_COMPRESSED_RGBA_PVRTC_4BPPV1_IMG, 9, 16, 5},    // 16 outside 2D
        {kTexDim2D, GL_COMPRESSED_SRGB_ALPHA_PVRTC_2BPPV1_EXT, 9, 16, 5}, //
        {kTexDim3D, GL_RGBA8, 5, 2, 4},                                  //
        {kTexDim2D, GL_RGBA8, 1, 2, 1},                                  // one level stays one
        {kTexDim2D, GL_COMPRESSED_RGBA_S3TC_DXT5_EXT, 2, 4, 1},          // fewer levels than the edge's chain
    };
    for (const Case& c : cases)
    {
        // Hexadecimal output makes a failing format easy to find among the GL constants.
        EXPECT_EQ(c.edge, GetStorageMinimumEdge(c.dimension, c.internal)) << std::hex << c.internal;
        EXPECT_EQ(c.levels, GetStoredLevelCountGLES(c.dimension, c.internal, c.mipCount)) << std::hex << c.internal;
    }
}

namespace
{
// Reads one integer parameter of a texture. It leaves the texture bound on unit 0, through
// BindTexture so that the layer's record of bindings stays right.
GLint TextureParameter(ApiLayerGLES& gl, GLenum target, GLuint name, GLenum parameter)
{
    gl.BindTexture(0, name, target);
    // A rejected query leaves the -1, which none of the callers expects.
    GLint value = -1;
    gl.glGetTexParameteriv(target, parameter, &value);
    return value;
}

// A mip chain of `edge` x `edge` in `format` whose every texel of level j has
// red 40 x j (uncompressed) or random blocks (compressed).
std::vector<uint8_t> MakeChain(int edge, int format, int faces = 1)
{
    // The data is laid out face by face, each face with its whole chain from the largest level to
    // 1x1. The cube test relies on this when it takes the bytes per face as a sixth of the size.
    std::vector<uint8_t> data;
    for (int face = 0; face < faces; ++face)
        for (int level = 0; (edge >> level) >= 1; ++level)
        {
            const int e = edge >> level;
            const size_t start = data.size();
            data.resize(start + CalculateImageSize(e, e, uint32_t(format)));
            for (size_t i = start; i < data.size(); i += 4)
            {
                // Level and face can be told apart as long as there are fewer than 40 faces. Level
                // 2 of face 5 gives 85. From level 7 on the product passes 255 and wraps, so such
                // levels are not told apart by the formula alone.
                data[i] = uint8_t(40 * level + face);
                data[i + 3] = 255;
            }
        }
    return data;
}
} // namespace

TEST_F(TextureUploadGLESTest, ImmutableStorageKeepsOnlyLevelsAtLeastTheMinimumEdge)
{
    ASSERT_TRUE(gGraphicsCaps.gles.hasTextureStorage);
    ApiLayerGLES& gl = Api();
    struct Case
    {
        int format;
        int levels;
    };
    // A 256 chain has 9 levels. RGBA32 loses 1x1 and keeps 8, while DXT5 also loses 2x2 and keeps
    // 7.
    const Case cases[] = {{kTexFormatRGBA32, 8}, {kTexFormatDXT5, 7}};
    for (const Case& c : cases)
    {
        ASSERT_TRUE(gGraphicsCaps.supportsTextureFormat[c.format]);
        const std::vector<uint8_t> chain = MakeChain(256, c.format);
        const TextureID id = m_Harness.device->CreateTextureID();
        m_Harness.device->UploadTexture2D(id, kTexDim2D, chain.data(), int(chain.size()), 256, 256, c.format, 9, kTexUploadFull, 0, 0);
        const GLuint name = m_Harness.device->GetNativeTextureName(id);
        EXPECT_EQ(c.levels, TextureParameter(gl, GL_TEXTURE_2D, name, GL_TEXTURE_IMMUTABLE_LEVELS)) << c.format;
        // GL_TEXTURE_MAX_LEVEL is an index and not a count, so it is one less than the number of
        // stored levels.
        EXPECT_EQ(c.levels - 1, TextureParameter(gl, GL_TEXTURE_2D, name, GL_TEXTURE_MAX_LEVEL)) << c.format;
        m_Harness.device->DeleteTexture(id);
    }
    // The smallest stored level of the RGBA chain holds its own texels.
    const std::vector<uint8_t> chain = MakeChain(4, kTexFormatRGBA32);
    const TextureID id = m_Harness.device->CreateTextureID();
    // The chain of 4, 2 and 1 keeps two levels, so level 1 with its 2x2 texels is the smallest one
    // stored.
    m_Harness.device->UploadTexture2D(id, kTexDim2D, chain.data(), int(chain.size()), 4, 4, kTexFormatRGBA32, 3, kTexUploadFull, 0, 0);
    EXPECT_EQ(2, TextureParameter(gl, GL_TEXTURE_2D, m_Harness.device->GetNativeTextureName(id), GL_TEXTURE_IMMUTABLE_LEVELS));
    // Fetches the first texel of level 1 for a 1x1 target. MakeChain gave it red 40 * 1, so a
    // shifted level would read 0 or 80.
    const GLuint program = BuildFullScreenProgram(gl, "#version 300 es\nprecision highp float;\nuniform highp sampler2D t;\nout vec4 c;\n"
                                                      "void main() { c = texelFetch(t, ivec2(0), 1); }\n");
    EXPECT_EQ(40, DrawAndReadBack(m_Harness, program, id, GL_TEXTURE_2D, 1, 1)[0]);
    gl.glDeleteProgram(program);
    m_Harness.device->DeleteTexture(id);
    EXPECT_EQ(GLenum(GL_NO_ERROR), gl.glGetError());
}

// A texture uploaded again at its size fills the storage it has, which
// left its smallest levels out: no level past it is written.
TEST_F(TextureUploadGLESTest, AnUploadAgainFillsOnlyTheLevelsItsStorageHas)
{
    ASSERT_TRUE(gGraphicsCaps.gles.hasTextureStorage);
    ApiLayerGLES& gl = Api();
    struct Case
    {
        int format, size, mipCount, levels;
    };
    // The stored counts follow from the minimum edge: 7 levels less one for RGBA32, 3 less one at
    // size 4, and 7 less two for DXT5.
    const Case cases[] = {{kTexFormatRGBA32, 64, 7, 6}, {kTexFormatRGBA32, 4, 3, 2}, {kTexFormatDXT5, 64, 7, 5}};
    // Empties GL's error flags, so that an error found after the uploads was raised by them.
    while (gl.glGetError() != GL_NO_ERROR)
    {
    }
    for (const Case& c : cases)
    {
        const std::vector<uint8_t> chain = MakeChain(c.size, c.format);
        const TextureID id = m_Harness.device->CreateTextureID();
        // The first round makes the storage and the second fills it again. The whole chain is
        // passed both times, so the upload itself must leave out the levels that have no storage,
        // as writing one raises a GL error.
        for (int upload = 0; upload < 2; ++upload)
            m_Harness.device->UploadTexture2D(id, kTexDim2D, chain.data(), int(chain.size()), c.size, c.size, c.format, c.mipCount,
                                              kTexUploadFull, 0, 0);
        EXPECT_EQ(GLenum(GL_NO_ERROR), gl.glGetError()) << c.format << " " << c.size;
        EXPECT_EQ(c.levels, TextureParameter(gl, GL_TEXTURE_2D, m_Harness.device->GetNativeTextureName(id), GL_TEXTURE_IMMUTABLE_LEVELS));
        m_Harness.device->DeleteTexture(id);
    }
}

TEST_F(TextureUploadGLESTest, CubeMapsGetImmutableStorageAndEachFaceItsData)
{
    ApiLayerGLES& gl = Api();
    const std::vector<uint8_t> chain = MakeChain(8, kTexFormatRGBA32, 6);
    // One face has 64 + 16 + 4 + 1 = 85 texels, 340 bytes, and the upload finds face f at f * 340.
    const int faceBytes = int(chain.size() / 6);
    const TextureID id = m_Harness.device->CreateTextureID();
    m_Harness.device->UploadTextureCube(id, chain.data(), int(chain.size()), faceBytes, 8, kTexFormatRGBA32, 4, kTexUploadFull, 0);
    const GLuint name = m_Harness.device->GetNativeTextureName(id);
    EXPECT_EQ(1, TextureParameter(gl, GL_TEXTURE_CUBE_MAP, name, GL_TEXTURE_IMMUTABLE_FORMAT));
    // Four levels were passed, and the 1x1 level is not stored.
    EXPECT_EQ(3, TextureParameter(gl, GL_TEXTURE_CUBE_MAP, name, GL_TEXTURE_IMMUTABLE_LEVELS));
    // Face f, level l reads red 40 l + f: each face and stored level went up.
    const GLuint program =
        BuildFullScreenProgram(gl, "#version 300 es\nprecision highp float;\nuniform highp samplerCube t;\nuniform int level;\nout vec4 c;\n"
                                   "const vec3 d[6] = vec3[6](vec3(1,0,0), vec3(-1,0,0), vec3(0,1,0), vec3(0,-1,0), vec3(0,0,1), vec3(0,0,-1));\n"
                                   "void main() { c = textureLod(t, d[int(gl_FragCoord.x)], float(level)); }\n");
    // Level 3 was not stored, so only levels 0 to 2 are read. The target is 6x1, and its pixel x
    // looks along direction d[x], which follows GL's order of the faces.
    for (int level = 0; level < 3; ++level)
    {
        const std::vector<uint8_t> pixels = DrawAndReadBack(m_Harness, program, id, GL_TEXTURE_CUBE_MAP, 6, 1,
                                                            [&](ApiLayerGLES& api)
                                                            {
                                                                api.glUniform1i(api.glGetUniformLocation(program, "level"), level);
                                                                // Without a mipmapped minifying filter textureLod
                                                                // would stay on the base level. Nearest filtering
                                                                // keeps the values of neighbouring texels and levels
                                                                // out of the result.
                                                                api.glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MIN_FILTER,
                                                                                    GL_NEAREST_MIPMAP_NEAREST);
                                                                api.glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
                                                            });
        for (int face = 0; face < 6; ++face)
            EXPECT_EQ(40 * level + face, pixels[face * 4]) << "face " << face << " level " << level;
    }
    // Another size needs storage of its own.
    const std::vector<uint8_t> larger = MakeChain(16, kTexFormatRGBA32, 6);
    // Size 16 has 5 levels, of which 4 are stored. The old storage held 3 levels of size 8, so a
    // count of 4 shows that it was replaced.
    m_Harness.device->UploadTextureCube(id, larger.data(), int(larger.size()), int(larger.size() / 6), 16, kTexFormatRGBA32, 5,
                                        kTexUploadFull, 0);
    EXPECT_EQ(4, TextureParameter(gl, GL_TEXTURE_CUBE_MAP, m_Harness.device->GetNativeTextureName(id), GL_TEXTURE_IMMUTABLE_LEVELS));
    gl.glDeleteProgram(program);
    m_Harness.device->DeleteTexture(id);
    EXPECT_EQ(GLenum(GL_NO_ERROR), gl.glGetError());
}

TEST_F(TextureUploadGLESTest, VolumesGetImmutableStorageWithoutTheirSmallestLevel)
{
    ASSERT_TRUE(gGraphicsCaps.has3DTextures);
    ApiLayerGLES& gl = Api();
    // 4 x 4 x 4 with 3 levels: the 1 x 1 x 1 level is not stored.
    std::vector<uint8_t> data((64 + 8 + 1) * 4, 255);
    // The buffer holds the whole chain of 64 + 8 + 1 = 73 texels, 292 bytes.
    const TextureID id = m_Harness.device->CreateTextureID();
    m_Harness.device->UploadTexture3D(id, data.data(), int(data.size()), 4, 4, 4, kTexFormatRGBA32, 3, kTexUploadFull);
    const GLuint name = m_Harness.device->GetNativeTextureName(id);
    EXPECT_EQ(1, TextureParameter(gl, GL_TEXTURE_3D, name, GL_TEXTURE_IMMUTABLE_FORMAT));
    EXPECT_EQ(2, TextureParameter(gl, GL_TEXTURE_3D, name, GL_TEXTURE_IMMUTABLE_LEVELS));
    // Too little data: the levels that are there go up, nothing is read past the end.
    const TextureID shortID = m_Harness.device->CreateTextureID();
    // 64 * 4 = 256 bytes are exactly level 0. The 2x2x2 level is stored as well but has no data,
    // and the upload must still give the id a texture.
    m_Harness.device->UploadTexture3D(shortID, data.data(), 64 * 4, 4, 4, 4, kTexFormatRGBA32, 3, kTexUploadFull);
    EXPECT_NE(0u, m_Harness.device->GetNativeTextureName(shortID));
    m_Harness.device->DeleteTexture(id);
    m_Harness.device->DeleteTexture(shortID);
    EXPECT_EQ(GLenum(GL_NO_ERROR), gl.glGetError());
}

TEST_F(TextureUploadGLESTest, SamplerSettingsMakeTheTextureAndClampTheAnisotropy)
{
    ASSERT_TRUE(gGraphicsCaps.hasAnisoFilter);
    ApiLayerGLES& gl = Api();
    const TextureID id = m_Harness.device->CreateTextureID();
    // Nothing was uploaded under this id, so the settings themselves must create the GL texture.
    // The arguments are trilinear, clamp, anisotropy 64 and no mips.
    m_Harness.device->SetTextureParams(id, kTexDim2D, 2, 1, 64, false, 0);
    const GLuint name = m_Harness.device->GetNativeTextureName(id);
    ASSERT_NE(0u, name);
    // The request is cut to what the context offers: with a maximum of 16, GL would hold 16.
    EXPECT_EQ(std::min(gGraphicsCaps.maxAnisoLevel, 64), TextureParameter(gl, GL_TEXTURE_2D, name, GL_TEXTURE_MAX_ANISOTROPY_EXT));
    // Trilinear without mips samples bilinearly; clamp on every axis.
    EXPECT_EQ(GL_LINEAR, TextureParameter(gl, GL_TEXTURE_2D, name, GL_TEXTURE_MIN_FILTER));
    // The R axis is set for a 2D texture too, where it has no effect on sampling.
    EXPECT_EQ(GL_CLAMP_TO_EDGE, TextureParameter(gl, GL_TEXTURE_2D, name, GL_TEXTURE_WRAP_R));
    // The second call shows that settings replace those made before, here lowering the anisotropy
    // to 2.
    m_Harness.device->SetTextureParams(id, kTexDim2D, 1, 0, 2, false, 0);
    EXPECT_EQ(2, TextureParameter(gl, GL_TEXTURE_2D, name, GL_TEXTURE_MAX_ANISOTROPY_EXT));
    m_Harness.device->DeleteTexture(id);
    EXPECT_EQ(GLenum(GL_NO_ERROR), gl.glGetError());
}

TEST_F(TextureUploadGLESTest, TextureStorageIsMadeForEachDimensionAndTheBindingRestored)
{
    ASSERT_TRUE(gGraphicsCaps.gles.hasTextureStorage);
    ApiLayerGLES& gl = Api();
    struct Case
    {
        int dimension, format, width, height, depth, mipCount;
        GLenum target;
        int storedLevels;
    };
    // Counts follow from the chain and the minimum edge. The 8x8 case has 4 levels whatever count
    // is passed and loses 1x1, leaving 3. The DXT5 cube has 5 and loses 2x2 and 1x1, also leaving
    // 3.
    const Case cases[] = {
        {kTexDim2D, kTexFormatRGBA32, 256, 256, 1, 9, GL_TEXTURE_2D, 8},
        {kTexDim2D, kTexFormatRGBA32, 8, 8, 1, 20, GL_TEXTURE_2D, 3}, // a count past the chain is cut to it
        {kTexDim2D, kTexFormatRGB565, 5, 3, 1, 1, GL_TEXTURE_2D, 1},
        {kTexDim3D, kTexFormatRGBA32, 8, 8, 4, 4, GL_TEXTURE_3D, 3},
        {kTexDimCube, kTexFormatDXT5, 16, 16, 1, 5, GL_TEXTURE_CUBE_MAP, 3},
    };
    for (const Case& c : cases)
    {
        // A texture of the case's target that must stay bound.
        GLuint keep = 0;
        gl.glGenTextures(1, &keep);
        gl.glActiveTexture(GL_TEXTURE0);
        // Bound with the raw call, since the test is about GL's own binding and not the layer's
        // record of it.
        gl.glBindTexture(c.target, keep);
        const GLuint name = CreateTextureWithStorage(gl, c.dimension, c.mipCount, c.format, false, c.width, c.height, c.depth, 1, false);
        ASSERT_NE(0u, name);
        GLint bound = 0;
        gl.glGetIntegerv(c.target == GL_TEXTURE_3D ? GL_TEXTURE_BINDING_3D
                         : c.target == GL_TEXTURE_CUBE_MAP ? GL_TEXTURE_BINDING_CUBE_MAP
                                                          : GL_TEXTURE_BINDING_2D,
                         &bound);
        // CreateTextureWithStorage has to bind the new texture to set it up, so it must bind the
        // previous one again before it returns.
        EXPECT_EQ(GLint(keep), bound) << c.dimension;
        gl.glBindTexture(c.target, name);
        GLint value = -1;
        gl.glGetTexParameteriv(c.target, GL_TEXTURE_IMMUTABLE_LEVELS, &value);
        EXPECT_EQ(c.storedLevels, value) << c.dimension << " " << c.width;
        gl.glGetTexParameteriv(c.target, GL_TEXTURE_MAX_LEVEL, &value);
        EXPECT_EQ(c.storedLevels - 1, value);
        // New storage starts with nearest filtering and clamping, which lets it be sampled before
        // any settings are made.
        gl.glGetTexParameteriv(c.target, GL_TEXTURE_MIN_FILTER, &value);
        EXPECT_EQ(GL_NEAREST, value);
        gl.glGetTexParameteriv(c.target, GL_TEXTURE_WRAP_S, &value);
        EXPECT_EQ(GL_CLAMP_TO_EDGE, value);
        gl.glBindTexture(c.target, 0);
        gl.glDeleteTextures(1, &name);
        gl.glDeleteTextures(1, &keep);
        EXPECT_EQ(GLenum(GL_NO_ERROR), gl.glGetError()) << c.dimension;
    }

    // Multisampled 2D storage takes the sample count.
    const GLuint ms = CreateTextureWithStorage(gl, kTexDim2D, 1, kTexFormatRGBA32, false, 16, 16, 1, 4, false);
    gl.glBindTexture(GL_TEXTURE_2D_MULTISAMPLE, ms);
    GLint samples = 0;
    gl.glGetTexLevelParameteriv(GL_TEXTURE_2D_MULTISAMPLE, 0, GL_TEXTURE_SAMPLES, &samples);
    // GL may give more samples than were asked for, so 4 is a lower bound.
    EXPECT_GE(samples, 4);
    gl.glBindTexture(GL_TEXTURE_2D_MULTISAMPLE, 0);
    gl.glDeleteTextures(1, &ms);
    // The raw binds and deletions above went past the layer's cache of bindings, which must not be
    // trusted afterwards.
    gl.InvalidateCache();
    EXPECT_EQ(GLenum(GL_NO_ERROR), gl.glGetError());
}

// A GL texture made outside the device is sampled under a texture id; the
// texture it replaces goes, and leaving the id leaves the platform's texture.
TEST_F(TextureUploadGLESTest, APlatformTextureIsSampledUnderItsIdAndOutlivesIt)
{
    ApiLayerGLES& gl = Api();
    GfxDeviceGLES& device = *m_Harness.device;
    GLuint native = 0;
    // Stands for a texture made by the platform. The test owns it and deletes it itself at the
    // end.
    gl.glGenTextures(1, &native);
    gl.BindTexture(0, native, GL_TEXTURE_2D);
    const uint8_t green[4] = {0, 255, 0, 255};
    gl.glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    gl.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, green);
    // There is only one level, so the default minifying filter, which expects mips, would leave
    // the texture incomplete.
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);

    Texture2D* t = MakeTexture();
    ASSERT_TRUE(t->CreateStorage(1, 1, kTexFormatRGBA32, 0, 1));
    t->Apply(false, false);
    ASSERT_TRUE(t->IsUploaded());
    const TextureID id = t->GetTextureID();
    EXPECT_NE(native, device.GetNativeTextureName(id));
    // The last argument is the GL name to adopt. The object keeps its texture id, and the texture
    // uploaded before under that id is deleted.
    ASSERT_TRUE(t->CreateStorage(1, 1, kTexFormatRGBA32, 0, 1, intptr_t(native)));
    EXPECT_EQ(native, device.GetNativeTextureName(id));
    // For GL the native pointer is simply the name cast to a pointer.
    EXPECT_EQ(reinterpret_cast<void*>(uintptr_t(native)), device.GetNativeTexturePointer(id));
    EXPECT_EQ(0, memcmp(Sample(id, 1, 1).data(), green, 4)) << "the platform's texture survives the old one's deletion";

    // Breaks the link between id and GL texture without deleting the texture, after which both
    // lookups give their empty values.
    device.UnregisterNativeTexture(id);
    EXPECT_EQ(0u, device.GetNativeTextureName(id));
    EXPECT_EQ(nullptr, device.GetNativeTexturePointer(id));
    device.DeleteTexture(id); // nothing left under the id
    const TextureID other = device.CreateTextureID();
    // Registering the name under a fresh id and sampling it proves that neither the unregistering
    // nor the deletion of the old id destroyed it.
    device.RegisterNativeTexture(other, intptr_t(native));
    EXPECT_EQ(0, memcmp(Sample(other, 1, 1).data(), green, 4)) << "still alive after leaving the id";
    device.UnregisterNativeTexture(other);
    // GL may hand out a deleted name again, so the layer has to forget it first. Otherwise a new
    // texture with that name could seem to be bound already.
    gl.ForgetTexture(native);
    gl.glDeleteTextures(1, &native);
    EXPECT_EQ(GLenum(GL_NO_ERROR), gl.glGetError());
}

// An upload names the device texture after its object, for GL's debuggers.
TEST_F(TextureUploadGLESTest, AnUploadNamesTheDeviceTextureAfterItsObject)
{
    ApiLayerGLES& gl = Api();
    // The entry point belongs to an extension and is null where that is missing, so it is checked
    // before the calls below.
    ASSERT_NE(gl.glGetObjectLabel, nullptr) << "Mesa offers KHR_debug";
    Texture2D* plain = MakeTexture();
    ASSERT_TRUE(plain->CreateStorage(4, 4, kTexFormatRGBA32, 0, 1));
    Cubemap* cube = m_Objects.Make<Cubemap>();
    ASSERT_TRUE(cube->CreateStorage(4, 4, kTexFormatRGBA32, 0, 6));
    Texture3D* volume = m_Objects.Make<Texture3D>();
    ASSERT_TRUE(volume->Create(2, 2, 2, kTexFormatAlpha8, false));
    struct Case
    {
        const char* name;
        Texture* texture;
        // The three types take different arguments to Apply, so each case carries its own upload
        // call.
        std::function<void()> upload;
    } const cases[] = {
        {"deer coat", plain, [&] { plain->Apply(false, false); }},
        {"sky box", cube, [&] { cube->Apply(false, false); }},
        {"fog volume", volume, [&] { volume->Apply(false); }},
    };
    for (const Case& c : cases)
    {
        // The name must be set before the upload, because the upload is what passes it on to GL.
        c.texture->SetName(c.name);
        c.upload();
        const GLuint name = m_Harness.device->GetNativeTextureName(c.texture->GetTextureID());
        ASSERT_NE(0u, name) << c.name;
        // The buffer starts zeroed, so without a label the comparison sees an empty string.
        char label[64] = {};
        GLsizei length = 0;
        gl.glGetObjectLabel(GL_TEXTURE, name, sizeof(label), &length, label);
        EXPECT_STREQ(label, c.name);
    }
}
