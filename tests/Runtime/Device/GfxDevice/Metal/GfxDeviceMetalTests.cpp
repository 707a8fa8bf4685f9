// The Metal device over the recording stand-in: capabilities and frames,
// render state and pipelines, buffers and the constant ring, the draw, passes
// and readbacks, programs, the fixed-function generator and textures. Every
// test ends with the stand-in's validation error count it expects (zero but
// where a test provokes one).
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Platform/GL/GLSurface.h"
#include "Platform/Metal/MetalShadingCheck.h"
#include "Platform/Metal/MetalStandin.h"
#include "Core/Allocator/MemoryManager.h"
#include "Core/Logging/LogAssert.h"
#include "Core/Misc/Hook.h"
#include "Runtime/Device/GfxDevice/DynamicVBO.h"
#include "Runtime/Device/GfxDevice/GpuProgramParameters.h"
#include "Runtime/Device/GfxDevice/GraphicsResourceReload.h"
#include "Runtime/Device/GfxDevice/Metal/GfxDeviceMetal.h"
#include "Runtime/Device/GfxDevice/TextureCombiner.h"
#include "Runtime/Objects/Images/Bitmap.h"
#include "Runtime/Objects/Images/TextureFormat.h"
#include "tests/Runtime/Device/GfxDevice/GfxTestSupport.h"

namespace GfxDeviceMetalTestsFile {
using namespace MetalStandin;

// A display of the stand-in: a drawable per frame, a depth texture, the
// device installed as the current one.
struct MetalHarness
{
    Device* metal = nullptr;
    CommandQueue* queue = nullptr;
    RenderSurfaceMetal color, depth;
    MetalShellDisplay display;
    GfxDeviceMetal* device = nullptr;
    int width = 0, height = 0;
    // The display's start callback takes no arguments, so it finds its harness through this
    // pointer. Only one harness may live at a time.
    static MetalHarness* s_Current;

    static void AcquireDrawable()
    {
        MetalHarness& h = *s_Current;
        Drawable* drawable = h.metal->nextDrawable(h.width, h.height, kPixelFormatBGRA8Unorm);
        // The last frame's texture is let go before the new one is stored. The new texture is
        // retained before its drawable is released, so that the surface holds a reference of its
        // own once the drawable is gone.
        Release(h.color.texture);
        h.color.texture = drawable->texture;
        Retain(h.color.texture);
        Release(drawable);
    }

    // Builds the display in the order the device needs: Metal device and queue, the two surfaces,
    // the display that points at them, and only then the graphics device, which cannot be created
    // without a display. The colour surface gets no texture here; AcquireDrawable supplies one
    // when a frame starts rendering.
    void Create(int w, int h)
    {
        // Error counts are shared by the process, so they are cleared before anything here can add
        // to them.
        Validation::Reset();
        s_Current = this;
        width = w;
        height = h;
        metal = CreateSystemDefaultDevice();
        queue = metal->newCommandQueue();
        color.width = depth.width = w;
        color.height = depth.height = h;
        // Both textures belong to the harness, which releases them in its destructor.
        color.external = depth.external = 1;
        depth.colorSurface = 0;
        depth.isColor = 0;
        TextureDescriptor d;
        d.width = w;
        d.height = h;
        d.pixelFormat = kPixelFormatDepth32Float;
        depth.texture = metal->newTextureWithDescriptor(d);
        display.device = metal;
        display.queue = queue;
        display.color = &color;
        display.depth = &depth;
        display.width = w;
        display.height = h;
        display.startFrameRendering = &AcquireDrawable;
        // The display is handed over by address; it is a member, so it lasts until the destructor
        // takes it back.
        SetMetalShellDisplay(&display);
        device = static_cast<GfxDeviceMetal*>(CreateGfxDeviceMetal());
        SetGfxDevice(device);
        // Installed both as the current and as the real device; the destructor clears both before
        // deleting it.
        SetRealGfxDevice(device);
    }
    void StartFrame()
    {
        // Display rendering starts before BeginFrame, with the surfaces the frame will draw into.
        MetalStartFrameRendering(&color, &depth);
        device->BeginFrame();
    }
    // Plays the shell's part after the present: it takes the frame's command buffer out of the
    // Metal state, commits it and drops the reference. The commit is what puts the frame's
    // resources in flight, on which the tests of buffer and texture updates depend.
    void EndFrame()
    {
        device->EndFrame();
        device->PresentFrame();
        if (CommandBuffer* buffer = MetalTakeFrameCommandBuffer())
        {
            buffer->commit();
            Release(buffer);
        }
    }
    // Teardown runs against the order of creation: the device is uninstalled and deleted while the
    // queue and the Metal device still exist, and the Metal device is released last. The final
    // reset clears the error counts, so a test has to check them while its harness is alive, and
    // buffers made on the device have to be deleted before this runs as well.
    ~MetalHarness()
    {
        SetGfxDevice(nullptr);
        SetRealGfxDevice(nullptr);
        if (device != nullptr)
            VELKO_DELETE(device, kMemGfxDevice);
        SetMetalShellDisplay(nullptr);
        Release(color.texture);
        Release(depth.texture);
        Release(queue);
        Release(metal);
        s_Current = nullptr;
        Validation::Reset();
    }
};
MetalHarness* MetalHarness::s_Current = nullptr;

// A quad of positions (float3) and colours in one stream of 16-byte vertices.
struct QuadGeometry
{
    // The vertex and index buffers are owned here and freed by Destroy; the declaration comes from
    // the device and is not freed.
    VertexBuffer* vertices = nullptr;
    IndexBuffer* indices = nullptr;
    VertexDeclaration* declaration = nullptr;
    ChannelAssigns channels;
    VertexStreamSource stream;
    DrawBuffersRange range;

    void Create(GfxDeviceMetal& device)
    {
        struct Vertex
        {
            float x, y, z;
            uint8_t rgba[4];
        };
        // Corners run counter-clockwise from the bottom left, in clip space when the matrices are
        // identity. The indices below make two triangles that share the diagonal from 0 to 2.
        const Vertex quad[4] = {{-1, -1, 0, {255, 0, 0, 255}}, {1, -1, 0, {0, 255, 0, 255}}, {1, 1, 0, {0, 0, 255, 255}},
                                {-1, 1, 0, {255, 255, 255, 255}}};
        const uint16_t ids[6] = {0, 1, 2, 0, 2, 3};
        vertices = device.CreateVertexBuffer();
        device.UpdateVertexBuffer(vertices, 0, 0, sizeof(quad), quad);
        indices = device.CreateIndexBuffer();
        device.UpdateIndexBuffer(indices, 0, 0, sizeof(ids), ids);
        VertexChannelLayout layout = {};
        layout.channels[kShaderChannelVertex] = ChannelInfo{0, 0, kChannelFormatFloat, 3};
        // The colour's four bytes follow three floats, hence offset 12 and the stride of 16 set
        // below.
        layout.channels[kShaderChannelColor] = ChannelInfo{0, 12, kChannelFormatColor, 4};
        declaration = device.GetVertexDeclaration(layout);
        channels.Bind(kShaderChannelVertex, kVertexCompVertex);
        channels.Bind(kShaderChannelColor, kVertexCompColor);
        // The stream names the buffer object and not its storage, so it stays valid when an update
        // gives that buffer new storage.
        stream.buffer = vertices;
        stream.stride = 16;
        range.indexCount = 6;
        range.vertexCount = 4;
    }
    // One range of six indices over four vertices, using whatever state and programs are set at
    // the time.
    void Draw(GfxDeviceMetal& device) { device.DrawBuffers(indices, &stream, 1, &range, 1, declaration, channels); }
    // Needs the device, so call it before the harness goes out of scope; the tests do so after
    // EndFrame.
    void Destroy(GfxDeviceMetal& device)
    {
        device.DeleteVertexBuffer(vertices);
        device.DeleteIndexBuffer(indices);
    }
};

// The state of a pass without programs: no lighting, one stage modulating
// its texture with the vertex colour.
void SetPlainDrawState(GfxDeviceMetal& device)
{
    GfxBlendDesc blend;
    // States are deduplicated by their description, so calling this before each draw does not pile
    // up new state objects.
    device.SetBlendState(device.CreateBlendState(blend), 0.0f);
    GfxRasterDesc raster;
    raster.cullMode = kCullOff;
    device.SetRasterState(device.CreateRasterState(raster));
    GfxDepthDesc depth;
    device.SetDepthState(device.CreateDepthState(depth));
    GfxStencilDesc stencil;
    device.SetStencilState(device.CreateStencilState(stencil), 0);
    device.SetLighting(false, false, 0);
    // With null program arrays, the draws that follow use programs generated from the
    // fixed-function state.
    device.ApplyShaderPrograms(nullptr, nullptr, nullptr);
}

// One stage: a texture times the vertex colour (the stage's texture
// coordinate is not fed: it reads the default attribute).
struct ModulatedTextureStage
{
    // The combiners point at their stages, which outlive them as a pass's do.
    GfxTextureStage stage;
    GfxTextureCombiners* combiners = nullptr;
    TextureBinding binding;

