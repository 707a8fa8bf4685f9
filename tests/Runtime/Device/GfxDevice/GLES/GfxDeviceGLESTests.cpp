#include <gtest/gtest.h>

#include <EGL/egl.h>
#include <GLES3/gl32.h>

#include <cstring>
#include <string>
#include <vector>

#include "Platform/GL/GLSurface.h"
#include "Core/Misc/Hook.h"
#include "Runtime/Device/GfxDevice/DynamicVBO.h"
#include "Runtime/Device/GfxDevice/GLES/BuffersGLES.h"
#include "Runtime/Device/GfxDevice/GLES/GfxDeviceGLES.h"
#include "Runtime/Device/GfxDevice/GLES/GlslGpuProgramGLES.h"
#include "Runtime/Device/GfxDevice/GLES/TexturesGLES.h"
#include "Runtime/Device/GfxDevice/FastPropertyName.h"
#include "Runtime/Device/GfxDevice/GpuProgram.h"
#include "Runtime/Device/GfxDevice/GpuProgramParameters.h"
#include "Runtime/Device/GfxDevice/GraphicsResourceReload.h"
#include "Runtime/Objects/Images/TextureFormat.h"
#include "tests/Runtime/Device/GfxDevice/GfxTestSupport.h"

namespace
{
struct ColoredVertex
{
    float x, y, z;
    uint8_t r, g, b, a;
};

VertexChannelLayout ColoredLayout()
{
    VertexChannelLayout layout;
    layout.channels[kShaderChannelVertex] = ChannelInfo{0, 0, kChannelFormatFloat, 3};
    layout.channels[kShaderChannelColor] = ChannelInfo{0, 12, kChannelFormatColor, 4};
    return layout;
}

ChannelAssigns ColoredChannels()
{
    ChannelAssigns channels;
    channels.Bind(kShaderChannelVertex, kVertexCompVertex);
    channels.Bind(kShaderChannelColor, kVertexCompColor);
    return channels;
}

VertexStreamSource ColoredStream(VertexBuffer* buffer)
{
    VertexStreamSource stream;
    stream.buffer = buffer;
    stream.stride = sizeof(ColoredVertex);
    return stream;
}

// The OpenGL ES device on Mesa's llvmpipe; no GPU or display needed. A
// machine where EGL cannot make the context fails these tests.
class GLESDeviceTest : public testing::Test
{
protected:
    void SetUp() override
    {
        std::string error;
        ASSERT_TRUE(m_Harness.Create(64, 32, error)) << error;
        m_Device = m_Harness.device;
    }

    // A quad over the given clip-space square, drawn with one colour, or
    // from a mesh without colours when `withColors` is false.
    void DrawQuad(float left, float bottom, float right, float top, const uint8_t color[4], bool withColors = true, float z = 0.0f)
    {
        const ColoredVertex vertices[4] = {{left, bottom, z, color[0], color[1], color[2], color[3]},
                                           {right, bottom, z, color[0], color[1], color[2], color[3]},
                                           {right, top, z, color[0], color[1], color[2], color[3]},
                                           {left, top, z, color[0], color[1], color[2], color[3]}};
        const uint16_t indices[6] = {0, 1, 2, 0, 2, 3};
        VertexBuffer* vb = m_Device->CreateVertexBuffer();
        IndexBuffer* ib = m_Device->CreateIndexBuffer();
        m_Device->UpdateVertexBuffer(vb, 0, 0, sizeof(vertices), vertices);
        m_Device->UpdateIndexBuffer(ib, 0, 0, sizeof(indices), indices);
        VertexChannelLayout layout = ColoredLayout();
        if (!withColors)
            layout.channels[kShaderChannelColor] = ChannelInfo{};
        const ChannelAssigns channels = ColoredChannels();
        const VertexStreamSource stream = ColoredStream(vb);
        DrawBuffersRange range;
        range.indexCount = 6;
        range.vertexCount = 4;
        m_Device->DrawBuffers(ib, &stream, 1, &range, 1, m_Device->GetVertexDeclaration(layout), channels);
        m_Device->DeleteVertexBuffer(vb);
        m_Device->DeleteIndexBuffer(ib);
    }

    // The left half drawn green over identity matrices; the right half shows `right`.
    void DrawGreenLeftHalf(const int right[3])
    {
        const uint8_t green[4] = {0, 255, 0, 255};
        m_Device->SetViewMatrix(Matrix4x4f());
        m_Device->SetProjectionMatrix(Matrix4x4f());
        m_Device->SetWorldMatrix(Matrix4x4f());
        DrawQuad(-1.0f, -1.0f, 0.0f, 1.0f, green);
        ExpectPixel(8, 16, 0, 255, 0);
        ExpectPixel(56, 16, right[0], right[1], right[2]);
    }

    GpuProgram* UseColorProgram()
    {
        CreateGpuProgramOutput output;
        GpuProgram* program = m_Device->CreateGpuProgram(kVertexColorProgram, output);
        EXPECT_NE(program, nullptr);
        EXPECT_TRUE(program != nullptr && program->IsSupported());
        m_Device->SetShadersThreadable(program, nullptr, nullptr);
        return program;
    }

    // A frame on a cleared target, identity matrices, no culling.
    void BeginClearedFrame()
    {
        m_Device->BeginFrame();
        m_Device->Clear(kGfxClearAll, ColorRGBAf(0.0f, 0.0f, 0.0f, 1.0f), 1.0f, 0);
        m_Device->SetViewMatrix(Matrix4x4f());
        m_Device->SetProjectionMatrix(Matrix4x4f());
        m_Device->SetWorldMatrix(Matrix4x4f());
        GfxRasterDesc noCull;
        noCull.cullMode = kCullOff;
        m_Device->SetRasterState(m_Device->CreateRasterState(noCull));
    }

    void ReadPixel(int x, int y, uint8_t out[4]) { ASSERT_TRUE(m_Device->CaptureScreenshot(x, y, 1, 1, out)); }
    void ExpectPixel(int x, int y, int r, int g, int b)
    {
        uint8_t pixel[4] = {};
        ReadPixel(x, y, pixel);
        EXPECT_EQ(pixel[0], r) << x << "," << y;
        EXPECT_EQ(pixel[1], g) << x << "," << y;
        EXPECT_EQ(pixel[2], b) << x << "," << y;
    }
    // A supported program from the text, or null (with a failure).
    GpuProgram* MakeProgram(const char* text)
    {
        CreateGpuProgramOutput output;
        GpuProgram* program = m_Device->CreateGpuProgram(text, output);
        EXPECT_TRUE(program != nullptr && program->IsSupported());
        if (program != nullptr && !program->IsSupported())
        {
            m_Device->DestroyGpuProgram(program);
            return nullptr;
        }
        return program;
    }
    // Ends the frame and lets the program go.
    void EndProgramFrame(GpuProgram* program)
    {
        m_Device->EndFrame();
        m_Device->SetShadersThreadable(nullptr, nullptr, nullptr);
        m_Device->DestroyGpuProgram(program);
    }

    GLESDeviceHarness m_Harness;
    GfxDeviceGLES* m_Device = nullptr;
};
} // namespace

TEST(GLESDeviceCreation, LogsTheDeviceAndPassesTheGpuCheck)
{
    GfxReportCapture capture;
    GLESDeviceHarness harness;
    std::string error;
    ASSERT_TRUE(harness.Create(16, 16, error)) << error;
    EXPECT_NE(capture.Console().find("OPENGL LOG: Creating OpenGL ES 3.2 graphics device\n"), std::string::npos) << capture.Console();
    EXPECT_NE(capture.Console().find("Renderer: "), std::string::npos);
    EXPECT_EQ(harness.device->GetRenderer(), kGfxRendererOpenGLES3x);
    EXPECT_TRUE(harness.device->IsGLDevice());
    EXPECT_TRUE(harness.device->IsThreadable());
    EXPECT_EQ(harness.device->GetContextLevel(), kGLLevelES31AEP);
    EXPECT_EQ(gGraphicsCaps.gles.glMajorVersion, 3);
    EXPECT_EQ(gGraphicsCaps.gles.glMinorVersion, 2);
    EXPECT_EQ(gGraphicsCaps.shaderLevel, 50);
    // The colour space query of the player settings: gamma on this device,
    // though Mesa has the sRGB formats.
    EXPECT_TRUE(gGraphicsCaps.hasSRGBReadWrite);
    EXPECT_FALSE(gGraphicsCaps.supportsLinearColorSpace);
    EXPECT_EQ(GetGpuNotSupportedMessage(), "");
    EXPECT_TRUE(capture.Reports().empty());
}

TEST(GLESDeviceCreation, NoSurfaceGivesNoDevice)
{
    GfxReportCapture capture;
    SetMainGLSurface(nullptr);
    EXPECT_EQ(CreateRealGfxDevice(kGfxRendererOpenGLES3x), nullptr);
    EXPECT_EQ(capture.Count("Cannot create the OpenGL ES device: the shell has no GL surface"), 1);
}

TEST_F(GLESDeviceTest, ClearThenReadBackTheExactColour)
{
    m_Device->BeginFrame();
    m_Device->Clear(kGfxClearAll, ColorRGBAf(0.2f, 0.4f, 0.6f, 1.0f), 1.0f, 0);
    uint8_t pixel[4] = {};
    ReadPixel(10, 5, pixel);
    EXPECT_EQ(pixel[0], 51);
    EXPECT_EQ(pixel[1], 102);
    EXPECT_EQ(pixel[2], 153);
    EXPECT_EQ(pixel[3], 255);
    // A colour mask set by a state object does not stop the clear.
    GfxBlendDesc noColor;
    noColor.renderTargetWriteMask = 0;
    m_Device->SetBlendState(m_Device->CreateBlendState(noColor), 0.0f);
    m_Device->Clear(kGfxClearColor, ColorRGBAf(1.0f, 0.0f, 0.0f, 1.0f), 1.0f, 0);
    ReadPixel(0, 0, pixel);
    EXPECT_EQ(pixel[0], 255);
    EXPECT_EQ(pixel[1], 0);
    m_Device->EndFrame();
    m_Device->PresentFrame();
}

TEST_F(GLESDeviceTest, TheFrameStartsOnAClearedBackBuffer)
{
    m_Device->BeginFrame();
    m_Device->Clear(kGfxClearColor, ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f), 1.0f, 0);
    m_Device->EndFrame();
    m_Device->BeginFrame();
    // The contents of the last frame are not needed: the first draw clears.
    m_Device->BeforeDrawCall();
    uint8_t pixel[4] = {};
    ReadPixel(3, 3, pixel);
    EXPECT_EQ(pixel[0], 0);
    EXPECT_EQ(pixel[3], 255);
    m_Device->EndFrame();
}

// Off, front and back reach GL; any other mode is only remembered.
TEST_F(GLESDeviceTest, CullModesOutsideTheThreeChangeNothing)
{
    ApiLayerGLES& api = m_Device->GetApi();
    const struct
    {
        int before, mode;
        bool culling;
        GLint face;
    } kCases[] = {{kCullOff, kCullFront, true, GL_FRONT}, {kCullFront, kCullBack, true, GL_BACK}, {kCullBack, kCullOff, false, GL_BACK},
                  {kCullOff, kCullUnknown, false, GL_BACK}, {kCullFront, 3, true, GL_FRONT}};
    for (const auto& c : kCases)
    {
        api.ApplyCullMode(c.before);
        api.ApplyCullMode(c.mode);
        GLint face = 0;
        api.glGetIntegerv(GL_CULL_FACE_MODE, &face);
        EXPECT_EQ(api.glIsEnabled(GL_CULL_FACE) == GL_TRUE, c.culling) << c.before << " then " << c.mode;
        EXPECT_EQ(face, c.face) << c.before << " then " << c.mode;
    }
    api.ApplyCullMode(kCullBack);
}

TEST_F(GLESDeviceTest, ResettingCurrentStatesIssuesNoGLCall)
{
    GfxBlendDesc additive;
    additive.srcBlend = additive.dstBlend = additive.srcBlendAlpha = additive.dstBlendAlpha = kBlendOne;
    GfxDepthDesc depthDesc;
    GfxStencilDesc stencilDesc;
    stencilDesc.stencilEnable = 1;
    stencilDesc.stencilFuncFront = stencilDesc.stencilFuncBack = kFuncEqual;
    GfxRasterDesc rasterDesc;
    rasterDesc.cullMode = kCullFront;
    rasterDesc.depthBias = 1;
    DeviceBlendState* blend = m_Device->CreateBlendState(additive);
    DeviceDepthState* depth = m_Device->CreateDepthState(depthDesc);
    DeviceStencilState* stencil = m_Device->CreateStencilState(stencilDesc);
    DeviceRasterState* raster = m_Device->CreateRasterState(rasterDesc);
    // The early flush of a frame's second draw is not a state call.
    const bool flushes = gGraphicsCaps.gles.flushAfterFirstDraws;
    gGraphicsCaps.gles.flushAfterFirstDraws = false;
    InstallGLCallCounter(m_Device->GetApi());
    ResetGLCallCount();
    m_Device->SetBlendState(blend, 0.0f);
    m_Device->SetDepthState(depth);
    m_Device->SetStencilState(stencil, 3);
    m_Device->SetRasterState(raster);
    m_Device->SetViewport(RectInt{0, 0, 20, 10});
    m_Device->BeforeDrawCall();
    EXPECT_GT(GetGLCallCount(), 0);

    ResetGLCallCount();
    for (int i = 0; i < 10; ++i)
    {
        m_Device->SetBlendState(m_Device->CreateBlendState(additive), 0.0f);
        m_Device->SetDepthState(m_Device->CreateDepthState(depthDesc));
        m_Device->SetStencilState(m_Device->CreateStencilState(stencilDesc), 3);
        m_Device->SetRasterState(m_Device->CreateRasterState(rasterDesc));
        m_Device->SetViewport(RectInt{0, 0, 20, 10});
        m_Device->SetForcedCullMode(-1);
        m_Device->SetInvertWinding(false);
        m_Device->BeforeDrawCall();
    }
    EXPECT_EQ(GetGLCallCount(), 0);
    // Only the reference changed: one stencil update per face, no more.
    m_Device->SetStencilState(stencil, 4);
    EXPECT_GT(GetGLCallCount(), 0);
    EXPECT_LE(GetGLCallCount(), 4);
    gGraphicsCaps.gles.flushAfterFirstDraws = flushes;
}

// Uploads bind their texture to unit 0 and then act on the active unit:
// binding a texture that unit 0 holds already must still make unit 0 active,
// or the upload lands in the texture of whatever unit a draw left active.
TEST_F(GLESDeviceTest, BindingATextureAUnitHoldsAlreadyMakesThatUnitActive)
{
    ApiLayerGLES& api = m_Device->GetApi();
    GLuint textures[2] = {};
    api.glGenTextures(2, textures);
    const struct
    {
        int unit;
        GLuint texture;
    } binds[] = {{0, textures[0]}, {1, textures[1]}, {0, textures[0]}, {1, textures[1]}, {1, textures[1]}, {0, textures[0]}};
    for (const auto& bind : binds)
    {
        api.BindTexture(bind.unit, bind.texture, GL_TEXTURE_2D);
        GLint active = 0, bound = 0;
        api.glGetIntegerv(GL_ACTIVE_TEXTURE, &active);
        api.glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
        EXPECT_EQ(GLint(GL_TEXTURE0 + bind.unit), active) << "unit " << bind.unit;
        EXPECT_EQ(GLint(bind.texture), bound) << "unit " << bind.unit;
    }
    for (GLuint texture : textures)
        api.ForgetTexture(texture);
    api.glDeleteTextures(2, textures);
}

TEST_F(GLESDeviceTest, BlendSwitchesTouchOnlyWhatChanged)
{
    GfxBlendDesc additive;
    additive.srcBlend = additive.dstBlend = additive.srcBlendAlpha = additive.dstBlendAlpha = kBlendOne;
    DeviceBlendState* opaque = m_Device->CreateBlendState(GfxBlendDesc());
    DeviceBlendState* add = m_Device->CreateBlendState(additive);
    InstallGLCallCounter(m_Device->GetApi());
    m_Device->SetBlendState(opaque, 0.0f);
    ResetGLCallCount();
    m_Device->SetBlendState(add, 0.0f);
    EXPECT_EQ(GetGLCallCount(), 3); // enable, factors, equations
    ResetGLCallCount();
    m_Device->SetBlendState(opaque, 0.0f);
    EXPECT_EQ(GetGLCallCount(), 1); // disable
}

TEST_F(GLESDeviceTest, DrawsAnIndexedQuadWithAProgram)
{
    GpuProgram* program = UseColorProgram();
    BeginClearedFrame();
    m_Device->ResetFrameStats();
    const uint8_t green[4] = {0, 255, 0, 255};
    // The left half of the target.
    DrawQuad(-1.0f, -1.0f, 0.0f, 1.0f, green);
    uint8_t inside[4] = {}, outside[4] = {};
    ReadPixel(8, 16, inside);
    ReadPixel(56, 16, outside);
    EXPECT_EQ(inside[0], 0);
    EXPECT_EQ(inside[1], 255);
    EXPECT_EQ(inside[2], 0);
    EXPECT_EQ(outside[1], 0);
    const GfxDeviceStats::Counters& stats = m_Device->GetFrameStats().GetCounters();
    EXPECT_EQ(stats.drawCalls, 1u);
    EXPECT_EQ(stats.primitives, 2u);
    EXPECT_EQ(stats.vertices, 4u);
    m_Device->EndFrame();
    m_Device->SetShadersThreadable(nullptr, nullptr, nullptr);
    m_Device->DestroyGpuProgram(program);
}

static int s_Flushes = 0;
static void GL_APIENTRY CountFlush()
{
    ++s_Flushes;
}

