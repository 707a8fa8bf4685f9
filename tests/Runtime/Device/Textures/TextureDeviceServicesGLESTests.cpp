/*
 * Checks how the GLES device turns engine texture requests into GL formats and objects. The
 * selection tests fill capability records by hand and pass them to functions that choose formats,
 * so one machine can cover ES 2.0 and ES 3 rules; one further test compares the detected record.
 * The fixture tests run in a live context and ask GL itself about samplers, uploads, framebuffers
 * and bindings. They mix calls through the caching API layer with raw GL calls, so the order of
 * binds, queries and cache resets matters there. Several end with glGetError to show that no step
 * raised an error.
 */
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Runtime/Device/GfxDevice/GLES/GfxDeviceGLES.h"
#include "Runtime/Device/GfxDevice/GLES/TexturesGLES.h"
#include "Runtime/Device/GfxDevice/GfxDeviceCaps.h"
#include "Runtime/Objects/Images/TextureFormat.h"
#include "tests/Runtime/Device/GfxDevice/GfxTestSupport.h"

namespace TextureDeviceServicesGLESTestsFile
{
// The capability records of contexts other than the running one.
GfxDeviceCapsGLES ES2Caps(bool textureStorage)
{
    GfxDeviceCapsGLES caps;
    caps.level = kGLLevelES20;
    caps.hasSRGB = true; // GL_EXT_sRGB
    // One argument sets both flags, so the record with texture storage also has the sized alpha
    // and luminance formats.
    caps.hasTextureStorage = textureStorage;
    caps.hasSizedAlphaLuminance = textureStorage;
    // Without sized formats for glTexImage2D, an internal format such as GL_RGBA8 has to be
    // reduced to GL_RGBA when an image is specified.
    caps.hasTexImageSizedFormats = false;
    caps.hasTextureBaseLevel = false;
    caps.halfFloatType = GL_HALF_FLOAT_OES;
    caps.srgbInternalFormat = GL_SRGB_EXT;
    caps.srgbAlphaInternalFormat = GL_SRGB_ALPHA_EXT;
    caps.etcInternalFormat = GL_ETC1_RGB8_OES;
    return caps;
}

GfxDeviceCapsGLES ES3Caps(bool nvSRGB, bool pvrtcSRGB)
{
    // Fields not set here keep the defaults of the record, and the ES 3 rows below depend on
    // those, for example for sized image formats and GL_HALF_FLOAT.
    GfxDeviceCapsGLES caps;
    caps.level = kGLLevelES30;
    caps.hasSRGB = true;
    caps.hasTextureStorage = true;
    caps.hasNVSRGBFormats = nvSRGB;
    caps.hasPVRTCSRGB = pvrtcSRGB;
    return caps;
}

TEST(TextureFormatSelectionGLES, TheCapabilityRecordChoosesTheGLFormats)
{
    const GfxDeviceCapsGLES es2 = ES2Caps(false), es2Storage = ES2Caps(true), es3 = ES3Caps(false, false),
                            es3Srgb = ES3Caps(true, true);
    struct Case
    {
        const GfxDeviceCapsGLES* caps;
        int format;
        bool sRGB;
        // internal is the format chosen for the texture and image the one used to specify its
        // images. data and type describe the pixels handed over, and both are 0 for compressed
        // formats.
        GLenum internal, image, data, type;
    };
    // A missing sRGB extension falls back to the linear format and not to 0: DXT1 with sRGB gives
    // the plain S3TC format on es3 and the NV one on es3Srgb. BGRA32 needs both ES 2.0 records, as
    // its image format is GL_RGBA without texture storage and GL_BGRA_EXT with it.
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
        // The engine format and the sRGB wish are used just here; the other answers are derived
        // from the internal format this returns.
        const GLenum internal = GetTextureInternalFormat(*c.caps, c.format, c.sRGB);
        EXPECT_EQ(c.internal, internal) << "level " << c.caps->level << " format " << c.format << " sRGB " << c.sRGB;
        EXPECT_EQ(c.image, GetTextureImageInternalFormat(*c.caps, internal)) << "format " << c.format;
        EXPECT_EQ(c.data, GetTextureDataFormat(internal)) << "format " << c.format;
        EXPECT_EQ(c.type, GetTextureDataType(*c.caps, internal)) << "format " << c.format;
        // Compressed images have no pixel layout to describe, so a data format of 0 must coincide
        // with the compressed test.
        EXPECT_EQ(c.data == 0, IsCompressedInternalFormat(internal)) << "format " << c.format;
    }
}

