/*
 * Creates and tears down the Metal device and runs its frame cycle over one process-wide state
 * that the shell's hooks share with it. The shell registers a display; creation takes the Metal
 * device and queue from it, fills the capabilities and builds the device. Each frame, the display
 * surfaces are copied into two back-buffer records that hold their own texture references, and a
 * command buffer is made on demand from the display's queue. Whoever submits the frame takes that
 * buffer out of the state, and its completion handler records which frame the GPU has finished.
 * What the device remembers of encoder bindings is dropped at present, because the next encoder
 * starts empty.
 */
#include "Runtime/Device/GfxDevice/Metal/GfxDeviceMetal.h"

#include <cstring>

#include "Platform/Metal/MetalShadingCheck.h"
#include "Core/Allocator/MemoryManager.h"
#include "Core/Logging/LogAssert.h"
#include "Runtime/Device/GfxDevice/DynamicVBO.h"
#include "Runtime/Device/GfxDevice/GpuProgramParameters.h"
#include "Runtime/Device/GfxDevice/RenderTargetActions.h"
#include "Runtime/Objects/Images/TextureFormat.h"

namespace
{
// Only the pointer is kept, so the display record must stay alive while it is registered. Null
// means that no display is registered, and each use here checks for that.
const MetalShellDisplay* s_ShellDisplay = nullptr;

// The platform's descriptor classes, looked up by name in the framework.
const char* const kMetalDescriptorClassNames[14] = {
    "MTLDepthStencilDescriptor",       "MTLStencilDescriptor",
    "MTLRenderPipelineDescriptor",     "MTLRenderPipelineColorAttachmentDescriptor",
    "MTLRenderPassDescriptor",         "MTLRenderPassAttachmentDescriptor",
    "MTLRenderPassColorAttachmentDescriptor", "MTLRenderPassDepthAttachmentDescriptor",
    "MTLRenderPassStencilAttachmentDescriptor", "MTLSamplerDescriptor",
    "MTLVertexDescriptor",             "MTLVertexAttributeDescriptor",
    "MTLVertexBufferLayoutDescriptor", "MTLTextureDescriptor",
};

void InitBackBufferRecord(RenderSurfaceMetal& record, bool color)
{
    // The record owns a reference to both textures, so they are let go before the assignment below
    // overwrites the pointers; otherwise the references would leak.
    MetalStandin::Release(record.texture);
    MetalStandin::Release(record.secondTexture);
    record = RenderSurfaceMetal();
    record.samples = 1;
    record.external = 1;
    record.colorSurface = color ? 1 : 0;
    record.isColor = color ? 1 : 0;
}

void CopySurfaceRecord(RenderSurfaceMetal& to, const RenderSurfaceMetal* from)
{
    // A null source leaves the old record as it is rather than clearing it, so a caller may update
    // just one of the two back buffers.
    if (from == nullptr || from == &to)
        return;
    MetalStandin::Texture* texture = from->texture;
    MetalStandin::Texture* second = from->secondTexture;
    // Retain comes before release because both records may name the same texture. Releasing first
    // could drop its last reference and leave the pointer saved above dangling.
    MetalStandin::Retain(texture);
    MetalStandin::Retain(second);
    MetalStandin::Release(to.texture);
    MetalStandin::Release(to.secondTexture);
    // The cast copies just the base part, which includes size and load action. The fields of the
    // Metal record follow one by one, so a field added to that struct has to be added here too.
    static_cast<RenderSurfaceBase&>(to) = *from;
    to.reserved = from->reserved;
    to.flags = from->flags;
    to.colorSurface = from->colorSurface;
    to.external = from->external;
    to.texture = texture;
    to.secondTexture = second;
}

void StoreCompletedFrame(void* context, MetalStandin::CommandBuffer*)
{
    // The context is not an address: it is the frame number that MetalTakeFrameCommandBuffer
    // packed into the pointer.
    GetMetalState().completedFrame = int32_t(reinterpret_cast<intptr_t>(context));
}
} // namespace

MetalProcessState& GetMetalState()
{
    // Built on the first call, so the shell's hooks can use it before a device exists. It also
    // outlives every device, which is why the constructor and destructor reset its fields by hand.
    static MetalProcessState s_State;
    return s_State;
}