// llvmpipe starts drawing only at a flush: once a frame, after its first
// draw, the device flushes, so the rasterizer works on it while the rest of
// the frame is issued; the pixels are the same. Without the cap it never
// flushes on its own.
TEST_F(GLESDeviceTest, TheFrameHandsItsFirstDrawsToTheDriverEarly)
{
    EXPECT_TRUE(gGraphicsCaps.gles.flushAfterFirstDraws) << gGraphicsCaps.rendererString;
    const bool saved = gGraphicsCaps.gles.flushAfterFirstDraws;
    gGraphicsCaps.gles.flushAfterFirstDraws = true;
    ApiLayerGLES& api = m_Device->GetApi();
    const auto flush = api.glFlush;
    api.glFlush = &CountFlush;
    GpuProgram* program = UseColorProgram();
    const uint8_t green[4] = {0, 255, 0, 255}, red[4] = {255, 0, 0, 255};
    for (int frame = 0; frame < 2; ++frame)
    {
        SCOPED_TRACE(frame);
        s_Flushes = 0;
        BeginClearedFrame();
        std::vector<int> flushesAfterEachDraw;
        // Six strips across the target, green on the left half, red on the right.
        for (int i = 0; i < 6; ++i)
        {
            const float left = -1.0f + float(i) / 3.0f;
            DrawQuad(left, -1.0f, left + 1.0f / 3.0f, 1.0f, i < 3 ? green : red);
            flushesAfterEachDraw.push_back(s_Flushes);
        }
        // The flush comes as the second draw is made, before it is issued.
        EXPECT_EQ(flushesAfterEachDraw, (std::vector<int>{0, 1, 1, 1, 1, 1}));
        uint8_t left[4] = {}, right[4] = {};
        ReadPixel(4, 16, left);
        ReadPixel(60, 16, right);
        EXPECT_EQ(left[1], 255);
        EXPECT_EQ(right[0], 255);
        m_Device->EndFrame();
    }
    gGraphicsCaps.gles.flushAfterFirstDraws = false;
    s_Flushes = 0;
    BeginClearedFrame();
    for (int i = 0; i < 6; ++i)
        DrawQuad(-1.0f, -1.0f, 1.0f, 1.0f, green);
    EXPECT_EQ(s_Flushes, 0);
    m_Device->EndFrame();
    api.glFlush = flush;
    gGraphicsCaps.gles.flushAfterFirstDraws = saved;
    m_Device->SetShadersThreadable(nullptr, nullptr, nullptr);
    m_Device->DestroyGpuProgram(program);
}

static int s_Clears = 0;
static std::vector<GLbitfield> s_ClearMasks;
static PFNGLCLEARPROC s_RealClear = nullptr;
static void GL_APIENTRY CountClear(GLbitfield mask)
{
    ++s_Clears;
    s_ClearMasks.push_back(mask);
    s_RealClear(mask);
}

// For one test: glClear counted (and glFlush, if asked), and whether the
// driver draws only at a flush as the test says; all as before at its end.
class CountedClears
{
public:
    CountedClears(ApiLayerGLES& api, bool flushDriven, bool countFlushes = false)
        : m_Api(api), m_FlushDriven(gGraphicsCaps.gles.flushAfterFirstDraws), m_Flush(api.glFlush)
    {
        gGraphicsCaps.gles.flushAfterFirstDraws = flushDriven;
        s_RealClear = api.glClear;
        api.glClear = &CountClear;
        if (countFlushes)
            api.glFlush = &CountFlush;
        s_Clears = 0;
        s_ClearMasks.clear();
        s_Flushes = 0;
    }
    ~CountedClears()
    {
        m_Api.glClear = s_RealClear;
        m_Api.glFlush = m_Flush;
        gGraphicsCaps.gles.flushAfterFirstDraws = m_FlushDriven;
    }
    CountedClears(const CountedClears&) = delete;
    CountedClears& operator=(const CountedClears&) = delete;

private:
    ApiLayerGLES& m_Api;
    bool m_FlushDriven;
    PFNGLFLUSHPROC m_Flush;
};

// The frame's clear is held until the target is drawn into, read or shown:
// a later clear of the whole target takes its place in one clear, and one
// whose caller covers every pixel's colour drops the held colour.
TEST_F(GLESDeviceTest, AHeldClearWaitsAndTheNextWholeClearTakesItsPlace)
{
    // The whole clear held (a driver that draws only at a flush clears depth
    // and stencil at once: the next test).
    const CountedClears counted(m_Device->GetApi(), false);
    GpuProgram* program = UseColorProgram();
    const uint8_t blue[4] = {0, 0, 255, 255};
    const ColorRGBAf red(1.0f, 0.0f, 0.0f, 1.0f);
    auto blueFrame = [&] {
        BeginClearedFrame();
        DrawQuad(-1.0f, -1.0f, 1.0f, 1.0f, blue);
        m_Device->EndFrame();
    };
    struct Case
    {
        const char* name;
        uint32_t secondClear; // 0: none
        bool scissored; // the second clear through the left half only
        int clears; // glClear calls
        int right[3]; // the right half after a green left half
    } cases[] = {
        {"held, then drawn", 0, false, 1, {255, 0, 0}},
        {"held, then depth", kGfxClearDepth | kGfxClearStencil, false, 1, {255, 0, 0}},
        {"held, then colour covered", kGfxClearDepth | kGfxClearStencil | kGfxClearColorCovered, false, 1, {0, 0, 255}},
        {"held, then a whole clear", kGfxClearAll, false, 1, {255, 255, 255}},
        {"held, then half a clear", kGfxClearAll, true, 2, {255, 0, 0}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        blueFrame();
        m_Device->BeginFrame();
        s_Clears = 0;
        m_Device->Clear(kGfxClearAll | kGfxClearHeld, red, 1.0f, 0);
        EXPECT_EQ(s_Clears, 0);
        if (c.secondClear != 0)
        {
            if (c.scissored)
                m_Device->SetScissorRect(RectInt{0, 0, 32, 32});
            m_Device->Clear(c.secondClear, ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f), 1.0f, 0);
            m_Device->DisableScissor();
        }
        DrawGreenLeftHalf(c.right);
        EXPECT_EQ(s_Clears, c.clears);
        m_Device->EndFrame();
    }
    // A held clear of another depth, then a clear back to the depth the pass
    // held before: the later clear decides the depth.
    BeginClearedFrame();
    m_Device->Clear(kGfxClearAll | kGfxClearHeld, red, 0.5f, 0);
    m_Device->Clear(kGfxClearDepth, red, 1.0f, 0);
    m_Device->SetDepthState(m_Device->CreateDepthState(GfxDepthDesc()));
    const uint8_t green[4] = {0, 255, 0, 255};
    // At a depth of 0.75: in front of 1, behind 0.5.
    DrawQuad(-1.0f, -1.0f, 1.0f, 1.0f, green, true, 0.5f);
    ExpectPixel(40, 16, 0, 255, 0);
    m_Device->EndFrame();
    // Nothing drawn: the frame's end, a read or a finish carries it out.
    for (int way = 0; way < 3; ++way)
    {
        SCOPED_TRACE(way);
        blueFrame();
        m_Device->BeginFrame();
        m_Device->Clear(kGfxClearAll | kGfxClearHeld, red, 1.0f, 0);
        if (way == 0)
            m_Device->EndFrame();
        else if (way == 2)
            m_Device->FinishRendering();
        ExpectPixel(40, 16, 255, 0, 0);
        if (way != 0)
            m_Device->EndFrame();
    }
    m_Device->SetShadersThreadable(nullptr, nullptr, nullptr);
    m_Device->DestroyGpuProgram(program);
}

// A driver that draws only at a flush gets the depth and stencil of a held
// clear at once, with a flush, so that it clears them while the frame is
// prepared; the colour waits as before. Depth and stencil that still hold a
// clear's values (nothing drawn or read since) are not cleared again.
TEST_F(GLESDeviceTest, AFlushDrivenDriverClearsAHeldDepthAtOnceAndNotTwice)
{
    const CountedClears counted(m_Device->GetApi(), true, true);
    GpuProgram* program = UseColorProgram();
    const uint8_t green[4] = {0, 255, 0, 255}, blue[4] = {0, 0, 255, 255};
    const GLbitfield depthStencil = GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT;
    struct Case
    {
        const char* name;
        uint32_t secondClear; // 0: none
        float secondDepth;
        std::vector<GLbitfield> masks; // of the glClear calls, in order
        int right[3]; // the right half after a green left half
    } cases[] = {
        {"held, then drawn", 0, 1.0f, {depthStencil, GL_COLOR_BUFFER_BIT}, {255, 0, 0}},
        {"held, then the same depth", kGfxClearDepth | kGfxClearStencil, 1.0f, {depthStencil, GL_COLOR_BUFFER_BIT}, {255, 0, 0}},
        {"held, then the same depth, colour covered", kGfxClearDepth | kGfxClearStencil | kGfxClearColorCovered, 1.0f, {depthStencil}, {0, 0, 255}},
        {"held, then another depth", kGfxClearDepth, 0.5f, {depthStencil, GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT}, {255, 0, 0}},
        {"held, then a whole clear", kGfxClearAll, 1.0f, {depthStencil, GL_COLOR_BUFFER_BIT}, {255, 255, 255}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        BeginClearedFrame();
        DrawQuad(-1.0f, -1.0f, 1.0f, 1.0f, blue);
        m_Device->EndFrame();
        m_Device->BeginFrame();
        s_ClearMasks.clear();
        s_Flushes = 0;
        m_Device->Clear(kGfxClearAll | kGfxClearHeld, ColorRGBAf(1.0f, 0.0f, 0.0f, 1.0f), 1.0f, 0);
        EXPECT_EQ(s_ClearMasks, std::vector<GLbitfield>{depthStencil});
        EXPECT_EQ(s_Flushes, 1);
        if (c.secondClear != 0)
            m_Device->Clear(c.secondClear, ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f), c.secondDepth, 0);
        DrawGreenLeftHalf(c.right);
        EXPECT_EQ(s_ClearMasks, c.masks);
        m_Device->EndFrame();
    }
    // Once drawn into, or after outside code may have drawn, it is cleared again.
    BeginClearedFrame();
    s_ClearMasks.clear();
    m_Device->Clear(kGfxClearDepth | kGfxClearStencil, ColorRGBAf(), 1.0f, 0);
    EXPECT_TRUE(s_ClearMasks.empty());
    DrawQuad(-1.0f, -1.0f, 1.0f, 1.0f, green);
    m_Device->Clear(kGfxClearDepth | kGfxClearStencil, ColorRGBAf(), 1.0f, 0);
    EXPECT_EQ(s_ClearMasks, std::vector<GLbitfield>{depthStencil});
    m_Device->InvalidateState();
    m_Device->Clear(kGfxClearDepth, ColorRGBAf(), 1.0f, 0);
    EXPECT_EQ(s_ClearMasks, (std::vector<GLbitfield>{depthStencil, GL_DEPTH_BUFFER_BIT}));
    m_Device->EndFrame();
    m_Device->SetShadersThreadable(nullptr, nullptr, nullptr);
    m_Device->DestroyGpuProgram(program);
}