TEST(TextureFormatSelectionGLES, TheDepthFormatFollowsTheCapabilityRecord)
{
    struct Case
    {
        bool packed, depth24, nonlinear;
        // 0 asks for no depth and yields no format, 1 for 16 bits and 2 for 24 bits. The unknown
        // value 7 is treated like 1.
        int depthFormat;
        GLenum internal;
    };
    // For 24 bits the choices are tried in order: packed depth and stencil, plain 24-bit depth,
    // nonlinear 16-bit, plain 16-bit. For 16 bits just the last two count, so the nonlinear format
    // wins there even when packed formats exist.
    const Case cases[] = {
        {true, true, false, 0, 0},
        {true, true, false, 2, GL_DEPTH24_STENCIL8},
        {false, true, false, 2, GL_DEPTH_COMPONENT24},
        {false, false, false, 2, GL_DEPTH_COMPONENT16},
        {false, false, true, 2, GL_DEPTH_COMPONENT16_NONLINEAR_NV},
        // 16-bit depth never gets the packed or 24-bit formats.
        {true, true, false, 1, GL_DEPTH_COMPONENT16},
        {true, true, true, 1, GL_DEPTH_COMPONENT16_NONLINEAR_NV},
        {true, true, false, 7, GL_DEPTH_COMPONENT16},
    };
    for (const Case& c : cases)
    {
        // A new record for each case keeps the flags of one row from reaching the next.
        GfxDeviceCapsGLES caps;
        caps.hasPackedDepthStencil = c.packed;
        caps.hasDepth24 = c.depth24;
        caps.hasDepthNonlinear = c.nonlinear;
        EXPECT_EQ(c.internal, GetDepthInternalFormat(caps, c.depthFormat))
            << "packed " << c.packed << " depth24 " << c.depth24 << " nonlinear " << c.nonlinear << " depth " << c.depthFormat;
    }
    // The nonlinear format is an extension of its own, yet its pixels are described as ordinary
    // 16-bit depth.
    EXPECT_EQ(GLenum(GL_UNSIGNED_SHORT), GetTextureDataType(GL_DEPTH_COMPONENT16_NONLINEAR_NV));
    EXPECT_EQ(GLenum(GL_DEPTH_COMPONENT), GetTextureDataFormat(GL_DEPTH_COMPONENT16_NONLINEAR_NV));
}

// Every GL format an engine format becomes is sized back as that format
// (compressed sRGB and the ES 2.0 forms alike); unknown formats, among them
// uncompressed sRGB ones, size as RGBA32.
TEST(TextureFormatSelectionGLES, TheEngineFormatOfAnInternalFormatSizesItsImages)
{
    // Two records with many capabilities are used, so that the loop meets both the ES 2.0 forms
    // and the compressed sRGB ones.
    const GfxDeviceCapsGLES es2 = ES2Caps(true), es3 = ES3Caps(true, true);
    for (const GfxDeviceCapsGLES* caps : {&es2, &es3})
        for (int format = 1; format < kTexFormatCount; ++format)
            for (bool sRGB : {false, true})
            {
                const GLenum internal = GetTextureInternalFormat(*caps, format, sRGB);
                // 0 means the record offers no GL format. Uncompressed sRGB formats map back to
                // RGBA32, so RGB24 with sRGB, at 3 bytes a pixel, would not match in size.
                if (internal == 0 || (sRGB && !IsCompressedInternalFormat(internal)))
                    continue;
                const int back = GetTextureFormatFromInternal(internal);
                // Sizes are compared instead of format numbers. The edges 1 and 13 are no multiple
                // of a 4-pixel block, so rounding up is covered too: 13 pixels take four such
                // blocks.
                for (int edge : {1, 4, 13, 64})
                    EXPECT_EQ(CalculateImageSize(edge, edge, uint32_t(format)), CalculateImageSize(edge, edge, uint32_t(back)))
                        << "format " << format << " sRGB " << sRGB << " edge " << edge;
            }
    EXPECT_EQ(int(kTexFormatRGBA32), GetTextureFormatFromInternal(GL_RGBA8));
    // A value that is no known format still gets an answer, the RGBA32 fallback.
    EXPECT_EQ(int(kTexFormatRGBA32), GetTextureFormatFromInternal(0x1234));
    EXPECT_EQ(int(kTexFormatRGBA32), GetTextureFormatFromInternal(GL_SRGB8));
    EXPECT_EQ(int(kTexFormatETC_RGB4), GetTextureFormatFromInternal(GL_ETC1_RGB8_OES));
    // GL has one ASTC 12 x 12 format with an RGBA name; it comes back as the engine's RGB one,
    // which has the same block size.
    EXPECT_EQ(int(kTexFormatASTC_RGB_12x12), GetTextureFormatFromInternal(GL_COMPRESSED_RGBA_ASTC_12x12_KHR));
}

