/*
 * Uploads textures through the GL device, draws them texel by texel and compares the pixels read
 * back with results computed on the CPU. The expected pixels come from the bitmap blitter for
 * uncompressed formats and from the software decoders for ETC2 and PVRTC. Other tests follow a
 * Texture2D through upload, pixel release and reload, and check when the device replaces a
 * texture's immutable storage.
 */
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/GfxDevice/GLES/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/GfxDeviceCaps.h"
#include "Runtime/Textures/Image/Bitmap.h"
#include "Runtime/Textures/Image/TextureDecompression.h"
#include "Runtime/Textures/Image/TextureFormat.h"
#include "Runtime/Textures/Texture2D.h"
#include "tests/Runtime/GfxDevice/GfxTestSupport.h"
#include "tests/Runtime/Textures/TextureSampling.h"
#include "tests/Runtime/Textures/TextureTestSupport.h"

namespace
{
// texelFetch reads level 0 by whole coordinates, with no filtering or wrapping. Pixel (x, y) of
// the target gets texel (x, y), so a draw of the texture's own size returns its texels one to one.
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
        ASSERT_TRUE(m_Harness.Create(16, 16, error)) << error;
        // The program belongs to the GL context, so it can only be built once the harness has
        // created the device.
        m_Program = BuildFullScreenProgram(Api(), kFetchFragment);
    }
    ApiLayerGLES& Api() { return m_Harness.device->GetApi(); }

    // The result is four bytes a texel in RGBA order, so index 1 is the green of the first texel.
    std::vector<uint8_t> Sample(TextureID texture, int width, int height)
    {
        return DrawAndReadBack(m_Harness, m_Program, texture, GL_TEXTURE_2D, width, height);
    }

    // The textures are made by m_Objects, and the tests do not delete them themselves.
    Texture2D* MakeTexture() { return m_Objects.Make<Texture2D>(); }

    // Members are destroyed in reverse order of declaration. The harness comes first so that the
    // device still exists while m_Objects goes away.
    GLESDeviceHarness m_Harness;
    GLuint m_Program = 0;
    TextureObjects m_Objects;
};

// Reference texels in RGBA32; each format gets them through the blitter.
const uint8_t kReference[4][4] = {{255, 0, 0, 255}, {0, 255, 0, 136}, {0, 0, 255, 0}, {68, 119, 187, 255}};

TEST_F(TextureUploadGLESTest, EveryUncompressedFormatUploadsAndSamplesBack)
{
    const int formats[] = {kTexFormatAlpha8,   kTexFormatARGB4444,  kTexFormatRGB24,   kTexFormatRGBA32,
                           kTexFormatARGB32,   kTexFormatARGBFloat, kTexFormatRGB565,  kTexFormatBGR24,
                           kTexFormatRGBA4444, kTexFormatBGRA32,    kTexFormatRHalf,   kTexFormatRGHalf,
                           kTexFormatRGBAHalf, kTexFormatRFloat,    kTexFormatRGFloat, kTexFormatRGBAFloat};
    // The row stride is 8 bytes, two RGBA32 texels. The const_cast is there because Bitmap takes a
    // writable pointer; the reference is only used as a blit source.
    const Bitmap reference(2, 2, 8, GetPixelFormatDesc(kTexFormatRGBA32), const_cast<uint8_t*>(&kReference[0][0]));
    for (int format : formats)
    {
        const uint32_t bpp = GetBytesFromTextureFormat(uint32_t(format));
        // Four texels plus 16 spare bytes: RGB24 needs 12 and gets 28. The upload below passes
        // only the size of the four texels.
        std::vector<uint8_t> data(4 * bpp + 16);
        BlitBitmap(Bitmap(2, 2, 2 * bpp, GetPixelFormatDesc(format), data.data()), reference, kImageBlitCopy);
        // What sampling must give: the format's own channels, GL's defaults for the rest.
        std::vector<uint8_t> expected(16 + 16);
        // Blitting back to RGBA32 puts the format's own loss of precision into the expectation.
        // The reference values are multiples of 17, so they fit four-bit channels exactly: 136 is
        // stored as 8 and comes back as 8 * 17.
        BlitBitmap(Bitmap(2, 2, 8, GetPixelFormatDesc(kTexFormatRGBA32), expected.data()),
                   Bitmap(2, 2, 2 * bpp, GetPixelFormatDesc(format), data.data()), kImageBlitCopy);
        const PixelFormatDesc desc = GetPixelFormatDesc(format);
        for (int i = 0; i < 4; ++i)
        {
            // GL reads a missing green or blue channel as 0, so the blitter's value is replaced
            // for the float and half formats. RHalf has both channels cleared, RGHalf only blue.
            if (!desc.IsInteger() && desc.greenMask == 0)
                expected[i * 4 + 1] = 0;
            if (!desc.IsInteger() && desc.blueMask == 0)
                expected[i * 4 + 2] = 0;
        }

        const TextureID id = m_Harness.device->CreateTextureID();
        m_Harness.device->UploadTexture2D(id, kTexDim2D, data.data(), int(4 * bpp), 2, 2, format, 1, kTexUploadAlways | kTexUploadFull, 0,
                                          0);
        m_Harness.device->SetTextureParams(id, kTexDim2D, 0, 1, 1, false);
        const std::vector<uint8_t> sampled = Sample(id, 2, 2);
        // A difference of one step is allowed because the blitter and GL may round a conversion
        // differently.
        for (size_t i = 0; i < 16; ++i)
            EXPECT_LE(std::abs(int(sampled[i]) - int(expected[i])), 1) << "format " << format << " byte " << i;
        m_Harness.device->DeleteTexture(id);
    }
}

