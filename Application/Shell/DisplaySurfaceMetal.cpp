/*
 * Runs the main display's frame on Metal: one static record holds the device, the drawable and the
 * textures, and a table of callbacks lets the shell's display code build, bind and release them.
 * Installing fills that record and publishes the table; the build callbacks then make the textures
 * for the surface's sizes and sample count, and binding points the engine at the right ones. In
 * each frame a drawable is acquired, the frame is drawn into it or into a target, the target is
 * blitted onto the drawable if there is one, and the command buffer is committed. The callbacks
 * share the static record, so binding has to follow building.
 */
#include "Application/Shell/DisplaySurfaceMetal.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "Application/Shell/DisplayManager.h"
#include "Application/Shell/DisplaySurfaceGL.h"
#include "Application/Shell/RenderingSelection.h"
#include "Application/Shell/ShellApplication.h"
#include "Platform/Metal/MetalStandin.h"
#include "Runtime/Device/GfxDevice/GfxDevice.h"
#include "Runtime/Device/GfxDevice/Metal/GfxDeviceMetal.h"
#include "Runtime/Objects/Images/TextureFormat.h"
#include "Runtime/Device/Textures/VideoTextureCache.h"

namespace
{
// The display's Metal objects and the engine's records over them.
struct MetalDisplay
{
    MetalStandin::Device* device = nullptr;             // retained
    MetalStandin::CommandQueue* commandQueue = nullptr; // owned
    MetalStandin::Drawable* drawable = nullptr;         // between frame start and end
    uint64_t colorFormat = MetalStandin::kPixelFormatBGRA8Unorm;
    int systemWidth = 0, systemHeight = 0;
    // The drawable's record (the engine colour surface when the frame is
    // drawn at the screen's size), the depth record, and the off-screen
    // target when it is not.
    RenderSurfaceMetal screenColor, depth;
    // Null means the frame goes to the drawable, directly or by a multisample resolve; several
    // steps below branch on this.
    RenderSurfaceHandle target = nullptr;
    // The screen's depth record without storage: with an off-screen target
    // the final blit draws onto the screen's two records.
    RenderSurfaceMetal screenDepth;
    // A target backed by the video cache is a record over the cache's
    // texture, which the cache owns.
    bool targetFromCache = false;
    // The surface's videoPixelBuffer points at this member while a cache-backed target exists.
    VideoPixelBuffer videoPixelBuffer;
    // With more than one sample: the multisampled colour the frame is drawn
    // into, resolving into the drawable (or into the off-screen target).
    RenderSurfaceMetal multisampled;
    // Kept at 1 or more: a surface's 0 or 1 both become 1, and 4 stays 4.
    int sampleCount = 1;
    MetalShellDisplay shell;
    bool clearFrames = true;
};
// Addresses of its members are handed to the surface, the device and the shell, so it is reset by
// assignment and stays in one place.
MetalDisplay s_Metal;

GfxDeviceMetal* MetalDevice()
{
    // The renderer is checked before the cast, since another device type may be current; callers
    // get null for that and for no device at all.
    GfxDevice* device = GetGfxDevicePtr();
    return device != nullptr && device->GetRenderer() == kGfxRendererMetal ? static_cast<GfxDeviceMetal*>(device) : nullptr;
}

// Drops the record's reference to each texture and clears both pointers, so a repeated call does
// not release them twice. The second texture is the stencil in the depth record and the resolve
// destination in the multisampled one. Sizes and flags stay as they are.
void ReleaseRecordTextures(RenderSurfaceMetal& record)
{
    MetalStandin::Release(record.texture);
    MetalStandin::Release(record.secondTexture);
    record.texture = record.secondTexture = nullptr;
}

void ReleaseScreenTextureMTL(DisplaySurface&)
{
    ReleaseRecordTextures(s_Metal.screenColor);
}

// Makes no texture, but stores the size and pixel format that the next drawable is requested with.
// A resize or an sRGB change therefore shows from the next acquired drawable on.
void BuildScreenLayerMTL(DisplaySurface& surface)
{
    ReleaseScreenTextureMTL(surface);
    s_Metal.colorFormat = surface.sRGBOutput ? MetalStandin::kPixelFormatBGRA8Unorm_sRGB : MetalStandin::kPixelFormatBGRA8Unorm;
    s_Metal.systemWidth = int(surface.systemWidth);
    s_Metal.systemHeight = int(surface.systemHeight);
    s_Metal.screenColor.width = int(surface.systemWidth);
    s_Metal.screenColor.height = int(surface.systemHeight);
    s_Metal.shell.width = int(surface.systemWidth);
    s_Metal.shell.height = int(surface.systemHeight);
    // Reset first, so the record carries no texture from before; only its size and its role as a
    // depth surface are filled in.
    s_Metal.screenDepth = RenderSurfaceMetal();
    s_Metal.screenDepth.width = int(surface.systemWidth);
    s_Metal.screenDepth.height = int(surface.systemHeight);
    s_Metal.screenDepth.colorSurface = 0;
    s_Metal.screenDepth.isColor = 0;
    s_Metal.screenDepth.external = 1;
}

// Undoes whatever the last target build made, and is also the first step of the next build. With
// nothing built, its pointers are null and it leaves the same empty state.
void ReleaseTargetTexturesMTL(DisplaySurface& surface)
{
    // The flag picks the way to free the record: a cache-backed one came from
    // InitRenderSurfaceMetal, the other kind from the device, which then has to destroy it.
    if (s_Metal.targetFromCache)
        FreeRenderSurfaceMetal(static_cast<RenderSurfaceMetal*>(s_Metal.target));
    else if (GfxDeviceMetal* device = MetalDevice())
        device->DestroyRenderSurface(s_Metal.target);
    s_Metal.target = nullptr;
    s_Metal.targetFromCache = false;
    ReleaseRecordTextures(s_Metal.multisampled);
    VideoTextureCache* cache = static_cast<VideoTextureCache*>(surface.videoCache);
    // The texture goes back before the cache is released, because giving it back needs the cache.
    if (surface.videoCacheTexture != nullptr && cache != nullptr)
        ReleaseVideoCacheTexture(cache, static_cast<VideoCacheTexture*>(surface.videoCacheTexture));
    if (cache != nullptr)
        ReleaseVideoTextureCache(cache);
    s_Metal.videoPixelBuffer = VideoPixelBuffer();
    surface.videoCache = surface.videoCacheTexture = surface.videoPixelBuffer = nullptr;
}

// A colour record over the video cache's texture of the target size; null
// when the cache gives none.
RenderSurfaceHandle NewCacheBackedTargetMTL(DisplaySurface& surface)
{
    VideoTextureCache* cache = static_cast<VideoTextureCache*>(surface.videoCache);
    VideoCacheTexture* cacheTexture = NewCacheBackedTarget(cache, int(surface.targetWidth), int(surface.targetHeight), s_Metal.videoPixelBuffer);
    if (cacheTexture == nullptr)
        return nullptr;
    // Reached only once a texture was obtained. After a failure the surface keeps just its cache,
    // which the next release of the target frees.
    surface.videoCacheTexture = cacheTexture;
    surface.videoPixelBuffer = &s_Metal.videoPixelBuffer;
    RenderSurfaceDescMetal desc;
    desc.width = int(surface.targetWidth);
    desc.height = int(surface.targetHeight);
    desc.external = 1;
    RenderSurfaceMetal* record = InitRenderSurfaceMetal(nullptr, true, cacheTexture->texture, desc, 0);
    record->texture = reinterpret_cast<MetalStandin::Texture*>(GetMetalTextureFromCVTextureCache(cacheTexture));
    // The record takes its own reference, apart from the one behind the cache's texture object.
    MetalStandin::Retain(record->texture);
    s_Metal.targetFromCache = true;
    return record;
}

void BuildTargetTexturesMTL(DisplaySurface& surface)
{
    // Clears the old target first; the test for a null target further down relies on it, and old
    // textures would otherwise be lost when overwritten.
    ReleaseTargetTexturesMTL(surface);
    GfxDeviceMetal* device = MetalDevice();
    if (device == nullptr)
        return;
    s_Metal.sampleCount = surface.sampleCount > 1 ? surface.sampleCount : 1;
    // A 1280x720 target on a 1920x1080 screen gets an off-screen target. With equal sizes it gets
    // one only if the video cache is asked for, since the frame must then land in the cache's
    // texture.
    if (surface.targetWidth != surface.systemWidth || surface.targetHeight != surface.systemHeight || surface.useVideoCache != 0)
    {
        if (surface.useVideoCache != 0)
            surface.videoCache = NewVideoTextureCache();
        if (surface.videoCache != nullptr)
            s_Metal.target = NewCacheBackedTargetMTL(surface);
        // Without a cache (or a texture from it) the target is a texture of our own.
        if (s_Metal.target == nullptr)
            s_Metal.target = device->CreateRenderColorSurface(device->CreateTextureID(), int(surface.targetWidth), int(surface.targetHeight), 1,
                                                              1, kTexDim2D, kRTFormatARGB32, surface.sRGBOutput ? 4u : 0u);
        if (RenderSurfaceMetal* target = static_cast<RenderSurfaceMetal*>(s_Metal.target); target != nullptr && target->texture != nullptr)
            target->texture->label = "targetColorRT";
    }
    // Independent of the target: a frame of the screen's size with 4 samples gets a multisampled
    // colour but no off-screen target.
    if (s_Metal.sampleCount > 1 && s_Metal.device != nullptr)
    {
        MetalStandin::TextureDescriptor d;
        d.textureType = MetalStandin::kTextureType2DMultisample;
        d.width = int(surface.targetWidth);
        d.height = int(surface.targetHeight);
        // Metal resolves only between textures of the same pixel format, so the format is taken
        // from whichever texture receives the resolve.
        d.pixelFormat = s_Metal.target != nullptr ? static_cast<RenderSurfaceMetal*>(s_Metal.target)->texture->pixelFormat() : s_Metal.colorFormat;
        d.sampleCount = s_Metal.sampleCount;
        s_Metal.multisampled = RenderSurfaceMetal();
        s_Metal.multisampled.texture = s_Metal.device->newTextureWithDescriptor(d);
        s_Metal.multisampled.width = d.width;
        s_Metal.multisampled.height = d.height;
        s_Metal.multisampled.samples = s_Metal.sampleCount;
        s_Metal.multisampled.external = 1;
        if (s_Metal.multisampled.texture != nullptr)
            s_Metal.multisampled.texture->label = "targetAAColorRT";
        // Resolved into the off-screen target; else into each frame's drawable.
        if (s_Metal.target != nullptr)
        {
            s_Metal.multisampled.secondTexture = static_cast<RenderSurfaceMetal*>(s_Metal.target)->texture;
            // Retained because ReleaseRecordTextures releases the second texture too; without this
            // the target's own reference would be used up.
            MetalStandin::Retain(s_Metal.multisampled.secondTexture);
        }
    }
}

void ReleaseDepthTexturesMTL(DisplaySurface&)
{
    ReleaseRecordTextures(s_Metal.depth);
}

// Depth and stencil are two separate textures made from one descriptor, with only the pixel format
// changed in between. They take the target's size, not the screen's, because they are attached
// beside the engine's colour.
void BuildDepthTexturesMTL(DisplaySurface& surface)
{
    ReleaseDepthTexturesMTL(surface);
    if (s_Metal.device == nullptr)
        return;
    MetalStandin::TextureDescriptor d;
    d.width = int(surface.targetWidth);
    d.height = int(surface.targetHeight);
    // Attachments of one pass need equal sample counts, so 4 samples in the colour mean 4 here;
    // for 0 or 1 the descriptor keeps its defaults.
    if (surface.sampleCount > 1)
    {
        d.textureType = MetalStandin::kTextureType2DMultisample;
        d.sampleCount = surface.sampleCount;
    }
    d.pixelFormat = MetalStandin::kPixelFormatDepth32Float;
    s_Metal.depth.texture = s_Metal.device->newTextureWithDescriptor(d);
    d.pixelFormat = MetalStandin::kPixelFormatStencil8;
    s_Metal.depth.secondTexture = s_Metal.device->newTextureWithDescriptor(d);
    s_Metal.depth.width = d.width;
    s_Metal.depth.height = d.height;
}

// Picks what cameras draw into: the multisampled colour first, then the off-screen target, then
// the drawable's record. With 4 samples and a target it returns the multisampled record, and the
// target receives the resolve.
RenderSurfaceMetal* EngineColor()
{
    if (s_Metal.multisampled.texture != nullptr)
        return &s_Metal.multisampled;
    return s_Metal.target != nullptr ? static_cast<RenderSurfaceMetal*>(s_Metal.target) : &s_Metal.screenColor;
}

void BindEngineSurfacesMTL(DisplaySurface& surface)
{
    surface.engineColorSurface = EngineColor();
    surface.engineDepthSurface = &s_Metal.depth;
    // The system buffers are set only with an off-screen target, as the final blit's destination;
    // PreparePresentMTL aborts if they are missing then.
    surface.systemColorBuffer = s_Metal.target != nullptr ? &s_Metal.screenColor : nullptr;
    surface.systemDepthBuffer = s_Metal.target != nullptr ? &s_Metal.screenDepth : nullptr;
    // Installing pointed the shell at the screen record, which is wrong once a target or
    // multisampling is in use, so it is refreshed at each bind.
    s_Metal.shell.color = EngineColor();
    MetalSetBackBufferSurfaces(EngineColor(), &s_Metal.depth);
}

// Clears the surface's pointers only; the records they pointed at live in s_Metal.
void ReleaseEngineSurfacesMTL(DisplaySurface& surface)
{
    surface.engineColorSurface = surface.engineDepthSurface = nullptr;
    surface.systemColorBuffer = surface.systemDepthBuffer = nullptr;
}

// Leaves the screen record alone, as its texture comes and goes with each frame's drawable.
void ReleaseSurfacesMTL(DisplaySurface& surface)
{
    ReleaseTargetTexturesMTL(surface);
    ReleaseDepthTexturesMTL(surface);
    ReleaseEngineSurfacesMTL(surface);
}

// The display's next drawable becomes the screen record's texture (the
// device asks for it at the first BeginFrame of a frame).
void AcquireDrawableMTL()
{
    // Drops a drawable still held from a frame that did not reach ReleaseDrawableMTL.
    MetalStandin::Release(s_Metal.drawable);
    s_Metal.drawable = nullptr;
    if (s_Metal.device == nullptr)
        return;
    s_Metal.drawable = s_Metal.device->nextDrawable(s_Metal.systemWidth, s_Metal.systemHeight, s_Metal.colorFormat);
    MetalStandin::Release(s_Metal.screenColor.texture);
    s_Metal.screenColor.texture = s_Metal.drawable != nullptr ? s_Metal.drawable->texture : nullptr;
    // The record holds a reference of its own beside the drawable's, so the two can be released
    // independently.
    MetalStandin::Retain(s_Metal.screenColor.texture);
    // No drawable: nothing is drawn on the display this frame. A drawable
    // without a texture: cameras stop targeting the display's surfaces.
    if (s_Metal.drawable == nullptr)
        return;
    if (s_Metal.screenColor.texture == nullptr)
    {
        if (DisplaySurface* surface = DisplayManager::Instance().GetMainDisplay().GetSurface())
            ForgetRenderSurfaces(surface->engineColorSurface, surface->engineDepthSurface);
        return;
    }
    // A multisampled frame of the screen's size resolves into the drawable.
    if (s_Metal.multisampled.texture != nullptr && s_Metal.target == nullptr)
    {
        // The multisampled texture lasts over many frames while the drawable changes, so its
        // resolve destination is replaced each time, the previous one being released first.
        MetalStandin::Release(s_Metal.multisampled.secondTexture);
        s_Metal.multisampled.secondTexture = s_Metal.screenColor.texture;
        MetalStandin::Retain(s_Metal.multisampled.secondTexture);
    }
}

// Runs as the frame's end step. When multisampling resolves straight into the drawable, the
// multisampled record keeps its own reference to that texture until the next drawable replaces it.
void ReleaseDrawableMTL(DisplaySurface&)
{
    MetalStandin::Release(s_Metal.screenColor.texture);
    s_Metal.screenColor.texture = nullptr;
    MetalStandin::Release(s_Metal.drawable);
    s_Metal.drawable = nullptr;
}

void StartFrameMTL(DisplaySurface&)
{
    GfxDeviceMetal* device = MetalDevice();
    if (device == nullptr)
        return;
    MetalStartFrameRendering(EngineColor(), &s_Metal.depth);
    // A frame may already be open; beginning it again is avoided, and the clear needs an open
    // frame.
    if (!device->IsInsideFrame())
        device->BeginFrame();
    if (s_Metal.clearFrames)
        device->Clear(kGfxClearAll, kFrameClearColor, 1.0f, 0);
}

// An off-screen frame is drawn onto the drawable by the final blit.
void PreparePresentMTL(DisplaySurface& surface)
{
    // Without a target the frame's colour already goes to the drawable, so there is nothing to
    // copy.
    if (s_Metal.target == nullptr)
        return;
    if (surface.systemColorBuffer == nullptr || surface.systemDepthBuffer == nullptr)
    {
        std::fprintf(stderr, "%s\n", "surface->systemColorBuffer != 0 && surface->systemDepthBuffer != 0");
        std::abort();
    }
    // No drawable texture this frame: the blit has no destination and is skipped, while the
    // command buffer is still committed later.
    if (s_Metal.screenColor.texture == nullptr)
        return;
    RenderTargetSetup setup;
    setup.color[0] = &s_Metal.screenColor;
    setup.colorCount = 1;
    MetalSetRenderTargets(setup);
    MetalFinalBlit& blit = MetalFinalBlit::Instance();
    // The source is the target, not the multisampled colour, so it shows the resolved image. If
    // the blit cannot be prepared, nothing is drawn.
    if (blit.Prepare(&s_Metal.screenColor))
        blit.Draw(s_Metal.target->textureID);
}

// The drawable is presented with the frame's command buffer, which is
// committed here.
void PresentScreenMTL(DisplaySurface&)
{
    // The present has to be registered before the commit below, as Metal does not accept it on a
    // committed buffer. Without a drawable the frame's work is committed and nothing is presented.
    if (MetalStandin::CommandBuffer* current = MetalGetCurrentCommandBuffer(); current != nullptr && s_Metal.drawable != nullptr)
        current->presentDrawable(s_Metal.drawable);
    // Taking the buffer hands its reference over, hence the release after the commit.
    if (MetalStandin::CommandBuffer* frame = MetalTakeFrameCommandBuffer())
    {
        frame->commit();
        MetalStandin::Release(frame);
    }
}

void PresentFrameToDisplayMetal()
{
    NotifyPresent();
}

// Not const, because SetupRenderingMTL changes the multisample flag later; the callbacks stay
// fixed.
DisplaySurfaceBuilder s_MetalBuilder = [] {
    DisplaySurfaceBuilder builder;
    builder.multisampleSupported = false;
    builder.buildScreenBuffers = &BuildScreenLayerMTL;
    builder.buildTargetBuffers = &BuildTargetTexturesMTL;
    builder.buildDepthBuffer = &BuildDepthTexturesMTL;
    builder.bindEngineSurfaces = &BindEngineSurfacesMTL;
    builder.releaseBuffers = &ReleaseSurfacesMTL;
    builder.startFrame = &StartFrameMTL;
    builder.endFrame = &ReleaseDrawableMTL;
    builder.preparePresent = &PreparePresentMTL;
    builder.present = &PresentScreenMTL;
    return builder;
}();

bool LoadStandinFramework()
{
    return true;
}

// Knows a single symbol, the device creation function, and returns null for other names. The plus
// sign turns the lambda into a plain function pointer, which the cast needs.
void* FindStandinSymbol(const char* name)
{
    if (std::string(name) == "MTLCreateSystemDefaultDevice")
        return reinterpret_cast<void*>(+[]() -> void* { return MetalStandin::CreateSystemDefaultDevice(); });
    return nullptr;
}

void ReleaseStandinDevice(void* device)
{
    MetalStandin::Release(static_cast<MetalStandin::Device*>(device));
}

const MetalFrameworkBundle s_StandinBundle = {"/System/Library/Frameworks/Metal.framework", &LoadStandinFramework, nullptr,
                                              &FindStandinSymbol, &ReleaseStandinDevice};
} // namespace