// The running context is ES 3: the detection gives it the ES 3 choices.
TEST(TextureFormatSelectionGLES, TheRunningContextIsDetectedAsES3)
{
    GLESDeviceHarness harness;
    std::string error;
    ASSERT_TRUE(harness.Create(4, 4, error)) << error;
    const GfxDeviceCapsGLES& caps = gGraphicsCaps.gles;
    EXPECT_TRUE(caps.hasTexImageSizedFormats);
    EXPECT_TRUE(caps.hasTextureBaseLevel);
    EXPECT_EQ(GLenum(GL_SRGB8_ALPHA8), caps.srgbAlphaInternalFormat);
    EXPECT_EQ(GLenum(GL_HALF_FLOAT), caps.halfFloatType);
    EXPECT_EQ(GLenum(GL_COMPRESSED_RGB8_ETC2), caps.etcInternalFormat);
    EXPECT_FALSE(caps.finishBeforeFirstUpload);
    // ES 3 filters half-float textures linearly; seamless cube maps and
    // multisampled textures are desktop features.
    EXPECT_TRUE(caps.hasHalfFloatLinear);
    EXPECT_FALSE(caps.hasSeamlessCubeMap);
    EXPECT_FALSE(caps.hasTextureMultisample);
    EXPECT_EQ(GLenum(GL_MAX_SAMPLES), caps.maxSamplesQuery);
    EXPECT_TRUE(gGraphicsCaps.isMobileGPUFamily);
}