// A driver that draws only at a flush would stand idle from the present to
// the next frame's clear: the present clears the depth and stencil the frame
// began with (its end discarded them), with a flush, and the next frame's
// clear of the same values finds them cleared. Another depth, a draw first,
// or outside drawing clears again; a frame that cleared no depth, or a
// driver that draws as it goes, gets no clear at the present.
TEST_F(GLESDeviceTest, TheFrameBeforeClearsTheDepthAheadAtItsPresent)
{
    const CountedClears counted(m_Device->GetApi(), true, true);
    GpuProgram* program = UseColorProgram();
    const uint8_t green[4] = {0, 255, 0, 255}, blue[4] = {0, 0, 255, 255};
    const GLbitfield depthStencil = GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT;
    const ColorRGBAf red(1.0f, 0.0f, 0.0f, 1.0f);
    GfxDepthDesc lessEqual;
    lessEqual.depthFunc = kFuncLEqual;
    // A frame that leaves a near depth (0.25) over the whole target.
    auto nearFrame = [&] {
        BeginClearedFrame();
        m_Device->SetDepthState(m_Device->CreateDepthState(lessEqual));
        DrawQuad(-1.0f, -1.0f, 1.0f, 1.0f, blue, true, -0.5f);
        m_Device->EndFrame();
    };
    struct Case
    {
        const char* name;
        bool flushDriven;
        bool drawFirst; // the next frame draws before it clears
        bool outside; // outside code may have drawn before the next frame
        float depth; // of the next frame's clear
        std::vector<GLbitfield> atPresent; // glClear masks
        std::vector<GLbitfield> nextFrame;
        int pixel[3]; // where the next frame draws at a depth of 0.75 (-1: not checked)
    } cases[] = {
        {"cleared ahead", true, false, false, 1.0f, {depthStencil}, {GL_COLOR_BUFFER_BIT}, {0, 255, 0}},
        // The stencil still holds the clear's value.
        {"another depth next", true, false, false, 0.5f, {depthStencil}, {GL_DEPTH_BUFFER_BIT, GL_COLOR_BUFFER_BIT}, {255, 0, 0}},
        // The first draw of a frame clears what it does not need.
        {"a draw first", true, true, false, 1.0f, {depthStencil}, {GL_COLOR_BUFFER_BIT | depthStencil, depthStencil, GL_COLOR_BUFFER_BIT}, {0, 255, 0}},
        // (After outside code the caller sets its states again: no pixel checked.)
        {"outside drawing", true, false, true, 1.0f, {depthStencil}, {depthStencil, GL_COLOR_BUFFER_BIT}, {-1, -1, -1}},
        {"drawn as it goes", false, false, false, 1.0f, {}, {GL_COLOR_BUFFER_BIT | depthStencil}, {0, 255, 0}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        gGraphicsCaps.gles.flushAfterFirstDraws = c.flushDriven;
        nearFrame();
        s_ClearMasks.clear();
        s_Flushes = 0;
        m_Device->PresentFrame();
        EXPECT_EQ(s_ClearMasks, c.atPresent);
        EXPECT_EQ(s_Flushes, c.flushDriven ? 1 : 0);
        if (c.outside)
            m_Device->InvalidateState();
        s_ClearMasks.clear();
        m_Device->BeginFrame();
        m_Device->SetDepthState(m_Device->CreateDepthState(lessEqual));
        if (c.drawFirst)
            DrawQuad(-1.0f, -1.0f, -0.9f, -0.9f, blue);
        m_Device->Clear(kGfxClearAll | kGfxClearHeld, red, c.depth, 0);
        // At 0.75: behind the last frame's 0.25 and this frame's 0.5, in front of 1.
        DrawQuad(-1.0f, -1.0f, 1.0f, 1.0f, green, true, 0.5f);
        EXPECT_EQ(s_ClearMasks, c.nextFrame);
        if (c.pixel[0] >= 0)
            ExpectPixel(40, 16, c.pixel[0], c.pixel[1], c.pixel[2]);
        m_Device->EndFrame();
    }
    // A frame that cleared no depth: nothing to clear ahead.
    gGraphicsCaps.gles.flushAfterFirstDraws = true;
    m_Device->BeginFrame();
    m_Device->Clear(kGfxClearColor, red, 1.0f, 0);
    m_Device->EndFrame();
    s_ClearMasks.clear();
    m_Device->PresentFrame();
    EXPECT_TRUE(s_ClearMasks.empty());
    m_Device->SetShadersThreadable(nullptr, nullptr, nullptr);
    m_Device->DestroyGpuProgram(program);
}

// Draws dropped for a frame nobody sees are still prepared and counted, but
// reach neither the driver nor the pixels; once taken back they draw again.
TEST_F(GLESDeviceTest, DroppedDrawsAreCountedButLeaveThePixels)
{
    GpuProgram* program = UseColorProgram();
    BeginClearedFrame();
    m_Device->ResetFrameStats();
    const uint8_t green[4] = {0, 255, 0, 255};
    m_Device->GetApi().dropDraws = true;
    DrawQuad(-1.0f, -1.0f, 0.0f, 1.0f, green);
    uint8_t pixel[4] = {};
    ReadPixel(8, 16, pixel);
    EXPECT_EQ(pixel[1], 0) << "a dropped draw filled pixels";
    EXPECT_EQ(m_Device->GetFrameStats().GetCounters().drawCalls, 1u);
    EXPECT_EQ(m_Device->GetFrameStats().GetCounters().vertices, 4u);
    m_Device->GetApi().dropDraws = false;
    DrawQuad(-1.0f, -1.0f, 0.0f, 1.0f, green);
    ReadPixel(8, 16, pixel);
    EXPECT_EQ(pixel[1], 255);
    EXPECT_EQ(m_Device->GetFrameStats().GetCounters().drawCalls, 2u);
    m_Device->EndFrame();
    m_Device->SetShadersThreadable(nullptr, nullptr, nullptr);
    m_Device->DestroyGpuProgram(program);
}

// After a whole clear to the far value a less-or-equal test that writes
// nothing passes every fragment, so GL's test stays off (a sky drawn after
// the clear); once a draw wrote depth, or after a scissored clear, the test
// is made again and hides what lies behind.
TEST_F(GLESDeviceTest, ALessOrEqualTestAfterAFarClearIsLeftOffUntilDepthIsWritten)
{
    GpuProgram* program = UseColorProgram();
    BeginClearedFrame();
    GfxDepthDesc sky, opaque;
    sky.depthFunc = kFuncLEqual;
    sky.depthWrite = 0;
    DeviceDepthState* skyState = m_Device->CreateDepthState(sky);
    DeviceDepthState* opaqueState = m_Device->CreateDepthState(opaque);
    const uint8_t red[4] = {255, 0, 0, 255}, green[4] = {0, 255, 0, 255}, blue[4] = {0, 0, 255, 255};
    const auto pixel = [&](int x) {
        uint8_t out[4] = {};
        ReadPixel(x, 16, out);
        return std::vector<int>{out[0], out[1], out[2]};
    };

    m_Device->SetDepthState(skyState);
    m_Device->BeforeDrawCall();
    EXPECT_FALSE(m_Device->GetApi().IsCapEnabled(kGLCapDepthTest));
    DrawQuad(-1.0f, -1.0f, 1.0f, 1.0f, red, true, 0.9f);
    EXPECT_EQ(pixel(8), (std::vector<int>{255, 0, 0}));
    // The left half writes depth; blue behind it stays hidden there only.
    m_Device->SetDepthState(opaqueState);
    DrawQuad(-1.0f, -1.0f, 0.0f, 1.0f, green);
    m_Device->SetDepthState(skyState);
    DrawQuad(-1.0f, -1.0f, 1.0f, 1.0f, blue, true, 0.5f);
    EXPECT_TRUE(m_Device->GetApi().IsCapEnabled(kGLCapDepthTest));
    EXPECT_EQ(pixel(8), (std::vector<int>{0, 255, 0}));
    EXPECT_EQ(pixel(56), (std::vector<int>{0, 0, 255}));

    // A clear of the right half only leaves the green half's depth.
    m_Device->SetScissorRect(RectInt{32, 0, 32, 32});
    m_Device->Clear(kGfxClearAll, ColorRGBAf(0.0f, 0.0f, 0.0f, 1.0f), 1.0f, 0);
    m_Device->DisableScissor();
    DrawQuad(-1.0f, -1.0f, 1.0f, 1.0f, red, true, 0.5f);
    EXPECT_EQ(pixel(8), (std::vector<int>{0, 255, 0}));
    EXPECT_EQ(pixel(56), (std::vector<int>{255, 0, 0}));
    // Through a scissor over the whole target, as a full-screen camera
    // clears, the clear is whole.
    m_Device->SetScissorRect(RectInt{0, 0, 64, 32});
    m_Device->Clear(kGfxClearAll, ColorRGBAf(0.0f, 0.0f, 0.0f, 1.0f), 1.0f, 0);
    m_Device->DisableScissor();
    m_Device->BeforeDrawCall();
    EXPECT_FALSE(m_Device->GetApi().IsCapEnabled(kGLCapDepthTest));
    m_Device->EndFrame();
    m_Device->SetShadersThreadable(nullptr, nullptr, nullptr);
    m_Device->DestroyGpuProgram(program);
}

// A mesh without colours under a program that multiplies by them draws
// white, both as the first draw and after a draw from a colour array (GL's
// own default is black: the cutscenes' sprite quads drew as silhouettes).
TEST_F(GLESDeviceTest, AMeshWithoutColoursDrawsWhite)
{
    GpuProgram* program = BeginVertexColorDrawing(*m_Device);
    const uint8_t unused[4] = {0, 0, 0, 0};
    const uint8_t green[4] = {0, 255, 0, 255};
    DrawQuad(-1.0f, -1.0f, -0.5f, 1.0f, unused, false);
    DrawQuad(-0.5f, -1.0f, 0.5f, 1.0f, green);
    DrawQuad(0.5f, -1.0f, 1.0f, 1.0f, unused, false);
    const struct
    {
        int x;
        uint8_t r, g, b;
    } expected[] = {{4, 255, 255, 255}, {32, 0, 255, 0}, {60, 255, 255, 255}};
    for (const auto& e : expected)
    {
        uint8_t pixel[4] = {};
        ReadPixel(e.x, 16, pixel);
        EXPECT_EQ(pixel[0], e.r) << e.x;
        EXPECT_EQ(pixel[1], e.g) << e.x;
        EXPECT_EQ(pixel[2], e.b) << e.x;
    }
    m_Device->EndFrame();
    m_Device->SetShadersThreadable(nullptr, nullptr, nullptr);
    m_Device->DestroyGpuProgram(program);
}

// A chunk deep in a shared buffer is drawn with indices from 0 and a base
// vertex, with the base-vertex call and without it (ES 3.0 contexts).
TEST_F(GLESDeviceTest, IndexedDrawsStartAtTheBaseVertex)
{
    const ColoredVertex vertices[8] = {{-1, -1, 0, 255, 0, 0, 255}, {0, -1, 0, 255, 0, 0, 255}, {0, 1, 0, 255, 0, 0, 255},
                                       {-1, 1, 0, 255, 0, 0, 255},  {0, -1, 0, 0, 255, 0, 255}, {1, -1, 0, 0, 255, 0, 255},
                                       {1, 1, 0, 0, 255, 0, 255},   {0, 1, 0, 0, 255, 0, 255}};
    const uint16_t indices[6] = {0, 1, 2, 0, 2, 3};
    const bool savedBaseVertex = gGraphicsCaps.gles.hasBaseVertex;
    for (const bool withCall : {true, false})
    {
        SCOPED_TRACE(withCall ? "base-vertex call" : "shifted streams");
        gGraphicsCaps.gles.hasBaseVertex = withCall && savedBaseVertex;
        GpuProgram* program = UseColorProgram();
        m_Device->BeginFrame();
        m_Device->Clear(kGfxClearAll, ColorRGBAf(0.0f, 0.0f, 0.0f, 1.0f), 1.0f, 0);
        m_Device->SetViewMatrix(Matrix4x4f());
        m_Device->SetProjectionMatrix(Matrix4x4f());
        GfxRasterDesc noCull;
        noCull.cullMode = kCullOff;
        m_Device->SetRasterState(m_Device->CreateRasterState(noCull));
        VertexBuffer* vb = m_Device->CreateVertexBuffer();
        IndexBuffer* ib = m_Device->CreateIndexBuffer();
        m_Device->UpdateVertexBuffer(vb, 0, 0, sizeof(vertices), vertices);
        m_Device->UpdateIndexBuffer(ib, 0, 0, sizeof(indices), indices);
        const VertexStreamSource stream = ColoredStream(vb);
        DrawBuffersRange range;
        range.indexCount = 6;
        range.vertexCount = 4;
        range.baseVertex = 4;
        m_Device->DrawBuffers(ib, &stream, 1, &range, 1, m_Device->GetVertexDeclaration(ColoredLayout()), ColoredChannels());
        // A plain draw after it still reads from the start of the buffer.
        range.baseVertex = 0;
        range.indexCount = 3;
        m_Device->DrawBuffers(ib, &stream, 1, &range, 1, m_Device->GetVertexDeclaration(ColoredLayout()), ColoredChannels());
        uint8_t left[4] = {}, right[4] = {};
        ReadPixel(28, 4, left);
        ReadPixel(56, 16, right);
        EXPECT_EQ(right[0], 0);
        EXPECT_EQ(right[1], 255);
        EXPECT_EQ(left[0], 255);
        EXPECT_EQ(left[1], 0);
        m_Device->EndFrame();
        m_Device->DeleteVertexBuffer(vb);
        m_Device->DeleteIndexBuffer(ib);
        m_Device->SetShadersThreadable(nullptr, nullptr, nullptr);
        m_Device->DestroyGpuProgram(program);
    }
    gGraphicsCaps.gles.hasBaseVertex = savedBaseVertex;
}

static std::vector<std::vector<GLenum>> s_OffscreenInvalidated;
static void GL_APIENTRY RecordOffscreenInvalidate(GLenum, GLsizei count, const GLenum* attachments)
{
    s_OffscreenInvalidated.emplace_back(attachments, attachments + count);
}

// An off-screen frame is copied to the window, then its buffers and the
// window's depth are dropped; the window keeps its colour.
TEST_F(GLESDeviceTest, OffscreenBuffersAreDiscardedAfterTheCopy)
{
    RenderSurfaceHandle target = m_Device->CreateRenderColorSurface(m_Device->CreateTextureID(), 16, 8, 1, 1, kTexDim2D, 0, 0);
    RenderSurfaceHandle depth = m_Device->CreateRenderDepthSurface(TextureID(), 16, 8, 1, kTexDim2D, 2, 0);
    ASSERT_NE(target, nullptr);
    m_Device->SetOffscreenBackBuffer(target, depth);
    m_Device->BeginFrame();
    m_Device->Clear(kGfxClearAll, ColorRGBAf(1.0f, 0.0f, 0.0f, 1.0f), 1.0f, 0);
    m_Device->BlitToWindow(target);
    ApiLayerGLES& api = m_Device->GetApi();
    const auto saved = api.glInvalidateFramebuffer;
    api.glInvalidateFramebuffer = &RecordOffscreenInvalidate;
    s_OffscreenInvalidated.clear();
    m_Device->DiscardOffscreenBuffers(nullptr, target, depth);
    api.glInvalidateFramebuffer = saved;
    const std::vector<std::vector<GLenum>> expected = {{GL_COLOR_ATTACHMENT0, GL_DEPTH_ATTACHMENT, GL_STENCIL_ATTACHMENT},
                                                       {GL_DEPTH, GL_STENCIL}};
    EXPECT_EQ(s_OffscreenInvalidated, expected);
    m_Device->EndFrame();
    m_Device->SetOffscreenBackBuffer(nullptr, nullptr);
    uint8_t pixel[4] = {};
    ReadPixel(32, 16, pixel);
    EXPECT_EQ(pixel[0], 255);
    EXPECT_EQ(pixel[1], 0);
    m_Device->DestroyRenderSurface(target);
    m_Device->DestroyRenderSurface(depth);
}

// Labels reach the GL objects where the debug extension exists.
TEST_F(GLESDeviceTest, ObjectLabelsReachTheGLObjects)
{
    auto getLabel = reinterpret_cast<PFNGLGETOBJECTLABELKHRPROC>(eglGetProcAddress("glGetObjectLabelKHR"));
    ASSERT_NE(getLabel, nullptr) << "Mesa offers KHR_debug";
    ASSERT_NE(m_Device->GetApi().glObjectLabel, nullptr);
    VertexBuffer* vb = m_Device->CreateVertexBuffer();
    const float data[3] = {};
    m_Device->UpdateVertexBuffer(vb, 0, 0, sizeof(data), data);
    m_Device->SetVertexBufferName(vb, "deer vertices");
    GpuProgram* program = UseColorProgram();
    m_Device->SetGpuProgramName(program, "vertex colours");
    char label[64] = {};
    GLsizei length = 0;
    const GLuint buffer = static_cast<VertexBufferGLES*>(vb)->GetDataBuffer()->GetName();
    getLabel(GL_BUFFER, buffer, sizeof(label), &length, label);
    EXPECT_STREQ(label, "deer vertices");
    getLabel(GL_PROGRAM, static_cast<GlslGpuProgramGLES*>(program)->GetProgram(), sizeof(label), &length, label);
    EXPECT_STREQ(label, "vertex colours");
    // Compute programs are not made by this device.
    EXPECT_EQ(m_Device->CreateComputeProgram(nullptr, 0), nullptr);
    m_Device->SetShadersThreadable(nullptr, nullptr, nullptr);
    m_Device->DestroyGpuProgram(program);
    m_Device->DeleteVertexBuffer(vb);
}

TEST_F(GLESDeviceTest, WorldMatrixMovesTheDraw)
{
    GpuProgram* program = UseColorProgram();
    m_Device->BeginFrame();
    m_Device->Clear(kGfxClearAll, ColorRGBAf(0.0f, 0.0f, 0.0f, 1.0f), 1.0f, 0);
    m_Device->SetViewMatrix(Matrix4x4f());
    m_Device->SetProjectionMatrix(Matrix4x4f());
    Matrix4x4f shift;
    shift.Get(0, 3) = 1.0f; // one clip unit to the right
    m_Device->SetWorldMatrix(shift);
    GfxRasterDesc noCull;
    noCull.cullMode = kCullOff;
    m_Device->SetRasterState(m_Device->CreateRasterState(noCull));
    const uint8_t blue[4] = {0, 0, 255, 255};
    DrawQuad(-1.0f, -1.0f, 0.0f, 1.0f, blue);
    uint8_t left[4] = {}, right[4] = {};
    ReadPixel(8, 16, left);
    ReadPixel(56, 16, right);
    EXPECT_EQ(left[2], 0);
    EXPECT_EQ(right[2], 255);
    m_Device->EndFrame();
    m_Device->SetShadersThreadable(nullptr, nullptr, nullptr);
    m_Device->DestroyGpuProgram(program);
}

TEST_F(GLESDeviceTest, RenderTargetsBindLazilyAndThroughTheCache)
{
    m_Device->BeginFrame();
    const TextureID texture = m_Device->CreateTextureID();
    RenderSurfaceHandle color = m_Device->CreateRenderColorSurface(texture, 8, 8, 1, 1, kTexDim2D, 0, 0);
    RenderSurfaceHandle depth = m_Device->CreateRenderDepthSurface(0, 8, 8, 1, kTexDim2D, 2, 0);
    RenderTargetSetup setup;
    setup.color[0] = color;
    setup.depth = depth;
    setup.colorCount = 1;
    const GLuint before = m_Device->GetApi().GetFramebufferBinding();
    m_Device->ResetFrameStats();
    m_Device->SetRenderTargets(setup);
    m_Device->SetRenderTargets(setup);
    EXPECT_EQ(m_Device->GetApi().GetFramebufferBinding(), before) << "nothing is bound before a draw, clear or read";
    EXPECT_EQ(m_Device->GetFrameStats().GetCounters().renderTargetChanges, 1u);
    EXPECT_EQ(m_Device->GetCurrentTargetWidth(), 8);
    m_Device->Clear(kGfxClearAll, ColorRGBAf(1.0f, 0.0f, 1.0f, 1.0f), 1.0f, 0);
    EXPECT_NE(m_Device->GetApi().GetFramebufferBinding(), before);
    EXPECT_TRUE(m_Device->GetApi().CheckFramebufferStatus(m_Device->GetApi().GetFramebufferBinding(), 1));
    uint8_t pixel[4] = {};
    ReadPixel(4, 4, pixel);
    EXPECT_EQ(pixel[0], 255);
    EXPECT_EQ(pixel[1], 0);
    EXPECT_EQ(pixel[2], 255);
    const size_t cached = m_Device->GetFramebufferManager().GetFramebufferCount();

    RenderTargetSetup back;
    back.color[0] = m_Device->GetBackBufferColorSurface();
    back.depth = m_Device->GetBackBufferDepthSurface();
    back.colorCount = 1;
    m_Device->SetRenderTargets(back);
    m_Device->SetRenderTargets(setup);
    EXPECT_EQ(m_Device->GetFramebufferManager().GetFramebufferCount(), cached) << "a known setup reuses its framebuffer";
    // Where the caps ask for it, a change binds at once.
    const GLuint target = m_Device->GetApi().GetFramebufferBinding();
    gGraphicsCaps.gles.bindRenderTargetsImmediately = true;
    m_Device->SetRenderTargets(back);
    EXPECT_NE(m_Device->GetApi().GetFramebufferBinding(), target);
    m_Device->SetRenderTargets(setup);
    EXPECT_EQ(m_Device->GetApi().GetFramebufferBinding(), target);
    gGraphicsCaps.gles.bindRenderTargetsImmediately = false;

    GfxReportCapture capture;
    m_Device->DestroyRenderSurface(color);
    EXPECT_EQ(capture.Count("RenderTexture warning: Destroying active render texture. Switching to main context."), 1);
    EXPECT_EQ(color, nullptr);
    m_Device->DestroyRenderSurface(depth);
    EXPECT_EQ(m_Device->GetActiveRenderColorSurface(0), m_Device->GetBackBufferColorSurface());
    m_Device->EndFrame();
}

TEST_F(GLESDeviceTest, BufferWritesThroughMappingReachTheDraw)
{
    GpuProgram* program = UseColorProgram();
    m_Device->BeginFrame();
    m_Device->Clear(kGfxClearAll, ColorRGBAf(0.0f, 0.0f, 0.0f, 1.0f), 1.0f, 0);
    VertexBuffer* vb = m_Device->CreateVertexBuffer();
    m_Device->UpdateVertexBuffer(vb, 1, 0, 4 * sizeof(ColoredVertex), nullptr);
    ColoredVertex* vertices = static_cast<ColoredVertex*>(m_Device->BeginVertexBufferWrite(vb, 0, 0));
    ASSERT_NE(vertices, nullptr);
    const ColoredVertex quad[4] = {
        {-1, -1, 0, 255, 255, 0, 255}, {1, -1, 0, 255, 255, 0, 255}, {-1, 1, 0, 255, 255, 0, 255}, {1, 1, 0, 255, 255, 0, 255}};
    memcpy(vertices, quad, sizeof(quad));
    m_Device->EndVertexBufferWrite(vb, sizeof(quad));
    const VertexChannelLayout layout = ColoredLayout();
    const ChannelAssigns channels = ColoredChannels();
    const VertexStreamSource stream = ColoredStream(vb);
    DrawBuffersRange strip;
    strip.topology = kPrimitiveTriangleStrip;
    strip.vertexCount = 4;
    GfxRasterDesc noCull;
    noCull.cullMode = kCullOff;
    m_Device->SetRasterState(m_Device->CreateRasterState(noCull));
    m_Device->SetViewMatrix(Matrix4x4f());
    m_Device->SetProjectionMatrix(Matrix4x4f());
    m_Device->DrawBuffers(nullptr, &stream, 1, &strip, 1, m_Device->GetVertexDeclaration(layout), channels);
    uint8_t pixel[4] = {};
    ReadPixel(40, 20, pixel);
    EXPECT_EQ(pixel[0], 255);
    EXPECT_EQ(pixel[1], 255);
    EXPECT_EQ(pixel[2], 0);
    m_Device->DeleteVertexBuffer(vb);
    m_Device->EndFrame();
    m_Device->SetShadersThreadable(nullptr, nullptr, nullptr);
    m_Device->DestroyGpuProgram(program);
}

// Every chunk of the dynamic buffer starts at offset 0 on this device: a
// chunk written after a draw must not change what that draw showed, within a
// frame and over more frames than buffers wait before reuse. Read back only
// at the end of each frame, after all its chunks.
TEST_F(GLESDeviceTest, DynamicChunksDrawWhatWasWrittenForThem)
{
    GpuProgram* program = UseColorProgram();
    GfxRasterDesc noCull;
    noCull.cullMode = kCullOff;
    const VertexChannelLayout layout = ColoredLayout();
    const ChannelAssigns channels = ColoredChannels();
    DynamicVBO& vbo = m_Device->GetDynamicVBO();
    const int kColumns = 4;
    for (int frame = 0; frame < 8; ++frame)
    {
        m_Device->BeginFrame();
        m_Device->Clear(kGfxClearAll, ColorRGBAf(0.0f, 0.0f, 0.0f, 1.0f), 1.0f, 0);
        m_Device->SetViewMatrix(Matrix4x4f());
        m_Device->SetProjectionMatrix(Matrix4x4f());
        m_Device->SetWorldMatrix(Matrix4x4f());
        m_Device->SetRasterState(m_Device->CreateRasterState(noCull));
        std::vector<uint8_t> reds;
        for (int column = 0; column < kColumns; ++column)
        {
            // One quad per column, its red a function of frame and column;
            // odd chunks ask for room for more vertices, so sizes change too.
            const uint8_t red = uint8_t(40 + 50 * column + 3 * frame);
            reds.push_back(red);
            const float left = -1.0f + 2.0f * float(column) / kColumns, right = left + 2.0f / kColumns;
            void* vertexMemory = nullptr;
            uint16_t* indices = nullptr;
            ASSERT_TRUE(vbo.GetChunk(sizeof(ColoredVertex), column % 2 ? 8 : 4, 6, kPrimitiveTriangles, &vertexMemory, &indices));
            ASSERT_NE(vertexMemory, nullptr);
            ASSERT_NE(indices, nullptr);
            const ColoredVertex quad[4] = {{left, -1, 0, red, 0, 255, 255},
                                           {right, -1, 0, red, 0, 255, 255},
                                           {right, 1, 0, red, 0, 255, 255},
                                           {left, 1, 0, red, 0, 255, 255}};
            std::memcpy(vertexMemory, quad, sizeof(quad));
            const uint16_t quadIndices[6] = {0, 1, 2, 0, 2, 3};
            std::memcpy(indices, quadIndices, sizeof(quadIndices));
            vbo.ReleaseChunk(4, 6);
            vbo.DrawChunk(channels, m_Device->GetVertexDeclaration(layout));
        }
        for (int column = 0; column < kColumns; ++column)
        {
            uint8_t pixel[4] = {};
            ReadPixel(column * 64 / kColumns + 8, 16, pixel);
            EXPECT_EQ(pixel[0], reds[size_t(column)]) << "frame " << frame << ", column " << column;
            EXPECT_EQ(pixel[2], 255) << "frame " << frame << ", column " << column;
        }
        m_Device->EndFrame();
        if (HasFailure())
            break;
    }
    m_Device->SetShadersThreadable(nullptr, nullptr, nullptr);
    m_Device->DestroyGpuProgram(program);
}

namespace
{
// The version line and vertex stage of a textured program as the content's:
// the mesh's first coordinates through the texture's scale and offset.
const std::string kMeshMappedVertexStage = "!!GLES3#version 300 es\n"
                                           "#ifdef VERTEX\n"
                                           "in vec4 _glesVertex;\nin vec4 _glesMultiTexCoord0;\nuniform mat4 glstate_matrix_mvp;\n"
                                           "uniform vec4 _MainTex_ST;\nout vec2 xlv_uv;\n"
                                           "void main() {\n    gl_Position = glstate_matrix_mvp * _glesVertex;\n"
                                           "    xlv_uv = _glesMultiTexCoord0.xy * _MainTex_ST.xy + _MainTex_ST.zw;\n}\n"
                                           "#endif\n";
const std::string kMeshMappedProgram = kMeshMappedVertexStage +
                                       "#ifdef FRAGMENT\n"
                                       "precision highp float;\nin vec2 xlv_uv;\nuniform sampler2D _MainTex;\nout vec4 _fragColor;\n"
                                       "void main() { _fragColor = texture(_MainTex, xlv_uv); }\n"
                                       "#endif\n";

struct TexturedVertex
{
    float x, y, z, w, u, v;
};

// Draws the mesh-mapped program over a 16x16 texture whose base level is a
// red and blue checker, level 1 green and the rest white, on a 64x32 target.
class BaseLevelSamplingTest : public GLESDeviceTest
{
protected:
    void SetUp() override
    {
        GLESDeviceTest::SetUp();
        if (HasFatalFailure())
            return;
        m_Cap = gGraphicsCaps.gles.samplesBaseLevelWhereMagnified;
        EXPECT_TRUE(m_Cap) << "llvmpipe chooses levels in software";
        m_Program = MakeProgram(kMeshMappedProgram.c_str());
        ASSERT_NE(m_Program, nullptr);
        ASSERT_EQ(static_cast<GlslGpuProgramGLES*>(m_Program)->GetMeshMappedSamplers().size(), 1u);
        m_Texture = m_Device->CreateTextureID();
        std::vector<uint8_t> texels;
        for (int level = 0, size = 16; size >= 1; ++level, size /= 2)
            for (int i = 0; i < size * size; ++i)
            {
                const bool red = ((i % size) + (i / size)) % 2 == 0;
                const uint8_t base[4] = {uint8_t(red ? 255 : 0), 0, uint8_t(red ? 0 : 255), 255}, green[4] = {0, 255, 0, 255},
                              white[4] = {255, 255, 255, 255};
                const uint8_t* texel = level == 0 ? base : level == 1 ? green : white;
                texels.insert(texels.end(), texel, texel + 4);
            }
        m_Device->UploadTexture2D(m_Texture, kTexDim2D, texels.data(), int(texels.size()), 16, 16, kTexFormatRGBA32, 5, 0, 0, 0);
    }
    void TearDown() override
    {
        gGraphicsCaps.gles.samplesBaseLevelWhereMagnified = m_Cap;
        if (m_Device != nullptr)
        {
            m_Device->SetShadersThreadable(nullptr, nullptr, nullptr);
            if (m_Program != nullptr)
                m_Device->DestroyGpuProgram(m_Program);
            m_Device->DeleteTexture(m_Texture);
        }
    }

    // The whole texture over a square `pixels` wide from the target's
    // corner, its coordinates scaled by `scale`, with w at the right edge
    // `rightW` times the left's; the sampler the unit had at the draw, and
    // the target's pixels after it.
    GLint Draw(float pixels, float scale, bool fromChunk, std::vector<uint8_t>& image, float rightW = 1.0f)
    {
        GpuProgramParameters parameters;
        GlslGpuProgramGLES* gles = static_cast<GlslGpuProgramGLES*>(m_Program);
        parameters.AddVectorParam("_MainTex_ST", gles->GetUniformLocation("_MainTex_ST"), 0, 4, -1, nullptr);
        parameters.AddTextureParam("_MainTex", 0, 0, kTexDim2D, nullptr);
        std::vector<uint8_t> values(size_t(parameters.GetValuesSize()), 0);
        const float scaleOffset[4] = {scale, scale, 0.0f, 0.0f};
        std::memcpy(values.data(), scaleOffset, sizeof scaleOffset);
        std::memcpy(values.data() + 16, &m_Texture, sizeof m_Texture);
        values[16 + 12] = uint8_t(kTexDim2D);
        BeginClearedFrame();
        m_Device->SetShadersThreadable(m_Program, &parameters, values.data());
        // Clip space: the target is 64 pixels wide and 32 high.
        const float right = -1.0f + 2.0f * pixels / 64.0f, top = -1.0f + 2.0f * pixels / 32.0f;
        const TexturedVertex quad[4] = {{-1.0f, -1.0f, 0.0f, 1.0f, 0.0f, 0.0f},
                                        {right * rightW, -1.0f * rightW, 0.0f, rightW, 1.0f, 0.0f},
                                        {right * rightW, top * rightW, 0.0f, rightW, 1.0f, 1.0f},
                                        {-1.0f, top, 0.0f, 1.0f, 0.0f, 1.0f}};
        const uint16_t indices[6] = {0, 1, 2, 0, 2, 3};
        VertexChannelLayout layout;
        layout.channels[kShaderChannelVertex] = ChannelInfo{0, 0, kChannelFormatFloat, 4};
        layout.channels[kShaderChannelTexCoord0] = ChannelInfo{0, 16, kChannelFormatFloat, 2};
        const ChannelAssigns channels = gles->GetChannelAssigns();
        VertexDeclaration* declaration = m_Device->GetVertexDeclaration(layout);
        if (fromChunk)
        {
            DynamicVBO& vbo = m_Device->GetDynamicVBO();
            void* vertexMemory = nullptr;
            uint16_t* indexMemory = nullptr;
            EXPECT_TRUE(vbo.GetChunk(sizeof(TexturedVertex), 4, 6, kPrimitiveTriangles, &vertexMemory, &indexMemory));
            if (vertexMemory == nullptr || indexMemory == nullptr)
                return -1;
            std::memcpy(vertexMemory, quad, sizeof quad);
            std::memcpy(indexMemory, indices, sizeof indices);
            vbo.ReleaseChunk(4, 6);
            vbo.DrawChunk(channels, declaration);
        }
        else
            DrawIndexedQuad(*m_Device, quad, sizeof(TexturedVertex), layout, channels);
        GLint sampler = -1;
        m_Device->GetApi().glGetIntegerv(GL_SAMPLER_BINDING, &sampler);
        image.assign(64 * 32 * 4, 0);
        EXPECT_TRUE(m_Device->CaptureScreenshot(0, 0, 64, 32, image.data()));
        m_Device->EndFrame();
        return sampler;
    }

    bool m_Cap = false;
    GpuProgram* m_Program = nullptr;
    TextureID m_Texture = 0;
};
} // namespace

// Where no triangle of a draw maps more than a texel onto a pixel (half a
// level below that between two levels), the base level is sampled through
// a sampler without mipmaps: the same pixels, no level chosen per pixel.
// Smaller draws, a perspective draw and anisotropic textures keep the
// texture's own sampling; a texture without mipmaps has nothing to skip.
TEST_F(BaseLevelSamplingTest, ADrawThatMinifiesNothingSamplesTheBaseLevelAlone)
{
    const struct
    {
        const char* what;
        int filter;
        int aniso;
        bool mipmapped;
        float pixels, scale, rightW;
        bool fromChunk;
        bool baseLevel;
        int red; // at the square's first pixel; -1 when not asked
    } cases[] = {
        {"magnified twice", 1, 0, true, 32, 1, 1, false, true, 255},
        {"magnified twice, from a chunk", 1, 0, true, 32, 1, 1, true, true, 255},
        {"magnified twice, trilinear", 2, 0, true, 32, 1, 1, false, true, 255},
        {"a texel a pixel", 1, 0, true, 16, 1, 1, true, true, 255},
        {"a texel a pixel, trilinear", 2, 0, true, 16, 1, 1, true, false, 255},
        {"tiled twice over twice the size", 2, 0, true, 32, 2, 1, false, false, 255},
        {"minified twice", 1, 0, true, 8, 1, 1, false, false, 0},
        {"in perspective", 1, 0, true, 32, 1, 1.5f, false, false, -1},
        {"without mipmaps", 1, 0, false, 32, 1, 1, false, false, 255},
        // Last: anisotropy stays on the texture once set.
        {"anisotropic", 1, 4, true, 32, 1, 1, false, false, 255},
    };
    for (const auto& c : cases)
    {
        // Clamped, so that the square's corner pixel is its corner texel's.
        m_Device->SetTextureParams(m_Texture, kTexDim2D, c.filter, 1, c.aniso, c.mipmapped, 0);
        std::vector<uint8_t> own, chosen;
        gGraphicsCaps.gles.samplesBaseLevelWhereMagnified = false;
        EXPECT_EQ(Draw(c.pixels, c.scale, c.fromChunk, own, c.rightW), 0) << c.what;
        gGraphicsCaps.gles.samplesBaseLevelWhereMagnified = true;
        const GLint sampler = Draw(c.pixels, c.scale, c.fromChunk, chosen, c.rightW);
        EXPECT_EQ(sampler != 0, c.baseLevel) << c.what;
        EXPECT_TRUE(own == chosen) << c.what << ": the pixels are the texture's own sampling's";
        if (c.red >= 0)
        {
            EXPECT_EQ(int(chosen[0]), c.red) << c.what << ": level 0 is red there, level 1 green";
        }
    }
}

namespace
{
const std::string kAlphaCutoffProgram = kMeshMappedVertexStage +
                                        "#ifdef FRAGMENT\n"
                                        "precision highp float;\nin vec2 xlv_uv;\nuniform sampler2D _MainTex;\nuniform float _Cutoff;\n"
                                        "out vec4 _fragColor;\n"
                                        "void main() {\n    vec4 c = texture(_MainTex, xlv_uv);\n    if (c.a < _Cutoff) discard;\n"
                                        "    _fragColor = c;\n}\n"
                                        "#endif\n";

// Sixteen rows of sixteen texels, by column and row: '#' opaque, '+' half
// (alpha 128), else clear.
using Picture = char (*)(int x, int y);

// Draws the cut-out program over a 16x16 texture of green texels, opaque
// where a picture says, the rest transparent red, on a 256x128 target, and
// counts the driver's draws and the pixels their scissors let through.
class AlphaCutoffPiecesTest : public GLESDeviceTest
{
protected:
    void SetUp() override
    {
        std::string error;
        ASSERT_TRUE(m_Harness.Create(256, 128, error)) << error;
        m_Device = m_Harness.device;
        m_Cap = gGraphicsCaps.gles.drawsAlphaCutoffInPieces;
        EXPECT_TRUE(m_Cap) << "llvmpipe shades every pixel a triangle covers";
        m_Program = MakeProgram(kAlphaCutoffProgram.c_str());
        ASSERT_NE(m_Program, nullptr);
        ASSERT_EQ(static_cast<GlslGpuProgramGLES*>(m_Program)->GetAlphaCutoff().sampler, 0);
        m_Texture = m_Device->CreateTextureID();
        s_Api = &m_Device->GetApi();
        s_RealDraw = s_Api->glDrawElements;
        s_Api->glDrawElements = &CountDraw;
    }
    void TearDown() override
    {
        gGraphicsCaps.gles.drawsAlphaCutoffInPieces = m_Cap;
        if (m_Device != nullptr)
        {
            s_Api->glDrawElements = s_RealDraw;
            m_Device->SetShadersThreadable(nullptr, nullptr, nullptr);
            if (m_Program != nullptr)
                m_Device->DestroyGpuProgram(m_Program);
            m_Device->DeleteTexture(m_Texture);
        }
    }

    void Upload(Picture picture, int wrap, bool mipmapped = false)
    {
        gGraphicsCaps.gles.drawsAlphaCutoffInPieces = true;
        std::vector<uint8_t> texels;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
            {
                const char c = picture(x, y);
                const uint8_t texel[4] = {uint8_t(c == '#' || c == '+' ? 0 : 255), uint8_t(c == '#' || c == '+' ? 255 : 0), 0,
                                          uint8_t(c == '#'   ? 255
                                                  : c == '+' ? 128
                                                             : 0)};
                texels.insert(texels.end(), texel, texel + 4);
            }
        // Level 1 all opaque, so that sampling it would show.
        if (mipmapped)
            for (int i = 0; i < 8 * 8 + 4 * 4 + 2 * 2 + 1; ++i)
                texels.insert(texels.end(), {0, 0, 255, 255});
        m_Device->UploadTexture2D(m_Texture, kTexDim2D, texels.data(), int(texels.size()), 16, 16, kTexFormatRGBA32, mipmapped ? 5 : 1, 0,
                                  0, 0);
        m_Device->SetTextureParams(m_Texture, kTexDim2D, 1, wrap, 0, mipmapped, 0);
    }

    // The texture over the window rectangle [x0, x1) x [y0, y1) (pixels),
    // its u running from `u0` to `u1` along x, v from 0 to 1 along y; the
    // driver's draws and the pixels their scissors let through, the target's
    // pixels after, and the scissor after.
    struct Drawn
    {
        int draws = 0;
        int64_t reached = 0;
        std::vector<uint8_t> image;
        GLint scissor[4] = {};
        bool scissored = false;
    };
    Drawn Draw(bool inPieces, float cutoff, float x0, float y0, float x1, float y1, float u0 = 0.0f, float u1 = 1.0f,
               const RectInt* callerScissor = nullptr)
    {
        gGraphicsCaps.gles.drawsAlphaCutoffInPieces = inPieces;
        GpuProgramParameters parameters;
        GlslGpuProgramGLES* gles = static_cast<GlslGpuProgramGLES*>(m_Program);
        parameters.AddVectorParam("_MainTex_ST", gles->GetUniformLocation("_MainTex_ST"), 0, 4, -1, nullptr);
        parameters.AddVectorParam("_Cutoff", gles->GetUniformLocation("_Cutoff"), 0, 1, -1, nullptr);
        parameters.AddTextureParam("_MainTex", 0, 0, kTexDim2D, nullptr);
        std::vector<uint8_t> values(size_t(parameters.GetValuesSize()), 0);
        const float scaleOffset[4] = {1.0f, 1.0f, 0.0f, 0.0f};
        std::memcpy(values.data(), scaleOffset, sizeof scaleOffset);
        // Each value takes 16 bytes, a texture too.
        std::memcpy(values.data() + 16, &cutoff, sizeof cutoff);
        std::memcpy(values.data() + 32, &m_Texture, sizeof m_Texture);
        values[32 + 12] = uint8_t(kTexDim2D);
        BeginClearedFrame();
        if (callerScissor != nullptr)
            m_Device->SetScissorRect(*callerScissor);
        m_Device->SetShadersThreadable(m_Program, &parameters, values.data());
        auto clipX = [](float x) { return x / 128.0f - 1.0f; };
        auto clipY = [](float y) { return y / 64.0f - 1.0f; };
        const TexturedVertex quad[4] = {{clipX(x0), clipY(y0), 0.0f, 1.0f, u0, 0.0f},
                                        {clipX(x1), clipY(y0), 0.0f, 1.0f, u1, 0.0f},
                                        {clipX(x1), clipY(y1), 0.0f, 1.0f, u1, 1.0f},
                                        {clipX(x0), clipY(y1), 0.0f, 1.0f, u0, 1.0f}};
        VertexChannelLayout layout;
        layout.channels[kShaderChannelVertex] = ChannelInfo{0, 0, kChannelFormatFloat, 4};
        layout.channels[kShaderChannelTexCoord0] = ChannelInfo{0, 16, kChannelFormatFloat, 2};
        s_Draws = 0;
        s_Reached = 0;
        DrawIndexedQuad(*m_Device, quad, sizeof(TexturedVertex), layout, gles->GetChannelAssigns());
        Drawn drawn;
        drawn.draws = s_Draws;
        drawn.reached = s_Reached;
        m_Device->GetApi().glGetIntegerv(GL_SCISSOR_BOX, drawn.scissor);
        drawn.scissored = m_Device->GetApi().glIsEnabled(GL_SCISSOR_TEST) == GL_TRUE;
        m_Device->DisableScissor();
        drawn.image.assign(256 * 128 * 4, 0);
        EXPECT_TRUE(m_Device->CaptureScreenshot(0, 0, 256, 128, drawn.image.data()));
        m_Device->EndFrame();
        return drawn;
    }

    static void CountDraw(GLenum mode, GLsizei count, GLenum type, const void* indices)
    {
        ++s_Draws;
        GLint box[4] = {0, 0, 256, 128};
        if (s_Api->glIsEnabled(GL_SCISSOR_TEST) == GL_TRUE)
            s_Api->glGetIntegerv(GL_SCISSOR_BOX, box);
        const int x0 = std::max(box[0], 0), y0 = std::max(box[1], 0);
        const int x1 = std::min(box[0] + box[2], 256), y1 = std::min(box[1] + box[3], 128);
        s_Reached += int64_t(std::max(x1 - x0, 0)) * std::max(y1 - y0, 0);
        s_RealDraw(mode, count, type, indices);
    }
    static inline int s_Draws = 0;
    static inline int64_t s_Reached = 0;
    static inline ApiLayerGLES* s_Api = nullptr;
    static inline PFNGLDRAWELEMENTSPROC s_RealDraw = nullptr;
    bool m_Cap = false;
    GpuProgram* m_Program = nullptr;
    TextureID m_Texture = 0;
};

const char* const kBlob[16] = {"................", "................", "................", "................",
                               ".....#####......", "....#######.....", "....#######.....", ".....#####......",
                               "......###.......", "......###.......", "......###.......", "......###.......",
                               ".....+++++......", "................", "................", "................"};
char Blob(int x, int y)
{
    return kBlob[y][x];
}
// Only the first column: repeated, the last pixels of a row read it too.
char FirstColumn(int x, int)
{
    return x == 0 ? '#' : '.';
}
// Only the last column: repeated, the first pixels of a row read it too.
char LastColumn(int x, int)
{
    return x == 15 ? '#' : '.';
}
// Only the first row (v 0, at the bottom): repeated, the top pixels read it.
char FirstRow(int, int y)
{
    return y == 0 ? '#' : '.';
}
char Clear(int, int)
{
    return '.';
}
} // namespace

// A draw whose program discards below the cutoff is drawn only in pieces
// where its texture reaches the cutoff: every pixel is the whole draw's,
// wherever the filter reads across a repeated edge, under the caller's
// scissor (which comes back after), mirrored, and where nothing reaches it
// no draw is made at all.
TEST_F(AlphaCutoffPiecesTest, DrawsOnlyWhereTheTextureReachesTheCutoffAndEveryPixelIsTheWholeDraws)
{
    const RectInt callerScissor{40, 10, 150, 100};
    const int64_t kWhole = 256 * 128;
    const struct
    {
        const char* what;
        Picture picture;
        int wrap;
        float cutoff;
        float x0, y0, x1, y1, u0, u1;
        const RectInt* scissor;
        int64_t reachedAtMost; // pixels the pieces' scissors let through
        int draws;             // in pieces; -1 for any up to the most pieces
    } cases[] = {
        {"a blob, clamped", Blob, 1, 0.5f, 0, 0, 256, 128, 0, 1, nullptr, kWhole / 2, -1},
        {"a blob, repeated", Blob, 0, 0.5f, 0, 0, 256, 128, 0, 1, nullptr, kWhole / 2, -1},
        {"a blob, its half-opaque row under the cutoff", Blob, 1, 0.6f, 0, 0, 256, 128, 0, 1, nullptr, kWhole / 2, -1},
        {"a blob, mirrored", Blob, 1, 0.5f, 0, 0, 256, 128, 1, 0, nullptr, kWhole / 2, -1},
        {"a blob off the target's corner", Blob, 1, 0.5f, -37, -21, 203, 99, 0, 1, nullptr, kWhole / 2, -1},
        {"a blob under the caller's scissor", Blob, 1, 0.5f, 0, 0, 256, 128, 0, 1, &callerScissor, kWhole / 2, -1},
        // A row of pixels keeps one span: an edge column, repeated, reaches
        // the other edge, so the span is the whole row.
        {"the first column, repeated", FirstColumn, 0, 0.25f, 0, 0, 256, 128, 0, 1, nullptr, kWhole, 1},
        {"the last column, repeated", LastColumn, 0, 0.25f, 0, 0, 256, 128, 0, 1, nullptr, kWhole, 1},
        {"the last column, clamped", LastColumn, 1, 0.25f, 0, 0, 256, 128, 0, 1, nullptr, kWhole / 8, 1},
        {"the first row, repeated", FirstRow, 0, 0.25f, 0, 0, 256, 128, 0, 1, nullptr, kWhole / 4, 2},
        {"the first column, clamped", FirstColumn, 1, 0.25f, 0, 0, 256, 128, 0, 1, nullptr, kWhole / 8, 1},
        {"nothing reaches the cutoff", Clear, 1, 0.5f, 0, 0, 256, 128, 0, 1, nullptr, 0, 0},
        {"a cutoff of 0 discards nothing", Clear, 1, 0.0f, 0, 0, 256, 128, 0, 1, nullptr, kWhole, 1},
    };
    for (const auto& c : cases)
    {
        Upload(c.picture, c.wrap);
        const Drawn whole = Draw(false, c.cutoff, c.x0, c.y0, c.x1, c.y1, c.u0, c.u1, c.scissor);
        const Drawn pieces = Draw(true, c.cutoff, c.x0, c.y0, c.x1, c.y1, c.u0, c.u1, c.scissor);
        EXPECT_EQ(whole.draws, 1) << c.what;
        if (c.draws >= 0)
        {
            EXPECT_EQ(pieces.draws, c.draws) << c.what;
        }
        EXPECT_LE(pieces.draws, GfxDeviceGLES::kMaxAlphaPieces) << c.what;
        EXPECT_LE(pieces.reached, c.reachedAtMost) << c.what;
        EXPECT_TRUE(whole.image == pieces.image) << c.what << ": every pixel as the whole draw left it";
        EXPECT_EQ(pieces.scissored, c.scissor != nullptr) << c.what;
        if (c.scissor != nullptr)
        {
            EXPECT_EQ(pieces.scissor[0], c.scissor->x) << c.what;
            EXPECT_EQ(pieces.scissor[3], c.scissor->height) << c.what;
        }
    }
    // The blob, so that a whole draw would show what pieces leave out.
    Upload(Blob, 1);
    const Drawn whole = Draw(false, 0.5f, 0, 0, 256, 128);
    size_t green = 0;
    for (size_t i = 0; i < whole.image.size(); i += 4)
        green += whole.image[i + 1] == 255 ? 1 : 0;
    EXPECT_GT(green, 256u * 128u / 16) << "the blob shows";
}

// What the device cannot know the alpha of is drawn whole: after part of
// the texture is written (here opaque where it was clear), a mipmapped
// texture the draw minifies, or a texture of another format.
TEST_F(AlphaCutoffPiecesTest, ATextureWhoseSampledAlphaIsUnknownIsDrawnWhole)
{
    Upload(Clear, 1);
    const uint8_t opaque[4 * 4 * 4] = {0, 255, 0, 255, 0, 255, 0, 255, 0, 255, 0, 255, 0, 255, 0, 255, 0, 255, 0, 255, 0, 255,
                                       0, 255, 0, 255, 0, 255, 0, 255, 0, 255, 0, 255, 0, 255, 0, 255, 0, 255, 0, 255, 0, 255,
                                       0, 255, 0, 255, 0, 255, 0, 255, 0, 255, 0, 255, 0, 255, 0, 255, 0, 255, 0, 255};
    m_Device->UploadTextureSubData2D(m_Texture, opaque, sizeof opaque, 0, 6, 6, 4, 4, kTexFormatRGBA32, 0);
    const Drawn written = Draw(true, 0.5f, 0, 0, 256, 128);
    EXPECT_EQ(written.reached, 256 * 128) << "written in part";
    EXPECT_TRUE(written.image == Draw(false, 0.5f, 0, 0, 256, 128).image);
    size_t green = 0;
    for (size_t i = 0; i < written.image.size(); i += 4)
        green += written.image[i + 1] == 255 ? 1 : 0;
    EXPECT_GT(green, 0u) << "the written texels show";

    // Twelve pixels for sixteen texels: levels below the base are read.
    Upload(Blob, 1, true);
    const Drawn minified = Draw(true, 0.5f, 0, 0, 12, 12);
    EXPECT_EQ(minified.reached, 256 * 128) << "minified";
    EXPECT_TRUE(minified.image == Draw(false, 0.5f, 0, 0, 12, 12).image);
    // Magnified, the same texture samples its base level alone.
    EXPECT_LT(Draw(true, 0.5f, 0, 0, 256, 128).reached, 256 * 128) << "magnified";

    std::vector<uint8_t> rgb(16 * 16 * 3, 0);
    m_Device->UploadTexture2D(m_Texture, kTexDim2D, rgb.data(), int(rgb.size()), 16, 16, kTexFormatRGB24, 1, 0, 0, 0);
    EXPECT_EQ(Draw(true, 0.5f, 0, 0, 256, 128).reached, 256 * 128) << "no alpha of its own";
}

TEST_F(GLESDeviceTest, BuffersKeepTheirLastWriteForReadingDrawsBack)
{
    const bool cap = gGraphicsCaps.gles.samplesBaseLevelWhereMagnified;
    gGraphicsCaps.gles.samplesBaseLevelWhereMagnified = true;
    VertexBufferGLES* vb = static_cast<VertexBufferGLES*>(m_Device->CreateVertexBuffer());
    const uint8_t bytes[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    m_Device->UpdateVertexBuffer(vb, 1, 0, sizeof bytes, bytes);
    ASSERT_NE(vb->ReadBack(2, 6), nullptr);
    EXPECT_EQ(vb->ReadBack(2, 6)[0], 3);
    EXPECT_EQ(vb->ReadBack(2, 7), nullptr) << "past the end";
    EXPECT_EQ(vb->ReadBack(-1, 2), nullptr);
    // A write replaces the whole buffer's contents with its own bytes.
    uint8_t* at = static_cast<uint8_t*>(m_Device->BeginVertexBufferWrite(vb, 4, 4));
    ASSERT_NE(at, nullptr);
    std::memcpy(at, bytes + 4, 4);
    m_Device->EndVertexBufferWrite(vb, 3);
    EXPECT_EQ(vb->ReadBack(0, 4), nullptr) << "before the write";
    ASSERT_NE(vb->ReadBack(4, 3), nullptr);
    EXPECT_EQ(vb->ReadBack(4, 3)[2], 7);
    EXPECT_EQ(vb->ReadBack(4, 4), nullptr) << "past what was written";
    std::vector<uint8_t> large(64 * 1024 + 1, 9);
    m_Device->UpdateVertexBuffer(vb, 0, 0, int(large.size()), large.data());
    EXPECT_EQ(vb->ReadBack(0, 1), nullptr) << "a large mesh keeps no copy";
    gGraphicsCaps.gles.samplesBaseLevelWhereMagnified = false;
    m_Device->UpdateVertexBuffer(vb, 1, 0, sizeof bytes, bytes);
    EXPECT_EQ(vb->ReadBack(0, 1), nullptr) << "nor any without the capability";
    m_Device->DeleteVertexBuffer(vb);
    gGraphicsCaps.gles.samplesBaseLevelWhereMagnified = cap;
}

TEST_F(GLESDeviceTest, IsAThreadableDeviceThatRefusesMainThreadPrograms)
{
    GfxThreadableDevice* threadable = m_Device;
    EXPECT_TRUE(threadable->IsThreadable());
    EXPECT_TRUE(threadable->IsCombinerStageSupported());
    EXPECT_EQ(static_cast<GfxDevice*>(m_Device)->GetThreadableDevice(), threadable) << "the pass code reaches the prepared-value forms";
    threadable->OnRealDeviceCreated(false);
    // The context operations reach this device's own answers.
    EXPECT_EQ(threadable->GetCurrentFramebufferProperty(), m_Device->GetApi().GetFramebufferBinding());
    threadable->SetLineSmoothing(true);
    EXPECT_EQ(m_Device->GetApi().glGetError(), GLenum(GL_NO_ERROR));
    GpuProgram* programs[5] = {};
    GfxReportCapture capture;
    m_Device->SetShadersMainThread(programs);
    EXPECT_EQ(capture.Count("Don't call SetShadersMainThread on threadable device! Use GraphicsHelper instead"), 1);
}

// Line smoothing through the threadable interface: only a context with
// polygon modes (the desktop levels) turns it on.
TEST_F(GLESDeviceTest, LineSmoothingFollowsTheContextsPolygonModes)
{
    GfxThreadableDevice* threadable = m_Device;
    ApiLayerGLES& api = m_Device->GetApi();
    const bool polygonModes = gGraphicsCaps.gles.hasPolygonMode;
    struct Row
    {
        bool polygonModes;
        bool enable;
        bool expected;
    };
    for (const Row& row : {Row{false, true, false}, Row{true, true, true}, Row{true, false, false}})
    {
        gGraphicsCaps.gles.hasPolygonMode = row.polygonModes;
        threadable->SetLineSmoothing(row.enable);
        EXPECT_EQ(api.IsCapEnabled(kGLCapLineSmooth), row.expected) << row.polygonModes << " " << row.enable;
        // An ES context has no such capability; its error is not the test's.
        while (api.glGetError() != GL_NO_ERROR)
        {
        }
    }
    gGraphicsCaps.gles.hasPolygonMode = polygonModes;
}

// An incomplete framebuffer is described while it is bound: its status by
// name, then each attachment with its kind and name; the binding before the
// check comes back. Without bit 0 nothing is printed.
TEST_F(GLESDeviceTest, AnIncompleteFramebufferIsDescribedByItsOwnAttachments)
{
    ApiLayerGLES& api = m_Device->GetApi();
    const GLuint before = api.GetFramebufferBinding();
    GLuint framebuffer = 0;
    api.glGenFramebuffers(1, &framebuffer);
    GLuint texture = 0;
    api.glGenTextures(1, &texture);
    api.BindTexture(0, texture, GL_TEXTURE_2D);
    // A texture without storage is an incomplete attachment.
    api.BindFramebuffer(framebuffer);
    api.glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    api.BindFramebuffer(before);
    {
        GfxReportCapture capture;
        EXPECT_FALSE(api.CheckFramebufferStatus(framebuffer, 0));
        EXPECT_EQ("", capture.Console());
    }
    GfxReportCapture capture;
    EXPECT_FALSE(api.CheckFramebufferStatus(framebuffer, 1));
    EXPECT_EQ(before, api.GetFramebufferBinding());
    const std::string expected = "OPENGL ERROR, framebuffer fail: INCOMPLETE_ATTACHMENT\nDetailed description:\nGL_COLOR_ATTACHMENT0 Type:GL_TEXTURE Value:" +
                                 std::to_string(texture) + "\n";
    EXPECT_NE(std::string::npos, capture.Console().find(expected)) << capture.Console();

    // Deleting the current program leaves none bound and clears its tessellation flag.
    GLuint program = api.CreateGraphicsProgram(0, 0, 0, 0, 0);
    api.UseProgram(program, true);
    EXPECT_TRUE(api.ProgramUsesTessellation());
    api.DeleteProgram(program);
    EXPECT_EQ(GLuint(kGLInvalidName), program);
    EXPECT_FALSE(api.ProgramUsesTessellation());
    GLint current = -1;
    api.glGetIntegerv(GL_CURRENT_PROGRAM, &current);
    EXPECT_EQ(0, current);

    api.glDeleteTextures(1, &texture);
    api.glDeleteFramebuffers(1, &framebuffer);
    // Debug output stays off on this platform: logging does nothing.
    api.GetDebugOutput().Log("OPENGL LOG: a line");
}

TEST(GLESDebugOutput, CallbackTexts)
{
    EXPECT_STREQ("Shader Compiler", DebugOutputGLES::SourceText(GL_DEBUG_SOURCE_SHADER_COMPILER));
    EXPECT_STREQ("Other", DebugOutputGLES::SourceText(GL_DEBUG_SOURCE_OTHER));
    EXPECT_STREQ("undefined behavior", DebugOutputGLES::TypeText(GL_DEBUG_TYPE_UNDEFINED_BEHAVIOR));
    EXPECT_STREQ("message", DebugOutputGLES::TypeText(GL_DEBUG_TYPE_OTHER));
    EXPECT_STREQ("pop group", DebugOutputGLES::TypeText(GL_DEBUG_TYPE_POP_GROUP));
    EXPECT_STREQ("notification", DebugOutputGLES::SeverityText(GL_DEBUG_SEVERITY_NOTIFICATION));
    EXPECT_STREQ("high", DebugOutputGLES::SeverityText(GL_DEBUG_SEVERITY_HIGH));
}

// The texture-format rules on the context at hand: ES 3 makes ETC2 and EAC
// core and half and float textures sampleable; image load/store takes only
// the formats ES 3.1 lists.
TEST_F(GLESDeviceTest, TextureAndRandomWriteFormatsFollowTheLevel)
{
    ApiLayerGLES& api = m_Device->GetApi();
    const int level = api.GetLevel();
    ASSERT_GE(level, kGLLevelES30);
    ASSERT_LE(level, kGLLevelESLatest);
    const bool* formats = gGraphicsCaps.supportsTextureFormat;
    for (int format : {34, 41, 42, 43, 44, 45, 46, 47, 15, 16, 17, 18, 19, 20})
        EXPECT_TRUE(formats[format]) << format;
    for (int format : {2, 5, 6, 8, 9})
        EXPECT_FALSE(formats[format]) << format;
    EXPECT_EQ(formats[30], api.HasExtension("GL_IMG_texture_compression_pvrtc") || api.HasExtension("WEBGL_compressed_texture_pvrtc"));
    EXPECT_EQ(formats[10], gGraphicsCaps.hasS3TCCompression || api.HasExtension("GL_EXT_texture_compression_dxt1") ||
                               api.HasExtension("GL_ANGLE_texture_compression_dxt1"));
    const bool es31 = level >= kGLLevelES31;
    EXPECT_EQ(es31, gGraphicsCaps.supportsRandomWriteFormat[kRTFormatARGB32]);
    EXPECT_EQ(es31, gGraphicsCaps.supportsRandomWriteFormat[kRTFormatRInt]);
    EXPECT_FALSE(gGraphicsCaps.supportsRandomWriteFormat[kRTFormatRGHalf]);
    EXPECT_FALSE(gGraphicsCaps.supportsRandomWriteFormat[kRTFormatR8]);
}

// What uploads ask of the context follows its capabilities: an unsupported
// ARGB float texture goes up as RGBA32, the level limit only where it exists.
TEST_F(GLESDeviceTest, UploadsAskOnlyForWhatTheContextHas)
{
    ApiLayerGLES& api = m_Device->GetApi();
    bool& argbFloat = gGraphicsCaps.supportsTextureFormat[kTexFormatARGBFloat];
    const bool savedFloat = argbFloat, savedMaxLevel = gGraphicsCaps.hasMipMaxLevel;
    const struct
    {
        bool supported;
        int expected;
    } kFormats[] = {{false, kTexFormatRGBA32}, {true, kTexFormatARGBFloat}};
    for (const auto& c : kFormats)
    {
        argbFloat = c.supported;
        EXPECT_EQ(GetUploadFormat(kTexFormatARGBFloat), c.expected) << c.supported;
    }
    argbFloat = savedFloat;

    for (const bool maxLevel : {false, true})
    {
        gGraphicsCaps.hasMipMaxLevel = maxLevel;
        GLuint texture = CreateTexture(api, kTexDim2D);
        api.BindTexture(0, texture, GL_TEXTURE_2D);
        const uint8_t pixels[4 * 4 + 4] = {};
        UploadTexture(api, kTexDim2D, pixels, sizeof(pixels), sizeof(pixels), 2, 2, 1, kTexFormatRGBA32, 2, 0);
        GLint level = -1;
        api.glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, &level);
        EXPECT_EQ(level == 1000, !maxLevel) << "GL's own default stays without the limit: " << level;
        DeleteTexture(api, texture);
    }
    gGraphicsCaps.hasMipMaxLevel = savedMaxLevel;
}

// The translation's context part on an ES 3 context, and the static tables'
// edges: what GLES cannot express is the invalid marker.
TEST_F(GLESDeviceTest, EnumTranslationFollowsTheContext)
{
    const EnumTranslationGLES& translation = m_Device->GetApi().GetTranslation();
    ASSERT_TRUE(translation.IsInitialized());
    EXPECT_EQ(GLenum(GL_DRAW_FRAMEBUFFER), translation.framebufferTarget[0]);
    EXPECT_EQ(GLenum(GL_READ_FRAMEBUFFER), translation.framebufferTarget[1]);
    EXPECT_EQ(GLenum(GL_TEXTURE_3D), translation.textureTarget[3]);
    EXPECT_EQ(GLenum(GL_HALF_FLOAT), translation.vertexComponentType[1]);
    EXPECT_EQ(GLenum(GL_COPY_WRITE_BUFFER), translation.bufferTarget[m_Device->GetApi().GetUploadBufferTarget()]);
    EXPECT_EQ(GLenum(GL_ATOMIC_COUNTER_BUFFER), translation.bufferTarget[13]);
    EXPECT_EQ(GLenum(GL_FRAMEBUFFER), translation.objectLabelType[10]);

    EXPECT_EQ(GLenum(4), EnumTranslationGLES::StageOfShaderType(GL_FRAGMENT_SHADER));
    EXPECT_EQ(GLenum(kGLInvalidEnum), EnumTranslationGLES::StageOfShaderType(GL_TEXTURE_2D));
    EXPECT_EQ(GLenum(kGLInvalidEnum), EnumTranslationGLES::MinFilter(2, false));
    EXPECT_EQ(GLenum(GL_LINEAR_MIPMAP_LINEAR), EnumTranslationGLES::MinFilter(2, true));
    EXPECT_EQ(GLenum(GL_LINEAR), EnumTranslationGLES::MagFilter(2));
    EXPECT_EQ(GLenum(GL_ALPHA_TEST_QCOM), EnumTranslationGLES::EnableCapability(27));
    EXPECT_EQ(GLenum(0), EnumTranslationGLES::MemoryBarrier(13));
    EXPECT_EQ(GLbitfield(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT), EnumTranslationGLES::BufferSelection(3));
}

// Deleting the bound framebuffer puts the cache back on 0, so a new
// framebuffer that gets the same name is bound for real; a renderbuffer
// comes with its storage and leaves none bound.
TEST_F(GLESDeviceTest, DeletedFramebuffersAndRenderbuffersLeaveTheCacheTrue)
{
    ApiLayerGLES& api = m_Device->GetApi();
    const GLuint before = api.GetFramebufferBinding();
    GLuint framebuffer = 0;
    api.glGenFramebuffers(1, &framebuffer);
    api.BindFramebuffer(framebuffer);
    const GLuint name = framebuffer;
    api.DeleteFramebuffer(framebuffer);
    EXPECT_EQ(GLuint(kGLInvalidName), framebuffer);
    EXPECT_EQ(0u, api.GetFramebufferBinding());
    GLint bound = -1;
    api.glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    EXPECT_EQ(0, bound);
    (void)name;

    GLuint renderbuffer = api.CreateRenderbuffer(1, GL_RGBA8, 8, 4);
    EXPECT_NE(0u, renderbuffer);
    api.glGetIntegerv(GL_RENDERBUFFER_BINDING, &bound);
    EXPECT_EQ(0, bound);
    // With its storage it completes a framebuffer on its own.
    GLuint check = 0;
    api.glGenFramebuffers(1, &check);
    api.BindFramebuffer(check);
    api.glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, renderbuffer);
    api.BindFramebuffer(before);
    EXPECT_TRUE(api.CheckFramebufferStatus(check, 1));
    api.DeleteFramebuffer(check);
    api.DeleteRenderbuffer(renderbuffer);
    EXPECT_EQ(GLuint(kGLInvalidName), renderbuffer);
    api.DeleteRenderbuffer(renderbuffer);

    // The back buffer's bits, as the display surface reports them.
    api.BindFramebuffer(before);
    const ApiLayerGLES::FramebufferBits bits = api.QueryFramebufferBits();
    EXPECT_EQ(8, bits.red);
    EXPECT_EQ(8, bits.green);
    EXPECT_EQ(8, bits.blue);
}