void InstallMetalStandinFramework()
{
    SetMetalFrameworkBundle(&s_StandinBundle);
}

// Unlike the ES 2 path, no extension is consulted: multisampling is offered as soon as this has
// run.
void SetupRenderingMTL()
{
    s_MetalBuilder.multisampleSupported = true;
}

void InstallDisplaySurfaceMetal(MetalStandin::Device* device, int width, int height, bool clearFrames)
{
    // An earlier installation is taken down first. If the same device is passed again, its stored
    // reference is dropped here before the new one is taken, so the caller must hold one of its
    // own.
    RemoveDisplaySurfaceMetal();
    MetalStandin::Retain(device);
    s_Metal.device = device;
    s_Metal.commandQueue = device != nullptr ? device->newCommandQueue() : nullptr;
    s_Metal.clearFrames = clearFrames;
    s_Metal.systemWidth = width;
    s_Metal.systemHeight = height;
    s_Metal.screenColor = RenderSurfaceMetal();
    s_Metal.screenColor.width = width;
    s_Metal.screenColor.height = height;
    s_Metal.screenColor.external = 1;
    s_Metal.depth = RenderSurfaceMetal();
    s_Metal.depth.colorSurface = 0;
    s_Metal.depth.isColor = 0;
    s_Metal.depth.external = 1;
    s_Metal.shell = MetalShellDisplay();
    s_Metal.shell.device = device;
    s_Metal.shell.queue = s_Metal.commandQueue;
    s_Metal.shell.color = &s_Metal.screenColor;
    s_Metal.shell.depth = &s_Metal.depth;
    s_Metal.shell.width = width;
    s_Metal.shell.height = height;
    // The device calls this to get the drawable; present leads back to the shell, which runs the
    // builder's callbacks.
    s_Metal.shell.startFrameRendering = &AcquireDrawableMTL;
    s_Metal.shell.present = &PresentFrameToDisplayMetal;
    // Published after its fields are filled, so that the device does not find a half-set record.
    SetMetalShellDisplay(&s_Metal.shell);
    SetSelectedRenderingApi(kApiMetal);
    SetShellRenderingAPI(kShellRenderingAPIMetal);
    SetDisplaySurfaceBuilder(&s_MetalBuilder);
    SetDevicePresents(true);
}