class TextureDeviceServicesTest : public testing::Test
{
protected:
    void SetUp() override
    {
        std::string error;
        // A fatal failure in SetUp keeps the test body from running, so the tests can use the
        // device without checking it again.
        ASSERT_TRUE(m_Harness.Create(8, 8, error)) << error;
    }
    ApiLayerGLES& Api() { return m_Harness.device->GetApi(); }
    // Points rendering back at the window's surfaces. Tests call this before destroying a surface
    // they rendered to, so the device is not left with a destroyed target.
    void BindBackBuffer()
    {
        GfxDeviceGLES& device = *m_Harness.device;
        RenderTargetSetup back;
        back.colorCount = 1;
        back.color[0] = device.GetBackBufferColorSurface();
        back.depth = device.GetBackBufferDepthSurface();
        device.SetRenderTargets(back);
    }
    GLint SamplerParameter(GLuint sampler, GLenum name)
    {
        GLint value = 0;
        Api().glGetSamplerParameteriv(sampler, name, &value);
        return value;
    }
    GLuint SamplerOnUnit(int unit)
    {
        // GL reports the sampler of the active unit, so the unit is switched first, through the
        // layer and not by a raw call. It stays active afterwards.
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
    // The arguments are filter 2, wrap 0 and anisotropy 64. Without mipmaps the minifying filter
    // is plain GL_LINEAR, which needs no mip levels.
    GLuint sampler = gl.CreateSampler(2, 0, 64);
    ASSERT_NE(0u, sampler);
    EXPECT_EQ(GL_LINEAR, SamplerParameter(sampler, GL_TEXTURE_MAG_FILTER));
    EXPECT_EQ(GL_LINEAR, SamplerParameter(sampler, GL_TEXTURE_MIN_FILTER)); // no mipmaps
    EXPECT_EQ(GL_REPEAT, SamplerParameter(sampler, GL_TEXTURE_WRAP_S));
    EXPECT_EQ(GL_REPEAT, SamplerParameter(sampler, GL_TEXTURE_WRAP_R));
    if (gGraphicsCaps.hasAnisoFilter)
    {
        // 64 is cut to what the device supports: a limit of 16 gives 16.
        EXPECT_EQ(std::min(64, gGraphicsCaps.maxAnisoLevel), SamplerParameter(sampler, GL_TEXTURE_MAX_ANISOTROPY_EXT));
    }
    GLuint point = gl.CreateSampler(0, 1, 0);
    EXPECT_EQ(GL_NEAREST, SamplerParameter(point, GL_TEXTURE_MIN_FILTER));
    EXPECT_EQ(GL_CLAMP_TO_EDGE, SamplerParameter(point, GL_TEXTURE_WRAP_T));
    if (gGraphicsCaps.hasAnisoFilter)
    {
        // GL rejects an anisotropy below 1, so the 0 asked for must be raised to 1.
        EXPECT_EQ(1, SamplerParameter(point, GL_TEXTURE_MAX_ANISOTROPY_EXT));
    }

    gl.DeleteSampler(sampler);
    // Deleting writes the invalid name into the caller's variable, which is how the second delete
    // below knows there is nothing left to do.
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
    // Gives the texture settings of its own, to be used again once no sampler object is bound.
    device.SetTextureParams(id, kTexDim2D, 1, 0, 0, false, 0);
    const GLuint name = device.GetNativeTextureName(id);
    struct Case
    {
        int kind;
        GLint filter, wrap;
    };
    // The low bit of the kind selects linear filtering and the next bit repeat: kind 2 is nearest
    // with repeat, kind 3 has both.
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
    // The loop left kind 3 on unit 3, so both units must report the same sampler name.
    EXPECT_EQ(SamplerOnUnit(3), SamplerOnUnit(5));
    device.SetTexture(kShaderFragment, 3, 3, id, kTexDim2D, 0.0f);
    // Sampler 0 means no sampler object. One left over from compute work would override the
    // texture's own settings in a draw.
    EXPECT_EQ(0u, SamplerOnUnit(3));
    device.DeleteTexture(id);
    EXPECT_EQ(GLenum(GL_NO_ERROR), Api().glGetError());
}

int s_FinishCalls = 0;
// Counts and does not forward. It has to be a plain function with GL's calling convention to stand
// in for the glFinish pointer, hence the counter outside the test.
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
    // Replaces the entry in the device's own function table, so a finish called through this layer
    // is counted.
    gl.glFinish = CountingFinish;
    s_FinishCalls = 0;
    const uint8_t pixels[4 * 4 * 4] = {};
    const TextureID id = device.CreateTextureID();
    auto uploadTwice = [&]
    {
        // A full upload and a partial one of 2 x 2 pixels (16 bytes). Two uploads per call show
        // that just the first of a frame finishes.
        device.UploadTexture2D(id, kTexDim2D, pixels, sizeof(pixels), 4, 4, kTexFormatRGBA32, 1, 0, 0, 0);
        device.UploadTextureSubData2D(id, pixels, 16, 0, 0, 0, 2, 2, kTexFormatRGBA32, 0);
    };
    uploadTwice();
    EXPECT_EQ(0, s_FinishCalls);
    gGraphicsCaps.gles.finishBeforeFirstUpload = true;
    uploadTwice();
    // One finish for two uploads: the second finds the frame's finish already done.
    EXPECT_EQ(1, s_FinishCalls);
    // Passing through a frame makes the next upload a first one again, so the count goes from 1 to
    // 2.
    device.BeginFrame();
    device.EndFrame();
    uploadTwice();
    EXPECT_EQ(2, s_FinishCalls);
    // The capability record is global, so the flag must be cleared again, or uploads in later
    // tests would finish too.
    gGraphicsCaps.gles.finishBeforeFirstUpload = false;
    gl.glFinish = finish;
    device.DeleteTexture(id);
}