// Each context key keeps its own framebuffers; key 1 is the device's own
// context. A reset of the dynamic resources leaves one fresh context that
// still draws.
TEST_F(GLESDeviceTest, ContextsKeepTheirFramebuffersAndAResetLeavesTheMasterDrawing)
{
    EXPECT_TRUE(m_Device->IsInsideFrameSupported());
    EXPECT_EQ(m_Device->GetNativeDeviceHandle(), 0);
    EXPECT_EQ(m_Device->GetContextRecordCount(), 1);
    FramebufferManagerGLES* master = &m_Device->GetFramebufferManager();
    int other = 0;
    m_Device->SetActiveContext(&other);
    EXPECT_EQ(m_Device->GetContextRecordCount(), 2);
    EXPECT_NE(&m_Device->GetFramebufferManager(), master);
    EXPECT_EQ(m_Device->GetBackBufferColorSurface(), m_Device->GetFramebufferManager().GetDefaultPass().color[0]);
    m_Device->SetActiveContext(reinterpret_cast<void*>(uintptr_t(1)));
    EXPECT_EQ(&m_Device->GetFramebufferManager(), master);

    m_Device->ResetDynamicResources();
    EXPECT_EQ(m_Device->GetContextRecordCount(), 1);
    m_Device->BeginFrame();
    m_Device->Clear(kGfxClearAll, ColorRGBAf(0.2f, 0.4f, 0.6f, 1.0f), 1.0f, 0);
    uint8_t pixel[4] = {};
    ReadPixel(3, 3, pixel);
    EXPECT_EQ(pixel[0], 51);
    EXPECT_EQ(pixel[2], 153);
    m_Device->EndFrame();
    EXPECT_EQ(m_Device->GetApi().glGetError(), GLenum(GL_NO_ERROR));
}

