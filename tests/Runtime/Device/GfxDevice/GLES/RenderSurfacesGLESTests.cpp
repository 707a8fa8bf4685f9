// Render surfaces of the OpenGL ES device on Mesa's llvmpipe: their storage
// by creation flags, the format of the current surface, grabs and reads.
#include <gtest/gtest.h>

#include <GLES3/gl32.h>

#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Device/GfxDevice/GLES/GfxDeviceGLES.h"
#include "Runtime/Device/GfxDevice/GLES/RenderSurfacesGLES.h"
#include "Runtime/Objects/Images/ImageReference.h"
#include "Runtime/Objects/Images/TextureFormat.h"
#include "tests/Runtime/Device/GfxDevice/GfxTestSupport.h"

namespace RenderSurfacesGLESTestsFile {
namespace
{
// Every test gets its own device with a 16x16 window. There is no TearDown for surfaces, so tests
// destroy what they create.
class RenderSurfacesGLESTest : public testing::Test
{
protected:
    void SetUp() override
    {
        std::string error;
        ASSERT_TRUE(m_Harness.Create(16, 16, error)) << error;
        m_Device = m_Harness.device;
    }

    // Makes a square, single-layer 2D surface. Texture ID 0 asks for a renderbuffer, which can be
    // drawn to but not sampled; a real ID gives a texture.
    RenderSurfaceGLES* Color(TextureID texture, int size, int samples, int format, uint32_t flags)
    {
        return static_cast<RenderSurfaceGLES*>(m_Device->CreateRenderColorSurface(texture, size, size, samples, 1, kTexDim2D, format, flags));
    }
    void Destroy(RenderSurfaceGLES* surface)
    {
        RenderSurfaceHandle handle = surface;
        m_Device->DestroyRenderSurface(handle);
    }
    // Makes `color` the sole target, without depth; level and face keep the defaults of the setup.
    void Target(RenderSurfaceGLES* color)
    {
        RenderTargetSetup setup;
        setup.colorCount = 1;
        setup.color[0] = color;
        m_Device->SetRenderTargets(setup);
    }

