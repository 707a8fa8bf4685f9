#pragma once

#include <string>

// A GL context with the surface it draws into: the shell's window, or an
// off-screen buffer when the player runs headless. The OpenGL ES device
// creates itself on the main surface and presents through it.
class GLSurface
{
public:
    virtual ~GLSurface() = default;

    // Makes the context current on the calling thread.
    virtual bool MakeCurrent() = 0;
    // Leaves the calling thread without a current context.
    virtual void ReleaseCurrent() = 0;
    virtual void Present() = 0;
    virtual int GetWidth() const = 0;
    virtual int GetHeight() const = 0;
    // The framebuffer that stands for the surface (0 for a window or pbuffer).
    virtual unsigned GetDefaultFramebuffer() const { return 0; }
    // Identifies the context (the device keeps per-context state by it).
    virtual const void* GetContextKey() const = 0;
    // The OpenGL ES major version the context was created for (2 or 3).
    virtual int GetRequestedESVersion() const = 0;
};

// The surface the device is created on; set by the shell, or by a test.
void SetMainGLSurface(GLSurface* surface);
GLSurface* GetMainGLSurface();

// An off-screen OpenGL ES context through EGL on Mesa's surfaceless platform
// (no display, no GPU needed), drawing into a pbuffer of the given size.
// Null with the reason in `error` when EGL cannot make one.
GLSurface* CreateHeadlessGLSurface(int width, int height, int esMajorVersion, std::string& error);
void DestroyGLSurface(GLSurface* surface);