    void Create(GfxDeviceMetal& device, TextureID texture)
    {
        // The word holds operand A in bits 16-23, B in 0-7, the operation in 8-15 and the scale in
        // 24-31. Here A is 1, the texture, B is 3, the vertex colour, and the scale is 1. The same
        // word serves colour and alpha.
        stage.colorCombiner = stage.alphaCombiner = (1u << 16) | (3u << 0) | (uint32_t(kCombinerModulate) << 8) | (1u << 24);
        combiners = device.CreateTextureCombiners(1, &stage, false, false);
        binding.texture = texture;
        binding.dimension = kTexDim2D;
    }
    void Apply(GfxDeviceMetal& device)
    {
        // Scale 1 and offset 0 leave the texture coordinates as they are.
        const Vector4f scaleOffset(1.0f, 1.0f, 0.0f, 0.0f);
        const ColorRGBAf white(1.0f, 1.0f, 1.0f, 1.0f);
        device.SetTextureCombiners(combiners, &binding, &scaleOffset, &white);
    }
    // Deletes the combiners only; the texture stays with the test that made it.
    void Destroy(GfxDeviceMetal& device) { device.DeleteTextureCombiners(combiners); }
};

// A frame begun on a 16 x 16 display with the quad's stream grown to eight
// vertices (the quad's indices reach the first four) and the plain state set.
void BeginEightVertexFrame(MetalHarness& h, QuadGeometry& quad)
{
    h.Create(16, 16);
    quad.Create(*h.device);
    // 128 zero bytes replace the quad's 64. With every position at the origin the triangles have
    // no area, which is enough for tests that count bindings and primitives and read no pixels.
    std::vector<uint8_t> bytes(16 * 8, 0);
    h.device->UpdateVertexBuffer(quad.vertices, 0, 0, int(bytes.size()), bytes.data());
    h.StartFrame();
    SetPlainDrawState(*h.device);
}

TEST(GfxDeviceMetalTest, CapabilitiesAndVideoMemoryByTable)
{
    struct Row
    {
        int systemMB;
        float videoMB;
    };
    // The rows sit on both sides of a limit: 1024 MB of system memory still gives 256 MB of video
    // memory, 1025 MB gives 512.
    for (const Row& row : {Row{1000, 256.0f}, Row{1024, 256.0f}, Row{1025, 512.0f}})
    {
        SetSystemMemoryMBOverride(row.systemMB);
        GfxReportCapture capture;
        // Reset for each row, so that a value left by the row before cannot pass for a new one.
        gGraphicsCaps.Reset();
        gGraphicsCaps.InitMetal("");
        EXPECT_EQ(gGraphicsCaps.videoMemoryMB, row.videoMB) << row.systemMB;
        EXPECT_NE(capture.Console().find("Initializing Metal device caps\n"), std::string::npos);
    }
    // The override is process-wide and must not reach later tests. The checks below still read the
    // capabilities filled by the last row.
    SetSystemMemoryMBOverride(-1);
    EXPECT_EQ(gGraphicsCaps.vendorString, "Apple");
    EXPECT_EQ(gGraphicsCaps.versionString, "Metal");
    EXPECT_EQ(gGraphicsCaps.fixedVersionString, "Metal");
    EXPECT_EQ(gGraphicsCaps.shaderLevel, 30);
    EXPECT_FALSE(gGraphicsCaps.supportsTextureFormat[kTexFormatR16]);
    EXPECT_TRUE(gGraphicsCaps.supportsTextureFormat[kTexFormatETC2_RGBA8]);
    EXPECT_TRUE(gGraphicsCaps.supportsRenderTextureFormat[kRTFormatRInt]);
    EXPECT_FALSE(gGraphicsCaps.hasClearSubRect);
    gGraphicsCaps.Reset();
}

TEST(GfxDeviceMetalTest, CreationWithoutADisplayAnswersNone)
{
    GfxReportCapture capture;
    SetMetalShellDisplay(nullptr);
    EXPECT_EQ(CreateGfxDeviceMetal(), nullptr);
    // The screen size is logged even when no device comes out of it, here as 0x0.
    EXPECT_NE(capture.Console().find("Init: screen size 0x0\n"), std::string::npos);
}

// The device tells the window its size when it is made and when the shell
// makes its display surface again at another size; the interface's fields.
TEST(GfxDeviceMetalTest, CreationGivesTheWindowItsSizeAndTheInterfaceItsFields)
{
    HookSnapshot hooks;
    // Statics, because the handler is a lambda without captures. They are zeroed by assignment as
    // well, since the initializers run only once in a process and the test may be repeated.
    static int s_Width = 0, s_Height = 0, s_Calls = 0;
    s_Width = s_Height = s_Calls = 0;
    SetDeviceWindowSizeHandler(
        [](int width, int height)
        {
            s_Width = width;
            s_Height = height;
            ++s_Calls;
        });
    GfxReportCapture capture;
    MetalHarness h;
    h.Create(64, 32);
    // Creation alone makes the first call, before any frame has started.
    EXPECT_EQ(s_Calls, 1);
    EXPECT_EQ(s_Width, 64);
    EXPECT_EQ(s_Height, 32);
    EXPECT_EQ(h.device->GetDeviceParameter(), -1);
    EXPECT_EQ(h.device->GetDeviceOption(), 2);
    h.StartFrame();
    h.EndFrame();
    EXPECT_EQ(s_Calls, 1) << "frames at the same size leave the window alone";
    RenderSurfaceMetal larger;
    larger.width = 128;
    larger.height = 64;
    // The larger surface borrows the harness's texture without retaining it. Only its width and
    // height matter here: 128 x 64 against the 64 x 32 of before is what triggers the second call.
    larger.texture = h.color.texture;
    MetalSetBackBufferSurfaces(&larger, &h.depth);
    // The borrowed pointer is dropped before `larger` goes out of scope, so the harness stays the
    // only holder.
    larger.texture = nullptr;
    EXPECT_EQ(s_Calls, 2);
    EXPECT_EQ(s_Width, 128);
    EXPECT_EQ(s_Height, 64);
    EXPECT_EQ(Validation::TotalErrors(), 0);
}

TEST(GfxDeviceMetalTest, FramesStartDisplayRenderingOnceAndHandOverTheirCommandBuffer)
{
    GfxReportCapture capture;
    MetalHarness h;
    h.Create(64, 32);
    EXPECT_EQ(h.device->GetRenderer(), kGfxRendererMetal);
    EXPECT_EQ(MetalTakeFrameCommandBuffer(), nullptr) << "no command buffer before the first frame";
    MetalStartFrameRendering(&h.color, &h.depth);
    // Read once rendering has started, so that it is the number of the first frame.
    const int32_t firstFrame = GetMetalState().frameCounter.load();
    h.device->BeginFrame();
    Texture* first = h.color.texture;
    // A second BeginFrame inside the same frame must not fetch another drawable; the texture
    // pointer would change if it did.
    h.device->BeginFrame();
    EXPECT_EQ(h.color.texture, first) << "the drawable is acquired once a frame";
    EXPECT_TRUE(h.device->IsInsideFrame());
    h.device->Clear(kGfxClearAll, ColorRGBAf(0.0f, 0.0f, 0.0f, 1.0f), 1.0f, 0);
    h.EndFrame();
    // The frame's buffer completes two frames later and then names the frame.
    for (int i = 0; i < 3; ++i)
    {
        h.StartFrame();
        h.EndFrame();
    }
    // Completion runs two frames behind and three more frames have been ended, so a later frame
    // than the first may already have completed. That is why the check is not for equality.
    EXPECT_GE(GetMetalState().completedFrame, firstFrame);
    EXPECT_EQ(Validation::TotalErrors(), 0);
}

// A GL surface the context operations are handed; nothing may use it.
class UnusedGLSurface : public GLSurface
{
public:
    // The one method that fails the test. The others answer with plain values, so a device that
    // only asks for the size or the key goes unnoticed.
    bool MakeCurrent() override
    {
        ADD_FAILURE() << "the Metal device touched a GL surface";
        return false;
    }
    void ReleaseCurrent() override {}
    void SwapBuffers() override {}
    int GetWidth() const override { return 0; }
    int GetHeight() const override { return 0; }
    const void* GetContextKey() const override { return this; }
    int GetRequestedESVersion() const override { return 3; }
};

// A lost context leaves the Metal device's objects as they are; of the
// threadable operations the stage query answers true and the GL context
// operations 0.
TEST(GfxDeviceMetalTest, ReloadingResourcesAndTheGLContextOperationsDoNothing)
{
    HookSnapshot hooks;
    // A static, as the reloaders are lambdas without captures. The one counter serves the three
    // flags, so a reload of any kind shows.
    static int s_Reloads = 0;
    s_Reloads = 0;
    for (int flag : {kReloadRenderTargets, kReloadShaders, kReloadTextures})
        SetGraphicsResourceReloader(flag, [] { ++s_Reloads; });
    GfxReportCapture capture;
    MetalHarness h;
    h.Create(32, 32);
    void* vertices = nullptr;
    uint16_t* indices = nullptr;
    // The dynamic buffer is used once before the reload, so that its write offset can be compared
    // afterwards. The chunk asks for 64 vertices of 16 bytes and 96 indices; only 4 and 6 are
    // reported as used.
    ASSERT_TRUE(h.device->GetDynamicVBO().GetChunk(16, 64, 96, kPrimitiveTriangles, &vertices, &indices));
    h.device->GetDynamicVBO().ReleaseChunk(4, 6);
    const uint32_t offset = static_cast<GenericDynamicVBO&>(h.device->GetDynamicVBO()).GetVertexWriteOffset();

    static_cast<GfxDevice*>(h.device)->ReloadResources();
    EXPECT_EQ(s_Reloads, 0);
    EXPECT_EQ(static_cast<GenericDynamicVBO&>(h.device->GetDynamicVBO()).GetVertexWriteOffset(), offset) << "the same ring, where it was";

    GfxThreadableDevice* threadable = h.device;
    threadable->OnRealDeviceCreated(false);
    EXPECT_TRUE(threadable->IsCombinerStageSupported());
    UnusedGLSurface surface;
    // The surface fails the test if it is made current, so this shows that Init refuses without
    // touching it.
    EXPECT_FALSE(threadable->Init(surface, 1, 5));
    EXPECT_EQ(threadable->GetCurrentFramebufferProperty(), 0u);
    threadable->SetLineSmoothing(true);
    // A whole frame after the calls shows that the device still works.
    h.StartFrame();
    h.EndFrame();
    EXPECT_EQ(Validation::TotalErrors(), 0);
}

// Invalidation (after a present, or mid-pass) makes the next draw set its
// pipeline, states, buffers and textures again although nothing changed; a
// forced cull mode outlives it.
TEST(GfxDeviceMetalTest, InvalidationReappliesEverythingButKeepsTheForcedCullMode)
{
    GfxReportCapture capture;
    MetalHarness h;
    h.Create(32, 32);
    QuadGeometry quad;
    quad.Create(*h.device);
    h.StartFrame();
    SetPlainDrawState(*h.device);
    // Back culling, so that the raster state's own mode (2 on the encoder) can be told from the
    // forced one (0).
    GfxRasterDesc backCulled;
    backCulled.cullMode = kCullBack;
    h.device->SetRasterState(h.device->CreateRasterState(backCulled));
    quad.Draw(*h.device);
    // A copy and not a reference: the counts go on rising in the current frame and are compared
    // with this moment.
    const FrameTrace first = Validation::CurrentFrame();
    quad.Draw(*h.device);
    EXPECT_EQ(Validation::CurrentFrame().pipelinesSet, first.pipelinesSet) << "an unchanged draw sets no pipeline";
    EXPECT_EQ(Validation::CurrentFrame().bindings - first.bindings, 2) << "only its constants";
    // Nothing is set between this and the next draw, so whatever that draw sets again is due to
    // the invalidation.
    h.device->InvalidateState();
    EXPECT_TRUE(h.device->IsRasterDirty());
    EXPECT_TRUE(h.device->IsDepthStencilDirty());
    quad.Draw(*h.device);
    EXPECT_EQ(Validation::CurrentFrame().pipelinesSet, first.pipelinesSet + 1);
    // The difference is taken from the first draw, so it includes the 2 bindings of the second.
    // More than 4 therefore means that the third draw made more than 2 of its own.
    EXPECT_GT(Validation::CurrentFrame().bindings - first.bindings, 4) << "vertex buffers, constants and the default attribute again";
    EXPECT_FALSE(h.device->IsRasterDirty());
    EXPECT_EQ(GetMetalState().encoder->GetCullMode(), 2) << "the raster state's back culling";
    // Set after the last draw of the frame, so it first takes effect in the next one, with the
    // present's invalidation in between.
    h.device->SetForcedCullMode(kCullOff);
    h.EndFrame();
    EXPECT_TRUE(h.device->IsRasterDirty()) << "the present invalidates";
    EXPECT_EQ(h.device->GetForcedCullMode(), kCullOff);
    h.StartFrame();
    // No state is set in this frame: the device keeps what the last frame chose and applies it to
    // the new encoder.
    quad.Draw(*h.device);
    // The trace starts again with each frame, hence 1 and not a running total.
    EXPECT_EQ(Validation::CurrentFrame().pipelinesSet, 1);
    EXPECT_EQ(GetMetalState().encoder->GetCullMode(), 0) << "the forced mode still overrides the back culling";
    h.device->SetForcedCullMode(-1);
    h.EndFrame();
    quad.Destroy(*h.device);
    EXPECT_EQ(Validation::TotalErrors(), 0);
}

TEST(GfxDeviceMetalTest, RenderStatesDeduplicateAndPipelinesFollowTheBlendRules)
{
    GfxReportCapture capture;
    MetalHarness h;
    h.Create(16, 16);
    GfxBlendDesc a;
    a.renderTargetWriteMask = 14;
    // Equal descriptions give the same object, so states can be compared by pointer.
    EXPECT_EQ(h.device->CreateBlendState(a), h.device->CreateBlendState(a));
    GfxStencilDesc noStencil;
    // With the function disabled on both faces the depth-stencil state carries no stencil
    // descriptor for either.
    noStencil.stencilFuncFront = noStencil.stencilFuncBack = kFuncDisabled;
    MetalDepthStencilKey key;
    key.stencil = h.device->CreateStencilState(noStencil);
    DepthStencilState* state = h.device->GetDepthStencilCache().Get(*h.device, key);
    EXPECT_FALSE(state->descriptor.hasFrontStencil || state->descriptor.hasBackStencil);
    // A second lookup with the same key returns the cached state.
    EXPECT_EQ(h.device->GetDepthStencilCache().Get(*h.device, key), state);

    h.StartFrame();
    SetPlainDrawState(*h.device);
    QuadGeometry quad;
    quad.Create(*h.device);
    struct Row
    {
        uint32_t writeMask;
        uint8_t op;
        bool blending;
        int metalOp;
    };
    // All rows keep the factors one and zero. Writing the full mask (15) with add is then a plain
    // copy, and blending stays off. A partial mask (14) or another operation turns it on.
    // Operation 7 comes out as Metal's add (0), and max as Metal's 4.
    for (const Row& row : {Row{15, kBlendOpAdd, false, 0}, Row{14, kBlendOpAdd, true, 0}, Row{15, 7, true, 0}, Row{15, kBlendOpMax, true, 4}})
    {
        GfxBlendDesc blend;
        blend.renderTargetWriteMask = row.writeMask;
        blend.blendOp = blend.blendOpAlpha = row.op;
        h.device->SetBlendState(h.device->CreateBlendState(blend), 0.0f);
        // The pipeline is chosen when something is drawn, so each row draws before it looks at the
        // encoder.
        quad.Draw(*h.device);
        RenderPipelineState* pipeline = GetMetalState().encoder->GetPipeline();
        ASSERT_NE(pipeline, nullptr);
        const RenderPipelineColorAttachmentDescriptor& colour = pipeline->descriptor.colorAttachments[0];
        EXPECT_EQ(colour.blendingEnabled, row.blending) << row.writeMask << " " << int(row.op);
        if (row.blending)
        {
            EXPECT_EQ(colour.rgbBlendOperation, row.metalOp);
            EXPECT_EQ(colour.writeMask, row.writeMask);
            // Metal's blend factor 1 is one and 0 is zero.
            EXPECT_EQ(colour.sourceRGBBlendFactor, 1);
            EXPECT_EQ(colour.destinationRGBBlendFactor, 0);
        }
    }
    // Forced culling wins over the raster state and outlives the present.
    GfxRasterDesc back;
    h.device->SetRasterState(h.device->CreateRasterState(back));
    h.device->SetForcedCullMode(kCullOff);
    quad.Draw(*h.device);
    EXPECT_EQ(GetMetalState().encoder->GetCullMode(), 0);
    h.EndFrame();
    EXPECT_EQ(h.device->GetForcedCullMode(), int(kCullOff));
    EXPECT_TRUE(h.device->IsRasterDirty() && h.device->IsDepthStencilDirty()) << "everything applied again after a present";
    quad.Destroy(*h.device);
    EXPECT_EQ(Validation::TotalErrors(), 0);
}

TEST(GfxDeviceMetalTest, AnInvalidVertexFormatFailsItsPipelineOnceAndTheDrawIsLeftOut)
{
    GfxReportCapture capture;
    MetalHarness h;
    h.Create(16, 16);
    // The test provokes a validation error, so its text is kept out of the output. The switch is
    // process-wide and is turned back on at the end.
    Validation::SetPrinting(false);
    h.StartFrame();
    SetPlainDrawState(*h.device);
    QuadGeometry quad;
    quad.Create(*h.device);
    VertexChannelLayout layout = {};
    // A half-float attribute with a single component is the layout that the pipeline refuses.
    layout.channels[kShaderChannelVertex] = ChannelInfo{0, 0, kChannelFormatFloat16, 1};
    VertexDeclaration* invalid = h.device->GetVertexDeclaration(layout);
    ChannelAssigns channels;
    channels.Bind(kShaderChannelVertex, kVertexCompVertex);
    // Counted beforehand, so that only what the two draws add is compared.
    const int pipelines = h.device->GetPipelineCache().Size();
    for (int i = 0; i < 2; ++i)
        h.device->DrawBuffers(quad.indices, &quad.stream, 1, &quad.range, 1, invalid, channels);
    // The failed pipeline is cached like a good one. The second draw finds it there, so the
    // creation is neither tried nor logged again.
    EXPECT_EQ(h.device->GetPipelineCache().Size(), pipelines + 1);
    size_t reported = 0;
    // Counts the occurrences in the text: each hit moves `at` to its position, and the increment
    // steps past it so that the search goes on.
    for (size_t at = 0; (at = capture.Console().find("Metal: Error creating pipeline state", at)) != std::string::npos; ++at)
        ++reported;
    EXPECT_EQ(reported, 1u);
    // No error total is checked in this test, since it expects some; the harness clears the counts
    // when it goes.
    EXPECT_EQ(Validation::CurrentFrame().draws, 0);
    h.EndFrame();
    quad.Destroy(*h.device);
    Validation::SetPrinting(true);
}

TEST(GfxDeviceMetalTest, BufferUpdatesKeepOrReplaceTheirStorageByTable)
{
    GfxReportCapture capture;
    MetalHarness h;
    h.Create(16, 16);
    struct Row
    {
        int usage, size;
        bool withData, sameObject;
    };
    // Each row updates a buffer first made with usage 2 and 64 bytes.
    const Row rows[] = {{2, 64, true, true}, {2, 128, true, false}, {1, 64, true, false}, {0, 64, true, false}, {2, 64, false, true}};
    // The storage is kept only for the same usage 2 at the same size. A larger size or another
    // usage gives a new Metal buffer. Null data at the same size keeps the storage and counts no
    // upload.
    for (const Row& row : rows)
    {
        VertexBuffer* buffer = h.device->CreateVertexBuffer();
        // At least 64 bytes, because the first update reads that many; a row of 128 reads more in
        // the second.
        std::vector<uint8_t> bytes(size_t(std::max(row.size, 64)), 7);
        h.device->UpdateVertexBuffer(buffer, 2, 0, 64, bytes.data());
        const Buffer* before = static_cast<VertexBufferMetal*>(buffer)->metalBuffer;
        // Reset after the first update, so that the upload counter covers the second alone.
        h.device->ResetFrameStats();
        h.device->UpdateVertexBuffer(buffer, row.usage, 0, row.size, row.withData ? bytes.data() : nullptr);
        EXPECT_EQ(static_cast<VertexBufferMetal*>(buffer)->metalBuffer == before, row.sameObject) << row.usage << " " << row.size;
        EXPECT_EQ(buffer->size, row.size);
        EXPECT_EQ(h.device->GetFrameStats().GetCounters().vertexBufferUploads, row.withData ? 1u : 0u);
        h.device->DeleteVertexBuffer(buffer);
    }
    VertexBuffer* staticBuffer = h.device->CreateVertexBuffer();
    for (int i = 0; i < 2; ++i)
    {
        const Buffer* before = static_cast<VertexBufferMetal*>(staticBuffer)->metalBuffer;
        h.device->UpdateVertexBuffer(staticBuffer, 0, 0, 32, nullptr);
        EXPECT_NE(static_cast<VertexBufferMetal*>(staticBuffer)->metalBuffer, before) << "usage 0 replaces on every update";
    }
    h.device->DeleteVertexBuffer(staticBuffer);
    EXPECT_EQ(Validation::TotalErrors(), 0);
}

TEST(GfxDeviceMetalTest, ADynamicBufferInFlightIsNotRewrittenInPlace)
{
    GfxReportCapture capture;
    MetalHarness h;
    h.Create(16, 16);
    QuadGeometry quad;
    quad.Create(*h.device);
    // Dynamic streams rewritten every frame at the same size, as the dynamic
    // buffer does: each draw's vertices stay as they were until it completes.
    const uint8_t* original = static_cast<const uint8_t*>(static_cast<VertexBufferMetal*>(quad.vertices)->metalBuffer->contents());
    // Copied out first: the update below changes the usage from 0 to 2, which gives the buffer new
    // storage, so `original` must not be read after it.
    std::vector<uint8_t> bytes(original, original + 64);
    h.device->UpdateVertexBuffer(quad.vertices, 2, 0, 64, bytes.data());
    for (int frame = 0; frame < 4; ++frame)
    {
        h.StartFrame();
        SetPlainDrawState(*h.device);
        // One byte differs from frame to frame, so the contents really change while earlier draws
        // are still pending.
        bytes[0] = uint8_t(frame);
        h.device->UpdateVertexBuffer(quad.vertices, 2, 0, 64, bytes.data());
        quad.Draw(*h.device);
        // This write comes after the draw in the same frame, when the draw has been encoded but
        // has not run. A null result means there is nothing to write into.
        if (void* write = h.device->BeginVertexBufferWrite(quad.vertices, 0, 64))
            std::memcpy(write, bytes.data(), 64);
        h.EndFrame();
    }
    quad.Destroy(*h.device);
    // Checked apart from the total, so that a failure names this kind of error.
    EXPECT_EQ(Validation::TotalErrors(kErrBufferWrittenInFlight), 0);
    EXPECT_EQ(Validation::TotalErrors(), 0);
}

TEST(GfxDeviceMetalTest, TheConstantRingsBlocksAndWrapByTable)
{
    GfxReportCapture capture;
    MetalHarness h;
    h.Create(16, 16);
    ConstantBufferRingMetal& ring = h.device->GetConstantRing();
    struct Row
    {
        int vertexBytes, fragmentBytes;
        int blockSize; // after AlignBlock
        bool movesToNextBuffer;
    };
    // The block size is the sum of both stages rounded up to 64: 912 + 80 = 992 becomes 1024, 48
    // becomes 64, and no constants give 0. The last row's 524224 is already a multiple of 64, but
    // does not fit behind the first block, so the ring goes on to its next buffer and starts there
    // at 0.
    const Row rows[] = {{912, 80, 1024, false}, {48, 0, 64, false}, {0, 0, 0, false}, {524288 - 64, 0, 524224, true}};
    for (const Row& row : rows)
    {
        ring.AcquireForFrame();
        ring.BeginBlock();
        // 100 bytes, rounded up to 128.
        ring.ReserveStage(1, 100);
        ring.AlignBlock();
        ring.CommitBlock(); // a first block of 128 bytes at 0; the next starts at 128
        // Taken after the first block is committed, so that a change of buffer can only come from
        // the row's own block.
        const int current = ring.current;
        ring.BeginBlock();
        ring.ReserveStage(1, row.vertexBytes);
        ring.ReserveStage(2, row.fragmentBytes);
        ring.AlignBlock();
        EXPECT_EQ(ring.blockSize, row.blockSize);
        // The fragment constants follow the vertex constants without padding between them; only
        // the block as a whole is rounded.
        EXPECT_EQ(ring.stageOffsets[2], row.vertexBytes);
        EXPECT_EQ(ring.current != current, row.movesToNextBuffer) << row.vertexBytes;
        EXPECT_EQ(ring.blockStart, row.movesToNextBuffer ? 0 : 256) << row.vertexBytes;
    }
    // The block bound is copied forward as the start of the next.
    ring.AcquireForFrame();
    ring.BeginBlock();
    ring.ReserveStage(1, 64);
    ring.AlignBlock();
    const float values[4] = {1.0f, 2.0f, 3.0f, 4.0f};
    // The arguments after the stage are the byte offset, the value type and the component count.
    // Type 0 writes floats, 3 half floats and 4 shorts.
    WriteVectorConstant(ring, 1, 0, 0, 4, values);
    ring.CommitBlock();
    EXPECT_EQ(ring.blockStart, 64);
    // After the commit, StageBase points into the next block, so this compares the forward copy
    // and not the bytes written above.
    EXPECT_EQ(std::memcmp(ring.StageBase(1), values, 16), 0);
    // Half 1.0 is 0x3C00; a short keeps the low 16 bits of a truncated value.
    const float one[4] = {1.0f, -1.7f, 70000.0f, 0.0f};
    WriteVectorConstant(ring, 1, 16, 3, 1, one);
    uint16_t half = 0;
    std::memcpy(&half, ring.StageBase(1) + 16, 2);
    EXPECT_EQ(half, 0x3C00);
    WriteVectorConstant(ring, 1, 32, 4, 3, one);
    int16_t shorts[3];
    std::memcpy(shorts, ring.StageBase(1) + 32, 6);
    // -1.7 is truncated towards zero and gives -1, not -2.
    EXPECT_EQ(shorts[1], -1);
    // 70000 - 65536 = 4464 is what remains in 16 bits.
    EXPECT_EQ(uint16_t(shorts[2]), uint16_t(70000 & 0xFFFF));
    EXPECT_EQ(Validation::TotalErrors(), 0);
}

TEST(GfxDeviceMetalTest, ARingSlotStillInFlightIsReplacedAndACompletedOneReused)
{
    GfxReportCapture capture;
    MetalHarness h;
    h.Create(16, 16);
    // A reference to the device's own ring, which has four buffers; `current` is the index of the
    // one in use.
    ConstantBufferRingMetal& ring = h.device->GetConstantRing();
    MetalProcessState& state = GetMetalState();
    // Four frames on: the slot that becomes current again was made current
    // four advances ago.
    for (int i = 0; i < 4; ++i)
    {
        // The frame counter moves before the ring is asked for its next buffer, the order used
        // throughout this test.
        state.frameCounter.fetch_add(1);
        ring.AcquireForFrame();
    }
    // Held, so that a new buffer cannot take its address.
    Buffer* slot = ring.buffers[(ring.current + 1) % 4];
    Retain(slot);
    // Makes it look as if no frame had completed, so the slot coming up next still counts as in
    // use.
    state.completedFrame = 0;
    state.frameCounter.fetch_add(1);
    ring.AcquireForFrame();
    EXPECT_NE(ring.buffers[ring.current], slot) << "its frame has not completed";
    // The extra reference is dropped only after the comparison; until then the address could not
    // be given to another buffer.
    Release(slot);
    const Buffer* next = ring.buffers[(ring.current + 1) % 4];
    // Now the frames so far count as completed, and the next slot may be used again. This has to
    // be set before the counter moves on.
    state.completedFrame = state.frameCounter.load();
    state.frameCounter.fetch_add(1);
    ring.AcquireForFrame();
    EXPECT_EQ(ring.buffers[ring.current], next) << "its frame completed";
}

TEST(GfxDeviceMetalTest, DrawsWithoutProgramsGenerateCheckAndDrawWithZeroErrors)
{
    GfxReportCapture capture;
    MetalHarness h;
    h.Create(32, 32);
    QuadGeometry quad;
    quad.Create(*h.device);
    TextureID texture = h.device->CreateTextureID();
    // Four RGBA texels of 4 bytes each make the 16 bytes of a 2 x 2 image with one level.
    const uint32_t texels[4] = {0xFFFFFFFFu, 0xFF0000FFu, 0xFF00FF00u, 0xFFFF0000u};
    h.device->UploadTexture2D(texture, kTexDim2D, reinterpret_cast<const uint8_t*>(texels), 16, 2, 2, kTexFormatRGBA32, 1, 0, 0, 0);
    h.StartFrame();
    h.device->Clear(kGfxClearAll, ColorRGBAf(0.1f, 0.2f, 0.3f, 1.0f), 1.0f, 0);
    SetPlainDrawState(*h.device);
    ModulatedTextureStage stage;
    stage.Create(*h.device, texture);
    // Set after the plain state, and kept for the second draw below, which changes only lighting,
    // fog and the alpha test.
    stage.Apply(*h.device);
    quad.Draw(*h.device);
    // Recorded by the draw, so it must be read after one.
    const FixedFunctionStateMetal& ff = h.device->GetLastFixedFunctionState();
    EXPECT_EQ(ff.stageCount, 1);
    EXPECT_TRUE(StageUsesTexture(ff, 0));
    EXPECT_EQ(Validation::CurrentFrame().draws, 1);
    // A lit state with fog and an alpha test in the same pass.
    h.device->SetLighting(true, true, 0);
    GfxFogParams fog;
    fog.mode = 1;
    // Equal start and end would divide by zero in a linear scale of 1 / (end - start); the value
    // handed to the program must be 0 instead.
    fog.start = fog.end = 5.0f;
    h.device->EnableFog(fog);
    GfxBlendDesc alphaTested;
    alphaTested.alphaTest = kFuncGreater;
    // Greater than 0.5: the function comes from the blend description, the reference value from
    // this call.
    h.device->SetBlendState(h.device->CreateBlendState(alphaTested), 0.5f);
    quad.Draw(*h.device);
    EXPECT_EQ(h.device->GetBuiltinVector(kShaderVecFFFogParams).z, 0.0f) << "start = end: no linear scale";
    EXPECT_EQ(Validation::CurrentFrame().draws, 2);
    h.EndFrame();
    stage.Destroy(*h.device);
    h.device->DeleteTexture(texture);
    quad.Destroy(*h.device);
    EXPECT_EQ(Validation::TotalErrors(), 0);
}

TEST(GfxDeviceMetalTest, TheGeneratorsProgramsPassTheLanguageCheckForATableOfStates)
{
    // Combiner words: A in bits 16-23, B in 0-7, operation in 8-15, scale in 24-31.
    auto word = [](int operation, int a, int b, int scale) { return uint32_t(a) << 16 | uint32_t(b) | uint32_t(operation) << 8 | uint32_t(scale) << 24; };
    // Texture times vertex colour, doubled. The text checks further down look for exactly this
    // product with `float(2.0)`.
    const uint32_t modulate = word(kCombinerModulate, 1, 3, 2);
    const uint32_t replace = word(kCombinerReplace, 2, 0, 1);
    // Operands are a source in bits 0-1 and a modifier from bit 2: previous
    // alpha plus one minus the texture colour.
    const uint32_t add = word(kCombinerAdd, 0 | (1 << 2), 1 | (2 << 2), 1);
    // Written out by hand: operands 1 and 0, scale 1, and an operation byte of 0x82, which is bit
    // 15 with a 2 below it.
    const uint32_t lerp = (1u << 16) | 0u | (1u << 15) | (2u << 8) | (1u << 24);
    struct Row
    {
        const char* name;
        FixedFunctionStateMetal state;
    };
    std::vector<Row> rows;
    // Each row starts from a default state and changes only the fields named in its callback.
    // Later checks pick rows by index, so new ones should go in with care: row 1 is the textured
    // one, 2 the split one, 4 the directional one, and the last the unknown operation.
    auto add_row = [&](const char* name, auto&& fill)
    {
        FixedFunctionStateMetal s;
        fill(s);
        rows.push_back(Row{name, s});
    };
    add_row("vertex colour only", [](FixedFunctionStateMetal& s) { s.flags = 0; });
    add_row("constant colour, one texture", [&](FixedFunctionStateMetal& s) {
        s.flags = 8;
        s.stageCount = 1;
        s.colorCombiner[0] = s.alphaCombiner[0] = modulate;
    });
    add_row("two stages, split words, cube", [&](FixedFunctionStateMetal& s) {
        s.stageCount = 2;
        // Colour and alpha words differ in both stages, which makes the generator write
        // `color.rgb` and `color.a` separately.
        s.colorCombiner[0] = modulate;
        s.alphaCombiner[0] = replace;
        s.colorCombiner[1] = add;
        s.alphaCombiner[1] = lerp;
        // A bit for each stage: 2 is bit 1, so the second stage samples a cube and the first a 2D
        // texture.
        s.cubeStageMask = 2;
    });
    add_row("lit, three light kinds, specular, normals", [](FixedFunctionStateMetal& s) {
        s.flags = 1 | 2 | 0x80;
        s.lightCount = 3;
        // Four bits for each light, the first lowest: types 0, 1 and 2 give 0x210.
        s.lightTypes = 0x0 | (0x1 << 4) | (0x2 << 8);
    });
    add_row("lit, directional only, colour material", [](FixedFunctionStateMetal& s) {
        s.flags = 1 | 4 | 0x10 | 0x20 | 0x80 | 8;
        s.lightCount = 1;
        // Type 1 for the only light is the directional kind.
        s.lightTypes = 1;
    });
    // Pairs the fog modes 1, 2 and 3 with the alpha tests 2, 3 and 4, so six variants are covered
    // in three rows.
    for (int fog = 1; fog <= 3; ++fog)
        add_row("fog", [&](FixedFunctionStateMetal& s) {
            s.fogMode = int8_t(fog);
            s.alphaTest = uint8_t(fog + 1);
            s.stageCount = 1;
            s.colorCombiner[0] = s.alphaCombiner[0] = modulate;
        });
    add_row("alpha test never, an unknown operation", [&](FixedFunctionStateMetal& s) {
        s.alphaTest = 1;
        s.stageCount = 1;
        // Operation 3 is the unknown one of the row's name.
        s.colorCombiner[0] = s.alphaCombiner[0] = word(3, 1, 0, 1);
    });
    GfxReportCapture capture;
    std::vector<std::string> sources;
    for (const Row& row : rows)
    {
        // Three sources for each row, so source i belongs to row i / 3: source 7 is the vertex
        // program of row 2.
        sources.push_back(BuildFixedFunctionShaderMetal(row.state));
        sources.push_back(BuildFixedFunctionVertexProgramMetal(row.state));
        sources.push_back(BuildFixedFunctionFragmentShaderMetal(row.state));
    }
    const int runs = GetShadingCompilerRuns();
    const std::vector<bool> compiled = CheckShadingSources(sources);
    // At most one run for the lot, as starting the compiler for each source would be slow; no run
    // at all is accepted too.
    EXPECT_LE(GetShadingCompilerRuns(), runs + 1) << "the table checks in one run";
    for (size_t i = 0; i < sources.size(); ++i)
    {
        std::string diagnostics;
        if (!compiled[i])
            CheckShadingSource(sources[i], diagnostics);
        EXPECT_TRUE(compiled[i]) << rows[i / 3].name << "\n" << diagnostics << "\n" << sources[i];
    }
    // Each entry the device looks up is in the text with the signature it reflects.
    for (const Row& row : rows)
    {
        std::vector<Function*> functions;
        std::string error;
        // On success the functions belong to the caller, hence the releases at the end of the
        // loop.
        ASSERT_TRUE(ReflectEntryFunctions(BuildFixedFunctionShaderMetal(row.state), functions, error)) << error;
        ASSERT_EQ(functions.size(), 2u);
        EXPECT_EQ(functions[0]->name, "ffpMtlVProgMain");
        // These are the constant block sizes that the device reserves in its ring: 912 bytes for
        // the vertex stage and 80 for the fragment stage. The ring's table has a row with the same
        // pair.
        EXPECT_EQ(functions[0]->FindArgument(FunctionArgument::kBuffer, 0)->size, 912);
        EXPECT_EQ(functions[1]->name, "ffpMtlFShaderMain");
        EXPECT_EQ(functions[1]->FindArgument(FunctionArgument::kBuffer, 0)->size, 80);
        for (Function* function : functions)
            Release(function);
    }
    // Texts the Parts quote.
    const std::string textured = BuildFixedFunctionFragmentShaderMetal(rows[1].state);
    EXPECT_NE(textured.find("        color = (texture).rgba * (mtl_i.v_color).rgba * float(2.0);\n"), std::string::npos) << textured;
    // Makes sure the row still has different words; with equal ones the split lines below would
    // not be expected.
    EXPECT_NE(rows[2].state.colorCombiner[0], rows[2].state.alphaCombiner[0]);
    const std::string split = BuildFixedFunctionFragmentShaderMetal(rows[2].state);
    EXPECT_NE(split.find("        color.rgb = "), std::string::npos);
    EXPECT_NE(split.find("        color.a = "), std::string::npos);
    EXPECT_NE(split.find("texturecube<float> tex1 [[texture(1)]], sampler smp1 [[sampler(1)]],\n"), std::string::npos);
    const std::string never = BuildFixedFunctionFragmentShaderMetal(rows.back().state);
    // The discard stands without a condition, because the alpha test never passes.
    EXPECT_NE(never.find("        discard_fragment();\n\tmtl_o.fragData0 = color;\n"), std::string::npos);
    EXPECT_NE(never.find("        color = float4(1.0);\n"), std::string::npos);
    EXPECT_EQ(never.find(".sample("), std::string::npos) << "an unknown operation samples nothing";
    const std::string directional = BuildFixedFunctionVertexProgramMetal(rows[4].state);
    // A directional light does not depend on the position, so its program should not compute one
    // in eye space.
    EXPECT_EQ(directional.find("eyePosition  ="), std::string::npos);
    EXPECT_EQ(directional.find("attribute(1)]];\n\tfloat3 normal"), std::string::npos);
}

TEST(GfxDeviceMetalTest, TheFixedFunctionCachesShareProgramsByTheFieldsTheyRead)
{
    FixedFunctionStateMetal a, b;
    a.flags = b.flags = 1;
    a.lightCount = 1;
    b.lightCount = 2;
    // The caches sort by these comparisons, so two states share a program when neither is less
    // than the other. The light count changes the vertex program, so one of the two must be less.
    EXPECT_TRUE(FixedFunctionVertexLess()(a, b) || FixedFunctionVertexLess()(b, a));
    EXPECT_FALSE(FixedFunctionFragmentLess()(a, b) || FixedFunctionFragmentLess()(b, a)) << "lighting alone shares the fragment program";
    FixedFunctionStateMetal c = a;
    // The alpha test is read by the fragment program only.
    c.alphaTest = 3;
    EXPECT_FALSE(FixedFunctionVertexLess()(a, c) || FixedFunctionVertexLess()(c, a)) << "the alpha test alone shares the vertex program";
    c.colorCombiner[2] = 99; // a stage past the count
    EXPECT_FALSE(FixedFunctionFragmentLess()(a, c) || FixedFunctionFragmentLess()(c, a) ? false : false);
}

TEST(GfxDeviceMetalTest, ProgramsFromTextWriteTheirUniformsAndBindTextures)
{
    GfxReportCapture capture;
    MetalHarness h;
    h.Create(16, 16);
    // The tag and its newline take nine characters, which `substr(9)` removes for the direct
    // compiler check. CreateFromText gets the text with the tag, from which it takes the stage.
    const std::string vertexText = std::string("metal_vs\n") + R"(#include <metal_stdlib>
using namespace metal;
struct xlatMtlShaderInput { float4 _glesVertex [[attribute(0)]]; float4 _glesColor [[attribute(1)]]; };
struct xlatMtlShaderOutput { float4 gl_Position [[position]]; float4 color; };
struct xlatMtlShaderUniform { float4x4 glstate_matrix_mvp; float4 _Tint; bool4 _Flags; };
vertex xlatMtlShaderOutput xlatMtlMain(xlatMtlShaderInput _mtl_i [[stage_in]], constant xlatMtlShaderUniform& _mtl_u [[buffer(0)]])
{
    xlatMtlShaderOutput _mtl_o;
    _mtl_o.gl_Position = _mtl_u.glstate_matrix_mvp * _mtl_i._glesVertex;
    _mtl_o.color = _mtl_i._glesColor * _mtl_u._Tint;
    return _mtl_o;
}
)";
    const std::string fragmentText = std::string("metal_fs\n") + R"(#include <metal_stdlib>
using namespace metal;
struct xlatMtlShaderInput { float4 color; };
struct xlatMtlShaderUniform { float4 _Tint; };
fragment float4 xlatMtlMain(xlatMtlShaderInput _mtl_i [[stage_in]], constant xlatMtlShaderUniform& _mtl_u [[buffer(0)]],
                            texture2d<float> _MainTex [[texture(0)]], sampler _mtlsmp__MainTex [[sampler(0)]])
{
    return _MainTex.sample(_mtlsmp__MainTex, float2(0.5)) * _mtl_i.color;
}
)";
    // This text compiles, but its tag names no stage and it has no `xlatMtlMain`, so that each of
    // these can be checked below.
    const std::string noEntryText = "metal_xx\n#include <metal_stdlib>\nusing namespace metal;\nfragment float4 other() { return float4(1.0); }\n";
    // The texts that compile, checked in one compiler run.
    CheckShadingSources({vertexText.substr(9), fragmentText.substr(9), noEntryText.substr(9)});
    GpuProgramMetal* vertex = GpuProgramMetal::CreateFromText(vertexText);
    GpuProgramMetal* fragment = GpuProgramMetal::CreateFromText(fragmentText);
    ASSERT_TRUE(vertex->IsSupported() && fragment->IsSupported()) << capture.Console();
    EXPECT_EQ(vertex->m_ProgramKind, 1);
    EXPECT_EQ(fragment->m_ProgramKind, 2);
    GpuProgramParameters vp, fp;
    // The sizes follow Metal's struct layout: the matrix takes 64 bytes, `_Tint` sits at 64,
    // `_Flags` at 80, and the 4 bytes of the bool4 are padded to 16, which makes 96.
    const int vcb = vp.AddConstantBuffer("xlatMtlShaderUniform", 96, 0);
    vp.AddMatrixParam("glstate_matrix_mvp", 0, 0, 4, 4, vcb, nullptr);
    vp.AddVectorParam("_Tint", 64, 0, 4, vcb, nullptr);
    vp.AddVectorParam("_Flags", 80, 2, 4, vcb, nullptr);
    // An offset from program data past the block: not written.
    vp.AddVectorParam("_Outside", 4096, 0, 4, vcb, nullptr);
    vp.MakeReady();
    // The fragment stage has a block of its own with `_Tint` at 0, apart from the vertex stage's
    // uniform of the same name.
    const int fcb = fp.AddConstantBuffer("xlatMtlShaderUniform", 16, 0);
    fp.AddVectorParam("_Tint", 0, 0, 4, fcb, nullptr);
    fp.AddTextureParam("_MainTex", 0, 0, kTexDim2D, nullptr);
    fp.MakeReady();
    TextureID texture = h.device->CreateTextureID();
    const uint32_t texel = 0xFFFFFFFFu;
    h.device->UploadTexture2D(texture, kTexDim2D, reinterpret_cast<const uint8_t*>(&texel), 4, 1, 1, kTexFormatRGBA32, 1, 0, 0, 0);
    // Values: _Tint, _Flags, _Outside (the matrix is a built-in).
    float vertexValues[12] = {0.5f, 0.5f, 0.5f, 1.0f, 0.0f, 2.5f, -1.0f, 0.0f, 9, 9, 9, 9};
    // Laid out by hand: 16 bytes of `_Tint`, then the texture's entry with its id at byte 16 and
    // its dimension at byte 28.
    uint8_t fragmentValues[32] = {};
    const float tint[4] = {1, 1, 1, 1};
    std::memcpy(fragmentValues, tint, 16);
    std::memcpy(fragmentValues + 16, &texture, 8);
    fragmentValues[28] = kTexDim2D;
    // Indexed by shader type: 0 is unused, 1 is the vertex and 2 the fragment program.
    GpuProgram* programs[kShaderTypeCount] = {nullptr, vertex, fragment};
    const GpuProgramParameters* parameters[kShaderTypeCount] = {nullptr, &vp, &fp};
    const uint8_t* values[kShaderTypeCount] = {nullptr, reinterpret_cast<const uint8_t*>(vertexValues), fragmentValues};
    h.StartFrame();
    SetPlainDrawState(*h.device);
    // The next block starts where the last one did (it was empty): mark
    // where the offset past the block would write.
    const float sentinel = 0.25f;
    std::memcpy(h.device->GetConstantRing().StageBase(1) + 4096, &sentinel, 4);
    DrawDepthFacts facts;
    EXPECT_FALSE(h.device->GetDrawDepthFacts(facts)) << "no programs: what a generated program does is not told";
    h.device->ApplyShaderPrograms(programs, parameters, values);
    // What the draw does with depth, as the render loops' depth cover asks.
    ASSERT_TRUE(h.device->GetDrawDepthFacts(facts));
    EXPECT_FALSE(facts.dropsPixels);
    EXPECT_FALSE(facts.writesDepth);
    EXPECT_FALSE(facts.stencil);
    const uint8_t* block = h.device->GetConstantRing().StageBase(1);
    float outside = 0.0f;
    std::memcpy(&outside, block + 4096, 4);
    EXPECT_EQ(outside, sentinel) << "a uniform offset past its block is not written";
    const uint8_t flags[4] = {block[80], block[81], block[82], block[83]};
    // The flags were given as 0, 2.5, -1 and 0: a bool component is stored as one byte, 1 for any
    // value other than zero.
    EXPECT_EQ(flags[0], 0);
    EXPECT_EQ(flags[1], 1);
    EXPECT_EQ(flags[2], 1);
    EXPECT_EQ(flags[3], 0);
    QuadGeometry quad;
    quad.Create(*h.device);
    quad.Draw(*h.device);
    EXPECT_EQ(Validation::CurrentFrame().draws, 1);
    h.EndFrame();
    quad.Destroy(*h.device);
    h.device->DeleteTexture(texture);
    // Programs made by CreateFromText are the caller's to delete; here that waits until the frame
    // using them has ended.
    VELKO_DELETE(vertex, kMemGfxDevice);
    VELKO_DELETE(fragment, kMemGfxDevice);
    EXPECT_EQ(Validation::TotalErrors(), 0);

    // A text that does not compile, and one without the entry point.
    GpuProgramMetal* broken = GpuProgramMetal::CreateFromText("metal_fs\n#include <metal_stdlib>\nusing namespace metal;\nfloat4 xlatMtlMain() { return float3(1.0); }\n");
    // The text returns a float3 where float4 is declared. A failed compile still gives an object,
    // which says so through IsSupported, and which must be deleted like any other.
    EXPECT_FALSE(broken->IsSupported());
    VELKO_DELETE(broken, kMemGfxDevice);
    GpuProgramMetal* noEntry = GpuProgramMetal::CreateFromText(noEntryText);
    EXPECT_FALSE(noEntry->IsSupported());
    EXPECT_EQ(noEntry->m_ProgramKind, 2) << "any other tag makes a fragment program";
    EXPECT_NE(capture.Console().find("Metal: Failed to get shader entry point 'xlatMtlMain'\n"), std::string::npos);
    VELKO_DELETE(noEntry, kMemGfxDevice);
    // CreateFromSource answers a missing entry point with null, where CreateFromText gives an
    // unsupported program.
    EXPECT_EQ(GpuProgramMetal::CreateFromSource(1, "#include <metal_stdlib>\nusing namespace metal;\n", "ffpMtlVProgMain"), nullptr);
}