    GLESDeviceHarness m_Harness;
    GfxDeviceGLES* m_Device = nullptr;
};

// Bits the display framebuffer reports, in place of the real context's.
GLint s_Bits[4];
// The replaced entry point. It is a global because a GL function pointer cannot carry captured
// state.
PFNGLGETINTEGERVPROC s_GetIntegerv;
// The enums for red, green, blue and alpha bits are consecutive, so subtracting the first gives
// the index 0 to 3. Every other query goes on to the real function.
void ReportBits(GLenum name, GLint* value)
{
    if (name >= GL_RED_BITS && name <= GL_ALPHA_BITS)
        *value = s_Bits[name - GL_RED_BITS];
    else
        s_GetIntegerv(name, value);
}

// A system surface has its format worked out from the bits the framebuffer reports, other surfaces
// from their own creation format, and a placeholder or null gives 0.
TEST_F(RenderSurfacesGLESTest, TheCurrentSurfaceNamesItsRenderTextureFormat)
{
    ApiLayerGLES& api = m_Device->GetApi();
    RenderSurfaceGLES system;
    system.isSystem = true;
    // Saved before the swap; the other way round ReportBits would forward to itself without end.
    s_GetIntegerv = api.glGetIntegerv;
    api.glGetIntegerv = &ReportBits;
    // Only the three 16-bit layouts have a format of their own. Eight bits without alpha and the
    // 10-bit layout both come out as ARGB32.
    const struct
    {
        GLint bits[4];
        int format;
    } kDisplays[] = {
        {{5, 6, 5, 0}, kRTFormatRGB565},   {{4, 4, 4, 4}, kRTFormatARGB4444}, {{5, 5, 5, 1}, kRTFormatARGB1555},
        {{8, 8, 8, 8}, kRTFormatARGB32},   {{8, 8, 8, 0}, kRTFormatARGB32},   {{10, 10, 10, 2}, kRTFormatARGB32},
    };
    for (const auto& d : kDisplays)
    {
        std::copy(d.bits, d.bits + 4, s_Bits);
        EXPECT_EQ(GetSurfaceRenderTextureFormat(api, &system), d.format) << d.bits[0] << d.bits[1] << d.bits[2] << d.bits[3];
    }
    // Put back before surfaces are created, so that their own queries reach the context directly.
    api.glGetIntegerv = s_GetIntegerv;

    RenderSurfaceGLES* half = Color(m_Device->CreateTextureID(), 4, 1, kRTFormatARGBHalf, 0);
    EXPECT_EQ(GetSurfaceRenderTextureFormat(api, half), kRTFormatARGBHalf);
    RenderSurfaceSizeGLES size;
    RenderSurfaceGLES* dummy = CreateDummySurface(true, size);
    EXPECT_EQ(GetSurfaceRenderTextureFormat(api, dummy), 0);
    EXPECT_EQ(GetSurfaceRenderTextureFormat(api, nullptr), 0);
    // This record was made without the device, so it is freed directly and not through
    // DestroyRenderSurface.
    DestroySurfaceRecord(dummy);
    Destroy(half);
}

TEST_F(RenderSurfacesGLESTest, CreationFlagsDecideTheStorage)
{
    // Samples above what the context takes are cut to its maximum.
    const int maximum = gGraphicsCaps.gles.maxSamples;
    // ID 0 again means a renderbuffer. With a maximum of 4, for example, 8 samples are asked for
    // and 4 are recorded.
    RenderSurfaceGLES* many = Color(0, 4, maximum * 2, kRTFormatARGB32, 0);
    EXPECT_EQ(many->samples, maximum);
    EXPECT_NE(many->renderbuffer, 0u);
    Destroy(many);

    // A placeholder has no GL storage at all.
    RenderSurfaceGLES* dummy = Color(0, 4, 1, kRTFormatARGB32, kSurfaceFlagDummy);
    EXPECT_TRUE(IsDummySurface(dummy));
    EXPECT_TRUE(dummy->isDummy);
    EXPECT_EQ(dummy->renderbuffer, 0u);
    EXPECT_EQ(dummy->texture, 0u);
    // The size is still recorded although there is nothing behind it.
    EXPECT_EQ(dummy->width, 4);
    Destroy(dummy);

    // sRGB takes the context's sRGB colour format.
    RenderSurfaceGLES* srgb = Color(m_Device->CreateTextureID(), 4, 1, kRTFormatARGB32, kSurfaceFlagSRGB);
    EXPECT_EQ(srgb->internalFormat, GLenum(GL_SRGB8_ALPHA8));
    EXPECT_NE(srgb->texture, 0u);
    Destroy(srgb);

    // A shadow map's depth texture compares.
    ApiLayerGLES& api = m_Device->GetApi();
    for (const uint32_t flags : {0u, uint32_t(kSurfaceFlagShadowCompare)})
    {
        RenderSurfaceGLES* depth = static_cast<RenderSurfaceGLES*>(
            m_Device->CreateRenderDepthSurface(m_Device->CreateTextureID(), 4, 4, 1, kTexDim2D, 2, flags));
        ASSERT_NE(depth->texture, 0u);
        // Texture parameters are queried through the binding, so the texture has to be bound
        // before the query.
        api.BindTexture(0, depth->texture, GL_TEXTURE_2D);
        // No valid mode is -1, so a query that writes nothing fails the comparison.
        GLint mode = -1;
        api.glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, &mode);
        EXPECT_EQ(mode, flags != 0 ? GL_COMPARE_REF_TO_TEXTURE : GL_NONE) << flags;
        Destroy(depth);
    }