void SetMetalShellDisplay(const MetalShellDisplay* display)
{
    s_ShellDisplay = display;
}

const MetalShellDisplay* GetMetalShellDisplay()
{
    return s_ShellDisplay;
}

void MetalEnsureCommandBuffer()
{
    MetalProcessState& state = GetMetalState();
    // The display's queue is read again on each call, so a queue the shell has replaced serves the
    // next command buffer, while a buffer already begun is kept. With no queue known the buffer
    // stays null, and callers have to allow for that.
    if (s_ShellDisplay != nullptr && s_ShellDisplay->queue != nullptr)
        state.queue = s_ShellDisplay->queue;
    if (state.commandBuffer == nullptr && state.queue != nullptr)
        state.commandBuffer = state.queue->commandBuffer();
}

void MetalSetBackBufferSurfaces(RenderSurfaceMetal* color, RenderSurfaceMetal* depth)
{
    // The sizes must be compared before the copies below, which overwrite the old size. While the
    // record has no texture yet, as for the first surface, the window size is left alone.
    MetalProcessState& state = GetMetalState();
    // A display surface made again at another size: the window follows it.
    if (color != nullptr && color != &state.backBufferColor && state.backBufferColor.texture != nullptr &&
        (color->width != state.backBufferColor.width || color->height != state.backBufferColor.height))
        SetDeviceWindowSize(color->width, color->height);
    CopySurfaceRecord(state.backBufferColor, color);
    CopySurfaceRecord(state.backBufferDepth, depth);
}

void MetalStartFrameRendering(RenderSurfaceMetal* color, RenderSurfaceMetal* depth)
{
    MetalProcessState& state = GetMetalState();
    state.frameCounter.fetch_add(1, std::memory_order_seq_cst);
    MetalStandin::Validation::BeginFrame();
    MetalEnsureCommandBuffer();
    MetalSetBackBufferSurfaces(color, depth);
    // Set after the surfaces are copied, since the copy also overwrites the load action with the
    // shell's value.
    state.backBufferColor.loadAction = 2;
    state.backBufferDepth.loadAction = 2;
    // The hook can run before a device exists or with another renderer. The renderer check is also
    // what makes the cast to GfxDeviceMetal below valid.
    if (GfxDevice* device = GetGfxDevicePtr(); device != nullptr && device->GetRenderer() == kGfxRendererMetal)
    {
        // The frame's first pass need not load the drawable's old contents.
        const RenderSurfaceHandle colors[1] = {&state.backBufferColor};
        SetRenderTargetsWithActions(*device, 1, colors, &state.backBufferDepth, 0, -1, 0);
        static_cast<GfxDeviceMetal*>(device)->GetConstantRing().AcquireForFrame();
    }
}

// Null after MetalTakeFrameCommandBuffer until MetalEnsureCommandBuffer has made the next one.
MetalStandin::CommandBuffer* MetalGetCurrentCommandBuffer()
{
    return GetMetalState().commandBuffer;
}

// Hands the buffer over with its reference: the state forgets it without releasing it, so the next
// MetalEnsureCommandBuffer starts a new one. The frame number is fixed here, not at completion. A
// buffer taken while the counter is 7 sets completedFrame to 7, even if the counter has reached 9
// by then.
MetalStandin::CommandBuffer* MetalTakeFrameCommandBuffer()
{
    MetalProcessState& state = GetMetalState();
    MetalStandin::CommandBuffer* buffer = state.commandBuffer;
    state.commandBuffer = nullptr;
    if (buffer != nullptr)
        buffer->addCompletedHandler(&StoreCompletedFrame,
                                    reinterpret_cast<void*>(intptr_t(state.frameCounter.load(std::memory_order_seq_cst))));
    return buffer;
}

// ---------------------------------------------------------------------------
// Capabilities