// The base answers for sub-uploads and the framebuffer the GL device reports.
TEST_F(TextureDeviceServicesTest, UploadGranularityAndTheCurrentFramebuffer)
{
    GfxDeviceGLES& device = *m_Harness.device;
    int x = 0, y = 0;
    device.GetTextureUploadGranularity(device.CreateTextureID(), kTexFormatDXT5, 64, 64, 0, x, y);
    // The answer is 1 x 1 even for DXT5, whose blocks are 4 x 4 pixels.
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
    // Rendering to a texture needs a framebuffer object, so the name is not 0, and it must equal
    // the binding the API layer reports.
    EXPECT_NE(0u, framebuffer);
    EXPECT_EQ(Api().GetFramebufferBinding(), framebuffer);
    // Marking contents as expected changes nothing on this device.
    device.MarkSurfaceRestoreExpected(color);
    device.MarkActiveTargetRestoreExpected();
    EXPECT_EQ(framebuffer, device.GetCurrentFramebufferProperty());
    BindBackBuffer();
    device.DestroyRenderSurface(color);
    EXPECT_EQ(GLenum(GL_NO_ERROR), Api().glGetError());
}
// A 16-bit depth surface gets a depth-only format, a 24-bit one depth with
// stencil; both complete a framebuffer, as textures and as renderbuffers.
TEST_F(TextureDeviceServicesTest, DepthSurfacesTakeTheFormatOfTheirDepth)
{
    GfxDeviceGLES& device = *m_Harness.device;
    ApiLayerGLES& gl = Api();
    struct Case
    {
        int depthFormat;
        bool texture;
        // The bits GL should report for the attachments. A stencilBits of 0 means the surface has
        // no stencil at all.
        GLint depthBits, stencilBits;
    };
    // Each depth format is made once as a texture and once as a renderbuffer.
    for (const Case& c : {Case{1, true, 16, 0}, Case{1, false, 16, 0}, Case{2, true, 24, 8}, Case{2, false, 24, 8}})
    {
        RenderSurfaceHandle color = device.CreateRenderColorSurface(device.CreateTextureID(), 4, 4, 1, 1, kTexDim2D, kRTFormatARGB32, 0);
        // Texture ID 0 asks for a renderbuffer; the surface then holds no texture name, which is
        // checked below.
        RenderSurfaceHandle depth =
            device.CreateRenderDepthSurface(c.texture ? device.CreateTextureID() : TextureID(0), 4, 4, 1, kTexDim2D, c.depthFormat, 0);
        const RenderSurfaceGLES* surface = static_cast<const RenderSurfaceGLES*>(depth);
        EXPECT_EQ(c.stencilBits != 0, surface->hasStencil) << c.depthFormat;
        EXPECT_EQ(c.texture, surface->texture != 0) << c.depthFormat;
        RenderTargetSetup setup;
        setup.colorCount = 1;
        setup.color[0] = color;
        setup.depth = depth;
        device.SetRenderTargets(setup);
        device.Clear(kGfxClearAll, ColorRGBAf(0.0f, 0.0f, 0.0f, 1.0f), 1.0f, 0);
        EXPECT_EQ(GLenum(GL_FRAMEBUFFER_COMPLETE), gl.glCheckFramebufferStatus(GL_FRAMEBUFFER)) << c.depthFormat;
        GLint depthBits = 0, stencilBits = 0;
        // Asks GL for the bits actually allocated, not for the format the device meant to use.
        gl.glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_FRAMEBUFFER_ATTACHMENT_DEPTH_SIZE, &depthBits);
        EXPECT_EQ(c.depthBits, depthBits) << c.depthFormat << " texture " << c.texture;
        // Asking for the stencil size with no stencil attached is a GL error and would show up in
        // the glGetError check at the end of the pass.
        if (c.stencilBits != 0)
        {
            gl.glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_FRAMEBUFFER_ATTACHMENT_STENCIL_SIZE,
                                                     &stencilBits);
            EXPECT_EQ(c.stencilBits, stencilBits) << c.depthFormat << " texture " << c.texture;
        }
        BindBackBuffer();
        device.DestroyRenderSurface(color);
        device.DestroyRenderSurface(depth);
        EXPECT_EQ(GLenum(GL_NO_ERROR), gl.glGetError()) << c.depthFormat << " texture " << c.texture;
    }
}