    // A 2D colour texture starts bilinear and clamped, mipmapped or not,
    // until its render texture applies its own settings.
    for (const uint32_t flags : {0u, uint32_t(kSurfaceFlagMipmapped)})
    {
        RenderSurfaceGLES* color = Color(m_Device->CreateTextureID(), 8, 1, kRTFormatARGB32, flags);
        api.BindTexture(0, color->texture, GL_TEXTURE_2D);
        GLint minFilter = -1, wrapR = -1;
        api.glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &minFilter);
        api.glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_R, &wrapR);
        // Plain GL_LINEAR samples level 0 alone, so even the mipmapped texture does not use its
        // lower levels yet.
        EXPECT_EQ(minFilter, GL_LINEAR) << flags;
        EXPECT_EQ(wrapR, GL_CLAMP_TO_EDGE) << flags;
        Destroy(color);
    }
    // GL keeps an error until it is read, so this one check covers the calls before it in the
    // test.
    EXPECT_EQ(api.glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(RenderSurfacesGLESTest, AnExternalTextureGetsATextureID)
{
    ApiLayerGLES& api = m_Device->GetApi();
    GLuint name = 0;
    // This reserves a name without creating storage; registering needs no more than the name.
    api.glGenTextures(1, &name);
    RenderSurfaceGLES surface;
    const TextureID id = m_Device->RegisterExternalTexture(surface, name);
    EXPECT_NE(id, TextureID());
    EXPECT_EQ(surface.textureID, id);
    // The native pointer is the GL name widened to pointer size, not an address that can be
    // followed.
    EXPECT_EQ(m_Device->GetNativeTexturePointer(id), reinterpret_cast<void*>(uintptr_t(name)));
    // The surface's own ID is kept; no name and no ID give none.
    EXPECT_EQ(m_Device->RegisterExternalTexture(surface, name), id);
    RenderSurfaceGLES empty;
    EXPECT_EQ(m_Device->RegisterExternalTexture(empty, 0), TextureID());
    m_Device->DeleteTexture(id);
}

// Texture IDs are drawn from a counter, so the test detects a temporary surface by the gap it
// leaves between two IDs of its own.
TEST_F(RenderSurfacesGLESTest, AWholeMultisampledGrabResolvesStraightIntoTheDestination)
{
    ASSERT_GE(gGraphicsCaps.gles.maxSamples, 4);
    RenderSurfaceGLES* source = Color(0, 8, 4, kRTFormatARGB32, 0);
    RenderSurfaceGLES* destination = Color(m_Device->CreateTextureID(), 8, 1, kRTFormatARGB32, 0);
    // The grab reads from the current target, so the multisampled source has to be bound and
    // cleared first.
    Target(source);
    m_Device->Clear(kGfxClearColor, ColorRGBAf(0.0f, 1.0f, 0.0f, 1.0f), 1.0f, 0);
    // Whole: no temporary surface (no texture ID drawn for one).
    const TextureID before = m_Device->CreateTextureID();
    m_Device->GrabIntoRenderTexture(destination, nullptr, 0, 0, 8, 8);
    // The probe itself takes the next ID, so a step of exactly 1 means nothing else drew one.
    EXPECT_EQ(m_Device->CreateTextureID(), before + 1) << "no temporary surface";
    // A part of it goes through one.
    m_Device->GrabIntoRenderTexture(destination, nullptr, 2, 2, 4, 4);
    // The last probe took before + 1 and the temporary surface before + 2, which leaves before + 3
    // for this one.
    EXPECT_EQ(m_Device->CreateTextureID(), before + 3) << "one temporary surface";
    EXPECT_EQ(m_Device->GetApi().glGetError(), GLenum(GL_NO_ERROR));

    // Reading back works on the current target too, so the destination is bound to look at what it
    // received.
    Target(destination);
    Image read(8, 8, kTexFormatRGBA32);
    ASSERT_TRUE(m_Device->ReadbackImage(read, 0, 0, 8, 8, 0, 0));
    const uint8_t* pixels = read.GetImageData();
    EXPECT_EQ(pixels[1], 255);
    EXPECT_EQ(pixels[0], 0);
    Destroy(source);
    Destroy(destination);
}

TEST_F(RenderSurfacesGLESTest, ReadBackFollowsTheImageFormat)
{
    RenderSurfaceGLES* target = Color(m_Device->CreateTextureID(), 4, 1, kRTFormatARGB32, 0);
    Target(target);
    m_Device->Clear(kGfxClearColor, ColorRGBAf(1.0f, 0.5f, 0.0f, 1.0f), 1.0f, 0);
    // RGBA32 straight in; ARGB32 through the blitter, alpha first.
    Image rgba(4, 4, kTexFormatRGBA32);
    ASSERT_TRUE(m_Device->ReadbackImage(rgba, 0, 0, 4, 4, 0, 0));
    EXPECT_EQ(rgba.GetImageData()[0], 255);
    // 0.5 is 127.5 in eight bits, which may round either way, hence the tolerance of 1.
    EXPECT_NEAR(rgba.GetImageData()[1], 128, 1);
    EXPECT_EQ(rgba.GetImageData()[3], 255);
    Image argb(4, 4, kTexFormatARGB32);
    ASSERT_TRUE(m_Device->ReadbackImage(argb, 0, 0, 4, 4, 0, 0));
    EXPECT_EQ(argb.GetImageData()[0], 255) << "alpha";
    EXPECT_EQ(argb.GetImageData()[1], 255) << "red";
    EXPECT_NEAR(argb.GetImageData()[2], 128, 1) << "green";
    // Into a part of a larger image.
    Image larger(8, 8, kTexFormatRGBA32);
    // Cleared first, so that a pixel written outside the requested rectangle can be noticed.
    std::memset(larger.GetImageData(), 0, size_t(larger.GetRowBytes()) * 8);
    ASSERT_TRUE(m_Device->ReadbackImage(larger, 0, 0, 4, 4, 2, 3));
    // Row 3, column 2 of an 8-pixel row at four bytes each is byte 104, the red of the first pixel
    // that was read.
    EXPECT_EQ(larger.GetImageData()[(3 * 8 + 2) * 4], 255);
    EXPECT_EQ(larger.GetImageData()[0], 0) << "outside the rectangle";
    // Formats with no read fail.
    Image compressed(4, 4, kTexFormatDXT1);
    // An unsupported format is turned down by the return value alone; the check after it shows
    // that no GL error is left behind.
    EXPECT_FALSE(m_Device->ReadbackImage(compressed, 0, 0, 4, 4, 0, 0));
    EXPECT_EQ(m_Device->GetApi().glGetError(), GLenum(GL_NO_ERROR));
    Destroy(target);
}

// A mip-mapped render texture is drawn into at every level down to 1x1, as a
// reflection probe's filter does with its cube map.
TEST_F(RenderSurfacesGLESTest, EveryLevelOfAMipMappedRenderTextureIsATarget)
{
    struct Case
    {
        TextureDimension dimension;
        int size, format;
    };
    // Size 64 has seven levels and six faces, so 42 passes. The half-float cube and the 2D texture
    // repeat the walk with another format and with no faces.
    const Case cases[] = {{kTexDimCube, 64, kRTFormatARGB32}, {kTexDimCube, 16, kRTFormatARGBHalf}, {kTexDim2D, 8, kRTFormatARGB32}};
    ApiLayerGLES& api = m_Device->GetApi();
    // The context can hold several error flags and each call clears one, so they are drained
    // before the loop starts blaming errors on a level.
    while (api.glGetError() != GL_NO_ERROR)
    {
    }
    for (const Case& c : cases)
    {
        auto* surface = static_cast<RenderSurfaceGLES*>(m_Device->CreateRenderColorSurface(
            m_Device->CreateTextureID(), c.size, c.size, 1, 1, c.dimension, c.format, kSurfaceFlagMipmapped));
        ASSERT_NE(surface, nullptr);
        const int faces = c.dimension == kTexDimCube ? 6 : 1;
        // The shift reaches 0 one step after the 1x1 level: 8 gives levels 8, 4, 2 and 1.
        for (int level = 0; (c.size >> level) > 0; ++level)
            for (int face = 0; face < faces; ++face)
            {
                RenderTargetSetup setup;
                setup.colorCount = 1;
                setup.color[0] = surface;
                setup.mipLevel = level;
                // A 2D texture has no faces, which the setup expresses as -1.
                setup.cubeFace = c.dimension == kTexDimCube ? face : -1;
                m_Device->SetRenderTargets(setup);
                m_Device->Clear(kGfxClearColor, ColorRGBAf(0.0f, 1.0f, 0.0f, 1.0f), 1.0f, 0);
                // Checked in each pass, so that a failure names the level and face that caused it.
                EXPECT_EQ(api.glGetError(), GLenum(GL_NO_ERROR)) << "size " << c.size << " level " << level << " face " << face;
                EXPECT_TRUE(api.CheckFramebufferStatus(api.GetFramebufferBinding(), 0)) << "size " << c.size << " level " << level;
            }
        Destroy(surface);
    }
}
} // namespace
} // namespace RenderSurfacesGLESTestsFile

