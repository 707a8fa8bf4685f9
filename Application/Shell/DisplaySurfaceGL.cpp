#include "Application/Shell/DisplaySurfaceGL.h"

#include <cstdio>
#include <cstdlib>

#include "Application/Shell/DisplayManager.h"
#include "Application/Shell/KeyboardEditView.h"
#include "Application/Shell/ShellApplication.h"
#include "Platform/GL/GLSurface.h"
#include "Runtime/Device/GfxDevice/GLES/ApiLayerGLES.h"
#include "Runtime/Device/GfxDevice/GLES/GfxDeviceGLES.h"
#include "Core/Logging/LogAssert.h"
#include "Runtime/Device/GfxDevice/GfxDevice.h"

#define REPORT_GL_ERROR() ReportGLErrorAt(__FILE__, __LINE__)

namespace
{
GLSurface* s_DisplayGLSurface = nullptr;
bool s_ClearFrames = true;
RenderingGLESFlags s_GLESFlags;

GfxDevice* GLDevice()
{
    GfxDevice* device = GetGfxDevicePtr();
    return device != nullptr && device->IsGLDevice() ? device : nullptr;
}

// The OpenGL ES device itself, only while it runs on this thread (behind a
// render thread the shell reaches it through the device interface alone).
GfxDeviceGLES* GLESDevice()
{
    return GetGfxThreadingMode() == 1 ? nullptr : static_cast<GfxDeviceGLES*>(GLDevice());
}

// The frame's own buffers when it is rendered at another size than the
// window's, or multisampled: a colour texture of the target size (what the
// window is filled from), a multisampled colour buffer resolved into it, and
// a depth buffer with the colour's samples. All null when the frame is drawn
// straight into the window.
struct OffscreenBuffersGL
{
    RenderSurfaceHandle target = nullptr;
    RenderSurfaceHandle multisampled = nullptr;
    RenderSurfaceHandle depth = nullptr;
};
OffscreenBuffersGL s_Offscreen;

// Errors that earlier GL work left pending (the frame's draws) are not the
// surfaces': they are taken before each step so that a report names the step
// that made its error.
void TakeEarlierGLErrors()
{
    if (GLESDevice() == nullptr)
        return;
    const ApiLayerGLES* api = GetCurrentApiLayerGLES();
    if (api == nullptr || api->glGetError == nullptr)
        return;
    for (int i = 0; i < 16 && api->glGetError() != GL_NO_ERROR; ++i)
    {
    }
}

bool NeedsOffscreen(const DisplaySurface& surface)
{
    return surface.targetWidth != surface.systemWidth || surface.targetHeight != surface.systemHeight || surface.sampleCount > 1;
}

// The window's buffers belong to EGL: the screen framebuffer is the
// surface's default one, so building the screen buffers only gives the
// device's window surfaces the surface's size.
void BuildScreenBuffersGL(DisplaySurface&)
{
    if (s_DisplayGLSurface != nullptr)
        SetBackBufferAfterSurfaceChange(*s_DisplayGLSurface);
}

void BuildTargetBuffersGL(DisplaySurface& surface)
{
    GfxDeviceGLES* device = GLESDevice();
    if (device == nullptr)
        return;
    TakeEarlierGLErrors();
    device->SetOffscreenBackBuffer(nullptr, nullptr);
    device->DestroyRenderSurface(s_Offscreen.multisampled);
    device->DestroyRenderSurface(s_Offscreen.target);
    if (!NeedsOffscreen(surface))
        return;
    const int width = int(surface.targetWidth), height = int(surface.targetHeight);
    s_Offscreen.target = device->CreateRenderColorSurface(device->CreateTextureID(), width, height, 1, 1, kTexDim2D, 0, 0);
    REPORT_GL_ERROR();
    if (surface.sampleCount > 1)
    {
        s_Offscreen.multisampled = device->CreateRenderColorSurface(TextureID(), width, height, surface.sampleCount, 1, kTexDim2D, 0, 0);
        REPORT_GL_ERROR();
    }
}

void BuildDepthBufferGL(DisplaySurface& surface)
{
    GfxDeviceGLES* device = GLESDevice();
    if (device == nullptr)
        return;
    TakeEarlierGLErrors();
    device->DestroyRenderSurface(s_Offscreen.depth);
    if (!NeedsOffscreen(surface) || surface.noDepthStencil)
        return;
    s_Offscreen.depth = device->CreateRenderDepthSurface(TextureID(), int(surface.targetWidth), int(surface.targetHeight),
                                                         surface.sampleCount > 1 ? surface.sampleCount : 1, kTexDim2D, 2, 0);
    REPORT_GL_ERROR();
}

void BindEngineSurfacesGL(DisplaySurface& surface)
{
    surface.engineColorSurface = nullptr;
    surface.engineDepthSurface = nullptr;
    surface.systemColorBuffer = nullptr;
    surface.systemDepthBuffer = nullptr;
    GfxDeviceGLES* device = GLESDevice();
    if (s_DisplayGLSurface == nullptr || device == nullptr)
        return;
    SetBackBufferAfterSurfaceChange(*s_DisplayGLSurface);
    TakeEarlierGLErrors();
    if (s_Offscreen.target == nullptr)
    {
        device->SetOffscreenBackBuffer(nullptr, nullptr);
        surface.engineColorSurface = device->GetBackBufferColorSurface();
        surface.engineDepthSurface = device->GetBackBufferDepthSurface();
        return;
    }
    RenderSurfaceHandle color = s_Offscreen.multisampled != nullptr ? s_Offscreen.multisampled : s_Offscreen.target;
    device->SetOffscreenBackBuffer(color, s_Offscreen.depth);
    REPORT_GL_ERROR();
    surface.engineColorSurface = color;
    surface.engineDepthSurface = s_Offscreen.depth;
    surface.systemColorBuffer = device->GetWindowColorSurface();
    surface.systemDepthBuffer = device->GetWindowDepthSurface();
}

void ReleaseBuffersGL(DisplaySurface& surface)
{
    if (GfxDeviceGLES* device = GLESDevice())
    {
        device->SetOffscreenBackBuffer(nullptr, nullptr);
        device->DestroyRenderSurface(s_Offscreen.multisampled);
        device->DestroyRenderSurface(s_Offscreen.target);
        device->DestroyRenderSurface(s_Offscreen.depth);
    }
    s_Offscreen = OffscreenBuffersGL();
    surface.engineColorSurface = surface.engineDepthSurface = nullptr;
    surface.systemColorBuffer = surface.systemDepthBuffer = nullptr;
}

// The multisampled colour is resolved at its own size into the target, and
// the target fills the window, scaled. Then whatever the window does not
// show is dropped: the off-screen buffers, and the window's own depth and
// stencil, also for a frame drawn straight into it.
void PreparePresentGL(DisplaySurface& surface)
{
    GfxDeviceGLES* device = GLESDevice();
    if (device == nullptr)
        return;
    TakeEarlierGLErrors();
    if (s_Offscreen.multisampled != nullptr)
    {
        device->ResolveColorSurface(s_Offscreen.multisampled, s_Offscreen.target);
        REPORT_GL_ERROR();
    }
    if (s_Offscreen.target != nullptr)
    {
        if (surface.systemColorBuffer == nullptr || surface.systemDepthBuffer == nullptr)
        {
            std::fprintf(stderr, "%s\n", "surface->systemColorBuffer != 0 && surface->systemDepthBuffer != 0");
            std::abort();
        }
        // One framebuffer blit scales the target onto the window: the work a
        // texture blit through the screen manager's lower-resolution texture
        // would do, without a material or a quad, so that texture is not made.
        device->BlitToWindow(s_Offscreen.target);
        REPORT_GL_ERROR();
    }
    if (s_GLESFlags.discardSupported)
    {
        device->DiscardOffscreenBuffers(s_Offscreen.multisampled, s_Offscreen.target, s_Offscreen.depth);
        REPORT_GL_ERROR();
    }
}

void StartFrameGL(DisplaySurface&)
{
    GfxDevice* device = GLDevice();
    if (device == nullptr || s_DisplayGLSurface == nullptr)
        return;
    SetBackBufferAfterSurfaceChange(*s_DisplayGLSurface);
    if (!s_ClearFrames)
        return;
    if (!device->IsInsideFrame())
        device->BeginFrame();
    // Until cameras draw, the frame shows this colour; held, so that a
    // camera's clear of the whole screen takes its place.
    device->Clear(kGfxClearAll | kGfxClearHeld, kFrameClearColor, 1.0f, 0);
}

void PresentGL(DisplaySurface&)
{
    // Behind a render thread the swap follows the device's present there.
    if (s_DisplayGLSurface == nullptr || GetGfxThreadingMode() == 1)
        return;
    // The keyboard's edit view lies over the game view.
    DrawKeyboardEditView(s_DisplayGLSurface->GetWidth(), s_DisplayGLSurface->GetHeight(), s_DisplayGLSurface->GetDefaultFramebuffer());
    s_DisplayGLSurface->SwapBuffers();
}

// The device's present: through the shell, which presents every display.
void PresentFrameToDisplay(void*)
{
    NotifyPresent();
}

DisplaySurfaceBuilder s_GLBuilder = [] {
    DisplaySurfaceBuilder builder;
    // Set with the other flags once graphics start.
    builder.multisampleSupported = false;
    builder.buildScreenBuffers = &BuildScreenBuffersGL;
    builder.buildTargetBuffers = &BuildTargetBuffersGL;
    builder.buildDepthBuffer = &BuildDepthBufferGL;
    builder.bindEngineSurfaces = &BindEngineSurfacesGL;
    builder.releaseBuffers = &ReleaseBuffersGL;
    builder.preparePresent = &PreparePresentGL;
    builder.startFrame = &StartFrameGL;
    builder.present = &PresentGL;
    return builder;
}();
} // namespace