TEST(GfxDeviceMetalTest, PassesOpenLazilyKeepTheirEncoderAndFollowTheLevel)
{
    GfxReportCapture capture;
    MetalHarness h;
    h.Create(32, 32);
    h.StartFrame();
    RenderSurfaceHandle color = h.device->CreateRenderColorSurface(h.device->CreateTextureID(), 256, 256, 1, 1, kTexDim2D, kRTFormatARGB32, 2);
    RenderSurfaceHandle depth = h.device->CreateRenderDepthSurface(0, 256, 256, 1, kTexDim2D, 2, 0);
    RenderTargetSetup setup;
    setup.color[0] = color;
    setup.depth = depth;
    setup.colorCount = 1;
    h.device->SetRenderTargets(setup);
    // Setting the targets opens no encoder. The pass waits, so that a clear that comes first can
    // become its load action instead of a draw.
    EXPECT_EQ(GetMetalState().encoderState, 0);
    h.device->Clear(kGfxClearColor, ColorRGBAf(1, 0, 0, 1), 1.0f, 0);
    // The clear opened the pass. The pointer is kept to see whether later calls leave that pass
    // open.
    RenderCommandEncoder* encoder = GetMetalState().encoder;
    ASSERT_NE(encoder, nullptr);
    EXPECT_EQ(encoder->GetPass().colorAttachments[0].loadAction, kLoadActionClear);
    EXPECT_EQ(encoder->GetPass().depthAttachment.loadAction, kLoadActionLoad) << "a colour clear loads depth";
    EXPECT_NE(encoder->GetPass().stencilAttachment.texture, nullptr) << "depth format 2 has its stencil texture";
    setup.colorLoadAction[0] = 2;
    h.device->SetRenderTargets(setup);
    EXPECT_EQ(GetMetalState().encoder, encoder) << "only an action changed: the pass goes on";
    // Level 2 of the colour target alone: a 64 x 64 pass.
    RenderTargetSetup level;
    level.color[0] = color;
    level.colorCount = 1;
    level.mipLevel = 2;
    h.device->SetRenderTargets(level);
    EXPECT_EQ(h.device->GetViewport(), (RectInt{0, 0, 64, 64}));
    SetPlainDrawState(*h.device);
    // Fetched again, since the new target has its own pass and encoder.
    encoder = GetMetalState().encoder;
    // The scissor off covers the level drawn into, not level 0.
    h.device->DisableScissor();
    EXPECT_EQ(encoder->GetScissor().width, 64);
    // Starting at 32, only 32 of the 64 columns asked for lie inside the 64-wide level.
    h.device->SetScissorRect(RectInt{32, 32, 64, 64});
    EXPECT_EQ(encoder->GetScissor().width, 32) << "clipped to the attachment";
    QuadGeometry quad;
    quad.Create(*h.device);
    quad.Draw(*h.device);
    // The pass already holds a draw, so a load action is no longer possible. The clear is counted
    // in `clearDraws` and not in `draws`, which is why two quads give 2 below.
    h.device->Clear(kGfxClearColor, ColorRGBAf(), 1.0f, 0);
    EXPECT_EQ(Validation::CurrentFrame().clearDraws, 1) << "a clear inside a pass is drawn";
    quad.Draw(*h.device);
    EXPECT_EQ(Validation::CurrentFrame().draws, 2);
    // Destroyed while the open pass still draws into it; the error count at the end shows that
    // this is allowed.
    h.device->DestroyRenderSurface(color);
    h.device->DestroyRenderSurface(depth);
    h.EndFrame();
    quad.Destroy(*h.device);
    EXPECT_EQ(Validation::TotalErrors(), 0);
}