namespace RenderSurfacesGLESTestsFile {
namespace
{
// A render texture with automatic mipmaps has its lower levels made from
// level 0 when a pass leaves it; one without keeps what they held.
TEST_F(RenderSurfacesGLESTest, AutomaticMipmapsFollowLevelZeroOnceItsPassEnds)
{
    // Level 1 is first made green and level 0 then red. With automatic mipmaps level 1 must turn
    // red, without them it stays green.
    const struct
    {
        uint32_t flags;
        uint8_t expectedRed, expectedGreen;
    } kCases[] = {{kSurfaceFlagMipmapped | kSurfaceFlagAutoMipmaps, 255, 0}, {kSurfaceFlagMipmapped, 0, 255}};
    for (const auto& c : kCases)
    {
        RenderSurfaceGLES* surface = Color(m_Device->CreateTextureID(), 8, 1, kRTFormatARGB32, c.flags);
        ASSERT_NE(surface, nullptr);
        auto target = [&](int level) {
            RenderTargetSetup setup;
            setup.colorCount = 1;
            setup.color[0] = surface;
            setup.mipLevel = level;
            m_Device->SetRenderTargets(setup);
        };
        target(1);
        m_Device->Clear(kGfxClearColor, ColorRGBAf(0.0f, 1.0f, 0.0f, 1.0f), 1.0f, 0);
        target(0);
        m_Device->Clear(kGfxClearColor, ColorRGBAf(1.0f, 0.0f, 0.0f, 1.0f), 1.0f, 0);
        // Leaving level 0 is what sets off the mipmap generation, and it also makes level 1 the
        // target to read from.
        target(1);
        uint8_t pixel[4] = {};
        // Level 1 of an 8x8 texture is 4x4, so pixel (1, 1) lies inside it.
        ASSERT_TRUE(m_Device->CaptureScreenshot(1, 1, 1, 1, pixel));
        EXPECT_EQ(pixel[0], c.expectedRed) << "flags " << c.flags;
        EXPECT_EQ(pixel[1], c.expectedGreen) << "flags " << c.flags;
        // Moves the device off the surface before it is destroyed, so that it does not stay the
        // current target.
        Target(static_cast<RenderSurfaceGLES*>(m_Device->GetBackBufferColorSurface()));
        Destroy(surface);
    }
    EXPECT_EQ(m_Device->GetApi().glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(RenderSurfacesGLESTest, DefaultFormatsFollowTheBackBuffer)
{
    // The 8-bit window: ARGB32; HDR targets are half float here.
    EXPECT_EQ(m_Device->GetDefaultRTFormat(), kRTFormatARGB32);
    ASSERT_TRUE(gGraphicsCaps.supportsRenderTextureFormat[kRTFormatARGBHalf]);
    EXPECT_EQ(m_Device->GetDefaultHDRRTFormat(), kRTFormatARGBHalf);
    // The table is global. The checks while it is changed are EXPECTs, which do not leave the
    // test, so the line restoring it is reached.
    gGraphicsCaps.supportsRenderTextureFormat[kRTFormatARGBHalf] = false;
    EXPECT_EQ(m_Device->GetDefaultHDRRTFormat(), kRTFormatARGB32);
    gGraphicsCaps.supportsRenderTextureFormat[kRTFormatARGBHalf] = true;
}
} // namespace
} // namespace RenderSurfacesGLESTestsFile

namespace RenderSurfacesGLESTestsFile {
namespace
{
// The current target's depth lands in a depth texture of the same size: a
// quad behind the resolved depth is hidden, one in front shows.
TEST_F(RenderSurfacesGLESTest, DepthResolvesIntoADepthTexture)
{
    // Sets up what DrawLitQuad draws with; it is paired with EndVertexColorDrawing at the end of
    // the test.
    GpuProgram* program = BeginVertexColorDrawing(*m_Device);
    ASSERT_NE(program, nullptr);
    RenderSurfaceGLES* color = Color(0, 8, 1, kRTFormatARGB32, 0);
    RenderSurfaceGLES* depth = static_cast<RenderSurfaceGLES*>(m_Device->CreateRenderDepthSurface(0, 8, 8, 1, kTexDim2D, 2, 0));
    RenderSurfaceGLES* texture =
        static_cast<RenderSurfaceGLES*>(m_Device->CreateRenderDepthSurface(m_Device->CreateTextureID(), 8, 8, 1, kTexDim2D, 2, 0));
    ASSERT_NE(texture->texture, 0u);
    RenderTargetSetup setup;
    setup.colorCount = 1;
    setup.color[0] = color;
    setup.depth = depth;
    m_Device->SetRenderTargets(setup);
    // Depth 0.5 is the value to follow: it should arrive in the texture and then decide which quad
    // is seen.
    m_Device->Clear(kGfxClearAll, ColorRGBAf(0.0f, 0.0f, 0.0f, 1.0f), 0.5f, 0);
    // The depth is taken from the current target, so this has to come before the targets are
    // switched.
    m_Device->ResolveDepthIntoTexture(color, texture);
    EXPECT_EQ(m_Device->GetApi().glGetError(), GLenum(GL_NO_ERROR));

    RenderTargetSetup read;
    read.colorCount = 1;
    read.color[0] = color;
    // The resolved texture now serves as the depth buffer, so the depth test itself reads back
    // what was resolved.
    read.depth = texture;
    m_Device->SetRenderTargets(read);
    // Colour only, since clearing depth as well would overwrite the resolved values.
    m_Device->Clear(kGfxClearColor, ColorRGBAf(0.0f, 0.0f, 0.0f, 1.0f), 1.0f, 0);
    GfxDepthDesc less;
    less.depthFunc = kFuncLess;
    // With writes off, both quads are tested against the resolved 0.5 and not against each other.
    less.depthWrite = 0;
    m_Device->SetDepthState(m_Device->CreateDepthState(less));
    uint8_t pixel[4] = {};
    // Window depth is (z + 1) / 2 here, so 0.75 fails the less-than test against 0.5 and the later
    // quad's 0.25 passes it.
    DrawLitQuad(*m_Device, 0.5f); // window depth 0.75: behind
    ASSERT_TRUE(m_Device->CaptureScreenshot(4, 4, 1, 1, pixel));
    EXPECT_EQ(pixel[0], 0) << "hidden by the resolved depth";
    DrawLitQuad(*m_Device, -0.5f); // window depth 0.25: in front
    ASSERT_TRUE(m_Device->CaptureScreenshot(4, 4, 1, 1, pixel));
    EXPECT_EQ(pixel[0], 255);
    EXPECT_EQ(m_Device->GetApi().glGetError(), GLenum(GL_NO_ERROR));
    EndVertexColorDrawing(*m_Device, program);
    Destroy(color);
    Destroy(depth);
    Destroy(texture);
}
} // namespace
} // namespace RenderSurfacesGLESTestsFile

namespace RenderSurfacesGLESTestsFile {
namespace
{
// A resolve checks its surfaces' kinds first, then that there are samples
// and a texture to move them into; only then are the samples resolved.
TEST_F(RenderSurfacesGLESTest, ResolvesCheckKindsThenBuffersThenResolve)
{
    // The multisampled source asks for four samples, so the context must offer that many.
    ASSERT_GE(gGraphicsCaps.gles.maxSamples, 4);
    RenderSurfaceGLES* samples = Color(0, 8, 4, kRTFormatARGB32, 0);
    RenderSurfaceGLES* single = Color(m_Device->CreateTextureID(), 8, 1, kRTFormatARGB32, 0);
    RenderSurfaceGLES* destination = Color(m_Device->CreateTextureID(), 8, 1, kRTFormatARGB32, 0);
    RenderSurfaceHandle depth = m_Device->CreateRenderDepthSurface(0, 8, 8, 1, kTexDim2D, 2, 0);
    // Both messages are compared as text with what the device reports, so a change in wording has
    // to be made in both places.
    const char* const nonColor = "RenderTexture: Resolving non-color surfaces.";
    const char* const nullBuffers = "RenderTexture: Resolving NULL buffers.";
    // Depth with a null destination shows the order, as it is reported for its kind and not for
    // the null. A single-sampled source has no samples to resolve, and `samples` was made without
    // a texture, so it cannot be a destination.
    const struct
    {
        RenderSurfaceHandle source, destination;
        const char* message;
    } cases[] = {
        {depth, destination, nonColor},
        {samples, depth, nonColor},
        {depth, nullptr, nonColor},
        {samples, nullptr, nullBuffers},
        {single, destination, nullBuffers},
        {samples, samples, nullBuffers},
    };
    for (const auto& c : cases)
    {
        // A new capture for each case, so the counts do not add up over the loop.
        GfxReportCapture capture;
        m_Device->ResolveColorSurface(c.source, c.destination);
        EXPECT_EQ(capture.Count(c.message), 1) << c.message;
        // One report in total means that the resolve stops at the first check that fails.
        EXPECT_EQ(capture.Reports().size(), 1u);
    }

    // Bound just to be cleared to red, which gives the resolve something recognisable to move.
    Target(samples);
    m_Device->Clear(kGfxClearColor, ColorRGBAf(1.0f, 0.0f, 0.0f, 1.0f), 1.0f, 0);
    {
        GfxReportCapture capture;
        m_Device->ResolveColorSurface(samples, destination);
        EXPECT_TRUE(capture.Reports().empty());
    }
    // The readback takes the current target, so the resolved texture must be bound for it.
    Target(destination);
    Image read(8, 8, kTexFormatRGBA32);
    ASSERT_TRUE(m_Device->ReadbackImage(read, 0, 0, 8, 8, 0, 0));
    EXPECT_EQ(read.GetImageData()[0], 255);
    EXPECT_EQ(read.GetImageData()[1], 0);
    EXPECT_EQ(m_Device->GetApi().glGetError(), GLenum(GL_NO_ERROR));
    Destroy(samples);
    Destroy(single);
    Destroy(destination);
    m_Device->DestroyRenderSurface(depth);
}
} // namespace
} // namespace RenderSurfacesGLESTestsFile
