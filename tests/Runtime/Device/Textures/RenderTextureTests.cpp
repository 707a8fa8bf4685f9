/*
 * Renders into render textures on a small GLES device and checks what comes back, by a capture of
 * the active target, by ReadPixels or by a full-screen program that samples the texture. The
 * typical path is to make a texture, set its format or samples, activate it, clear it to a known
 * colour and read it. The order matters: surfaces are made by Create or by the first activation,
 * and several settings are refused after that. Capability tables, the current device and the
 * global properties are shared by the whole process, so tests that touch them restore or clear
 * them at their end.
 */
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Runtime/Objects/BaseClasses/DestroyObject.h"
#include "Runtime/Device/GfxDevice/FastPropertyName.h"
#include "Runtime/Device/GfxDevice/GLES/GfxDeviceGLES.h"
#include "Runtime/Device/GfxDevice/GfxDeviceCaps.h"
#include "Runtime/Device/GfxDevice/GfxDeviceRecording.h"
#include "Core/Serialize/TransferKinds.h"
#include "Runtime/Device/GfxDevice/RenderBufferManager.h"
#include "Runtime/Objects/Images/TextureFormat.h"
#include "Runtime/Device/Shaders/PropertySheet.h"
#include "Runtime/Device/Shaders/TexEnv.h"
#include "Runtime/Device/Textures/RenderTexture.h"
#include "Runtime/Device/Textures/Texture2D.h"
#include "tests/Runtime/Device/GfxDevice/GfxTestSupport.h"
#include "tests/Runtime/Device/Textures/TextureSampling.h"
#include "tests/Support/ShellTestSupport.h"

namespace
{
// Members are destroyed in reverse order, so the device harness, declared first, outlives the pool
// and the list. TearDown runs before that, while the device can still release surfaces.
class RenderTextureTest : public testing::Test
{
protected:
    void SetUp() override
    {
        std::string error;
        ASSERT_TRUE(m_Harness.Create(32, 32, error)) << error;
    }
    void TearDown() override
    {
        // The back buffer comes first, because releasing a texture that is still active is
        // reported as an error.
        RenderTextureSetActiveHelper(nullptr, 0, -1, 0);
        DestroyAllTemporaries(&m_Pool);
        for (RenderTexture* t : m_Textures)
            DestroyObjectWithChecks(t, true);
    }
    // Gives a texture with an instance ID and a size but no surfaces yet, so a test can still
    // change its format, dimension or sample count. The fixture destroys it in TearDown; a test
    // must not do so itself.
    RenderTexture* Make(int width, int height)
    {
        RenderTexture* t = static_cast<RenderTexture*>(Object::Produce(ClassID::RenderTexture));
        Object::AllocateInstanceID(t);
        t->Reset();
        t->SetWidth(width);
        t->SetHeight(height);
        t->AwakeAfterLoad(kAwakeCreatedFromCode);
        m_Textures.push_back(t);
        return t;
    }
    // Reads whichever target the device has set, also one set without a RenderTexture. Rows are
    // packed at four bytes a pixel, so pixel (x, y) starts at (y * width + x) * 4.
    std::vector<uint8_t> ReadActive(int width, int height)
    {
        std::vector<uint8_t> pixels(size_t(width) * height * 4);
        m_Harness.device->CaptureScreenshot(0, 0, width, height, pixels.data());
        return pixels;
    }