namespace
{
std::vector<std::string> s_GLESReloadSteps;
} // namespace

// A lost context through the interface: the dynamic buffer is made anew
// (empty again) and every area's resources come back, textures first.
TEST_F(GLESDeviceTest, ReloadingResourcesRemakesTheDynamicBufferAndEveryAreasResources)
{
    HookSnapshot hooks;
    s_GLESReloadSteps.clear();
    struct Reloader
    {
        int flag;
        void (*reload)();
    };
    const Reloader reloaders[] = {
        {kReloadRenderTargets, [] { s_GLESReloadSteps.push_back("render targets"); }},
        {kReloadShaders, [] { s_GLESReloadSteps.push_back("shaders"); }},
        {kReloadTextures, [] { s_GLESReloadSteps.push_back("textures"); }},
    };
    for (const Reloader& r : reloaders)
        SetGraphicsResourceReloader(r.flag, r.reload);

    void* vertices = nullptr;
    uint16_t* indices = nullptr;
    ASSERT_TRUE(m_Device->GetDynamicVBO().GetChunk(16, 64, 96, kPrimitiveTriangles, &vertices, &indices));
    m_Device->GetDynamicVBO().ReleaseChunk(0, 0);
    ASSERT_GT(static_cast<GenericDynamicVBO&>(m_Device->GetDynamicVBO()).GetVertexBufferSize(), 0u);

    static_cast<GfxDevice*>(m_Device)->ReloadResources();
    EXPECT_EQ(s_GLESReloadSteps, (std::vector<std::string>{"textures", "shaders", "render targets"}));
    EXPECT_EQ(static_cast<GenericDynamicVBO&>(m_Device->GetDynamicVBO()).GetVertexBufferSize(), 0u) << "a new buffer, not the old one";
    EXPECT_EQ(m_Device->GetContextRecordCount(), 1);
    EXPECT_EQ(m_Device->GetApi().glGetError(), GLenum(GL_NO_ERROR));
    s_GLESReloadSteps.clear();
}