void ReportGLErrorAt(const char* file, int line)
{
    // GL work happens on this thread only without a render thread.
    if (GLESDevice() == nullptr)
        return;
    const ApiLayerGLES* api = GetCurrentApiLayerGLES();
    if (api == nullptr || api->glGetError == nullptr)
        return;
    const GLenum error = api->glGetError();
    if (error != GL_NO_ERROR)
        PrintConsole("OpenGLES error 0x%04X in %s:%i\n", unsigned(error), file, line);
}

bool IsGLExtensionSupported(const char* name)
{
    const ApiLayerGLES* api = GetCurrentApiLayerGLES();
    return api != nullptr && name != nullptr && api->HasExtension(name);
}

void InitRenderingGLES(int api)
{
    if (api != kApiOpenGLES2 && api != kApiOpenGLES3)
    {
        std::fprintf(stderr, "%s\n", "api == apiOpenGLES2 || api == apiOpenGLES3");
        std::abort();
    }
    if (api == kApiOpenGLES3)
        s_GLESFlags = {true, true, true};
    else
    {
        s_GLESFlags.discardSupported = IsGLExtensionSupported("GL_EXT_discard_framebuffer");
        s_GLESFlags.multisampleSupported = IsGLExtensionSupported("GL_APPLE_framebuffer_multisample");
        s_GLESFlags.packedDepthStencilSupported = IsGLExtensionSupported("GL_OES_packed_depth_stencil");
    }
    s_GLBuilder.multisampleSupported = s_GLESFlags.multisampleSupported;
}

