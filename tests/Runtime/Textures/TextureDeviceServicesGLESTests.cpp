/*
 * Tests the OpenGL ES device's texture work: the choice of GL formats, samplers, the finish before
 * uploads, and framebuffer queries. The format table runs on hand-built capability records and
 * needs no context, while the other tests create a device through a harness and read the results
 * back from GL. The fixture makes a new device for each test, but gGraphicsCaps is global and
 * outlives it, so a test that changes a capability has to put it back before it ends.
 */
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Runtime/GfxDevice/GLES/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/GLES/TexturesGLES.h"
#include "Runtime/GfxDevice/GfxDeviceCaps.h"
#include "Runtime/Textures/Image/TextureFormat.h"
#include "tests/Runtime/GfxDevice/GfxTestSupport.h"

namespace TextureDeviceServicesGLESTestsFile
{
// The capability records of contexts other than the running one.
GfxDeviceCapsGLES ES2Caps(bool textureStorage)
{
    // Fields not assigned here keep the record's own defaults. ES3Caps leaves the half-float type,
    // the ETC format and the sized-format flag alone, so the ES 3 rows of the table below also
    // depend on those defaults.
    GfxDeviceCapsGLES caps;
    caps.level = kGLLevelES20;
    caps.hasSRGB = true; // GL_EXT_sRGB
    caps.hasTextureStorage = textureStorage;
    // Texture storage accepts sized internal formats only, so the sized alpha and luminance
    // formats come and go with it.
    caps.hasSizedAlphaLuminance = textureStorage;
    // ES 2.0 wants the internal format of glTexImage2D to be an unsized one, which is why the
    // image column of the table differs from the internal column in these rows.
    caps.hasTexImageSizedFormats = false;
    caps.hasTextureBaseLevel = false;
    caps.halfFloatType = GL_HALF_FLOAT_OES;
    caps.srgbInternalFormat = GL_SRGB_EXT;
    caps.srgbAlphaInternalFormat = GL_SRGB_ALPHA_EXT;
    caps.etcInternalFormat = GL_ETC1_RGB8_OES;
    return caps;
}

// The two flags are separate because the sRGB forms of S3TC and PVRTC come from different
// extensions. With a flag off, an sRGB request falls back to the linear format: DXT1 gives
// GL_COMPRESSED_RGB_S3TC_DXT1_EXT.
GfxDeviceCapsGLES ES3Caps(bool nvSRGB, bool pvrtcSRGB)
{
    GfxDeviceCapsGLES caps;
    caps.level = kGLLevelES30;
    caps.hasSRGB = true;
    caps.hasTextureStorage = true;
    caps.hasNVSRGBFormats = nvSRGB;
    caps.hasPVRTCSRGB = pvrtcSRGB;
    return caps;
}

// Each row runs through two steps. For plain ES 2.0 and linear RGBA32, GetTextureInternalFormat
// gives GL_RGBA8, and DescribeInternalFormatGLES turns that into image format GL_RGBA with GL_RGBA
// and GL_UNSIGNED_BYTE data.
TEST(TextureFormatSelectionGLES, TheCapabilityRecordChoosesTheGLFormats)
{
    const GfxDeviceCapsGLES es2 = ES2Caps(false), es2Storage = ES2Caps(true), es3 = ES3Caps(false, false),
                            es3Srgb = ES3Caps(true, true);
    struct Case
    {
        const GfxDeviceCapsGLES* caps;
        int format;
        bool sRGB;
        // The internal format is the selection's result, image is the internal format for a
        // glTexImage2D style upload, and data with type describe the pixels in memory. Zero in
        // data and type marks a compressed format.
        GLenum internal, image, data, type;
    };
    // R16 travels on ES 2.0 as luminance and alpha, two unsigned bytes for each 16-bit value.
    // BGRA32 has the same internal format in both ES 2.0 records, but its image format is GL_RGBA
    // without storage and GL_BGRA_EXT with it.
    const Case cases[] = {
        // ES 2.0: unsized image formats, the EXT sRGB and OES formats.
        {&es2, kTexFormatRGBA32, false, GL_RGBA8, GL_RGBA, GL_RGBA, GL_UNSIGNED_BYTE},
        {&es2, kTexFormatRGBA32, true, GL_SRGB_ALPHA_EXT, GL_RGBA, GL_RGBA, GL_UNSIGNED_BYTE},
        {&es2, kTexFormatRGB24, true, GL_SRGB_EXT, GL_RGB, GL_RGB, GL_UNSIGNED_BYTE},
        {&es2, kTexFormatAlpha8, false, GL_ALPHA, GL_ALPHA, GL_ALPHA, GL_UNSIGNED_BYTE},
        {&es2, kTexFormatR16, false, GL_LUMINANCE_ALPHA, GL_LUMINANCE_ALPHA, GL_LUMINANCE_ALPHA, GL_UNSIGNED_BYTE},
        {&es2, kTexFormatRGBAHalf, false, GL_RGBA16F, GL_RGBA, GL_RGBA, GL_HALF_FLOAT_OES},
        {&es2, kTexFormatBGRA32, false, GL_BGRA8_EXT, GL_RGBA, GL_BGRA_EXT, GL_UNSIGNED_BYTE},
        {&es2, kTexFormatETC_RGB4, false, GL_ETC1_RGB8_OES, GL_ETC1_RGB8_OES, 0, 0},
        // ES 2.0 with texture storage: sized alpha and luminance formats.
        {&es2Storage, kTexFormatAlpha8, false, GL_ALPHA8_EXT, GL_ALPHA, GL_ALPHA, GL_UNSIGNED_BYTE},
        {&es2Storage, kTexFormatR16, false, GL_LUMINANCE8_ALPHA8_EXT, GL_LUMINANCE_ALPHA, GL_LUMINANCE_ALPHA, GL_UNSIGNED_BYTE},
        {&es2Storage, kTexFormatBGRA32, false, GL_BGRA8_EXT, GL_BGRA_EXT, GL_BGRA_EXT, GL_UNSIGNED_BYTE},
        // ES 3: sized formats; sRGB S3TC and PVRTC only with their extensions.
        {&es3, kTexFormatRGBA32, true, GL_SRGB8_ALPHA8, GL_SRGB8_ALPHA8, GL_RGBA, GL_UNSIGNED_BYTE},
        {&es3, kTexFormatRGBAHalf, false, GL_RGBA16F, GL_RGBA16F, GL_RGBA, GL_HALF_FLOAT},
        {&es3, kTexFormatETC_RGB4, false, GL_COMPRESSED_RGB8_ETC2, GL_COMPRESSED_RGB8_ETC2, 0, 0},
        {&es3, kTexFormatDXT1, true, GL_COMPRESSED_RGB_S3TC_DXT1_EXT, GL_COMPRESSED_RGB_S3TC_DXT1_EXT, 0, 0},
        {&es3Srgb, kTexFormatDXT1, true, GL_COMPRESSED_SRGB_S3TC_DXT1_NV, GL_COMPRESSED_SRGB_S3TC_DXT1_NV, 0, 0},
        {&es3Srgb, kTexFormatDXT1, false, GL_COMPRESSED_RGB_S3TC_DXT1_EXT, GL_COMPRESSED_RGB_S3TC_DXT1_EXT, 0, 0},
        {&es3Srgb, kTexFormatDXT3, true, GL_COMPRESSED_SRGB_ALPHA_S3TC_DXT3_NV, GL_COMPRESSED_SRGB_ALPHA_S3TC_DXT3_NV, 0, 0},
        {&es3Srgb, kTexFormatDXT5, true, GL_COMPRESSED_SRGB_ALPHA_S3TC_DXT5_NV, GL_COMPRESSED_SRGB_ALPHA_S3TC_DXT5_NV, 0, 0},
        {&es3Srgb, kTexFormatPVRTC_RGBA4, true, GL_COMPRESSED_SRGB_ALPHA_PVRTC_4BPPV1_EXT, GL_COMPRESSED_SRGB_ALPHA_PVRTC_4BPPV1_EXT,
         0, 0},
        {&es3, kTexFormatPVRTC_RGB2, true, GL_COMPRESSED_RGB_PVRTC_2BPPV1_IMG, GL_COMPRESSED_RGB_PVRTC_2BPPV1_IMG, 0, 0},
    };
    for (const Case& c : cases)
    {
        const GLenum internal = GetTextureInternalFormat(*c.caps, c.format, c.sRGB);
        EXPECT_EQ(c.internal, internal) << "level " << c.caps->level << " format " << c.format << " sRGB " << c.sRGB;
        // The description starts from the format just returned, not from the expected one, so a
        // wrong choice in the first step can fail the checks below as well.
        const GLTextureFormatGLES described = DescribeInternalFormatGLES(*c.caps, internal);
        EXPECT_EQ(c.image, described.imageInternalFormat) << "format " << c.format;
        EXPECT_EQ(c.data, described.dataFormat) << "format " << c.format;
        EXPECT_EQ(c.type, described.dataType) << "format " << c.format;
        // Compressed uploads take no data format or type in GL, so a zero data format in the row
        // has to agree with the compressed flag.
        EXPECT_EQ(c.data == 0, described.compressed) << "format " << c.format;
    }
}

// The running context is ES 3: the detection gives it the ES 3 choices.
TEST(TextureFormatSelectionGLES, TheRunningContextIsDetectedAsES3)
{
    GLESDeviceHarness harness;
    std::string error;
    ASSERT_TRUE(harness.Create(4, 4, error)) << error;
    // A reference to the global record, taken after the device exists because the values checked
    // are those detected from its context.
    const GfxDeviceCapsGLES& caps = gGraphicsCaps.gles;
    EXPECT_TRUE(caps.hasTexImageSizedFormats);
    EXPECT_TRUE(caps.hasTextureBaseLevel);
    EXPECT_EQ(GLenum(GL_SRGB8_ALPHA8), caps.srgbAlphaInternalFormat);
    EXPECT_EQ(GLenum(GL_HALF_FLOAT), caps.halfFloatType);
    EXPECT_EQ(GLenum(GL_COMPRESSED_RGB8_ETC2), caps.etcInternalFormat);
    // The finish test below relies on this default: it expects no glFinish until it sets the flag
    // itself.
    EXPECT_FALSE(caps.finishBeforeFirstUpload);
    // ES 3 filters half-float textures linearly; seamless cube maps and
    // multisampled textures are desktop features.
    EXPECT_TRUE(caps.hasHalfFloatLinear);
    EXPECT_FALSE(caps.hasSeamlessCubeMap);
    EXPECT_FALSE(caps.hasTextureMultisample);
    // This holds the name of the GL query for the sample limit, not a number of samples.
    EXPECT_EQ(GLenum(GL_MAX_SAMPLES), caps.maxSamplesQuery);
    EXPECT_TRUE(gGraphicsCaps.isMobileGPUFamily);
}

class TextureDeviceServicesTest : public testing::Test
{
protected:
    // A fatal failure here makes gtest skip the test body, so the tests can use the device without
    // checking it again.
    void SetUp() override
    {
        std::string error;
        ASSERT_TRUE(m_Harness.Create(8, 8, error)) << error;
    }
    ApiLayerGLES& Api() { return m_Harness.device->GetApi(); }
    GLint SamplerParameter(GLuint sampler, GLenum name)
    {
        // If the query fails, the value stays 0, which matches none of the filters, wraps or
        // anisotropy levels expected below.
        GLint value = 0;
        Api().glGetSamplerParameteriv(sampler, name, &value);
        return value;
    }
    GLuint SamplerOnUnit(int unit)
    {
        // GL_SAMPLER_BINDING reports the active unit only, so the unit is selected first. It stays
        // active after the call.
        Api().ActiveTexture(unit);
        GLint sampler = 0;
        Api().glGetIntegerv(GL_SAMPLER_BINDING, &sampler);
        return GLuint(sampler);
    }