// The software decoders against Mesa's own ETC2 decoding of random blocks
// (every mode occurs among them).
TEST_F(TextureUploadGLESTest, SoftwareEtc2DecodingMatchesTheDevice)
{
    // Without native ETC2 support the comparison would not be against the device's own decoding.
    ASSERT_TRUE(gGraphicsCaps.supportsTextureFormat[kTexFormatETC2_RGB]);
    // The fixed seed gives the same blocks on every run. It is not reset between formats, so each
    // format gets different data.
    uint32_t seed = 2024;
    for (int format : {kTexFormatETC2_RGB, kTexFormatETC2_RGBA1, kTexFormatETC2_RGBA8})
    {
        const int edge = 32;
        // A 32x32 image has 64 blocks: 512 bytes at 8 bytes a block for the RGB and punch-through
        // formats, 1024 at 16 bytes for RGBA8.
        std::vector<uint8_t> blocks(CalculateImageSize(edge, edge, uint32_t(format)));
        for (uint8_t& b : blocks)
            b = uint8_t((seed = seed * 1664525u + 1013904223u) >> 24);
        std::vector<uint8_t> decoded(size_t(edge) * edge * 4);
        ASSERT_TRUE(DecompressNativeTextureFormat(format, edge, edge, reinterpret_cast<const uint32_t*>(blocks.data()), edge, edge,
                                                  reinterpret_cast<uint32_t*>(decoded.data())));
        const TextureID id = m_Harness.device->CreateTextureID();
        m_Harness.device->UploadTexture2D(id, kTexDim2D, blocks.data(), int(blocks.size()), edge, edge, format, 1, kTexUploadAlways, 0, 0);
        m_Harness.device->SetTextureParams(id, kTexDim2D, 0, 1, 1, false);
        const std::vector<uint8_t> sampled = Sample(id, edge, edge);
        // Mismatches are counted and checked once, so a broken decoder gives one message for each
        // format instead of up to 4096.
        int mismatches = 0;
        for (size_t i = 0; i < decoded.size(); ++i)
            mismatches += decoded[i] != sampled[i];
        EXPECT_EQ(0, mismatches) << "format " << format;
        m_Harness.device->DeleteTexture(id);
    }
    // This format must be refused before any pixel is touched: the 4-byte variable is both source
    // and destination, far too small for a 4x4 image.
    uint32_t pixel = 0;
    EXPECT_FALSE(DecompressNativeTextureFormat(kTexFormatETC_RGB4, 4, 4, &pixel, 4, 4, &pixel));
}

