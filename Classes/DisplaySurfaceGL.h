#pragma once

#include "Runtime/Math/Color.h"

class GLSurface;

// The main display's buffers on a GL surface (an EGL window or off-screen
// buffer). The surface's own default framebuffer is the screen framebuffer;
// the engine's back buffer follows its size (a window's resizes included).
// Each frame starts on the back buffer, cleared to kFrameClearColor, and the
// device's present goes through the shell (which skips it while inactive or
// during the start's frame) before the buffers swap.
//
// `clearFrames` false (-batchmode) leaves the back buffer alone.
void InstallDisplaySurfaceGL(GLSurface& surface, bool clearFrames);
// Back to no buffer work; the surface presents by itself again.
void RemoveDisplaySurfaceGL();

// What the back buffer shows before cameras draw anything.
constexpr ColorRGBAf kFrameClearColor(0.16f, 0.22f, 0.30f, 1.0f);

// Gives the device's back buffer the surface's current size (after a window
// resize); false when it was already so or no GL device exists.
bool SetBackBufferAfterSurfaceChange(GLSurface& surface);
