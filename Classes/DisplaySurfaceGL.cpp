/*
 * Connects the shell's display code to a GL window surface through a table of callbacks, and keeps
 * the device's back buffer at the surface's size. Installing stores the surface, selects the API
 * and hooks the surface's present handler, which notifies the shell; the swap itself happens in
 * the table's present callback. Removing unhooks these again. The feature flags are separate
 * state, filled by InitRenderingGLES.
 */
#include "Classes/DisplaySurfaceGL.h"

#include <cstdio>
#include <cstdlib>

#include "Classes/DisplayManager.h"
#include "Classes/ShellApplication.h"
#include "Platform/GL/GLSurface.h"
#include "Runtime/GfxDevice/GLES/ApiLayerGLES.h"
#include "Runtime/GfxDevice/GfxDevice.h"

namespace
{
GLSurface* s_DisplayGLSurface = nullptr;
bool s_ClearFrames = true;
RenderingGLESFlags s_GLESFlags;

// Null for a missing device and for one that is not GL, so callers handle both with a single test.
GfxDevice* GLDevice()
{
    GfxDevice* device = GetGfxDevicePtr();
    return device != nullptr && device->IsGLDevice() ? device : nullptr;
}

// The window's buffers belong to EGL: the screen framebuffer is the
// surface's default one, so building the screen buffers only hands the
// engine its back buffer at the surface's size.
void BindEngineSurfacesGL(DisplaySurface& surface)
{
    // Cleared first, so that without a surface or a GL device no handle from an earlier build
    // remains.
    surface.engineColorSurface = nullptr;
    surface.engineDepthSurface = nullptr;
    if (s_DisplayGLSurface == nullptr)
        return;
    // The size is updated before the handles are given out, so the engine receives them with the
    // current dimensions.
    SetBackBufferAfterSurfaceChange(*s_DisplayGLSurface);
    if (GfxDevice* device = GLDevice())
    {
        surface.engineColorSurface = device->GetBackBufferColorSurface();
        surface.engineDepthSurface = device->GetBackBufferDepthSurface();
    }
}

void StartFrameGL(DisplaySurface&)
{
    GfxDevice* device = GLDevice();
    if (device == nullptr || s_DisplayGLSurface == nullptr)
        return;
    // Runs before the clear test because a resized window must be followed even when frames are
    // not cleared here.
    SetBackBufferAfterSurfaceChange(*s_DisplayGLSurface);
    if (!s_ClearFrames)
        return;
    // The clear has to fall inside a frame, and one may already be open by now.
    if (!device->IsInsideFrame())
        device->BeginFrame();
    // Until cameras draw, the frame shows this colour.
    device->Clear(kGfxClearAll, kFrameClearColor, 1.0f, 0);
}

void PresentGL(DisplaySurface&)
{
    if (s_DisplayGLSurface != nullptr)
        s_DisplayGLSurface->SwapBuffers();
}

// The device's present: through the shell, which presents every display.
void DevicePresented(void*)
{
    NotifyPresent();
}

// Has static lifetime because its address is what gets installed.
const DisplaySurfaceBuilder kGLBuilder = [] {
    DisplaySurfaceBuilder builder;
    builder.buildScreenBuffers = &BindEngineSurfacesGL;
    builder.bindEngineSurfaces = &BindEngineSurfacesGL;
    builder.startFrame = &StartFrameGL;
    builder.present = &PresentGL;
    return builder;
}();
} // namespace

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
    {
        // Framebuffer invalidation, multisampled renderbuffers and packed depth-stencil are core
        // in OpenGL ES 3.0, so no extension is asked for. The ES 2 path does ask, and gets false
        // for all three while there is no current API layer.
        s_GLESFlags = {true, true, true};
        return;
    }
    s_GLESFlags.discardSupported = IsGLExtensionSupported("GL_EXT_discard_framebuffer");
    s_GLESFlags.multisampleSupported = IsGLExtensionSupported("GL_APPLE_framebuffer_multisample");
    s_GLESFlags.packedDepthStencilSupported = IsGLExtensionSupported("GL_OES_packed_depth_stencil");
}

const RenderingGLESFlags& GetRenderingGLESFlags()
{
    return s_GLESFlags;
}

bool SetBackBufferAfterSurfaceChange(GLSurface& surface)
{
    GfxDevice* device = GLDevice();
    if (device == nullptr)
        return false;
    RenderSurfaceHandle color = device->GetBackBufferColorSurface();
    RenderSurfaceHandle depth = device->GetBackBufferDepthSurface();
    const int width = surface.GetWidth(), height = surface.GetHeight();
    // False means nothing changed, which covers an unchanged size as well as a missing colour
    // surface. A zero or negative size leaves the last good one in place.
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

void InstallDisplaySurfaceGL(GLSurface& surface, bool clearFrames)
{
    // Only the address is kept, so the surface must stay alive until RemoveDisplaySurfaceGL.
    s_DisplayGLSurface = &surface;
    s_ClearFrames = clearFrames;
    SetSelectedRenderingApi(kApiOpenGLES3);
    SetDisplaySurfaceBuilder(&kGLBuilder);
    surface.SetPresentHandler(&DevicePresented, nullptr);
    SetDevicePresents(true);
}

void RemoveDisplaySurfaceGL()
{
    // The handler is detached while the pointer is still known; without an installed surface the
    // rest of the removal still runs.
    if (s_DisplayGLSurface != nullptr)
        s_DisplayGLSurface->SetPresentHandler(nullptr, nullptr);
    s_DisplayGLSurface = nullptr;
    SetDisplaySurfaceBuilder(nullptr);
    SetDevicePresents(false);
}