TEST(TextureDecompression, PartialBlocksAreClippedAndPunchThroughIsTransparentBlack)
{
    // Differential block, opaque bit clear, every pixel index 2 (msb set): all transparent.
    const uint8_t punch[8] = {0x80, 0x80, 0x80, 0x00, 0xFF, 0xFF, 0x00, 0x00};
    uint8_t out[4 * 4 * 4];
    // The fill value differs from the expected 0, so a byte the decoder leaves unwritten fails the
    // check.
    memset(out, 0x55, sizeof(out));
    ASSERT_TRUE(DecompressNativeTextureFormat(kTexFormatETC2_RGBA1, 4, 4, reinterpret_cast<const uint32_t*>(punch), 4, 4,
                                              reinterpret_cast<uint32_t*>(out)));
    for (uint8_t b : out)
        EXPECT_EQ(0, b);
    // A 2x2 texture decodes one block and writes only its top-left 2x2.
    uint8_t small[2 * 2 * 4 + 4];
    memset(small, 0x55, sizeof(small));
    ASSERT_TRUE(DecompressNativeTextureFormat(kTexFormatETC2_RGB, 2, 2, reinterpret_cast<const uint32_t*>(punch), 2, 2,
                                              reinterpret_cast<uint32_t*>(small)));
    // Byte 15 is the alpha of the fourth and last texel, opaque because the same block is now read
    // as plain RGB. Byte 16 is the first byte past the image and must keep its fill value.
    EXPECT_EQ(255, small[15]);
    EXPECT_EQ(0x55, small[16]);
}

TEST_F(TextureUploadGLESTest, Texture2DUploadsItsMipChainAndKeepsItsPixelsWhenReadable)
{
    Texture2D* t = MakeTexture();
    ASSERT_TRUE(t->CreateStorage(4, 4, kTexFormatRGBA32, kTexCreateMipMap, 1));
    for (int i = 0; i < 16; ++i)
        memcpy(t->GetSharedData()->GetData() + i * 4, kReference[i % 4], 4);
    // The first argument asks for the mip levels to be rebuilt from the base level, the second
    // whether to release the pixels afterwards. They are kept here, because the comparison below
    // reads them.
    t->Apply(true, false);
    EXPECT_TRUE(t->IsUploaded());
    ASSERT_NE(0u, m_Harness.device->GetTextureName(t->GetTextureID()));
    const std::vector<uint8_t> sampled = Sample(t->GetTextureID(), 4, 4);
    // 64 bytes are the 4x4 base level alone, which is also the only level the shader reads.
    EXPECT_EQ(0, memcmp(sampled.data(), t->GetSharedData()->GetData(), 64));
    EXPECT_EQ(t, TextureIdRegistry::Find(t->GetTextureID()));

    // Released pixels: uploaded once more, then only the device texture remains.
    t->Apply(false, true);
    EXPECT_EQ(nullptr, t->GetSharedData());
    // No pixels are left to upload again, yet the texture must still count as uploaded after an
    // unload and a reload.
    t->UnloadFromDevice(false);
    t->ReloadToDevice();
    EXPECT_TRUE(t->IsUploaded());
}

TEST_F(TextureUploadGLESTest, UnsupportedSizesGoUpAsScaledAndPaddedCopies)
{
    // The capability is global, so it is saved here and put back at the end. It is lowered before
    // the texture is created, so that creation and upload both see the limit.
    const int saved = gGraphicsCaps.npotTextureSupport;
    gGraphicsCaps.npotTextureSupport = 1;
    Texture2D* t = MakeTexture();
    ASSERT_TRUE(t->CreateStorage(3, 2, kTexFormatRGBA32, kTexCreateMipMap, 1));
    // Width 3 is rounded up to the next power of two, 4; height 2 already is one.
    EXPECT_EQ(4, t->GetGLWidth());
    t->Apply(false, false);
    EXPECT_TRUE(t->IsPaddedUploaded());
    // The padded copy has a texture ID of its own next to the scaled one, and the device must hold
    // a GL texture for it.
    EXPECT_NE(t->GetTextureID(), t->GetPaddedTextureID());
    EXPECT_NE(0u, m_Harness.device->GetTextureName(t->GetPaddedTextureID()));
    gGraphicsCaps.npotTextureSupport = saved;
}
} // namespace