// Deleting a texture bound on two units leaves both bound to 0, the active
// unit as it was and the invalid name in the variable; mipmap generation
// leaves the unit's binding alone.
TEST_F(TextureDeviceServicesTest, TextureObjectsKeepTheUnitBindings)
{
    ApiLayerGLES& gl = Api();
    // Asks GL directly, so it sees the real binding and not the layer's record. It also switches
    // the active unit by a raw call the layer does not notice.
    auto boundOn = [&](int unit)
    {
        gl.glActiveTexture(GL_TEXTURE0 + GLenum(unit));
        GLint name = 0;
        gl.glGetIntegerv(GL_TEXTURE_BINDING_2D, &name);
        return GLuint(name);
    };
    GLuint texture = CreateTexture(gl, kTexDim2D);
    ASSERT_NE(0u, texture);
    gl.BindTexture(0, texture, GL_TEXTURE_2D);
    gl.BindTexture(3, texture, GL_TEXTURE_2D);
    // Unit 1 is active and has no part in the bindings, so an active unit changed by the delete
    // would be noticed.
    gl.ActiveTexture(1);
    DeleteTexture(gl, texture);
    EXPECT_EQ(GLuint(kGLInvalidName), texture);
    GLint active = 0;
    // Must come before boundOn() is called, since that changes the active unit.
    gl.glGetIntegerv(GL_ACTIVE_TEXTURE, &active);
    EXPECT_EQ(GL_TEXTURE1, active);
    EXPECT_EQ(0u, boundOn(0));
    EXPECT_EQ(0u, boundOn(3));
    DeleteTexture(gl, texture); // already deleted: ignored
    GLuint none = 0;
    DeleteTexture(gl, none);
    EXPECT_EQ(0u, none);

    // A recycled name is bound again through the cache.
    GLuint other = CreateTexture(gl, kTexDim2D);
    // GL may hand out the deleted name again. If the cache still recorded it on unit 0, this bind
    // would be skipped as redundant and the unit would stay at 0.
    gl.BindTexture(0, other, GL_TEXTURE_2D);
    EXPECT_EQ(other, boundOn(0));

    // Level 0 in red; the generated 2x2 level is red too (storage keeps no 1x1 level).
    GLuint mipped = CreateTextureWithStorage(gl, kTexDim2D, 3, kTexFormatRGBA32, false, 4, 4, 1, 1, false);
    gl.glActiveTexture(GL_TEXTURE0);
    gl.glBindTexture(GL_TEXTURE_2D, mipped);
    std::vector<uint8_t> red(4 * 4 * 4);
    // Sets the red and alpha bytes of each pixel; green and blue stay 0.
    for (size_t i = 0; i < red.size(); i += 4)
        red[i] = red[i + 3] = 255;
    // Just level 0 is filled, so red found in level 1 must come from the generation.
    gl.glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 4, 4, GL_RGBA, GL_UNSIGNED_BYTE, red.data());
    // Puts a different texture on the unit, which GenerateMipmap has to leave bound although it
    // works on mipped.
    gl.glBindTexture(GL_TEXTURE_2D, other);
    GenerateMipmap(gl, mipped, kTexDim2D);
    EXPECT_EQ(other, boundOn(0));
    GLuint framebuffer = 0;
    gl.glGenFramebuffers(1, &framebuffer);
    gl.glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    // OpenGL ES cannot read a texture image back directly, so level 1 is attached to a framebuffer
    // and read with glReadPixels.
    gl.glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, mipped, 1);
    uint8_t pixel[4] = {};
    gl.glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    EXPECT_EQ(255, pixel[0]);
    EXPECT_EQ(0, pixel[1]);
    gl.glBindFramebuffer(GL_FRAMEBUFFER, 0);
    gl.glDeleteFramebuffers(1, &framebuffer);
    // The raw binds above bypassed the cache. Its record is dropped so the deletes below do not
    // act on outdated bindings.
    gl.InvalidateCache();
    DeleteTexture(gl, mipped);
    DeleteTexture(gl, other);
    EXPECT_EQ(GLenum(GL_NO_ERROR), gl.glGetError());
}
} // namespace TextureDeviceServicesGLESTestsFile