void GfxDeviceCaps::InitMetal(const std::string& deviceName)
{
    PrintConsole("Initializing Metal device caps\n");
    rendererString = deviceName;
    vendorString = "Apple";
    driverVersionString = "Metal";
    versionString = driverVersionString;
    fixedVersionString = driverVersionString;
    shaderLevel = 30;
    extraVertexChannels = 0;
    int power = 1;
    const int memory = GetSystemMemoryMB();
    // Rounds system memory up to a power of two, and a quarter of that counts as video memory. For
    // example, 3000 MB gives 4096 and so 1024 MB; exactly 2048 stays 2048 and gives 512.
    while (power < memory)
        power *= 2;
    videoMemoryMB = float(power) / 4.0f;
    maxLights = 8;
    maxAnisoLevel = maxTexImageUnits = maxTexUnits = 16;
    maxTextureSize = maxCubeMapSize = maxRenderTextureSize = 4096;
    maxMRTs = 4;
    npotTextureSupport = npotRenderTextureSupport = 2;
    hasAnisoFilter = hasMipLevelBias = hasMipMaxLevel = hasMultiSample = true;
    hasBlendColorFactors = hasSeparateAlphaBlend = hasBlendSub = hasBlendMinMax = true;
    hasMipMappedRenderTextures = has3DTextures = hasSRGBReadWrite = true;
    hasRenderToTexture = hasRenderToCubemap = hasRenderTargetStencil = true;
    hasStencilInDepthTexture = hasNativeDepthTexture = hasReadableDepthBuffer = hasNativeShadowMap = true;
    hasTwoSidedStencil = hasVertexHalfFloat = true;
    hasTimerQuery = hasShadowCascades = needsVertexColorSwizzle = disableSoftShadows = false;
    hasClearSubRect = false;
    // The format tables are only patched from here on: an entry not named keeps the value it
    // already had.
    supportsTextureFormat[kTexFormatR16] = false;
    for (int format : {kTexFormatPVRTC_RGB2, kTexFormatPVRTC_RGBA2, kTexFormatPVRTC_RGB4, kTexFormatPVRTC_RGBA4, kTexFormatEAC_R,
                       kTexFormatEAC_R_SIGNED, kTexFormatEAC_RG, kTexFormatEAC_RG_SIGNED, kTexFormatETC2_RGB, kTexFormatETC2_RGBA1,
                       kTexFormatETC2_RGBA8, kTexFormatBGRA32, kTexFormatRHalf, kTexFormatRGHalf, kTexFormatRGBAHalf, kTexFormatRFloat,
                       kTexFormatRGFloat, kTexFormatRGBAFloat})
        supportsTextureFormat[format] = true;
    for (int format : {kRTFormatARGB32, kRTFormatDepth, kRTFormatARGBHalf, kRTFormatShadowmap, kRTFormatRGB565, kRTFormatARGB4444,
                       kRTFormatARGB1555, kRTFormatARGB2101010, kRTFormatARGBFloat, kRTFormatRGFloat, kRTFormatRGHalf, kRTFormatRFloat,
                       kRTFormatRHalf, kRTFormatR8, kRTFormatARGBInt, kRTFormatRGInt, kRTFormatRInt})
        supportsRenderTextureFormat[format] = true;
}

// ---------------------------------------------------------------------------
// The device

GfxDevice* CreateGfxDeviceMetal()
{
    // Without a registered display, or with one that has no Metal device, the window size is still
    // set but the result is null, and the capabilities stay untouched.
    int width = 0, height = 0;
    MetalStandin::Device* metalDevice = nullptr;
    if (s_ShellDisplay != nullptr)
    {
        width = s_ShellDisplay->width;
        height = s_ShellDisplay->height;
        metalDevice = s_ShellDisplay->device;
    }
    PrintConsole("Init: screen size %ix%i\n", width, height);
    SetDeviceWindowSize(width, height);
    if (metalDevice == nullptr)
        return nullptr;
    // Filled before the device is constructed, so that the constructor and what it calls can
    // already rely on the capabilities.
    gGraphicsCaps.InitMetal(metalDevice->name());
    return VELKO_NEW_ALIGNED(GfxDeviceMetal, kMemGfxDevice, 16)(metalDevice);
}