// Does nothing when no device is stored, which lets installing call it unconditionally the first
// time.
void RemoveDisplaySurfaceMetal()
{
    if (s_Metal.device == nullptr)
        return;
    // The callbacks and the shell record are unhooked before anything is released, so that none of
    // them is reached with freed textures.
    SetDisplaySurfaceBuilder(nullptr);
    SetDevicePresents(false);
    SetMetalShellDisplay(nullptr);
    // Nothing draws through Metal any more: the default interface is the
    // selected one again (it decides, for one, whether multisampling is offered).
    SetSelectedRenderingApi(kApiOpenGLES3);
    SetShellRenderingAPI(kShellRenderingAPIHeadless);
    MetalStandin::Release(s_Metal.drawable);
    ReleaseRecordTextures(s_Metal.screenColor);
    ReleaseRecordTextures(s_Metal.multisampled);
    ReleaseRecordTextures(s_Metal.depth);
    // Work already submitted is completed before the queue and the device are let go.
    if (s_Metal.commandQueue != nullptr)
        s_Metal.commandQueue->CompleteAll();
    MetalStandin::Release(s_Metal.commandQueue);
    MetalStandin::Release(s_Metal.device);
    // Back to the defaults, including the null device that makes a second removal return at once.
    s_Metal = MetalDisplay();
}