// Data buffers update through the layer's upload binding and copy between
// each other on the GPU; each write is recorded with the manager's frame.
TEST_F(GLESDeviceTest, DataBuffersUploadAndCopyThroughTheUploadBinding)
{
    BufferManagerGLES& manager = GetBufferManager();
    DataBufferGLES* source = manager.Acquire(16, kDataBufferCompute);
    DataBufferGLES* destination = manager.Acquire(16, kDataBufferCompute);
    const uint32_t values[4] = {1, 2, 3, 4};
    source->Upload(0, sizeof values, values);
    destination->EnsureStorage(16);
    manager.AdvanceFrame();
    destination->CopyFrom(*source, 4, 8, 8);
    EXPECT_EQ(destination->GetLastWriteFrame(), manager.GetFrame());
    const uint32_t* mapped = static_cast<const uint32_t*>(destination->Map(0, 16, GL_MAP_READ_BIT));
    ASSERT_NE(mapped, nullptr);
    EXPECT_EQ(mapped[2], 2u);
    EXPECT_EQ(mapped[3], 3u);
    destination->Unmap();
    EXPECT_EQ(m_Device->GetApi().GetBufferBinding(m_Device->GetApi().GetUploadBufferTarget()), destination->GetName());
    manager.AdvanceFrame();
    destination->MarkWritten();
    EXPECT_EQ(destination->GetLastWriteFrame(), manager.GetFrame());
    EXPECT_EQ(m_Device->GetApi().glGetError(), GLenum(GL_NO_ERROR));
    source->Release();
    destination->Release();
}

// A free buffer is taken again for any size from half its own up to it;
// sizes past 1 GiB included, whose double is no int.
TEST(BufferManagerGLESPool, AFreeBufferIsTakenForSizesFromHalfOfItUp)
{
    struct Case
    {
        int freeSize;
        int wanted;
        bool taken;
    };
    const Case cases[] = {
        {16, 16, true},
        {31, 16, true},
        {32, 16, false},
        {15, 16, false},
        {0x40000001, 0x40000001, true},
        {0x7FFFFFFF, 0x40000000, true},
        {0x7FFFFFFF, 0x3FFFFFFF, false},
    };
    for (const Case& c : cases)
    {
        // No storage is made until a buffer is written: no context needed.
        BufferManagerGLES manager;
        DataBufferGLES* free = manager.Acquire(c.freeSize, kDataBufferUniform);
        manager.Release(free);
        ASSERT_EQ(manager.GetFreeCount(), 1u);
        DataBufferGLES* taken = manager.Acquire(c.wanted, kDataBufferUniform);
        EXPECT_EQ(taken == free, c.taken) << c.freeSize << " for " << c.wanted;
        // Taken either way: released, the manager deletes it with the rest.
        manager.Release(taken);
    }
}

// A mip level the context cannot render into is refused with a warning and
// level 0 is attached; a depth texture carries the stencil only where
// render targets may have one.
TEST_F(GLESDeviceTest, FramebuffersAttachWhatTheContextCanRenderInto)
{
    ApiLayerGLES& api = m_Device->GetApi();
    RenderSurfaceGLES* color = static_cast<RenderSurfaceGLES*>(
        m_Device->CreateRenderColorSurface(m_Device->CreateTextureID(), 8, 8, 1, 1, kTexDim2D, 0, kSurfaceFlagMipmapped));
    RenderSurfaceGLES* depth =
        static_cast<RenderSurfaceGLES*>(m_Device->CreateRenderDepthSurface(m_Device->CreateTextureID(), 8, 8, 1, kTexDim2D, 2, 0));
    ASSERT_NE(depth->texture, 0u);
    FramebufferManagerGLES& framebuffers = m_Device->GetFramebufferManager();
    auto attachment = [&](GLuint framebuffer, GLenum which, GLenum property) {
        const GLuint bound = api.GetFramebufferBinding();
        api.BindFramebuffer(framebuffer);
        GLint value = -1;
        api.glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, which, property, &value);
        api.BindFramebuffer(bound);
        return value;
    };
    const struct
    {
        bool mipLevels;
        bool stencilTargets;
        int expectedLevel;
        int warnings;
        bool stencilAttached;
    } kCases[] = {{true, true, 1, 0, true}, {false, false, 0, 1, false}};
    const bool savedMips = gGraphicsCaps.hasMipMappedRenderTextures, savedStencil = gGraphicsCaps.hasRenderTargetStencil;
    for (const auto& c : kCases)
    {
        gGraphicsCaps.hasMipMappedRenderTextures = c.mipLevels;
        gGraphicsCaps.hasRenderTargetStencil = c.stencilTargets;
        RenderPassSetup setup;
        setup.colorCount = 1;
        setup.color[0] = color;
        setup.depth = depth;
        setup.mipLevel = 1;
        setup.cubeFace = c.mipLevels ? -1 : -2; // a setup of its own per case
        GfxReportCapture capture;
        const GLuint framebuffer = framebuffers.GetFramebuffer(setup);
        EXPECT_EQ(capture.Count("Warning: Rendering to mipmap levels other than zero is not supported on this device"), c.warnings);
        EXPECT_EQ(attachment(framebuffer, GL_COLOR_ATTACHMENT0, GL_FRAMEBUFFER_ATTACHMENT_TEXTURE_LEVEL), c.expectedLevel);
        EXPECT_EQ(attachment(framebuffer, GL_STENCIL_ATTACHMENT, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME) == GLint(depth->texture),
                  c.stencilAttached);
    }
    gGraphicsCaps.hasMipMappedRenderTextures = savedMips;
    gGraphicsCaps.hasRenderTargetStencil = savedStencil;
    RenderSurfaceHandle handle = color;
    m_Device->DestroyRenderSurface(handle);
    handle = depth;
    m_Device->DestroyRenderSurface(handle);
    EXPECT_EQ(api.glGetError(), GLenum(GL_NO_ERROR));
}

namespace
{
int s_Invalidations = 0;
void CountInvalidation(GLenum, GLsizei, const GLenum*)
{
    ++s_Invalidations;
}
} // namespace

// Passes by number, the window's default pass, known framebuffers, and the
// contents a pass drops when it is left.
TEST_F(GLESDeviceTest, TheFramebufferManagerSelectsAndForgetsPasses)
{
    FramebufferManagerGLES& framebuffers = m_Device->GetFramebufferManager();
    RenderSurfaceGLES* color =
        static_cast<RenderSurfaceGLES*>(m_Device->CreateRenderColorSurface(m_Device->CreateTextureID(), 8, 8, 1, 1, kTexDim2D, 0, 0));
    const RenderPassSetup setup = FramebufferManagerGLES::InitRenderPassSetup(color, nullptr);
    EXPECT_EQ(setup.colorCount, 1);
    EXPECT_EQ(setup.cubeFace, -1);
    EXPECT_EQ(FramebufferManagerGLES::InitRenderPassSetup(nullptr, nullptr).colorCount, 0);
    EXPECT_EQ(framebuffers.GetFramebufferForColour(color), framebuffers.GetFramebuffer(setup));

    // The pass bound last is selectable after another became current.
    framebuffers.ActivatePass(setup);
    framebuffers.ApplyPending();
    framebuffers.SelectPass(FramebufferManagerGLES::kDefaultPass, true);
    EXPECT_EQ(framebuffers.GetCurrentPass(), framebuffers.GetDefaultPass());
    EXPECT_EQ(framebuffers.GetDefaultPass().color[0]->loadAction, 2) << "marked not needed";
    framebuffers.ApplyPass(FramebufferManagerGLES::kAppliedPass);
    EXPECT_EQ(framebuffers.GetCurrentPass(), setup);
    EXPECT_TRUE(framebuffers.IsApplied());
    EXPECT_EQ(m_Device->GetApi().GetFramebufferBinding(), framebuffers.GetFramebuffer(setup));

    // Leaving a bound pass whose contents are not needed invalidates them.
    ApiLayerGLES& api = m_Device->GetApi();
    const auto invalidate = api.glInvalidateFramebuffer;
    api.glInvalidateFramebuffer = &CountInvalidation;
    s_Invalidations = 0;
    color->discardOnStore = true;
    framebuffers.SelectPass(FramebufferManagerGLES::kDefaultPass, false);
    EXPECT_EQ(s_Invalidations, gGraphicsCaps.gles.hasInvalidateFramebuffer ? 1 : 0);
    EXPECT_FALSE(color->discardOnStore);
    api.glInvalidateFramebuffer = invalidate;

    // A framebuffer made elsewhere is entered as it is; forgetting empties
    // the cache without deleting anything.
    GLuint external = 0;
    api.glGenFramebuffers(1, &external);
    RenderPassSetup other = setup;
    other.mipLevel = 3;
    framebuffers.RegisterFramebuffer(other, external);
    EXPECT_EQ(framebuffers.GetFramebuffer(other), external);
    framebuffers.ForgetFramebuffers();
    EXPECT_EQ(framebuffers.GetFramebufferCount(), 0u);
    api.DeleteFramebuffer(external);

    // The window as the default pass, bound at once.
    framebuffers.ResetDefaultPass(m_Harness.surface->GetDefaultFramebuffer());
    EXPECT_TRUE(framebuffers.IsApplied());
    EXPECT_EQ(framebuffers.GetCurrentPass(), framebuffers.GetDefaultPass());
    EXPECT_EQ(framebuffers.GetDefaultPass().color[0]->samples, 1);
    EXPECT_TRUE(framebuffers.GetDefaultPass().depth->hasStencil);
    EXPECT_EQ(m_Device->GetApi().glGetError(), GLenum(GL_NO_ERROR));
    // Back to the device's own surfaces for the rest of the test.
    framebuffers.SetDefaultSurfaces(static_cast<RenderSurfaceGLES*>(m_Device->GetBackBufferColorSurface()),
                                    static_cast<RenderSurfaceGLES*>(m_Device->GetBackBufferDepthSurface()),
                                    m_Harness.surface->GetDefaultFramebuffer());
    RenderSurfaceHandle handle = color;
    m_Device->DestroyRenderSurface(handle);
}

namespace
{
std::vector<GLenum> s_InvalidatedAttachments;
void RecordInvalidation(GLenum, GLsizei count, const GLenum* attachments)
{
    s_InvalidatedAttachments.assign(attachments, attachments + count);
}
} // namespace