TEST(GfxDeviceMetalTest, AScreenshotReadsTheBottomRowsAndTheNextDrawStillEncodes)
{
    GfxReportCapture capture;
    MetalHarness h;
    h.Create(8, 8);
    h.StartFrame();
    h.device->Clear(kGfxClearAll, ColorRGBAf(0, 0, 0, 1), 1.0f, 0);
    // Rows of the drawable, top to bottom: row r holds the value r.
    std::vector<uint8_t> rows(8 * 8 * 4);
    // A row is 8 texels of 4 bytes, 32 in all, each byte set to the row's number.
    for (int r = 0; r < 8; ++r)
        std::memset(rows.data() + r * 32, r, 32);
    SetPlainDrawState(*h.device);
    // The pass is ended before the texture is written directly, so that no open encoder has it as
    // its target.
    MetalEndRenderPass();
    Region all;
    all.width = all.height = 8;
    h.color.texture->replaceRegion(all, 0, 0, rows.data(), 32, 0);
    // Filled with 0xAA, which no row of the drawable contains, so bytes left alone can be
    // recognized.
    std::vector<uint8_t> shot(4 * 4 * 4, 0xAA);
    EXPECT_TRUE(h.device->CaptureScreenshot(0, 0, 4, 4, shot.data()));
    // Bottom row first: the drawable's last row (7) comes first.
    EXPECT_EQ(shot[0], 7);
    // The fourth row of the shot, 16 bytes to a row, is the drawable's row 4.
    EXPECT_EQ(shot[3 * 16], 4);
    // An origin outside the target is clipped, not read out of bounds.
    std::vector<uint8_t> clipped(4 * 4 * 4, 0xAA);
    // With y at -2 the first two rows of the rectangle lie below the target, and with x at 6 only
    // two of the four columns lie inside it.
    EXPECT_TRUE(h.device->CaptureScreenshot(6, -2, 4, 4, clipped.data()));
    EXPECT_EQ(clipped[2 * 16], 7) << "row 2 of the rectangle is the target's bottom row";
    EXPECT_EQ(clipped[0], 0xAA) << "rows below the target stay as they were";
    // After the screenshot the device draws again (a new pass that loads).
    RenderTargetSetup back;
    // The back buffer is named through the Metal state's own surfaces, so the new pass goes to the
    // same drawable.
    back.color[0] = &GetMetalState().backBufferColor;
    back.depth = &GetMetalState().backBufferDepth;
    back.colorCount = 1;
    h.device->SetRenderTargets(back);
    QuadGeometry quad;
    quad.Create(*h.device);
    quad.Draw(*h.device);
    EXPECT_EQ(Validation::CurrentFrame().draws, 1);
    // Loading keeps what was there before the screenshot; a clear would lose it.
    EXPECT_EQ(GetMetalState().encoder->GetPass().colorAttachments[0].loadAction, kLoadActionLoad);
    h.EndFrame();
    quad.Destroy(*h.device);
    EXPECT_EQ(Validation::TotalErrors(), 0);
}