    GLESDeviceHarness m_Harness;
};

TEST_F(TextureDeviceServicesTest, SamplersTakeFilterWrapAndClampedAnisotropy)
{
    ApiLayerGLES& gl = Api();
    // The arguments are filter, wrap and anisotropy. Filter 2 without mipmaps ends as plain
    // GL_LINEAR, wrap 0 as GL_REPEAT, and 64 is cut to the device's limit: with a limit of 16 the
    // sampler gets 16.
    GLuint sampler = gl.CreateSampler(2, 0, 64);
    ASSERT_NE(0u, sampler);
    EXPECT_EQ(GL_LINEAR, SamplerParameter(sampler, GL_TEXTURE_MAG_FILTER));
    EXPECT_EQ(GL_LINEAR, SamplerParameter(sampler, GL_TEXTURE_MIN_FILTER)); // no mipmaps
    EXPECT_EQ(GL_REPEAT, SamplerParameter(sampler, GL_TEXTURE_WRAP_S));
    EXPECT_EQ(GL_REPEAT, SamplerParameter(sampler, GL_TEXTURE_WRAP_R));
    if (gGraphicsCaps.hasAnisoFilter)
    {
        EXPECT_EQ(std::min(64, gGraphicsCaps.maxAnisoLevel), SamplerParameter(sampler, GL_TEXTURE_MAX_ANISOTROPY_EXT));
    }
    // Anisotropy 0 must be raised to 1, since GL rejects values below 1 for this parameter.
    GLuint point = gl.CreateSampler(0, 1, 0);
    EXPECT_EQ(GL_NEAREST, SamplerParameter(point, GL_TEXTURE_MIN_FILTER));
    EXPECT_EQ(GL_CLAMP_TO_EDGE, SamplerParameter(point, GL_TEXTURE_WRAP_T));
    if (gGraphicsCaps.hasAnisoFilter)
    {
        EXPECT_EQ(1, SamplerParameter(point, GL_TEXTURE_MAX_ANISOTROPY_EXT));
    }

    // The handle is passed by reference and overwritten with 0xFFFFFFFF, which marks it as
    // deleted. A second call with that marker does nothing, and a handle of 0 is left at 0.
    gl.DeleteSampler(sampler);
    EXPECT_EQ(0xFFFFFFFFu, sampler);
    gl.DeleteSampler(point);
    GLuint none = 0;
    gl.DeleteSampler(none);
    gl.DeleteSampler(sampler); // already deleted: ignored
    EXPECT_EQ(0u, none);
    EXPECT_EQ(GLenum(GL_NO_ERROR), gl.glGetError());
}

// With compute, units bound for compute work sample through one of four
// shared samplers; drawing binds none, so the texture's own settings apply.
TEST_F(TextureDeviceServicesTest, UnitsSampleThroughTheSharedSamplerOfTheirKind)
{
    ASSERT_TRUE(gGraphicsCaps.hasComputeShaders);
    GfxDeviceGLES& device = *m_Harness.device;
    const TextureID id = device.CreateTextureID();
    device.SetTextureParams(id, kTexDim2D, 1, 0, 0, false);
    const GLuint name = device.GetNativeTextureName(id);
    struct Case
    {
        int kind;
        GLint filter, wrap;
    };
    // Bit 0 of the kind selects linear filtering and bit 1 selects repeat. Kind 2 is binary 10, so
    // it gives GL_NEAREST with GL_REPEAT.
    for (const Case& c : {Case{0, GL_NEAREST, GL_CLAMP_TO_EDGE}, Case{1, GL_LINEAR, GL_CLAMP_TO_EDGE}, Case{2, GL_NEAREST, GL_REPEAT},
                          Case{3, GL_LINEAR, GL_REPEAT}})
    {
        device.BindTextureToUnit(3, name, GL_TEXTURE_2D, c.kind);
        const GLuint sampler = SamplerOnUnit(3);
        ASSERT_NE(0u, sampler) << c.kind;
        EXPECT_EQ(c.filter, SamplerParameter(sampler, GL_TEXTURE_MIN_FILTER)) << c.kind;
        EXPECT_EQ(c.wrap, SamplerParameter(sampler, GL_TEXTURE_WRAP_S)) << c.kind;
    }
    // The kinds share their samplers across units.
    device.BindTextureToUnit(5, name, GL_TEXTURE_2D, 3);
    // Unit 3 still holds kind 3 from the last turn of the loop, so both units must report the same
    // sampler name.
    EXPECT_EQ(SamplerOnUnit(3), SamplerOnUnit(5));
    // A bound sampler object overrides the parameters of the texture, so the drawing path has to
    // reset the unit's sampler to 0.
    device.SetTexture(kShaderFragment, 3, 3, id, kTexDim2D, 0.0f);
    EXPECT_EQ(0u, SamplerOnUnit(3));
    device.DeleteTexture(id);
    EXPECT_EQ(GLenum(GL_NO_ERROR), Api().glGetError());
}

int s_FinishCalls = 0;
// A plain function with the GL calling convention, because it takes the place of a GL function
// pointer. It only counts and does not call the real glFinish.
void GL_APIENTRY CountingFinish()
{
    ++s_FinishCalls;
}

// Contexts that ask for it get one glFinish before the first upload of each
// frame; no context here asks, so no upload finishes by default.
TEST_F(TextureDeviceServicesTest, FinishBeforeTheFirstUploadOfAFrame)
{
    GfxDeviceGLES& device = *m_Harness.device;
    ApiLayerGLES& gl = Api();
    const PFNGLFINISHPROC finish = gl.glFinish;
    gl.glFinish = CountingFinish;
    s_FinishCalls = 0;
    const uint8_t pixels[4 * 4 * 4] = {};
    const TextureID id = device.CreateTextureID();
    // One full upload and one 2x2 sub-upload of 16 bytes. Both count as uploads, so a finish for
    // each would raise the counter by two instead of one.
    auto uploadTwice = [&]
    {
        device.UploadTexture2D(id, kTexDim2D, pixels, sizeof(pixels), 4, 4, kTexFormatRGBA32, 1, 0, 0, 0);
        device.UploadTextureSubData2D(id, pixels, 16, 0, 0, 0, 2, 2, kTexFormatRGBA32, 0);
    };
    uploadTwice();
    EXPECT_EQ(0, s_FinishCalls);
    // The uploads made earlier in this frame, with the flag off, do not use up the frame's finish:
    // the next pair still brings the count to 1.
    gGraphicsCaps.gles.finishBeforeFirstUpload = true;
    uploadTwice();
    EXPECT_EQ(1, s_FinishCalls);
    // The frame boundary arms the finish again, so the count moves from 1 to 2 and the second
    // upload of the pair adds nothing.
    device.BeginFrame();
    device.EndFrame();
    uploadTwice();
    EXPECT_EQ(2, s_FinishCalls);
    // The checks above are EXPECT, not ASSERT, so a failed count still reaches these lines and the
    // flag and function pointer are restored.
    gGraphicsCaps.gles.finishBeforeFirstUpload = false;
    gl.glFinish = finish;
    device.DeleteTexture(id);
}

// The base answers for sub-uploads and the framebuffer the GL device reports.
TEST_F(TextureDeviceServicesTest, UploadGranularityAndTheCurrentFramebuffer)
{
    GfxDeviceGLES& device = *m_Harness.device;
    int x = 0, y = 0;
    // DXT5 is stored in 4x4 blocks, yet the answer is 1 by 1. The outputs start at 0, so the ones
    // must have been written by the call.
    device.GetTextureUploadGranularity(device.CreateTextureID(), kTexFormatDXT5, 64, 64, 0, x, y);
    EXPECT_EQ(1, x);
    EXPECT_EQ(1, y);

    const TextureID id = device.CreateTextureID();
    RenderSurfaceHandle color = device.CreateRenderColorSurface(id, 4, 4, 1, 1, kTexDim2D, kRTFormatARGB32, 0);
    RenderTargetSetup setup;
    setup.colorCount = 1;
    setup.color[0] = color;
    device.SetRenderTargets(setup);
    device.Clear(kGfxClearColor, ColorRGBAf(0.0f, 0.0f, 0.0f, 1.0f), 1.0f, 0);
    const uint32_t framebuffer = device.GetCurrentFramebufferProperty();
    EXPECT_NE(0u, framebuffer);
    // The device's property and the API layer's record of the bound framebuffer must name the same
    // object.
    EXPECT_EQ(Api().GetFramebufferBinding(), framebuffer);
    // Marking contents as expected changes nothing on this device.
    device.MarkSurfaceRestoreExpected(color);
    device.MarkActiveTargetRestoreExpected();
    EXPECT_EQ(framebuffer, device.GetCurrentFramebufferProperty());
    // The back buffer becomes the target again before the colour surface is destroyed, so that
    // surface is no longer in use as a target when it goes.
    RenderTargetSetup back;
    back.colorCount = 1;
    back.color[0] = device.GetBackBufferColorSurface();
    back.depth = device.GetBackBufferDepthSurface();
    device.SetRenderTargets(back);
    device.DestroyRenderSurface(color);
    EXPECT_EQ(GLenum(GL_NO_ERROR), Api().glGetError());
}
} // namespace TextureDeviceServicesGLESTestsFile