// Leaving a pass drops each colour attachment not needed after it; a
// destroyed surface leaves neither the current nor the bound pass.
TEST_F(GLESDeviceTest, PassesDropEachUnneededAttachmentAndLetGoOfDestroyedSurfaces)
{
    FramebufferManagerGLES& framebuffers = m_Device->GetFramebufferManager();
    ApiLayerGLES& api = m_Device->GetApi();
    auto surface = [&] {
        return static_cast<RenderSurfaceGLES*>(m_Device->CreateRenderColorSurface(m_Device->CreateTextureID(), 8, 8, 1, 1, kTexDim2D, 0, 0));
    };
    RenderSurfaceGLES* first = surface();
    RenderSurfaceGLES* second = surface();
    RenderSurfaceGLES* third = surface();
    RenderPassSetup both = FramebufferManagerGLES::InitRenderPassSetup(first, nullptr);
    both.color[1] = second;
    both.colorCount = 2;
    framebuffers.ActivatePass(both);
    framebuffers.ApplyPending();
    const auto invalidate = api.glInvalidateFramebuffer;
    api.glInvalidateFramebuffer = &RecordInvalidation;
    s_InvalidatedAttachments.clear();
    second->discardOnStore = true;
    framebuffers.ActivatePass(FramebufferManagerGLES::InitRenderPassSetup(third, nullptr));
    api.glInvalidateFramebuffer = invalidate;
    const std::vector<GLenum> expected = gGraphicsCaps.gles.hasInvalidateFramebuffer ? std::vector<GLenum>{GL_COLOR_ATTACHMENT1}
                                                                                     : std::vector<GLenum>{};
    EXPECT_EQ(s_InvalidatedAttachments, expected) << "the second attachment alone";

    // `both` is still bound while `third` waits to be: destroying a surface
    // of the bound pass binds the current one, silently.
    GfxReportCapture capture;
    RenderSurfaceHandle handle = first;
    m_Device->DestroyRenderSurface(handle);
    EXPECT_TRUE(framebuffers.IsApplied());
    EXPECT_EQ(api.GetFramebufferBinding(), framebuffers.GetFramebuffer(FramebufferManagerGLES::InitRenderPassSetup(third, nullptr)));
    EXPECT_EQ(capture.Count("RenderTexture warning: Destroying active render texture. Switching to main context."), 0);
    handle = third;
    m_Device->DestroyRenderSurface(handle);
    EXPECT_EQ(capture.Count("RenderTexture warning: Destroying active render texture. Switching to main context."), 1);
    EXPECT_EQ(framebuffers.GetCurrentPass(), framebuffers.GetDefaultPass());
    EXPECT_TRUE(framebuffers.IsApplied()) << "it was bound too: the window is bound at once";
    handle = second;
    m_Device->DestroyRenderSurface(handle);
    EXPECT_EQ(api.glGetError(), GLenum(GL_NO_ERROR));
}

// A framebuffer takes the label its attachments share.
TEST_F(GLESDeviceTest, AFramebufferIsLabelledLikeItsAttachments)
{
    ApiLayerGLES& api = m_Device->GetApi();
    if (!gGraphicsCaps.gles.hasDebugLabel || api.glGetObjectLabelEXT == nullptr)
        GTEST_SKIP() << "no debug labels";
    FramebufferManagerGLES& framebuffers = m_Device->GetFramebufferManager();
    RenderSurfaceHandle color = m_Device->CreateRenderColorSurface(m_Device->CreateTextureID(), 8, 8, 1, 1, kTexDim2D, 0, 0);
    RenderSurfaceHandle depth = m_Device->CreateRenderDepthSurface(m_Device->CreateTextureID(), 8, 8, 1, kTexDim2D, 2, 0);
    auto label = [&](GLuint framebuffer) {
        char text[64] = {};
        GLsizei length = 0;
        api.glGetObjectLabelEXT(GL_FRAMEBUFFER, framebuffer, sizeof(text), &length, text);
        return std::string(text, size_t(length));
    };
    m_Device->SetRenderSurfaceName(color, "Reflection");
    m_Device->SetRenderSurfaceName(depth, "Reflection");
    RenderPassSetup shared =
        FramebufferManagerGLES::InitRenderPassSetup(static_cast<RenderSurfaceGLES*>(color), static_cast<RenderSurfaceGLES*>(depth));
    EXPECT_EQ(label(framebuffers.GetFramebuffer(shared)), "Reflection");
    m_Device->SetRenderSurfaceName(depth, "Shadow");
    shared.cubeFace = -2; // a setup of its own
    EXPECT_EQ(label(framebuffers.GetFramebuffer(shared)), "") << "labels that differ give none";
    m_Device->DestroyRenderSurface(color);
    m_Device->DestroyRenderSurface(depth);
}

namespace
{
// Every per-program built-in matrix a program may read, kept alive by the
// position it computes.
const char* const kBuiltinMatricesProgram =
    "!!GLES3#version 300 es\n"
    "#ifdef VERTEX\n"
    "in vec4 _glesVertex;\nuniform mat4 glstate_matrix_mvp;\nuniform mat4 glstate_matrix_modelview0;\n"
    "uniform mat4 glstate_matrix_transpose_modelview0;\nuniform mat4 glstate_matrix_invtrans_modelview0;\n"
    "uniform mat3 _glesNormalMatrix;\nuniform mat4 _Object2World;\nuniform mat4 _World2Object;\n"
    "void main() { gl_Position = glstate_matrix_mvp * _glesVertex + glstate_matrix_modelview0 * _glesVertex\n"
    "  + glstate_matrix_transpose_modelview0 * _glesVertex + glstate_matrix_invtrans_modelview0 * _glesVertex\n"
    "  + vec4(_glesNormalMatrix * _glesVertex.xyz, 0.0) + _Object2World * _glesVertex + _World2Object * _glesVertex; }\n"
    "#endif\n"
    "#ifdef FRAGMENT\n"
    "precision mediump float;\nout vec4 fragColor;\nvoid main() { fragColor = vec4(1.0); }\n"
    "#endif\n";

std::vector<float> UniformValues(ApiLayerGLES& api, GLuint program, const char* name, int count)
{
    // The layer has no reading of uniform values: the entry point comes from EGL.
    const auto getUniform = reinterpret_cast<PFNGLGETUNIFORMFVPROC>(eglGetProcAddress("glGetUniformfv"));
    std::vector<float> values(size_t(count), -99.0f);
    getUniform(program, api.glGetUniformLocation(program, name), values.data());
    return values;
}

void ReadColorMask(GLboolean mask[4])
{
    const auto getBooleans = reinterpret_cast<PFNGLGETBOOLEANVPROC>(eglGetProcAddress("glGetBooleanv"));
    getBooleans(GL_COLOR_WRITEMASK, mask);
}

std::vector<float> MatrixValues(const Matrix4x4f& m)
{
    return std::vector<float>(m.GetPtr(), m.GetPtr() + 16);
}
} // namespace

// The draw writes each built-in matrix the program reads: world-view and its
// transpose, inverse transpose and normal matrix after the view or world
// changed, the world matrix and its inverse only after the world changed.
TEST_F(GLESDeviceTest, DrawsWriteTheBuiltinMatricesTheirDirtyBitsAskFor)
{
    GpuProgram* program = MakeProgram(kBuiltinMatricesProgram);
    ASSERT_NE(program, nullptr);
    const GLuint name = static_cast<GlslGpuProgramGLES*>(program)->GetProgram();
    m_Device->SetShadersThreadable(program, nullptr, nullptr);
    Matrix4x4f view, world, projection;
    view.Get(0, 3) = 2.0f;
    view.Get(1, 1) = 2.0f;
    world.Get(2, 3) = -3.0f;
    world.Get(0, 0) = 4.0f;
    projection.Get(3, 2) = -1.0f;
    m_Device->SetProjectionMatrix(projection);
    m_Device->SetViewMatrix(view);
    m_Device->SetWorldMatrix(world);
    m_Device->BeforeDrawCall();

    ApiLayerGLES& api = m_Device->GetApi();
    Matrix4x4f worldView, mvp, transposed, inverse, inverseTransposed, worldInverse;
    MultiplyMatrices4x4(view, world, worldView);
    MultiplyMatrices4x4(projection, worldView, mvp);
    transposed = worldView;
    transposed.Transpose();
    InvertMatrix3x4(worldView, inverse);
    inverseTransposed = inverse;
    inverseTransposed.Transpose();
    InvertMatrix3x4(world, worldInverse);
    EXPECT_EQ(UniformValues(api, name, "glstate_matrix_mvp", 16), MatrixValues(mvp));
    EXPECT_EQ(UniformValues(api, name, "glstate_matrix_modelview0", 16), MatrixValues(worldView));
    EXPECT_EQ(UniformValues(api, name, "glstate_matrix_transpose_modelview0", 16), MatrixValues(transposed));
    EXPECT_EQ(UniformValues(api, name, "glstate_matrix_invtrans_modelview0", 16), MatrixValues(inverseTransposed));
    EXPECT_EQ(UniformValues(api, name, "_Object2World", 16), MatrixValues(world));
    EXPECT_EQ(UniformValues(api, name, "_World2Object", 16), MatrixValues(worldInverse));
    const std::vector<float> normal = UniformValues(api, name, "_glesNormalMatrix", 9);
    for (int column = 0; column < 3; ++column)
        for (int row = 0; row < 3; ++row)
            EXPECT_EQ(normal[size_t(column * 3 + row)], inverse.Get(column, row)) << column << "," << row;

    // A new view resets the world: the world pair is written again too.
    m_Device->SetViewMatrix(Matrix4x4f());
    m_Device->BeforeDrawCall();
    EXPECT_EQ(UniformValues(api, name, "_Object2World", 16), MatrixValues(Matrix4x4f()));
    EXPECT_EQ(UniformValues(api, name, "glstate_matrix_modelview0", 16), MatrixValues(Matrix4x4f()));
    // Only the projection changed: the world-view family stays as it was.
    api.glUniformMatrix4fv(api.glGetUniformLocation(name, "glstate_matrix_modelview0"), 1, GL_FALSE, view.GetPtr());
    m_Device->SetProjectionMatrix(Matrix4x4f());
    m_Device->BeforeDrawCall();
    EXPECT_EQ(UniformValues(api, name, "glstate_matrix_modelview0", 16), MatrixValues(view));
    EXPECT_EQ(UniformValues(api, name, "glstate_matrix_mvp", 16), MatrixValues(Matrix4x4f()));
    EXPECT_EQ(api.glGetError(), GLenum(GL_NO_ERROR));
    m_Device->SetShadersThreadable(nullptr, nullptr, nullptr);
    m_Device->DestroyGpuProgram(program);
}

// Fog and alpha-test values reach the built-in parameters at the draw:
// linear fog over a range too small to divide by fades nothing, and only
// linear fog has the range terms.
TEST_F(GLESDeviceTest, FogAndAlphaReferenceAreWrittenAtTheDraw)
{
    const struct
    {
        int mode;
        float start, end;
        float z, w;
    } cases[] = {
        {1, 10.0f, 20.0f, -0.1f, 2.0f},
        {1, 5.0f, 5.00001f, 0.0f, 0.0f},
        {2, 10.0f, 20.0f, 0.0f, 0.0f},
        {3, 0.0f, 8.0f, 0.0f, 0.0f},
    };
    for (const auto& c : cases)
    {
        GfxFogParams fog;
        fog.mode = c.mode;
        fog.color = ColorRGBAf(0.25f, 0.5f, 0.75f, 1.0f);
        fog.start = c.start;
        fog.end = c.end;
        fog.density = 2.0f;
        m_Device->EnableFog(fog);
        m_Device->GetBuiltinVector(kShaderVecFFFogParams) = Vector4f(-7.0f, -7.0f, -7.0f, -7.0f);
        m_Device->BeforeDrawCall();
        const Vector4f params = m_Device->GetBuiltinVector(kShaderVecFFFogParams);
        EXPECT_FLOAT_EQ(params.x, 2.0f * 1.2011224f) << "mode " << c.mode;
        EXPECT_FLOAT_EQ(params.y, 2.0f * 1.442695f) << "mode " << c.mode;
        EXPECT_FLOAT_EQ(params.z, c.z) << "mode " << c.mode << " start " << c.start;
        EXPECT_FLOAT_EQ(params.w, c.w) << "mode " << c.mode << " start " << c.start;
        EXPECT_FLOAT_EQ(m_Device->GetBuiltinVector(kShaderVecFFFogColor).z, 0.75f);
    }
    // Fog off leaves the parameters alone.
    m_Device->DisableFog();
    m_Device->GetBuiltinVector(kShaderVecFFFogParams) = Vector4f(-7.0f, -7.0f, -7.0f, -7.0f);
    GpuProgram* program = UseColorProgram();
    m_Device->SetBlendState(m_Device->CreateBlendState(GfxBlendDesc()), 0.375f);
    m_Device->BeforeDrawCall();
    EXPECT_FLOAT_EQ(m_Device->GetBuiltinVector(kShaderVecFFFogParams).x, -7.0f);
    const Vector4f alpha = m_Device->GetBuiltinVector(kShaderVecFFAlphaTestRef);
    EXPECT_EQ(alpha, Vector4f(0.375f, 0.375f, 0.375f, 0.375f)) << "written with a program current too";
    m_Device->SetShadersThreadable(nullptr, nullptr, nullptr);
    m_Device->DestroyGpuProgram(program);
}

// A target without colour storage takes no colour writes, whatever the
// blend state asks for; a real target gets the asked mask back.
TEST_F(GLESDeviceTest, ADummyColourTargetTurnsColourWritesOff)
{
    RenderSurfaceHandle dummy = m_Device->CreateRenderColorSurface(0, 8, 8, 1, 1, kTexDim2D, 0, kSurfaceFlagDummy);
    RenderSurfaceHandle depth = m_Device->CreateRenderDepthSurface(0, 8, 8, 1, kTexDim2D, 2, 0);
    RenderTargetSetup setup;
    setup.colorCount = 1;
    setup.color[0] = dummy;
    setup.depth = depth;
    m_Device->SetRenderTargets(setup);
    GfxBlendDesc alphaBlend;
    alphaBlend.srcBlend = kBlendSrcAlpha;
    alphaBlend.dstBlend = kBlendOneMinusSrcAlpha;
    m_Device->SetBlendState(m_Device->CreateBlendState(alphaBlend), 0.0f);
    m_Device->BeforeDrawCall();
    GLboolean mask[4] = {GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE};
    ReadColorMask(mask);
    EXPECT_EQ(mask[0] | mask[1] | mask[2] | mask[3], GL_FALSE);

    RenderTargetSetup back;
    back.colorCount = 1;
    back.color[0] = m_Device->GetBackBufferColorSurface();
    back.depth = m_Device->GetBackBufferDepthSurface();
    m_Device->SetRenderTargets(back);
    m_Device->SetBlendState(m_Device->CreateBlendState(alphaBlend), 0.0f);
    ReadColorMask(mask);
    EXPECT_EQ(mask[0] & mask[1] & mask[2] & mask[3], GL_TRUE);
    m_Device->DestroyRenderSurface(dummy);
    m_Device->DestroyRenderSurface(depth);
}

// Geometry without streams: the program makes the vertices from their
// index, a triangle over the whole target.
TEST_F(GLESDeviceTest, NullGeometryDrawsWhatTheProgramMakes)
{
    const char* const text = "!!GLES3#version 300 es\n"
                             "#ifdef VERTEX\n"
                             "void main() { vec2 p = vec2(float((gl_VertexID & 1) << 2) - 1.0, float((gl_VertexID & 2) << 1) - 1.0);\n"
                             "  gl_Position = vec4(p, 0.0, 1.0); }\n"
                             "#endif\n"
                             "#ifdef FRAGMENT\n"
                             "precision mediump float;\nout vec4 fragColor;\nvoid main() { fragColor = vec4(1.0, 0.0, 1.0, 1.0); }\n"
                             "#endif\n";
    GpuProgram* program = MakeProgram(text);
    ASSERT_NE(program, nullptr);
    BeginClearedFrame();
    m_Device->SetShadersThreadable(program, nullptr, nullptr);
    m_Device->DrawNullGeometry(kPrimitiveTriangles, 3, 1);
    ExpectPixel(60, 28, 255, 0, 255);
    EndProgramFrame(program);
}

// A program with tessellation stages draws patches of its own size.
TEST_F(GLESDeviceTest, ATessellatingProgramDrawsPatches)
{
    if (m_Device->GetApi().glPatchParameteri == nullptr)
        GTEST_SKIP() << "the context has no tessellation";
    GpuProgram* program = MakeProgram(kTessellatingColorProgram);
    ASSERT_NE(program, nullptr);
    BeginClearedFrame();
    m_Device->SetShadersThreadable(program, nullptr, nullptr);
    ApiLayerGLES& api = m_Device->GetApi();
    EXPECT_TRUE(api.ProgramUsesTessellation());
    EXPECT_TRUE(m_Device->IsShaderActive(kShaderHull));
    EXPECT_TRUE(m_Device->IsShaderActive(kShaderDomain));
    EXPECT_FALSE(m_Device->IsShaderActive(kShaderGeometry));
    GLint patch = 0;
    api.glGetIntegerv(GL_PATCH_VERTICES, &patch);
    EXPECT_EQ(patch, 3);
    const uint8_t yellow[4] = {255, 255, 0, 255};
    DrawQuad(-1.0f, -1.0f, 1.0f, 1.0f, yellow);
    EXPECT_EQ(api.glGetError(), GLenum(GL_NO_ERROR));
    ExpectPixel(32, 16, 255, 255, 0);
    EndProgramFrame(program);
    EXPECT_FALSE(api.ProgramUsesTessellation());
    EXPECT_FALSE(m_Device->IsShaderActive(kShaderVertex)) << "no program current";
}

namespace
{
GLint BoundTexture2D(ApiLayerGLES& api, int unit)
{
    api.ActiveTexture(unit);
    GLint bound = -1;
    api.glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    return bound;
}

bool IsGLTexture(GLuint name)
{
    const auto isTexture = reinterpret_cast<PFNGLISTEXTUREPROC>(eglGetProcAddress("glIsTexture"));
    return isTexture(name) == GL_TRUE;
}
} // namespace