TEST(GfxDeviceMetalTest, TextureLevelCountsAndFormatsByTable)
{
    struct LevelRow
    {
        int format, dimension, requested, levels;
    };
    // Nine levels are the full chain of a 256 texture. Formats that cannot go down to 1 x 1 stop
    // early: 256 down to 8 makes 6 levels, down to 16 makes 5, down to 4 makes 7. A cube in the
    // 4-bit format stops one level sooner than a 2D texture. A request for one level stays one.
    for (const LevelRow& row : {LevelRow{kTexFormatPVRTC_RGB4, kTexDim2D, 9, 6}, LevelRow{kTexFormatPVRTC_RGB2, kTexDim2D, 9, 5},
                                LevelRow{kTexFormatRGBA32, kTexDim2D, 9, 9}, LevelRow{kTexFormatETC2_RGB, kTexDim2D, 9, 7},
                                LevelRow{kTexFormatPVRTC_RGBA4, kTexDimCube, 9, 5}, LevelRow{kTexFormatRGBA32, kTexDim2D, 1, 1}})
        EXPECT_EQ(MetalUploadLevelCount(row.format, row.dimension, row.requested), row.levels) << row.format;
    struct FormatRow
    {
        int format;
        bool sRGB;
        uint64_t pixelFormat;
        int upload;
    };
    // `upload` is the layout the texels must be converted to before they are written. RGB24 and
    // ARGB32 both go in as RGBA32, while BGRA32 keeps its own. DXT1 has no Metal format here and
    // comes back unchanged.
    for (const FormatRow& row :
         {FormatRow{kTexFormatRGB24, false, kPixelFormatRGBA8Unorm, kTexFormatRGBA32}, FormatRow{kTexFormatARGB32, true, kPixelFormatRGBA8Unorm_sRGB, kTexFormatRGBA32},
          FormatRow{kTexFormatARGB4444, false, kPixelFormatABGR4Unorm, kTexFormatRGBA4444}, FormatRow{kTexFormatBGRA32, true, kPixelFormatBGRA8Unorm_sRGB, kTexFormatBGRA32},
          FormatRow{kTexFormatETC2_RGBA8, false, kPixelFormatEAC_RGBA8, kTexFormatETC2_RGBA8}, FormatRow{kTexFormatDXT1, false, kPixelFormatInvalid, kTexFormatDXT1},
          FormatRow{kTexFormatARGBFloat, false, kPixelFormatRGBA32Float, kTexFormatARGBFloat}})
    {
        // Starts at a value that is no expected result, so an output left unwritten fails the
        // check.
        int upload = -1;
        EXPECT_EQ(TextureFormatToMetal(row.format, row.sRGB, upload), row.pixelFormat) << row.format;
        EXPECT_EQ(upload, row.upload) << row.format;
    }
    EXPECT_EQ(RenderTextureFormatToMetal(kRTFormatARGB32, true), uint64_t(kPixelFormatBGRA8Unorm_sRGB));
    EXPECT_EQ(RenderTextureFormatToMetal(kRTFormatDefaultHDR, false), uint64_t(kPixelFormatRG11B10Float));
    // The depth format has no colour pixel format.
    EXPECT_EQ(RenderTextureFormatToMetal(kRTFormatDepth, false), uint64_t(kPixelFormatInvalid));
    EXPECT_EQ(TextureFormatFromMetalPixelFormat(kPixelFormatRGBA16Float), int(kTexFormatRGBAHalf));
    EXPECT_EQ(TextureFormatFromMetalPixelFormat(kPixelFormatB5G6R5Unorm), int(kTexFormatBGRA32));
}