    GLESDeviceHarness m_Harness;
    RenderBufferManager m_Pool;
    std::vector<RenderTexture*> m_Textures;
};

TEST_F(RenderTextureTest, RenderedIntoAndReadBack)
{
    RenderTexture* t = Make(8, 4);
    ASSERT_TRUE(RenderTextureSetActiveHelper(t, 0, -1, 0));
    EXPECT_TRUE(t->IsCreated());
    EXPECT_EQ(t, RenderTexture::GetActive());
    m_Harness.device->Clear(kGfxClearAll, ColorRGBAf(1.0f, 0.5f, 0.0f, 1.0f), 1.0f, 0);
    const std::vector<uint8_t> pixels = ReadActive(8, 4);
    EXPECT_EQ(255, pixels[0]);
    // 0.5 is 127.5 of 255, so the rounding may go either way.
    EXPECT_NEAR(128, pixels[1], 1);
    EXPECT_EQ(0, pixels[2]);
    // Byte 127, the alpha of the last of the 32 pixels.
    EXPECT_EQ(255, pixels[31 * 4 + 3]);
    EXPECT_GT(RenderTexture::GetCreatedBytes(), 0);
    EXPECT_EQ(RenderTexture::GetCreatedBytes(), m_Harness.device->GetFrameStats().GetRenderTextureBytes())
        << "the device's statistics keep the count";
    // Taken before the release, so the last check can ask for a drop of exactly this texture's
    // size, whatever else is counted.
    const int64_t created = RenderTexture::GetCreatedBytes();

    // Releasing the active texture is an error that leaves no active texture.
    GfxReportCapture capture;
    t->Release();
    EXPECT_EQ(1, capture.Count("Releasing render texture that is set to be RenderTexture.active!"));
    EXPECT_EQ(nullptr, RenderTexture::GetActive());
    EXPECT_FALSE(t->IsCreated());
    EXPECT_EQ(m_Harness.device->GetFrameStats().GetRenderTextureBytes(), created - int64_t(t->GetRuntimeMemorySize()));
}

// The active texture is the device's: another device starts on its back
// buffer, and the first one still has the texture when it comes back.
TEST_F(RenderTextureTest, TheActiveTextureIsKeptByTheDevice)
{
    RenderTexture* t = Make(8, 4);
    ASSERT_TRUE(RenderTextureSetActiveHelper(t, 0, -1, 0));
    EXPECT_EQ(m_Harness.device->GetActiveRenderTexture(), t);
    GfxDeviceRecording other(true);
    SetGfxDevice(&other);
    EXPECT_EQ(RenderTexture::GetActive(), nullptr);
    SetGfxDevice(m_Harness.device);
    EXPECT_EQ(RenderTexture::GetActive(), t);
    SetGfxDevice(nullptr);
    EXPECT_EQ(RenderTexture::GetActive(), nullptr) << "no device, no target";
    // TearDown sets a target and destroys textures, so the harness's device must be current again
    // before the test ends.
    SetGfxDevice(m_Harness.device);
}

// A float target keeps values outside 0..1 when read into a float texture;
// an 8-bit texture gets them clamped through the blitter.
// Stored formats index the device's format tables: one past them is
// reported and read as the plain formats, and the texture still creates.
TEST_F(RenderTextureTest, StoredFormatsPastTheFormatsAreReadAsThePlainOnes)
{
    RenderTexture* source = Make(8, 8);
    source->SetName("stored");
    source->SetColorFormat(kRTFormatARGB32);
    dynamic_array<uint8_t> first, second;
    // The two buffers differ in the colour format alone, so the first unequal byte gives that
    // field's offset without knowing the layout. Both values are below 22 and so differ in their
    // lowest byte, which is stored first on a little-endian machine.
    ASSERT_TRUE(WriteObjectToBuffer(static_cast<Object&>(*source), first, 0));
    source->SetColorFormat(kRTFormatARGBHalf);
    ASSERT_TRUE(WriteObjectToBuffer(static_cast<Object&>(*source), second, 0));
    ASSERT_EQ(first.size(), second.size());
    size_t color = 0;
    while (color < first.size() && first[color] == second[color])
        ++color;
    ASSERT_GE(color, 4u);
    const size_t depth = color - 4; // stored just before the colour format
    struct Case
    {
        const char* name;
        size_t offset;
        int32_t value;
        const char* expected;
    };
    // The nearest bad values on each side matter: colour formats run from 0 to 21, so 22 is the
    // first one past them, and a negative value must not slip under an upper-bound check. Depth
    // formats run from 0 to 2.
    const Case cases[] = {
        {"a colour format past the formats", color, kRTFormatCount, "RenderTexture 'stored': stored color format 22 is unknown; read as 0"},
        {"a negative colour format", color, -3, "RenderTexture 'stored': stored color format -3 is unknown; read as 0"},
        {"a depth format past the formats", depth, 7, "RenderTexture 'stored': stored depth format 7 is unknown; read as 0"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Each case patches a fresh copy of the good bytes, so one field is wrong at a time and
        // exactly one message is due.
        dynamic_array<uint8_t> bytes = first;
        memcpy(bytes.data() + c.offset, &c.value, 4);
        // Make gives the copy no name; the 'stored' in the expected messages has to come from the
        // bytes.
        RenderTexture* copy = Make(4, 4);
        ReportRecorder recorder;
        ASSERT_TRUE(ReadObjectFromBuffer(static_cast<Object&>(*copy), bytes, 0));
        copy->AwakeAfterLoad(kAwakeLoadedFromFile);
        EXPECT_EQ(recorder.GetMessages(), std::vector<std::string>{c.expected});
        EXPECT_EQ(copy->GetColorFormat(), kRTFormatARGB32);
        // The first two cases keep the depth format that was stored and the third falls back to 0,
        // so just the range is checked.
        EXPECT_GE(copy->GetDepthFormat(), 0);
        EXPECT_LE(copy->GetDepthFormat(), 2);
        EXPECT_TRUE(copy->Create());
    }
}

TEST_F(RenderTextureTest, FloatTargetsReadBackIntoFloatAndByteTextures)
{
    RenderTexture* t = Make(4, 4);
    t->SetColorFormat(kRTFormatARGBFloat);
    ASSERT_TRUE(RenderTextureSetActiveHelper(t, 0, -1, 0));
    m_Harness.device->Clear(kGfxClearAll, ColorRGBAf(2.5f, 0.25f, 0.125f, 1.0f), 1.0f, 0);
    for (int format : {kTexFormatRGBAFloat, kTexFormatRGBAHalf, kTexFormatARGB32, kTexFormatRGB24})
    {
        Texture2D* read = static_cast<Texture2D*>(Object::Produce(ClassID::Texture2D));
        Object::AllocateInstanceID(read);
        read->Reset();
        ASSERT_TRUE(read->CreateStorage(4, 4, format, 0, 1));
        // The 2 x 2 block is written at (1, 1), and the same block is fetched below; the texels
        // around it are not looked at.
        read->ReadPixels(0, 0, 0, 2, 2, 1, 1, false, false);
        ImageColorF pixels[4];
        ASSERT_TRUE(read->GetPixels(1, 1, 2, 2, 0, pixels));
        const bool floats = format != kTexFormatARGB32 && format != kTexFormatRGB24;
        for (const ImageColorF& c : pixels)
        {
            // 2.5 survives in the two float formats and is clamped to 1 in the byte formats. The
            // other channels lose a little there: 0.25 is stored as 64 / 255, about 0.251, which
            // is within the tolerance.
            EXPECT_FLOAT_EQ(floats ? 2.5f : 1.0f, c.r) << "format " << format;
            EXPECT_NEAR(0.25f, c.g, 0.003f) << "format " << format;
            EXPECT_NEAR(0.125f, c.b, 0.003f) << "format " << format;
        }
        // The fixture's list holds render textures alone, so this texture is destroyed here.
        DestroyObjectWithChecks(read, true);
    }
}

TEST_F(RenderTextureTest, MultisampledContentsAreResolvedWhenTheTargetChanges)
{
    RenderTexture* t = Make(4, 4);
    t->SetAntiAliasing(4);
    ASSERT_TRUE(RenderTextureSetActiveHelper(t, 0, -1, 0));
    ASSERT_NE(nullptr, t->GetResolveSurface());
    m_Harness.device->Clear(kGfxClearAll, ColorRGBAf(0.0f, 1.0f, 0.0f, 1.0f), 1.0f, 0);
    // Leaving the target is what resolves it; until then the clear is in the multisampled surface
    // only.
    RenderTextureSetActiveHelper(nullptr, 0, -1, 0);
    // Read the resolve surface through a single-sample pass of its own.
    RenderSurfaceHandle resolve = t->GetResolveSurface();
    // Activating the texture again would bind its multisampled surface, which glReadPixels cannot
    // read, so the resolve surface is set directly as a single-sample target.
    RenderTargetSetup setup;
    setup.colorCount = 1;
    setup.color[0] = resolve;
    m_Harness.device->SetRenderTargets(setup);
    const std::vector<uint8_t> pixels = ReadActive(4, 4);
    EXPECT_EQ(0, pixels[0]);
    EXPECT_EQ(255, pixels[1]);
}

TEST_F(RenderTextureTest, SampleCountsComeFromTheFormatAndDepthTables)
{
    // Mesa's queried tables allow four samples of 8-bit colour with a 24-bit depth.
    EXPECT_NE(gGraphicsCaps.renderTextureSampleCounts[0][0] & (1 << 4), 0);
    EXPECT_NE(gGraphicsCaps.depthSampleCounts[2] & (1 << 4), 0);
    // The tables are global, so the device's own values are kept here and written back after the
    // cases.
    const int32_t colorCounts = gGraphicsCaps.renderTextureSampleCounts[0][0];
    const int32_t depthCounts = gGraphicsCaps.depthSampleCounts[2];
    struct Case
    {
        int32_t color, depth;
        int asked, expected;
    };
    // Bit n of a mask stands for n samples. The result is the highest count that both masks allow
    // and that does not exceed the one asked for: colour {1, 2, 4} with depth {1, 2} and 8 asked
    // gives 2. In the last case colour allows 1 alone, so 4 asked gives 1.
    const Case cases[] = {
        {(1 << 1) | (1 << 2) | (1 << 4), (1 << 1) | (1 << 2) | (1 << 4), 8, 4},
        {(1 << 1) | (1 << 2) | (1 << 4), (1 << 1) | (1 << 2), 8, 2},
        {(1 << 1) | (1 << 2), (1 << 1) | (1 << 2) | (1 << 4), 4, 2},
        {1 << 1, (1 << 1) | (1 << 2) | (1 << 4), 4, 1},
    };
    for (const Case& c : cases)
    {
        gGraphicsCaps.renderTextureSampleCounts[0][0] = c.color;
        gGraphicsCaps.depthSampleCounts[2] = c.depth;
        RenderTexture* t = Make(4, 4);
        // Colour format 0 and depth format 2 select the very table entries overwritten above.
        t->SetColorFormat(0);
        t->SetDepthFormat(2);
        t->SetAntiAliasing(c.asked);
        ASSERT_TRUE(t->Create());
        // A texture without a resolve surface is single-sampled, so it counts as 1.
        const int samples = t->GetResolveSurface() != nullptr ? t->GetColorSurface()->samples : 1;
        EXPECT_EQ(samples, c.expected) << c.color << " " << c.depth << " " << c.asked;
    }
    gGraphicsCaps.renderTextureSampleCounts[0][0] = colorCounts;
    gGraphicsCaps.depthSampleCounts[2] = depthCounts;
}

TEST_F(RenderTextureTest, CreationRefusalsAndLockedSettings)
{
    GfxReportCapture capture;
    RenderTexture* empty = Make(4, 4);
    // Accepted because Make creates no surfaces. One zero side is refused just as two are, hence
    // two reports below.
    empty->SetWidth(0);
    EXPECT_FALSE(empty->Create());
    RenderTexture* zero = Make(1, 1);
    zero->SetWidth(0);
    zero->SetHeight(0);
    EXPECT_FALSE(zero->Create());
    EXPECT_EQ(2, capture.Count("RenderTexture.Create failed: width & height must be larger than 0"));

    RenderTexture* t = Make(16, 16);
    ASSERT_TRUE(t->Create());
    // Once created, even the width it already has is refused, unlike the unchanged antialiasing
    // below.
    t->SetWidth(16);
    EXPECT_EQ(1, capture.Count("Can't resize already created RenderTexture"));
    t->SetAntiAliasing(1); // unchanged: silent
    t->SetAntiAliasing(3);
    EXPECT_EQ(1, capture.Count("Invalid antiAliasing value (must be 1, 2, 4 or 8)"));
    // The lock is checked before the range: the invalid 22 is first reported as a change to a
    // created texture, and as an invalid format only after Release.
    t->SetColorFormat(22);
    EXPECT_EQ(1, capture.Count("Can't change color format of already created RenderTexture"));
    t->Release();
    t->SetColorFormat(22);
    EXPECT_EQ(1, capture.Count("Invalid RenderTextureFormat!"));
    t->SetDepthFormat(3);
    EXPECT_EQ(1, capture.Count("Invalid DepthBufferFormat!"));
}

// Each face of a cube render texture is a target of its own; the texture
// samples as a cube map.
TEST_F(RenderTextureTest, CubeFacesAreRenderedIntoSeparately)
{
    RenderTexture* t = Make(8, 8);
    t->SetDimension(kTexDimCube);
    ASSERT_TRUE(t->Create());
    for (int face = 0; face < 6; ++face)
    {
        ASSERT_TRUE(RenderTextureSetActiveHelper(t, 0, face, 0));
        // Red is 0, 40, 80 and so on up to 200, so a face drawn into the wrong place shows. Blue
        // is full on each face and tells the red 0 of face 0 from an undrawn black one.
        m_Harness.device->Clear(kGfxClearAll, ColorRGBAf(float(face * 40) / 255.0f, 0.0f, 1.0f, 1.0f), 1.0f, 0);
    }
    RenderTextureSetActiveHelper(nullptr, 0, -1, 0);
    ApiLayerGLES& gl = m_Harness.device->GetApi();
    gl.BindTexture(0, m_Harness.device->GetNativeTextureName(t->GetTextureID()), GL_TEXTURE_CUBE_MAP);
    GLint immutable = 0;
    gl.glGetTexParameteriv(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_IMMUTABLE_FORMAT, &immutable);
    // Immutable storage comes from the glTexStorage calls, which allocate the six faces together.
    EXPECT_EQ(1, immutable);
    const GLuint program =
        BuildFullScreenProgram(gl, "#version 300 es\nprecision highp float;\nuniform highp samplerCube t;\nout vec4 c;\n"
                                   "const vec3 d[6] = vec3[6](vec3(1,0,0), vec3(-1,0,0), vec3(0,1,0), vec3(0,-1,0), vec3(0,0,1), vec3(0,0,-1));\n"
                                   "void main() { c = texture(t, d[int(gl_FragCoord.x)]); }\n");
    // One pixel for each face: pixel n has its centre at n + 0.5, which truncates to n and picks
    // direction n. The directions follow GL's face order, +X, -X, +Y, -Y, +Z, -Z, so face 3 reads
    // 120.
    const std::vector<uint8_t> pixels = DrawAndReadBack(m_Harness, program, t->GetTextureID(), GL_TEXTURE_CUBE_MAP, 6, 1);
    for (int face = 0; face < 6; ++face)
    {
        EXPECT_NEAR(face * 40, pixels[face * 4], 1) << face;
        EXPECT_EQ(255, pixels[face * 4 + 2]) << face;
    }
    gl.glDeleteProgram(program);
    EXPECT_EQ(GLenum(GL_NO_ERROR), gl.glGetError());
}

TEST_F(RenderTextureTest, GrabCopiesARectangleOfTheTargetIntoARenderTexture)
{
    RenderTexture* destination = Make(4, 4);
    // The grab takes a surface, not a texture, so the surface has to exist beforehand.
    ASSERT_TRUE(destination->Create());
    for (int antiAliasing : {1, 4})
    {
        RenderTexture* source = Make(8, 8);
        source->SetAntiAliasing(antiAliasing);
        ASSERT_TRUE(RenderTextureSetActiveHelper(source, 0, -1, 0));
        m_Harness.device->Clear(kGfxClearAll, ColorRGBAf(0.0f, 0.0f, 1.0f, 1.0f), 1.0f, 0);
        // The source is still the active target, so with four samples no change of target has
        // resolved it yet; the grab must cope with that itself.
        m_Harness.device->GrabIntoRenderTexture(destination->GetColorSurface(), nullptr, 2, 2, 4, 4);
        ASSERT_TRUE(RenderTextureSetActiveHelper(destination, 0, -1, 0));
        const std::vector<uint8_t> pixels = ReadActive(4, 4);
        EXPECT_EQ(255, pixels[2]) << antiAliasing;
        EXPECT_EQ(255, pixels[15 * 4 + 2]) << antiAliasing;
        // Start over in black for the next round.
        m_Harness.device->Clear(kGfxClearAll, ColorRGBAf(0.0f, 0.0f, 0.0f, 1.0f), 1.0f, 0);
    }
    EXPECT_EQ(GLenum(GL_NO_ERROR), m_Harness.device->GetApi().glGetError());
}

// Grabbing works for float targets too (it copies on the device, no 8-bit read-back).
TEST_F(RenderTextureTest, GrabPixelsOfAFloatTarget)
{
    ASSERT_TRUE(gGraphicsCaps.supportsRenderTextureFormat[kRTFormatARGBHalf]);
    RenderTexture* source = Make(8, 8);
    RenderTexture* grabbed = Make(8, 8);
    source->SetColorFormat(kRTFormatARGBHalf);
    grabbed->SetColorFormat(kRTFormatARGBHalf);
    ASSERT_TRUE(RenderTextureSetActiveHelper(source, 0, -1, 0));
    m_Harness.device->Clear(kGfxClearAll, ColorRGBAf(0.0f, 0.5f, 1.0f, 1.0f), 1.0f, 0);
    GfxReportCapture capture;
    // The destination has no surfaces at this point, so GrabPixels has to create them.
    grabbed->GrabPixels(0, 0, 8, 8);
    EXPECT_TRUE(capture.Reports().empty());
    RenderTextureSetActiveHelper(nullptr, 0, -1, 0);
    // Sampled into an 8-bit target: a float target reads back only as floats.
    ApiLayerGLES& gl = m_Harness.device->GetApi();
    const GLuint program = BuildFullScreenProgram(gl, "#version 300 es\nprecision highp float;\nuniform highp sampler2D t;\nout vec4 c;\n"
                                                      "void main() { c = texelFetch(t, ivec2(gl_FragCoord.xy), 0); }\n");
    const std::vector<uint8_t> pixels = DrawAndReadBack(m_Harness, program, grabbed->GetTextureID(), GL_TEXTURE_2D, 8, 8);
    EXPECT_NEAR(128, pixels[63 * 4 + 1], 1);
    EXPECT_EQ(255, pixels[63 * 4 + 2]);
    gl.glDeleteProgram(program);
    EXPECT_EQ(GLenum(GL_NO_ERROR), gl.glGetError());
}

// A volume surface is drawn one slice at a time; the slices sample apart.
TEST_F(RenderTextureTest, VolumeSlicesAreRenderedIntoSeparately)
{
    GfxDeviceGLES& device = *m_Harness.device;
    const TextureID texture = device.CreateTextureID();
    RenderSurfaceHandle color = device.CreateRenderColorSurface(texture, 4, 4, 1, 2, kTexDim3D, kRTFormatARGB32, 0);
    ASSERT_NE(nullptr, color);
    // Slice 0 becomes (255, 0, 0) and slice 1 becomes (64, 0, 255), since 0.25 * 255 rounds to 64.
    // Both channels tell the slices apart.
    const float kRed[2] = {1.0f, 0.25f};
    for (int slice = 0; slice < 2; ++slice)
    {
        RenderTargetSetup setup;
        setup.colorCount = 1;
        setup.color[0] = color;
        setup.depthSlice = slice;
        device.SetRenderTargets(setup);
        device.Clear(kGfxClearColor, ColorRGBAf(kRed[slice], 0.0f, float(slice), 1.0f), 1.0f, 0);
    }
    // The volume must not stay attached while it is sampled: reading a texture that is also the
    // target is undefined in GL.
    RenderTextureSetActiveHelper(nullptr, 0, -1, 0);
    ApiLayerGLES& gl = device.GetApi();
    const GLuint program = BuildFullScreenProgram(gl, "#version 300 es\nprecision highp float;\nuniform highp sampler3D t;\nout vec4 c;\n"
                                                      "void main() { c = texelFetch(t, ivec3(0, 0, int(gl_FragCoord.x)), 0); }\n");
    const std::vector<uint8_t> pixels = DrawAndReadBack(m_Harness, program, texture, GL_TEXTURE_3D, 2, 1);
    EXPECT_EQ(255, pixels[0]);
    EXPECT_EQ(0, pixels[2]);
    EXPECT_NEAR(64, pixels[4], 1);
    EXPECT_EQ(255, pixels[6]);
    // A slice past the last is clamped to it rather than left unattached.
    RenderTargetSetup beyond;
    beyond.colorCount = 1;
    beyond.color[0] = color;
    // Slices are 0 and 1, so 5 lands on 1: slice 0 keeps its red of 255 and slice 1 turns green,
    // which is byte 5 of the read-back.
    beyond.depthSlice = 5;
    device.SetRenderTargets(beyond);
    device.Clear(kGfxClearColor, ColorRGBAf(0.0f, 1.0f, 0.0f, 1.0f), 1.0f, 0);
    RenderTextureSetActiveHelper(nullptr, 0, -1, 0);
    const std::vector<uint8_t> after = DrawAndReadBack(m_Harness, program, texture, GL_TEXTURE_3D, 2, 1);
    EXPECT_EQ(255, after[0]);
    EXPECT_EQ(255, after[5]);
    gl.glDeleteProgram(program);
    // Made on the device directly, so the fixture does not know this surface and will not destroy
    // it.
    device.DestroyRenderSurface(color);
    EXPECT_EQ(GLenum(GL_NO_ERROR), gl.glGetError());
}

// A float target cannot be copied into an 8-bit texture: the grab blits
// (clamping), whole or a rectangle of it, with or without multisampling.
TEST_F(RenderTextureTest, GrabFromAFloatTargetIntoAByteTexture)
{
    ASSERT_TRUE(gGraphicsCaps.supportsRenderTextureFormat[kRTFormatARGBHalf]);
    struct Case
    {
        int antiAliasing, x, y, size;
    };
    // The whole 8 x 8 target and its 4 x 4 middle, each with one and four samples. Red 3.0 has to
    // arrive as 255.
    for (const Case& c : {Case{1, 0, 0, 8}, Case{1, 2, 2, 4}, Case{4, 0, 0, 8}, Case{4, 2, 2, 4}})
    {
        RenderTexture* source = Make(8, 8);
        source->SetColorFormat(kRTFormatARGBHalf);
        source->SetAntiAliasing(c.antiAliasing);
        RenderTexture* grabbed = Make(c.size, c.size);
        ASSERT_TRUE(grabbed->Create());
        ASSERT_TRUE(RenderTextureSetActiveHelper(source, 0, -1, 0));
        m_Harness.device->Clear(kGfxClearAll, ColorRGBAf(3.0f, 0.5f, 0.0f, 1.0f), 1.0f, 0);
        GfxReportCapture capture;
        m_Harness.device->GrabIntoRenderTexture(grabbed->GetColorSurface(), nullptr, c.x, c.y, c.size, c.size);
        EXPECT_TRUE(capture.Reports().empty());
        EXPECT_EQ(GLenum(GL_NO_ERROR), m_Harness.device->GetApi().glGetError()) << c.antiAliasing << " " << c.x;
        ASSERT_TRUE(RenderTextureSetActiveHelper(grabbed, 0, -1, 0));
        const std::vector<uint8_t> pixels = ReadActive(c.size, c.size);
        // The first and the last pixel, 15 or 63 by size, show that the rectangle was filled to
        // its far corner.
        for (int i : {0, c.size * c.size - 1})
        {
            EXPECT_EQ(255, pixels[i * 4]) << c.antiAliasing << " " << c.x;
            EXPECT_NEAR(128, pixels[i * 4 + 1], 1) << c.antiAliasing << " " << c.x;
            EXPECT_EQ(0, pixels[i * 4 + 2]) << c.antiAliasing << " " << c.x;
        }
    }
}

TEST(RenderTextureMemory, EstimateCountsColourMipsAndDepth)
{
    const bool saved = gGraphicsCaps.hasMipMappedRenderTextures;
    // The flag is global: set here so the mip share is counted on any device, and put back at the
    // end.
    gGraphicsCaps.hasMipMappedRenderTextures = true;
    const int colour = 256 * 256 * 4;
    // Colour is 262144 bytes, the mip chain adds a third of it, 87381 after integer division, and
    // depth adds four bytes a pixel, 262144 again: 611669 in all.
    EXPECT_EQ(colour + colour / 3 + 256 * 256 * 4, EstimateRenderTextureMemory(256, 256, 1, kRTFormatARGB32, 2, kTexDim2D, true));
    EXPECT_EQ(colour + 256 * 256 * 4, EstimateRenderTextureMemory(256, 256, 1, kRTFormatARGB32, 2, kTexDim2D, false));
    // Six faces of 16 x 16 at eight bytes a pixel, without depth: 12288.
    EXPECT_EQ(6 * 16 * 16 * 8, EstimateRenderTextureMemory(16, 16, 1, kRTFormatARGBHalf, 0, kTexDimCube, false));
    gGraphicsCaps.hasMipMappedRenderTextures = saved;
}

TEST_F(RenderTextureTest, TemporariesAreReusedAndAgeOut)
{
    RenderTexture* a = GetTemporaryRenderTexture(&m_Pool, 64, 32, 0, kRTFormatARGB32, 0, kRTReadWriteLinear, 1);
    ASSERT_NE(nullptr, a);
    EXPECT_STREQ("TempBuffer 1 64x32", a->GetName());
    // Kept because the pointer dangles once the pool destroys the texture, while a lookup by ID
    // then gives null.
    const int32_t id = a->GetInstanceID();
    a->SetFilterMode(0);
    ReleaseTemporaryRenderTexture(&m_Pool, a);
    {
        GfxReportCapture capture;
        ReleaseTemporaryRenderTexture(&m_Pool, a);
        EXPECT_EQ(1, capture.Count("Attempting to release RenderTexture that were not gotten as a temp buffer"));
        // The refused second release must not add a second entry, or two callers could be handed
        // the same texture.
        EXPECT_EQ(1u, m_Pool.m_FreeList.size());
    }
    // Same description: the same texture, its sampler settings reset.
    RenderTexture* again = GetTemporaryRenderTexture(&m_Pool, 64, 32, 0, kRTFormatARGB32, 0, kRTReadWriteLinear, 1);
    EXPECT_EQ(a, again);
    EXPECT_EQ(1, again->GetSettings().m_FilterMode);
    EXPECT_EQ(0, again->GetSettings().m_Aniso);
    EXPECT_EQ(1, again->GetSettings().m_WrapMode);
    // Another description makes another texture.
    RenderTexture* other = GetTemporaryRenderTexture(&m_Pool, 64, 32, 2, kRTFormatARGB32, 0, kRTReadWriteLinear, 1);
    EXPECT_NE(a, other);
    EXPECT_EQ(nullptr, GetTemporaryRenderTexture(&m_Pool, 64, 32, 0, kRTFormatARGB32, 1, kRTReadWriteLinear, 1)); // cube of unequal edges
    // Sample counts are 1, 2, 4 or 8, so 3 gives no texture.
    EXPECT_EQ(nullptr, GetTemporaryRenderTexture(&m_Pool, 64, 64, 0, kRTFormatARGB32, 0, kRTReadWriteLinear, 3));
    EXPECT_EQ(nullptr, GetTemporaryRenderTexture(&m_Pool, -2, -2, 0, kRTFormatARGB32, 0, kRTReadWriteLinear, 1)); // no camera

    ReleaseTemporaryRenderTexture(&m_Pool, again);
    // A free texture survives fifteen calls at a limit of 15 and goes on the sixteenth: it must be
    // older than the limit, not equal to it.
    for (int frame = 0; frame < 15; ++frame)
        ReleaseAgedTemporaries(&m_Pool, 15);
    EXPECT_EQ(again, Object::IDToPointer(id));
    ReleaseAgedTemporaries(&m_Pool, 15);
    EXPECT_EQ(nullptr, Object::IDToPointer(id));
    EXPECT_TRUE(m_Pool.m_FreeList.empty());

    // The end of a level load drops every free temporary at once.
    ReleaseTemporaryRenderTexture(&m_Pool, other);
    ReleaseAgedTemporaries(&m_Pool, 0);
    EXPECT_TRUE(m_Pool.m_FreeList.empty());
}
} // namespace

TEST_F(RenderTextureTest, SimpleRenderTargetSelectsTheTextureOrTheBackBuffer)
{
    RenderTexture* t = Make(8, 8);
    ASSERT_TRUE(t->Create());
    ScriptingRenderBuffer color{t->GetInstanceID(), t->GetColorSurface()};
    ScriptingRenderBuffer depth{t->GetInstanceID(), t->GetDepthSurface()};
    // Each buffer carries the ID of its texture beside the surface, and the target is found from
    // the two together.
    SetRenderTargetSimple(color, depth, 0, -1);
    EXPECT_EQ(t, RenderTexture::GetActive());
    EXPECT_EQ(t->GetColorSurface(), m_Harness.device->GetActiveRenderColorSurface(0));
    m_Harness.device->Clear(kGfxClearAll, ColorRGBAf(0.0f, 1.0f, 0.0f, 1.0f), 1.0f, 0);
    EXPECT_EQ(255, ReadActive(8, 8)[1]);

    // A buffer of no render texture, or the back buffer's own surface: the back buffer.
    SetRenderTargetSimple(ScriptingRenderBuffer{}, ScriptingRenderBuffer{}, 0, -1);
    EXPECT_EQ(nullptr, RenderTexture::GetActive());
    // Active again first, so that the null below comes from the next call and is not left over
    // from the one before.
    SetRenderTargetSimple(color, depth, 0, -1);
    ASSERT_EQ(t, RenderTexture::GetActive());
    // The ID still names the texture but the surface is the back buffer's, and the surface
    // decides.
    const ScriptingRenderBuffer back{t->GetInstanceID(), m_Harness.device->GetBackBufferColorSurface()};
    SetRenderTargetSimple(back, ScriptingRenderBuffer{}, 0, -1);
    EXPECT_EQ(nullptr, RenderTexture::GetActive());
}

TEST_F(RenderTextureTest, GrabPixelsCopiesTheCurrentTargetClipped)
{
    RenderTexture* source = Make(64, 64);
    RenderTexture* grabbed = Make(64, 64);
    struct Case
    {
        const char* name;
        int left, bottom, width, height;
        int grabbedWidth, grabbedHeight; // the rectangle at the origin that turns green
    };
    // The rectangle is cut to the 64 x 64 target and what remains is written at the origin. "left
    // edge" spans x from -10 to 40, which leaves 40 columns by 20 rows at (0, 0), not shifted to x
    // = 10.
    const Case cases[] = {
        {"beyond every side", -10, -10, 100, 100, 64, 64},
        {"left edge", -10, 0, 50, 20, 40, 20},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Red first, so pixels the grab leaves alone can be told from the green it copies. The
        // source is activated last because GrabPixels reads the current target.
        ASSERT_TRUE(RenderTextureSetActiveHelper(grabbed, 0, -1, 0));
        m_Harness.device->Clear(kGfxClearAll, ColorRGBAf(1.0f, 0.0f, 0.0f, 1.0f), 1.0f, 0);
        ASSERT_TRUE(RenderTextureSetActiveHelper(source, 0, -1, 0));
        m_Harness.device->Clear(kGfxClearAll, ColorRGBAf(0.0f, 1.0f, 0.0f, 1.0f), 1.0f, 0);
        grabbed->GrabPixels(c.left, c.bottom, c.width, c.height);
        ASSERT_TRUE(RenderTextureSetActiveHelper(grabbed, 0, -1, 0));
        const std::vector<uint8_t> pixels = ReadActive(64, 64);
        auto green = [&](int x, int y) { return pixels[(size_t(y) * 64 + x) * 4 + 1] == 255 && pixels[(size_t(y) * 64 + x) * 4] == 0; };
        EXPECT_TRUE(green(0, 0));
        EXPECT_TRUE(green(c.grabbedWidth - 1, c.grabbedHeight - 1));
        // With 64 columns there is no pixel beyond the edge: x = 64 would index the next row, and
        // y = 64 below would run past the buffer.
        if (c.grabbedWidth < 64)
        {
            EXPECT_FALSE(green(c.grabbedWidth, 0));
        }
        if (c.grabbedHeight < 64)
        {
            EXPECT_FALSE(green(0, c.grabbedHeight));
        }
    }
}

TEST_F(RenderTextureTest, SetGlobalPropertyPublishesWithUnitScale)
{
    RenderTexture* t = Make(16, 16);
    ASSERT_TRUE(t->Create());
    Tintwork::PropertySheet& global = GetGlobalProperties();
    const int id = FastPropertyName::FindOrCreate("_GrabbedScene");
    global.SetTextureScale(id, 3.0f, 3.0f); // an older scale is replaced
    t->SetGlobalProperty("_GrabbedScene");
    const Tintwork::PropertySheet::TextureProperty* property = global.GetTextureProperty(id);
    ASSERT_NE(property, nullptr);
    EXPECT_EQ(property->texEnv->m_TextureID, t->GetTextureID());
    EXPECT_EQ(property->texEnv->m_Scale[0], 1.0f);
    EXPECT_EQ(property->texEnv->m_Scale[1], 1.0f);
    EXPECT_EQ(property->texEnv->m_Offset[0], 0.0f);
    // The global sheet outlives this texture, so the name is set back to texture 0.
    global.SetTextureByID(id, 0, 0, 0, 0, 0, 1, 1);
}

namespace RenderTextureReloadFile
{
// The textures module installs its reloaders: after a context loss the back
// buffer is active again and every created render texture is made anew.
TEST_F(RenderTextureTest, AContextLossMakesCreatedRenderTexturesAgain)
{
    RenderTexture* created = Make(8, 8);
    RenderTexture* unused = Make(4, 4);
    ASSERT_TRUE(RenderTextureSetActiveHelper(created, 0, -1, 0));
    GfxReportCapture capture;
    m_Harness.device->ResetDynamicResources();
    // front() is evaluated just when the check fails, and then the list has an entry.
    EXPECT_TRUE(capture.Reports().empty()) << capture.Reports().front();
    EXPECT_EQ(RenderTexture::GetActive(), nullptr);
    EXPECT_TRUE(created->IsCreated());
    EXPECT_FALSE(unused->IsCreated()) << "never created, not made by the reload";
    // The loss left the back buffer active, so the texture has to be activated again before it is
    // drawn into.
    ASSERT_TRUE(RenderTextureSetActiveHelper(created, 0, -1, 0));
    m_Harness.device->Clear(kGfxClearAll, ColorRGBAf(0.0f, 1.0f, 0.0f, 1.0f), 1.0f, 0);
    EXPECT_EQ(ReadActive(8, 8)[1], 255) << "the new surfaces draw";
}
} // namespace RenderTextureReloadFile