GfxDeviceMetal::GfxDeviceMetal(MetalStandin::Device* device) : m_MetalDevice(device)
{
    // The array has no initializer in the class, so each slot is marked here as having no texture
    // bound.
    for (auto& stage : m_BoundTextures)
        for (TextureID& id : stage)
            id = -1;
    MetalProcessState& state = GetMetalState();
    for (int i = 0; i < 14; ++i)
        state.descriptorClasses[i] = kMetalDescriptorClassNames[i];
    state.device = device;
    state.queue = s_ShellDisplay != nullptr ? s_ShellDisplay->queue : nullptr;
    // Resets what an earlier device may have left in the shared state. The frame counter is not
    // reset and goes on counting.
    state.completedFrame = -1;
    InitBackBufferRecord(state.backBufferColor, true);
    InitBackBufferRecord(state.backBufferDepth, false);
    m_BackBufferColorSurface = &state.backBufferColor;
    m_BackBufferDepthSurface = &state.backBufferDepth;
    m_Constants.AcquireForFrame();
    InvalidateState();
    ResetFrameStats();
    m_Renderer = kGfxRendererMetal;
    m_IsGLDevice = false;
    m_IsThreadable = true;
    m_DeviceParameter = -1;
    m_DeviceOption = 2;
    m_UserBackfaceMode = false;
    m_GlobalDepthBias = m_GlobalSlopeDepthBias = 0.0f;
    m_Wireframe = false;
    m_InvertWinding = false;
    // The frame counter starts at 0 and counts up, so -1 makes the first BeginFrame start a frame.
    m_LastStartedFrame = -1;
    const float ones[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    m_DefaultAttribute = MetalNewBuffer(ones, sizeof(ones));
    m_DefaultAttribute->label = "DefaultAttribute";
    m_DefaultAttributeChannel = ChannelInfo{4, 0, kChannelFormatFloat, 4};
    // The texts the device compiles itself, in one check.
    MetalStandin::CheckShadingSources(GetMetalDeviceShaderSources());
}

GfxDeviceMetal::~GfxDeviceMetal()
{
    // Metal does not allow a command buffer to be committed while an encoder on it is open, so the
    // pass ends before the commit below.
    MetalEndRenderPass();
    DeleteDynamicVBO();
    ReleaseOwnedResources();
    m_Declarations.Clear();
    // What is still in flight completes before its memory goes.
    MetalProcessState& state = GetMetalState();
    if (state.commandBuffer != nullptr)
    {
        // A command buffer may be committed only once, and waiting for one that was never
        // committed would not return.
        if (state.commandBuffer->status() == MetalStandin::CommandBuffer::kNotEnqueued)
            state.commandBuffer->commit();
        state.commandBuffer->waitUntilCompleted();
        MetalStandin::Release(state.commandBuffer);
        state.commandBuffer = nullptr;
    }
    // Covers the buffers of earlier frames, which the state no longer points to once they were
    // taken for submission.
    if (state.queue != nullptr)
        state.queue->CompleteAll();
    m_Constants.Release();
    MetalFinalBlit::Instance().Release();
    ReleaseClearDrawMetal();
    ClearSamplerCacheMetal(m_Samplers);
    MetalStandin::Release(m_DefaultAttribute);
    m_DepthStencils.Release();
    m_Pipelines.Release();
    // Lets go of the display's textures and leaves empty records, since the shared state lives on
    // after the device.
    InitBackBufferRecord(state.backBufferColor, true);
    InitBackBufferRecord(state.backBufferDepth, false);
    state.encoder = nullptr;
    state.encoderState = 0;
    state.setup = RenderTargetSetup();
    // Device and queue came from the display and are not owned here, so they are cleared without a
    // release.
    state.device = nullptr;
    state.queue = nullptr;
}

// A new Metal encoder inherits nothing from the one before it, so this has to run whenever the
// encoder changes. Otherwise a binding that looks unchanged would be skipped and the draw would go
// without it.
void GfxDeviceMetal::ForgetEncoderBindings()
{
    m_RasterDirty = true;
    m_DepthStencilDirty = true;
    m_RebindAllTextures = true;
    for (int i = 0; i < 4; ++i)
    {
        m_BoundVertexBuffers[i] = nullptr;
        // No real binding has a negative offset, so the next comparison is bound to differ.
        m_BoundVertexOffsets[i] = -1;
    }
    m_LastPipeline = nullptr;
}

// Goes further than ForgetEncoderBindings: the stencil reference and the fixed-function texture
// stages are lost as well and must be set again by the caller. The current blend, depth, stencil
// and raster state pointers are kept.
void GfxDeviceMetal::InvalidateState()
{
    ForgetEncoderBindings();
    m_StencilRef = -1;
    for (TextureStage& stage : m_TextureStages)
        stage = TextureStage();
    m_TextureStageCount = 0;
}

void GfxDeviceMetal::BeginFrame()
{
    MetalProcessState& state = GetMetalState();
    // Read before the shell's hook runs, and this older value is what gets stored below. If the
    // hook calls MetalStartFrameRendering, the counter goes from 0 to 1 while 0 is stored, so the
    // next BeginFrame sees a difference and starts a frame. Storing the counter as it stands after
    // the hook would make that frame look already started.
    const int32_t frame = state.frameCounter.load(std::memory_order_seq_cst);
    if (frame != m_LastStartedFrame)
    {
        if (s_ShellDisplay != nullptr)
        {
            if (s_ShellDisplay->startFrameRendering != nullptr)
                s_ShellDisplay->startFrameRendering();
            // Has to follow the hook, which puts the newly acquired drawable into the colour
            // record.
            MetalSetBackBufferSurfaces(s_ShellDisplay->color, s_ShellDisplay->depth);
        }
        m_LastStartedFrame = frame;
    }
    m_InsideFrame = true;
    // Done even when the frame was already started, because the command buffer may have been taken
    // since.
    MetalEnsureCommandBuffer();
}

void GfxDeviceMetal::EndFrame()
{
    m_InsideFrame = false;
}

void GfxDeviceMetal::PresentFrame()
{
    // The pass is closed before the shell's callback, so that the frame's command buffer has no
    // open encoder if it is submitted there.
    MetalEndRenderPass();
    if (s_ShellDisplay != nullptr && s_ShellDisplay->present != nullptr)
        s_ShellDisplay->present();
    InvalidateState();
}

void GfxDeviceMetal::SetTextureName(TextureID texture, const char* name)
{
    if (MetalStandin::Texture* metalTexture = GetNativeTextureMetal(texture); metalTexture != nullptr && name != nullptr)
        metalTexture->label = name;
}

void GfxDeviceMetal::SetRenderSurfaceName(RenderSurfaceHandle handle, const char* name)
{
    RenderSurfaceMetal* surface = static_cast<RenderSurfaceMetal*>(handle);
    // The back buffers are left out, as their textures belong to the display.
    if (surface == nullptr || name == nullptr || IsBackbufferSurfaceMetal(surface))
        return;
    if (surface->texture != nullptr)
        surface->texture->label = name;
    if (surface->secondTexture != nullptr)
        surface->secondTexture->label = name;
}

void GfxDeviceMetal::SetVertexBufferName(VertexBuffer* buffer, const char* name)
{
    // A buffer without Metal storage drops the name; it is not remembered for storage made later.
    if (buffer != nullptr && name != nullptr && static_cast<VertexBufferMetal*>(buffer)->metalBuffer != nullptr)
        static_cast<VertexBufferMetal*>(buffer)->metalBuffer->label = name;
}

void GfxDeviceMetal::SetIndexBufferName(IndexBuffer* buffer, const char* name)
{
    if (buffer != nullptr && name != nullptr && static_cast<IndexBufferMetal*>(buffer)->metalBuffer != nullptr)
        static_cast<IndexBufferMetal*>(buffer)->metalBuffer->label = name;
}

void GfxDeviceMetal::SetGpuProgramName(GpuProgram* program, const char* name)
{
    // The type check must come before the cast, since only programs of this implementation type
    // are treated as GpuProgramMetal.
    if (program == nullptr || name == nullptr || program->m_ImplementationType != 2)
        return;
    GpuProgramMetal* metal = static_cast<GpuProgramMetal*>(program);
    // The string is allocated at the first naming and reused afterwards, so unnamed programs cost
    // no allocation and renaming does not leak.
    if (metal->name == nullptr)
        metal->name = VELKO_NEW(std::string, kMemGfxDevice)();
    *metal->name = name;
}

DynamicVBO* GfxDeviceMetal::CreateDynamicVBO()
{
    return VELKO_NEW(GenericDynamicVBO, kMemGfxDevice)(*this, 2, 4194304, 65536);
}