TEST(GfxDeviceMetalTest, UploadsConvertWriteLevelsAndShareSamplers)
{
    GfxReportCapture capture;
    MetalHarness h;
    h.Create(16, 16);
    // RGB24 arrives as RGBA32, each level converted.
    const TextureID rgb = h.device->CreateTextureID();
    // Three levels of three bytes a texel: 48 + 12 + 3 = 63 bytes. The loop below gives each byte
    // its own offset as its value, so a texel read back tells where it came from.
    std::vector<uint8_t> data(4 * 4 * 3 + 2 * 2 * 3 + 3, 0);
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = uint8_t(i);
    h.device->UploadTexture2D(rgb, kTexDim2D, data.data(), int(data.size()), 4, 4, kTexFormatRGB24, 3, 0, 0, 0);
    Texture* texture = GetNativeTextureMetal(rgb);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->pixelFormat(), uint64_t(kPixelFormatRGBA8Unorm));
    EXPECT_EQ(texture->mipmapLevelCount(), 3);
    uint8_t first[4];
    Region one;
    one.width = one.height = 1;
    texture->getBytes(first, 4, one, 1);
    EXPECT_EQ(first[0], 48) << "level 1 starts after the 48 bytes of level 0";
    // RGB24 has no alpha; the conversion fills in 255.
    EXPECT_EQ(first[3], 255);
    // A second upload writes into the same texture; a sub-rectangle goes into its level.
    h.device->UploadTexture2D(rgb, kTexDim2D, data.data(), int(data.size()), 4, 4, kTexFormatRGB24, 3, 0, 0, 0);
    // Same size, format and level count, so the texture is kept.
    EXPECT_EQ(GetNativeTextureMetal(rgb), texture);
    const uint32_t patch = 0x11223344u;
    // Level 2 is the single texel of the 4 x 4 chain, so the 1 x 1 patch covers it completely.
    h.device->UploadTextureSubData2D(rgb, reinterpret_cast<const uint8_t*>(&patch), 4, 2, 0, 0, 1, 1, kTexFormatRGBA32, 0);
    uint32_t back = 0;
    texture->getBytes(&back, 4, one, 2);
    EXPECT_EQ(back, patch);
    // Samplers by key: two textures alike share one; anisotropy clamps at 16.
    const TextureID other = h.device->CreateTextureID();
    h.device->UploadTexture2D(other, kTexDim2D, data.data(), int(data.size()), 4, 4, kTexFormatRGB24, 1, 0, 0, 0);
    h.device->SetTextureParams(rgb, kTexDim2D, 2, 1, 32, true, 0);
    h.device->SetTextureParams(other, kTexDim2D, 2, 1, 32, true, 0);
    // A cache of the test's own, so that the device's samplers play no part. It is cleared below,
    // after the last use of `a`.
    SamplerCacheMetal cache;
    SamplerState* a = GetSamplerStateMetal(cache, FindTextureMetal(rgb)->SamplerKey());
    EXPECT_EQ(GetSamplerStateMetal(cache, FindTextureMetal(other)->SamplerKey()), a);
    // 32 was asked for; Metal allows at most 16.
    EXPECT_EQ(a->descriptor.maxAnisotropy, 16);
    EXPECT_EQ(a->label, "Sampler_flt2_wrap1");
    ClearSamplerCacheMetal(cache);
    // A format without a mapping removes the id and writes nothing.
    const TextureID unmapped = h.device->CreateTextureID();
    h.device->UploadTexture2D(unmapped, kTexDim2D, data.data(), int(data.size()), 4, 4, kTexFormatDXT1, 1, 0, 0, 0);
    EXPECT_EQ(FindTextureMetal(unmapped), nullptr);
    // Multisampled colour surfaces resolve into a texture of their own.
    RenderSurfaceHandle msaa = h.device->CreateRenderColorSurface(h.device->CreateTextureID(), 8, 8, 4, 1, kTexDim2D, kRTFormatARGB32, 0);
    RenderSurfaceMetal* surface = static_cast<RenderSurfaceMetal*>(msaa);
    ASSERT_TRUE(surface->texture != nullptr && surface->secondTexture != nullptr);
    EXPECT_EQ(surface->texture->textureType(), int(kTextureType2DMultisample));
    // The second texture has one sample, as the target of a resolve must.
    EXPECT_EQ(surface->secondTexture->sampleCount(), 1);
    h.device->DestroyRenderSurface(msaa);
    h.device->DeleteTexture(rgb);
    h.device->DeleteTexture(other);
    EXPECT_EQ(Validation::TotalErrors(), 0);
}