const RenderingGLESFlags& GetRenderingGLESFlags()
{
    return s_GLESFlags;
}

bool SetBackBufferAfterSurfaceChange(GLSurface& surface)
{
    GfxDeviceGLES* device = GLESDevice();
    if (device == nullptr)
        return false;
    // The window's own surfaces, also while frames are drawn off-screen.
    RenderSurfaceHandle color = device->GetWindowColorSurface();
    RenderSurfaceHandle depth = device->GetWindowDepthSurface();
    const int width = surface.GetWidth(), height = surface.GetHeight();
    if (color == nullptr || width <= 0 || height <= 0 || (color->width == width && color->height == height))
        return false;
    color->width = width;
    color->height = height;
    if (depth != nullptr)
    {
        depth->width = width;
        depth->height = height;
    }
    // The next frame's pass on the back buffer takes the new size as its
    // viewport.
    return true;
}

void InstallDisplaySurfaceGL(GLSurface& surface, int api, bool clearFrames)
{
    s_DisplayGLSurface = &surface;
    s_ClearFrames = clearFrames;
    SetSelectedRenderingApi(api == kApiOpenGLES2 ? kApiOpenGLES2 : kApiOpenGLES3);
    SetDisplaySurfaceBuilder(&s_GLBuilder);
    surface.SetPresentHandler(&PresentFrameToDisplay, nullptr);
    SetDevicePresents(true);
}

void RemoveDisplaySurfaceGL()
{
    if (s_DisplayGLSurface != nullptr)
        s_DisplayGLSurface->SetPresentHandler(nullptr, nullptr);
    s_DisplayGLSurface = nullptr;
    // The device frees its own surfaces; none of these may outlive it.
    s_Offscreen = OffscreenBuffersGL();
    SetDisplaySurfaceBuilder(nullptr);
    SetDevicePresents(false);
}