// Mesa has no PVRTC: the device decodes it in software before the upload.
TEST_F(TextureUploadGLESTest, PvrtcUploadsThroughTheSoftwareDecoder)
{
    // If the device took PVRTC natively, the upload would not go through the software decoder and
    // this test would check something else.
    ASSERT_FALSE(gGraphicsCaps.supportsTextureFormat[kTexFormatPVRTC_RGBA4]);
    const int edge = 16;
    // At four bits a texel, 16x16 texels take 128 bytes; decoded to RGBA32 they take 1024.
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
    m_Harness.device->SetTextureParams(id, kTexDim2D, 0, 1, 1, false);
    // No tolerance is needed: both sides come from software decoding, so the upload must pass the
    // decoded pixels on unchanged.
    EXPECT_EQ(Sample(id, edge, edge), decoded);
    m_Harness.device->DeleteTexture(id);
}

TEST_F(TextureUploadGLESTest, ImmutableStorageIsMadeAnewForAnotherSize)
{
    ASSERT_TRUE(gGraphicsCaps.gles.hasTextureStorage);
    ApiLayerGLES& gl = Api();
    // GL answers this query for the bound texture, so the texture is bound to unit 0 first. A
    // failed query leaves 0, which reads as not immutable.
    auto immutable = [&](TextureID id) {
        gl.BindTexture(0, m_Harness.device->GetTextureName(id), GL_TEXTURE_2D);
        GLint value = 0;
        gl.glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_IMMUTABLE_FORMAT, &value);
        return value != 0;
    };
    const TextureID id = m_Harness.device->CreateTextureID();
    // Both buffers hold 256 bytes, enough for each upload here: 2x2 uses 16 bytes, and 4x4 with
    // three levels uses (16 + 4 + 1) * 4 = 84.
    std::vector<uint8_t> red(8 * 8 * 4), green(8 * 8 * 4);
    for (size_t i = 0; i < red.size(); i += 4)
    {
        red[i] = 255;
        green[i + 1] = 255;
        red[i + 3] = green[i + 3] = 255;
    }
    m_Harness.device->UploadTexture2D(id, kTexDim2D, red.data(), 16, 2, 2, kTexFormatRGBA32, 1, kTexUploadFull, 0, 0);
    EXPECT_TRUE(immutable(id));
    const GLuint first = m_Harness.device->GetTextureName(id);
    // The same size fills the storage it has.
    m_Harness.device->UploadTexture2D(id, kTexDim2D, green.data(), 16, 2, 2, kTexFormatRGBA32, 1, kTexUploadFull, 0, 0);
    // An unchanged GL name shows that the storage was reused; the green texel below shows that the
    // new pixels were really written into it.
    EXPECT_EQ(m_Harness.device->GetTextureName(id), first);
    m_Harness.device->SetTextureParams(id, kTexDim2D, 0, 1, 1, false);
    EXPECT_EQ(Sample(id, 2, 2)[1], 255);
    // Another size (and a mip chain) needs storage of its own.
    m_Harness.device->UploadTexture2D(id, kTexDim2D, red.data(), int(red.size()), 4, 4, kTexFormatRGBA32, 3, kTexUploadFull, 0, 0);
    // The last argument is true here because this upload has three levels; the uploads with one
    // level pass false.
    m_Harness.device->SetTextureParams(id, kTexDim2D, 0, 1, 1, true);
    EXPECT_TRUE(immutable(id));
    const std::vector<uint8_t> pixels = Sample(id, 4, 4);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(pixels[i * 4], 255) << i;
    // GL reports an invalid operation when storage is allocated again on an immutable texture, so
    // a clean error state shows that the larger size did not try that.
    EXPECT_EQ(gl.glGetError(), GLenum(GL_NO_ERROR));
}