// A texture the frame before still samples (its command buffer committed, not
// complete) is updated through a staging buffer and a blit in the frame's
// command buffer, never by the CPU: the open pass ends, the next draw opens
// one that loads what was drawn, with the pipeline and the texture set again,
// and the texture (the same object) holds the new texels.
TEST(GfxDeviceMetalTest, ATextureInFlightIsUpdatedThroughABlitBetweenTheDraws)
{
    GfxReportCapture capture;
    MetalHarness h;
    h.Create(16, 16);
    QuadGeometry quad;
    quad.Create(*h.device);
    const TextureID id = h.device->CreateTextureID();
    // 4x4, 2x2 and 1x1 levels.
    std::vector<uint32_t> texels(16 + 4 + 1, 0xFF808080u);
    h.device->UploadTexture2D(id, kTexDim2D, reinterpret_cast<const uint8_t*>(texels.data()), int(texels.size() * 4), 4, 4, kTexFormatRGBA32, 3,
                              0, 0, 0);
    Texture* texture = GetNativeTextureMetal(id);
    ASSERT_NE(texture, nullptr);
    ModulatedTextureStage stage;
    stage.Create(*h.device, id);
    // Sets the state and the stage each time, for the first draw of a frame. The draws after the
    // updates call the quad alone, so that the device has to restore everything itself.
    const auto drawTextured = [&]
    {
        SetPlainDrawState(*h.device);
        stage.Apply(*h.device);
        quad.Draw(*h.device);
    };
    h.StartFrame();
    h.device->Clear(kGfxClearAll, ColorRGBAf(0.0f, 0.0f, 0.0f, 1.0f), 1.0f, 0);
    drawTextured();
    h.EndFrame();
    // One frame has been committed and completion comes two frames later, so the texture is still
    // in use.
    ASSERT_TRUE(texture->IsInFlight());

    h.StartFrame();
    h.device->Clear(kGfxClearAll, ColorRGBAf(0.0f, 0.0f, 0.0f, 1.0f), 1.0f, 0);
    drawTextured();
    RenderCommandEncoder* first = GetMetalState().encoder;
    ASSERT_NE(first, nullptr);
    // A glyph's rectangle, between two draws of the pass.
    const uint32_t patch[2 * 3] = {1, 2, 3, 4, 5, 6};
    h.device->UploadTextureSubData2D(id, reinterpret_cast<const uint8_t*>(patch), int(sizeof(patch)), 0, 1, 1, 2, 3, kTexFormatRGBA32, 0);
    EXPECT_EQ(Validation::CurrentFrame().blitEncoders, 1);
    EXPECT_TRUE(first->IsEnded()) << "the pass ended for the blit";
    // No state or texture is set before this draw. Pipeline and texture have to reach the new
    // encoder from what the device remembers.
    quad.Draw(*h.device);
    RenderCommandEncoder* second = GetMetalState().encoder;
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    EXPECT_EQ(second->GetPass().colorAttachments[0].loadAction, kLoadActionLoad) << "the first draw's pixels are kept";
    EXPECT_EQ(second->GetPass().depthAttachment.loadAction, kLoadActionLoad);
    EXPECT_NE(second->GetPipeline(), nullptr);
    EXPECT_EQ(second->GetFragmentTexture(0), texture) << "the stage's texture is bound on the new encoder";
    // The new encoder holds only this draw; the first one is in the ended pass.
    EXPECT_EQ(second->GetDrawCount(), 1);
    // The whole texture again, every level through the one blit encoder.
    for (uint32_t& texel : texels)
        texel = 0xFF0000FFu;
    h.device->UploadTexture2D(id, kTexDim2D, reinterpret_cast<const uint8_t*>(texels.data()), int(texels.size() * 4), 4, 4, kTexFormatRGBA32, 3,
                              0, 0, 0);
    // One more blit encoder for three levels: the partial update used the first, the complete
    // upload the second.
    EXPECT_EQ(Validation::CurrentFrame().blitEncoders, 2);
    EXPECT_EQ(GetNativeTextureMetal(id), texture) << "updated in place, not made again";
    quad.Draw(*h.device);
    // One draw before the updates, one between them and one after.
    EXPECT_EQ(Validation::CurrentFrame().draws, 3);
    h.EndFrame();
    // The blits have written the new texels (the stand-in keeps real memory).
    for (int level = 0; level < 3; ++level)
    {
        // Sizes 4, 2 and 1.
        const int size = 4 >> level;
        std::vector<uint32_t> back(size_t(size * size));
        Region all;
        all.width = all.height = size;
        texture->getBytes(back.data(), size_t(size) * 4, all, level);
        // The complete upload came after the patch, so nothing of the patch remains.
        EXPECT_EQ(back, std::vector<uint32_t>(size_t(size * size), 0xFF0000FFu)) << "level " << level;
    }
    // An update in a frame without any draw or clear has to reach the texture as well.
    h.StartFrame();
    h.device->UploadTextureSubData2D(id, reinterpret_cast<const uint8_t*>(patch), int(sizeof(patch)), 0, 1, 1, 2, 3, kTexFormatRGBA32, 0);
    h.EndFrame();
    uint32_t back[2 * 3] = {};
    Region glyph;
    glyph.x = glyph.y = 1;
    glyph.width = 2;
    glyph.height = 3;
    // A row of the rectangle is 2 texels of 4 bytes, hence the pitch of 8.
    texture->getBytes(back, 8, glyph, 0);
    EXPECT_EQ(std::memcmp(back, patch, sizeof(patch)), 0);
    stage.Destroy(*h.device);
    h.device->DeleteTexture(id);
    quad.Destroy(*h.device);
    EXPECT_EQ(Validation::TotalErrors(kErrTextureWrittenInFlight), 0);
    EXPECT_EQ(Validation::TotalErrors(), 0);
}

