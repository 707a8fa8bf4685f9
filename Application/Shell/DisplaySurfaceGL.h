#pragma once

#include "Core/Math/Color.h"

class GLSurface;

// The main display's buffers on a GL surface (an EGL window or off-screen
// buffer). The surface's own default framebuffer is the screen framebuffer;
// the engine's back buffer follows its size (a window's resizes included).
// Each frame starts on the back buffer, cleared to kFrameClearColor, and the
// device's present goes through the shell (which skips it while inactive or
// during the start's frame) before the buffers swap.
//
// `api` is the rendering API of the surface's context (kApiOpenGLES2 or
// kApiOpenGLES3); `clearFrames` false (-batchmode) leaves the back buffer
// alone.
void InstallDisplaySurfaceGL(GLSurface& surface, int api, bool clearFrames);
// Back to no buffer work; the surface presents by itself again.
void RemoveDisplaySurfaceGL();

// Reads the GL error after a step of the surfaces' GL work and prints it
// with the place ("OpenGLES error 0x0500 in file:line"); the work goes on.
// Does nothing while a render thread owns the GL work.
void ReportGLErrorAt(const char* file, int line);

// What the back buffer shows before cameras draw anything.
constexpr ColorRGBAf kFrameClearColor(0.16f, 0.22f, 0.30f, 1.0f);

// Whether the current GL context lists the extension, by whole name; false
// without a context and with the "no-extensions" switch.
bool IsGLExtensionSupported(const char* name);

// What the OpenGL ES surfaces may use, read once when graphics start: on ES 3
// all three; on ES 2 as the context's extensions say.
struct RenderingGLESFlags
{
    bool discardSupported = false;
    bool multisampleSupported = false;
    bool packedDepthStencilSupported = false;
};
// `api` must be kApiOpenGLES2 or kApiOpenGLES3 (a programming error
// otherwise).
void InitRenderingGLES(int api);
const RenderingGLESFlags& GetRenderingGLESFlags();

// Gives the device's back buffer the surface's current size (after a window
// resize); false when it was already so or no GL device exists.
bool SetBackBufferAfterSurfaceChange(GLSurface& surface);