// Texture IDs get GL textures on first use; leaving a native one keeps its
// GL texture, deleting one forgets it on every unit that held it.
TEST_F(GLESDeviceTest, TextureIdsGetTheirGLTexturesOnFirstUse)
{
    ApiLayerGLES& api = m_Device->GetApi();
    const TextureID never = m_Device->CreateTextureID();
    m_Device->SetTexture(kShaderFragment, 2, 2, never, kTexDim2D, 0.0f);
    EXPECT_EQ(BoundTexture2D(api, 2), 0) << "never uploaded: name 0";
    EXPECT_EQ(m_Device->GetNativeTextureName(never), 0u);

    const TextureID parameterised = m_Device->CreateTextureID();
    m_Device->SetTextureParams(parameterised, kTexDim2D, 1, 1, 0, false, 0);
    const GLuint made = m_Device->GetNativeTextureName(parameterised);
    EXPECT_NE(made, 0u);
    EXPECT_EQ(BoundTexture2D(api, 0), GLint(made)) << "made and bound on unit 0";

    // A region of a texture without storage is not uploaded; after the
    // whole image it is.
    const TextureID region = m_Device->CreateTextureID();
    const uint8_t texels[16] = {1, 2, 3, 4};
    m_Device->UploadTextureSubData2D(region, texels, 4, 0, 0, 0, 1, 1, kTexFormatRGBA32, 0);
    EXPECT_EQ(m_Device->GetNativeTextureName(region), 0u);
    EXPECT_EQ(api.glGetError(), GLenum(GL_NO_ERROR));
    m_Device->UploadTexture2D(region, kTexDim2D, texels, 16, 2, 2, kTexFormatRGBA32, 1, 0, 0, 0);
    m_Device->UploadTextureSubData2D(region, texels, 4, 0, 1, 1, 1, 1, kTexFormatRGBA32, 0);
    EXPECT_NE(m_Device->GetNativeTextureName(region), 0u);
    EXPECT_EQ(api.glGetError(), GLenum(GL_NO_ERROR));

    GLuint native = 0;
    api.glGenTextures(1, &native);
    api.BindTexture(0, native, GL_TEXTURE_2D);
    const TextureID external = m_Device->CreateTextureID();
    m_Device->RegisterNativeTexture(external, intptr_t(native));
    EXPECT_EQ(m_Device->GetNativeTextureName(external), native);
    m_Device->UnregisterNativeTexture(external);
    EXPECT_EQ(m_Device->GetNativeTextureName(external), 0u);
    EXPECT_TRUE(IsGLTexture(native)) << "left alive";
    api.ForgetTexture(native);
    api.glDeleteTextures(1, &native);

    // Bound on units 0 and 3, then deleted: a texture reusing the GL name is
    // bound again on both.
    m_Device->SetTexture(kShaderFragment, 0, 0, parameterised, kTexDim2D, 0.0f);
    m_Device->SetTexture(kShaderFragment, 3, 3, parameterised, kTexDim2D, 0.0f);
    m_Device->DeleteTexture(parameterised);
    EXPECT_EQ(m_Device->GetNativeTextureName(parameterised), 0u);
    EXPECT_FALSE(IsGLTexture(made));
    m_Device->DeleteTexture(parameterised); // unknown now: nothing
    const TextureID reuse = m_Device->CreateTextureID();
    m_Device->SetTextureParams(reuse, kTexDim2D, 1, 1, 0, false, 0);
    const GLuint reused = m_Device->GetNativeTextureName(reuse);
    for (int unit : {0, 3})
    {
        m_Device->SetTexture(kShaderFragment, unit, unit, reuse, kTexDim2D, 0.0f);
        EXPECT_EQ(BoundTexture2D(api, unit), GLint(reused)) << "unit " << unit;
    }
    for (TextureID id : {reuse, region})
        m_Device->DeleteTexture(id);
    EXPECT_EQ(api.glGetError(), GLenum(GL_NO_ERROR));
}

namespace
{
std::string BlockColorProgram(const char* block, const char* member)
{
    return std::string("!!GLES3#version 300 es\n"
                       "#ifdef VERTEX\n"
                       "in vec4 _glesVertex;\nuniform mat4 glstate_matrix_mvp;\n"
                       "void main() { gl_Position = glstate_matrix_mvp * _glesVertex; }\n"
                       "#endif\n"
                       "#ifdef FRAGMENT\n"
                       "precision mediump float;\nlayout(std140) uniform ") +
           block + " { vec4 " + member + "; };\nout vec4 fragColor;\nvoid main() { fragColor = " + member +
           "; }\n"
           "#endif\n";
}
} // namespace

// Two programs whose blocks share binding point 0: going back to the first
// binds its buffer again, not the one the other program used last.
TEST_F(GLESDeviceTest, EachProgramDrawsWithItsOwnConstantBuffers)
{
    if (!gGraphicsCaps.gles.hasUniformBuffers)
        GTEST_SKIP() << "no uniform buffers";
    struct Variant
    {
        GpuProgram* program = nullptr;
        GpuProgramParameters parameters;
        float color[4] = {};
    } variants[2];
    const char* const blocks[2] = {"BlockA", "BlockB"};
    const char* const members[2] = {"_ColorA", "_ColorB"};
    for (int i = 0; i < 2; ++i)
    {
        variants[i].program = MakeProgram(BlockColorProgram(blocks[i], members[i]).c_str());
        ASSERT_NE(variants[i].program, nullptr);
        const int cb = variants[i].parameters.AddConstantBuffer(blocks[i], 16, 0);
        variants[i].parameters.AddVectorParam(members[i], 0, 0, 4, cb, nullptr);
        variants[i].color[i] = 1.0f; // red, then green
        variants[i].color[3] = 1.0f;
        m_Device->RegisterConstantBuffer(FastPropertyName::FindOrCreate(blocks[i]), 16);
    }
    BeginClearedFrame();
    const uint8_t white[4] = {255, 255, 255, 255};
    const int order[3] = {0, 1, 0};
    for (int i : order)
    {
        Variant& v = variants[i];
        m_Device->SetShadersThreadable(v.program, &v.parameters, reinterpret_cast<const uint8_t*>(v.color));
        DrawQuad(-1.0f, -1.0f, 1.0f, 1.0f, white, false);
        ExpectPixel(32, 16, i == 0 ? 255 : 0, i == 1 ? 255 : 0, 0);
    }
    m_Device->EndFrame();
    m_Device->SetShadersThreadable(nullptr, nullptr, nullptr);
    for (Variant& v : variants)
        m_Device->DestroyGpuProgram(v.program);
}

// A program reading a storage buffer draws with the compute buffer its
// values name, bound at the buffer's binding.
TEST_F(GLESDeviceTest, ProgramStorageBuffersAreBoundFromTheirValues)
{
    if (!gGraphicsCaps.hasComputeShaders)
        GTEST_SKIP() << "no compute";
    GLint fragmentBlocks = 0;
    m_Device->GetApi().glGetIntegerv(GL_MAX_FRAGMENT_SHADER_STORAGE_BLOCKS, &fragmentBlocks);
    if (fragmentBlocks < 1)
        GTEST_SKIP() << "no storage blocks in fragment programs";
    const char* const text = "!!GLES3#version 310 es\n"
                             "#ifdef VERTEX\n"
                             "in vec4 _glesVertex;\nuniform mat4 glstate_matrix_mvp;\n"
                             "void main() { gl_Position = glstate_matrix_mvp * _glesVertex; }\n"
                             "#endif\n"
                             "#ifdef FRAGMENT\n"
                             "precision mediump float;\nlayout(std430, binding = 2) readonly buffer Colors { vec4 color; };\n"
                             "out vec4 fragColor;\nvoid main() { fragColor = color; }\n"
                             "#endif\n";
    GpuProgram* program = MakeProgram(text);
    ASSERT_NE(program, nullptr);
    const ComputeBufferID buffer = m_Device->CreateComputeBufferID();
    m_Device->CreateComputeBuffer(buffer, 1, 16, 0);
    const float blue[4] = {0.0f, 0.0f, 1.0f, 1.0f};
    m_Device->SetComputeBufferData(buffer, blue, sizeof blue);
    GpuProgramParameters parameters;
    parameters.AddBufferParam(2, "Colors", nullptr, -1);
    std::vector<uint8_t> values(size_t(parameters.GetValuesSize()), 0);
    std::memcpy(values.data() + values.size() - 8, &buffer, 8);

    BeginClearedFrame();
    m_Device->SetShadersThreadable(program, &parameters, values.data());
    const uint8_t white[4] = {255, 255, 255, 255};
    DrawQuad(-1.0f, -1.0f, 1.0f, 1.0f, white, false);
    ExpectPixel(32, 16, 0, 0, 255);
    EndProgramFrame(program);
    m_Device->DestroyComputeBuffer(buffer);
}

namespace
{
GLbitfield s_ClearMask = 0;
void RecordClear(GLbitfield mask)
{
    s_ClearMask = mask;
}
} // namespace

// A stencil clear needs stencil: the surface's flag or a packed
// depth-stencil format; a depth-only surface clears no stencil.
TEST_F(GLESDeviceTest, StencilIsClearedWhereTheDepthSurfaceHasStencil)
{
    RenderSurfaceHandle color = m_Device->CreateRenderColorSurface(m_Device->CreateTextureID(), 8, 8, 1, 1, kTexDim2D, 0, 0);
    ApiLayerGLES& api = m_Device->GetApi();
    const auto clear = api.glClear;
    const struct
    {
        int depthFormat;
        bool dropFlag;
        bool stencil;
    } cases[] = {{2, false, true}, {2, true, true}, {1, false, false}};
    for (const auto& c : cases)
    {
        RenderSurfaceHandle depth = m_Device->CreateRenderDepthSurface(0, 8, 8, 1, kTexDim2D, c.depthFormat, 0);
        RenderSurfaceGLES* gles = static_cast<RenderSurfaceGLES*>(depth);
        if (c.depthFormat == 2 && gles->internalFormat != GL_DEPTH24_STENCIL8)
            GTEST_SKIP() << "no packed depth-stencil";
        if (c.dropFlag)
            gles->hasStencil = false; // the format alone says so
        RenderTargetSetup setup;
        setup.colorCount = 1;
        setup.color[0] = color;
        setup.depth = depth;
        m_Device->SetRenderTargets(setup);
        m_Device->GetFramebufferManager().ApplyPending();
        api.glClear = &RecordClear;
        s_ClearMask = 0;
        m_Device->Clear(kGfxClearStencil, ColorRGBAf(), 1.0f, 3);
        api.glClear = clear;
        EXPECT_EQ((s_ClearMask & GL_STENCIL_BUFFER_BIT) != 0, c.stencil) << "format " << c.depthFormat << " drop " << c.dropFlag;
        m_Device->DestroyRenderSurface(depth);
    }
    m_Device->DestroyRenderSurface(color);
}

TEST(GLESBufferUsage, UsageKindsMapToDataBufferUsages)
{
    const struct
    {
        int kind;
        DataBufferUsage vertex, index;
    } cases[] = {
        {0, kDataBufferStaticVertex, kDataBufferStaticIndex},   {1, kDataBufferDynamicVertex, kDataBufferDynamicIndex},
        {2, kDataBufferDynamicVertex, kDataBufferDynamicIndex}, {3, kDataBufferStreamVertex, kDataBufferDynamicIndex},
        {7, kDataBufferDynamicVertex, kDataBufferDynamicIndex}, {-1, kDataBufferDynamicVertex, kDataBufferDynamicIndex},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(VertexBufferUsageMapperGLES::Map(c.kind), c.vertex) << "kind " << c.kind;
        EXPECT_EQ(IndexBufferUsageMapperGLES::Map(c.kind), c.index) << "kind " << c.kind;
    }
    EXPECT_EQ(VertexBufferUsageMapperGLES::kInitial, kDataBufferStaticVertex);
    EXPECT_EQ(IndexBufferUsageMapperGLES::kInitial, kDataBufferStaticIndex);
}

// The device's declarations are its own class, one per layout.
TEST_F(GLESDeviceTest, DeclarationsAreTheDevicesOwnOnePerLayout)
{
    const VertexChannelLayout colored = ColoredLayout();
    VertexDeclaration* first = m_Device->GetVertexDeclaration(colored);
    EXPECT_NE(dynamic_cast<VertexDeclarationGLES*>(first), nullptr);
    EXPECT_EQ(m_Device->GetVertexDeclaration(colored), first);
    VertexChannelLayout positions = colored;
    positions.channels[kShaderChannelColor] = ChannelInfo{};
    VertexDeclaration* second = m_Device->GetVertexDeclaration(positions);
    EXPECT_NE(second, first);
    EXPECT_EQ(std::memcmp(&second->layout, &positions, sizeof positions), 0);
}

namespace
{
GLenum s_DrawBuffer = 0;
int s_DrawBufferCalls = 0;
void RecordDrawBuffer(GLenum buffer)
{
    s_DrawBuffer = buffer;
    ++s_DrawBufferCalls;
}
} // namespace

// Desktop contexts have the single draw buffer: a framebuffer whose colour
// surface has no storage draws to none. OpenGL ES contexts have no such call.
TEST_F(GLESDeviceTest, AColourSurfaceWithoutStorageSetsNoDrawBufferOnDesktop)
{
    ApiLayerGLES& api = m_Device->GetApi();
    EXPECT_EQ(api.glDrawBuffer, nullptr) << "not resolved on OpenGL ES";
    RenderSurfaceHandle handle = m_Device->CreateRenderColorSurface(0, 8, 8, 1, 1, kTexDim2D, 0, 0);
    RenderSurfaceGLES* surface = static_cast<RenderSurfaceGLES*>(handle);
    const GLuint renderbuffer = surface->renderbuffer;
    RenderSurfaceGLES bare = *surface;
    bare.renderbuffer = 0;
    api.glDrawBuffer = &RecordDrawBuffer;
    s_DrawBufferCalls = 0;
    m_Device->GetFramebufferManager().GetFramebufferForColour(&bare);
    EXPECT_EQ(s_DrawBufferCalls, 1);
    EXPECT_EQ(s_DrawBuffer, GLenum(GL_NONE));
    m_Device->GetFramebufferManager().GetFramebufferForColour(surface);
    EXPECT_EQ(s_DrawBufferCalls, 1) << "a renderbuffer draws as usual";
    api.glDrawBuffer = nullptr;
    EXPECT_NE(renderbuffer, 0u);
    m_Device->GetFramebufferManager().SurfaceDestroyed(&bare);
    m_Device->DestroyRenderSurface(handle);
}

// A screenshot reads the framebuffer draws go to, whatever another read
// left bound for reading.
TEST_F(GLESDeviceTest, ScreenshotsReadWhereDrawsGo)
{
    ApiLayerGLES& api = m_Device->GetApi();
    RenderSurfaceHandle other = m_Device->CreateRenderColorSurface(m_Device->CreateTextureID(), 8, 8, 1, 1, kTexDim2D, 0, 0);
    RenderTargetSetup setup;
    setup.colorCount = 1;
    setup.color[0] = other;
    m_Device->SetRenderTargets(setup);
    m_Device->Clear(kGfxClearColor, ColorRGBAf(0.0f, 0.0f, 1.0f, 1.0f), 1.0f, 0);
    const GLuint otherFramebuffer = api.GetFramebufferBinding(0);
    RenderTargetSetup back;
    back.colorCount = 1;
    back.color[0] = m_Device->GetBackBufferColorSurface();
    back.depth = m_Device->GetBackBufferDepthSurface();
    m_Device->SetRenderTargets(back);
    m_Device->Clear(kGfxClearColor, ColorRGBAf(1.0f, 0.0f, 0.0f, 1.0f), 1.0f, 0);
    api.BindFramebuffer(1, otherFramebuffer); // a read elsewhere left this bound
    ExpectPixel(2, 2, 255, 0, 0);
    m_Device->DestroyRenderSurface(other);
}

// The device's state record is the current one while the device lives; a
// reset leaves its unknowns unknown, and the setters keep what they set.
TEST_F(GLESDeviceTest, TheDeviceStateRecordIsCurrentAndKeepsWhatTheSettersSet)
{
    const DeviceStateGLES& state = m_Device->GetDeviceState();
    ASSERT_EQ(GetCurrentDeviceStateGLES(), &state);
    EXPECT_EQ(state.api, &m_Device->GetApi());

    ApiLayerGLES& api = m_Device->GetApi();
    GLuint texture = 0;
    api.glGenTextures(1, &texture);
    m_Device->BindTextureToUnit(3, texture, GL_TEXTURE_2D, 4);
    GfxMaterialParams material;
    material.ambient = ColorRGBAf(0.5f, 0.5f, 0.5f, 0.25f);
    material.shininess = 2.0f;
    m_Device->SetMaterial(material);
    m_Device->SetColor(ColorRGBAf(0.25f, 0.5f, 0.75f, 1.0f));
    GfxVertexLight point;
    point.type = 2;
    m_Device->SetLight(2, point);
    m_Device->SetLighting(true, true, 1);
    const FixedFunctionDeviceState& fixedFunction = state.fixedFunction;
    const struct
    {
        const char* what;
        bool set;
    } kept[] = {
        {"the lights", fixedFunction.lightCount == 3 && fixedFunction.lightTypes[2] == 2},
        {"lighting with its specular and colour material",
         fixedFunction.lighting && fixedFunction.separateSpecular && fixedFunction.colorMaterial == 1},
        {"the unit's texture", state.units[3].texture == texture && state.units[3].target == GL_TEXTURE_2D},
        {"the units in use and the active one", state.unitsInUse == 4 && state.activeUnit == 3},
        {"the ambient with its alpha 1", state.materialAmbient == Vector4f(0.5f, 0.5f, 0.5f, 1.0f)},
        {"the shininess clamped and scaled", state.materialShininess == 128.0f},
        {"the colour", state.color == Vector4f(0.25f, 0.5f, 0.75f, 1.0f)},
    };
    for (const auto& c : kept)
        EXPECT_TRUE(c.set) << c.what;

    m_Device->InvalidateState();
    const struct
    {
        const char* what;
        bool reset;
    } resets[] = {
        {"the unit's texture", state.units[3].texture == kGLInvalidName && state.units[3].target == 0u},
        {"the unit's sampler", state.units[3].samplerKind == -1},
        {"the unit's colour and transform",
         state.units[0].color == Vector4f(-1, -1, -1, -1) && state.units[0].scaleOffset == Vector4f(-1, -1, -1, -1)},
        {"the unit's mip bias", state.units[31].mipBias == 1000000.0f},
        {"the units in use and the active one", state.unitsInUse == 0 && state.activeUnit == -1},
        {"the material and colour", state.materialShininess == -1.0f && state.color == Vector4f(-1, -1, -1, -1)},
        {"the program", state.program == nullptr && state.programParameters == nullptr},
        {"the references", state.alphaRef == -1.0f && state.stencilRef == -1},
        {"the matrices", state.matrixDirty == 7u},
        {"the depth state", state.currentDepth == state.defaultDepth && state.defaultDepth != nullptr},
        {"the program's constant data", state.programValues.empty()},
        {"the lights, each directional", fixedFunction.lightCount == 0 && fixedFunction.lightTypes[2] == 1},
        {"lighting, specular and colour material", !fixedFunction.lighting && !fixedFunction.separateSpecular &&
                                                       fixedFunction.colorMaterial == FixedFunctionDeviceState::kColorMaterialUnknown},
        {"the vertex colour taken as present", !fixedFunction.noVertexColor},
        {"the stages and their combiners", fixedFunction.stageCount == 0 && fixedFunction.lightmapTransformMask == 0u &&
                                               fixedFunction.stages[0].colorCombiner == ~0u &&
                                               fixedFunction.stages[15].alphaCombiner == ~0u},
    };
    for (const auto& c : resets)
        EXPECT_TRUE(c.reset) << c.what;
    api.ForgetTexture(texture);
    api.glDeleteTextures(1, &texture);

    m_Harness.Destroy();
    m_Device = nullptr;
    EXPECT_EQ(GetCurrentDeviceStateGLES(), nullptr) << "no device, no current state";
}