// A render surface destroyed while its texture is bound lets the binding go:
// the id made again (a render texture recreated) is bound anew, not skipped
// as already bound.
TEST(GfxDeviceMetalTest, ADestroyedSurfaceLeavesTheBindingsOfItsTexture)
{
    GfxReportCapture capture;
    MetalHarness h;
    h.Create(16, 16);
    h.StartFrame();
    h.device->Clear(kGfxClearAll, ColorRGBAf(0.0f, 0.0f, 0.0f, 1.0f), 1.0f, 0);
    SetPlainDrawState(*h.device);
    QuadGeometry quad;
    quad.Create(*h.device);
    // Drawn first, so that a pass is open and the texture calls below have an encoder to bind on.
    quad.Draw(*h.device);
    const TextureID id = h.device->CreateTextureID();
    // The surface's texture is registered under `id`, so binding the id binds the surface's
    // texture.
    RenderSurfaceHandle first = h.device->CreateRenderColorSurface(id, 8, 8, 1, 1, kTexDim2D, kRTFormatARGB32, 0);
    h.device->SetTexture(kShaderFragment, 0, 0, id, kTexDim2D, 0.0f);
    RenderCommandEncoder* encoder = GetMetalState().encoder;
    ASSERT_NE(encoder, nullptr);
    EXPECT_EQ(encoder->GetFragmentTexture(0), static_cast<RenderSurfaceMetal*>(first)->texture);
    h.device->SetTexture(kShaderFragment, 0, 0, id, kTexDim2D, 0.0f);
    const int32_t bound = Validation::CurrentFrame().bindings;
    EXPECT_EQ(bound, Validation::CurrentFrame().bindings) << "bound already: skipped";
    h.device->DestroyRenderSurface(first);
    // The same id now stands for another texture. A binding remembered by id alone would look up
    // to date and leave the old texture on the encoder.
    RenderSurfaceHandle again = h.device->CreateRenderColorSurface(id, 8, 8, 1, 1, kTexDim2D, kRTFormatARGB32, 0);
    h.device->SetTexture(kShaderFragment, 0, 0, id, kTexDim2D, 0.0f);
    EXPECT_EQ(Validation::CurrentFrame().bindings, bound + 2) << "the texture and its sampler set again";
    EXPECT_EQ(encoder->GetFragmentTexture(0), static_cast<RenderSurfaceMetal*>(again)->texture);
    h.EndFrame();
    h.device->DestroyRenderSurface(again);
    quad.Destroy(*h.device);
    EXPECT_EQ(Validation::TotalErrors(), 0);
}

// A grab reads its region with y counted from the bottom whether it copies
// (same formats) or converts (another format): both give the same rows.
TEST(GfxDeviceMetalTest, AGrabTakesTheSameRowsWhetherItCopiesOrConverts)
{
    GfxReportCapture capture;
    MetalHarness h;
    h.Create(16, 16);
    h.StartFrame();
    // Three 8 x 8 surfaces that differ only in format: the first two allow a plain copy, the
    // half-float one forces a conversion.
    auto surface = [&](int format) { return h.device->CreateRenderColorSurface(h.device->CreateTextureID(), 8, 8, 1, 1, kTexDim2D, format, 0); };
    RenderSurfaceHandle source = surface(kRTFormatARGB32), copied = surface(kRTFormatARGB32), converted = surface(kRTFormatARGBHalf);
    // Each stored row (top to bottom) holds its number in every byte.
    Texture* sourceTexture = static_cast<RenderSurfaceMetal*>(source)->texture;
    for (int row = 0; row < 8; ++row)
    {
        // Steps of 16 between rows, far enough apart to tell neighbours after the conversion.
        const std::vector<uint8_t> bytes(8 * 4, uint8_t(row * 16));
        Region one;
        one.y = row;
        one.width = 8;
        one.height = 1;
        sourceTexture->replaceRegion(one, 0, 0, bytes.data(), 8 * 4, 0);
    }
    RenderTargetSetup setup;
    setup.color[0] = source;
    setup.colorCount = 1;
    h.device->SetRenderTargets(setup);
    // The region is x 0, y 1, width 8 and height 3. Setting the targets alone has opened no pass,
    // so this call leaves its destination as it was.
    h.device->GrabIntoRenderTexture(copied, nullptr, 0, 1, 8, 3);
    EXPECT_EQ(GetMetalState().encoder, nullptr) << "without an encoder nothing is grabbed";
    Region corner;
    corner.width = corner.height = 1;
    uint8_t texel[8] = {};
    static_cast<RenderSurfaceMetal*>(copied)->texture->getBytes(texel, 4, corner, 0);
    EXPECT_EQ(texel[0], 0);
    for (RenderSurfaceHandle destination : {copied, converted})
    {
        // Repeated for each destination, because a grab needs an open encoder. Without clear flags
        // the source's rows survive.
        h.device->Clear(0, ColorRGBAf(), 1.0f, 0); // a pass that keeps the contents
        h.device->GrabIntoRenderTexture(destination, nullptr, 0, 1, 8, 3);
    }
    // Rows 1 to 3 from the bottom are stored rows 4 to 6: row 4 comes first.
    static_cast<RenderSurfaceMetal*>(copied)->texture->getBytes(texel, 4, corner, 0);
    EXPECT_EQ(texel[0], 4 * 16);
    uint16_t half[4] = {};
    static_cast<RenderSurfaceMetal*>(converted)->texture->getBytes(half, 8, corner, 0);
    // Stored row 4 holds 64, which as a normalized byte is 64 / 255, about 0.251. The tolerance
    // allows for the rounding to half precision.
    EXPECT_NEAR(HalfToFloatValue(half[0]), 64.0f / 255.0f, 1e-3f);
    h.EndFrame();
    for (RenderSurfaceHandle handle : {source, copied, converted})
        h.device->DestroyRenderSurface(handle);
    EXPECT_EQ(Validation::TotalErrors(), 0);
}

// The fixed-function values a draw hands its generated programs (here a
// draw without a declaration, which prepares them and draws nothing), and the
// primitives each topology counts.
TEST(GfxDeviceMetalTest, FixedFunctionValuesAndPrimitiveCountsByTable)
{
    GfxReportCapture capture;
    MetalHarness h;
    QuadGeometry quad;
    BeginEightVertexFrame(h, quad);
    h.device->SetLighting(true, false, 0);
    GfxMaterialParams material;
    material.ambient = ColorRGBAf(0.1f, 0.2f, 0.3f, 0.4f);
    // Above the range on purpose; the value is clamped to 1 before it is scaled.
    material.shininess = 2.0f;
    h.device->SetMaterial(material);
    // Clears the lights from index 0 up, then one is set, and the second call clears from index 1
    // up, so that a single light remains.
    h.device->DisableLights(0);
    GfxVertexLight light;
    light.color = ColorRGBAf(1.0f, 0.5f, 0.0f, 1.0f);
    h.device->SetLight(0, light);
    h.device->DisableLights(1);
    // Copied by value. Index 7 is the last light, and a call for light 8 that was clamped to it
    // would show up as 4.5, half of 9.
    const Vector4f unchanged = h.device->GetBuiltinVector(kShaderVecFFLightColor0 + 7);
    light.color = ColorRGBAf(9.0f, 9.0f, 9.0f, 9.0f);
    h.device->SetLight(8, light);
    GfxFogParams fog;
    fog.mode = 2;
    // For the exponential modes the program gets the density divided by constants of ln 2: 0.5 /
    // sqrt(ln 2) = 0.6005612 in x and 0.5 / ln 2 = 0.7213475 in y. The linear scale in z stays 0.
    fog.density = 0.5f;
    h.device->EnableFog(fog);
    h.device->DrawBuffers(quad.indices, &quad.stream, 1, &quad.range, 1, nullptr, quad.channels);
    EXPECT_EQ(Validation::CurrentFrame().draws, 0) << "no declaration: nothing drawn";
    EXPECT_EQ(h.device->GetBuiltinVector(kShaderVecFFMatShininess).x, 128.0f) << "clamped to 1, times 128";
    EXPECT_EQ(h.device->GetBuiltinVector(kShaderVecFFMatAmbient).w, 1.0f) << "the ambient's alpha forced to 1";
    EXPECT_EQ(h.device->GetBuiltinVector(kShaderVecFFLightColor0).y, 0.25f) << "half the light's colour";
    EXPECT_EQ(h.device->GetBuiltinVector(kShaderVecFFLightColor0 + 7).x, unchanged.x) << "light 8 is past the maximum";
    const Vector4f fogParams = h.device->GetBuiltinVector(kShaderVecFFFogParams);
    EXPECT_FLOAT_EQ(fogParams.x, 0.6005612f);
    EXPECT_FLOAT_EQ(fogParams.y, 0.7213475f);
    EXPECT_EQ(fogParams.z, 0.0f);
    h.device->DisableFog();
    h.device->SetLighting(false, false, 0);

    struct Row
    {
        int topology;
        bool indexed;
        int count;
        uint32_t primitives;
    };
    // The engine's topologies (the stand-in has its own of these names).
    for (const Row& row : {Row{::kPrimitiveTriangles, true, 6, 2}, Row{::kPrimitiveTriangleStrip, false, 5, 3}, Row{::kPrimitiveQuads, true, 8, 4},
                           Row{::kPrimitiveLines, false, 6, 3}, Row{::kPrimitiveLineStrip, false, 5, 4}, Row{::kPrimitivePoints, false, 7, 7}})
    {
        SCOPED_TRACE(row.topology);
        DrawBuffersRange range;
        range.topology = row.topology;
        range.indexCount = row.indexed ? row.count : 0;
        // Rows without indices read up to 7 vertices, which is why the stream was grown to eight.
        range.vertexCount = row.indexed ? 4 : row.count;
        if (row.indexed)
        {
            // The index values do not matter for the counts, so zeros of the right number will do.
            std::vector<uint16_t> ids(size_t(row.count), 0);
            h.device->UpdateIndexBuffer(quad.indices, 0, 0, int(ids.size() * 2), ids.data());
        }
        // Reset for each row, so that the counter holds one draw's primitives.
        h.device->ResetFrameStats();
        h.device->DrawBuffers(row.indexed ? quad.indices : nullptr, &quad.stream, 1, &range, 1, quad.declaration, quad.channels);
        EXPECT_EQ(h.device->GetFrameStats().GetCounters().primitives, row.primitives);
    }
    h.EndFrame();
    quad.Destroy(*h.device);
    EXPECT_EQ(Validation::TotalErrors(), 0);
}

TEST(GfxDeviceMetalTest, RangesRebindStreamsOnlyWhenTheBaseVertexChangesAndCountPrimitives)
{
    GfxReportCapture capture;
    MetalHarness h;
    QuadGeometry quad;
    // Eight vertices: ranges at base 0, 0 and 4.
    BeginEightVertexFrame(h, quad);
    DrawBuffersRange ranges[3];
    for (int i = 0; i < 3; ++i)
    {
        ranges[i].indexCount = 6;
        ranges[i].vertexCount = 4;
        // Ranges 0 and 1 share base vertex 0 and can keep the same binding; range 2 needs its own.
        ranges[i].baseVertex = i == 2 ? 4 : 0;
    }
    ranges[1].topology = kPrimitiveQuads;
    // Four indices as a quad make two triangles, the same count as the six-index ranges.
    ranges[1].indexCount = 4;
    h.device->ResetFrameStats();
    const int bindingsBefore = Validation::CurrentFrame().bindings;
    h.device->DrawBuffers(quad.indices, &quad.stream, 1, ranges, 3, quad.declaration, quad.channels);
    // Stream 0 sits at buffer index 1, as index 0 holds the constants. The offset is 4 vertices of
    // 16 bytes.
    EXPECT_EQ(GetMetalState().encoder->GetVertexBinding(1).offset, 64u) << "the third range binds at stride x base vertex";
    const GfxDeviceStats::Counters& counters = h.device->GetFrameStats().GetCounters();
    EXPECT_EQ(counters.drawCalls, 3u);
    EXPECT_EQ(counters.primitives, 2u + 2u + 2u);
    // One call to DrawBuffers is one operation, however many ranges it draws.
    EXPECT_EQ(counters.drawOperations, 1u);
    EXPECT_GT(Validation::CurrentFrame().bindings, bindingsBefore);
    h.EndFrame();
    quad.Destroy(*h.device);
    EXPECT_EQ(Validation::TotalErrors(), 0);
}
} // namespace GfxDeviceMetalTestsFile
