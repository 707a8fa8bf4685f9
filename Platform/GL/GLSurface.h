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
    // Shows the finished frame (a window swaps its buffers).
    virtual void SwapBuffers() = 0;
    // The device's end of frame: the present handler when one is set (the
    // shell then presents every display, and swaps through SwapBuffers),
    // otherwise the swap itself.
    void Present();
    void SetPresentHandler(void (*handler)(void* context), void* context)
    {
        m_PresentHandler = handler;
        m_PresentContext = context;
    }
    void (*GetPresentHandler() const)(void*) { return m_PresentHandler; }
    void* GetPresentContext() const { return m_PresentContext; }
    // The drawable's size in pixels now (a window follows its resizes).
    virtual int GetWidth() const = 0;
    virtual int GetHeight() const = 0;
    // The framebuffer that stands for the surface (0 for a window or pbuffer).
    virtual unsigned GetDefaultFramebuffer() const { return 0; }
    // Identifies the context (the device keeps per-context state by it).
    virtual const void* GetContextKey() const = 0;
    // The OpenGL ES major version the context was created for (2 or 3).
    virtual int GetRequestedESVersion() const = 0;
    // Whether the surface is a window on screen (not an off-screen buffer).
    virtual bool IsWindow() const { return false; }

private:
    void (*m_PresentHandler)(void*) = nullptr;
    void* m_PresentContext = nullptr;
};

// The surface the device is created on; set by the shell, or by a test.
void SetMainGLSurface(GLSurface* surface);
GLSurface* GetMainGLSurface();

// An off-screen OpenGL ES context through EGL on Mesa's surfaceless platform
// (no display, no GPU needed), drawing into a pbuffer of the given size.
// Null with the reason in `error` when EGL cannot make one.
GLSurface* CreateHeadlessGLSurface(int width, int height, int esMajorVersion, std::string& error);

// An OpenGL ES context drawing into an X11 window through EGL's X11 platform.
// `x11Display` must be the Display* connection that created the window (the
// window toolkit's own), and nothing else may render into the window: no
// toolkit GL context (EGL refuses a window current in another context with
// EGL_BAD_ACCESS) and no toolkit framebuffer. Buffers swap without waiting
// for the vertical blank; the shell paces the frames. Null with the reason in
// `error` when EGL cannot make one.
GLSurface* CreateWindowGLSurface(void* x11Display, unsigned long x11Window, int esMajorVersion, std::string& error);

void DestroyGLSurface(GLSurface* surface);

// Under the address sanitizer's leak checker: keeps the GL and driver
// libraries loaded until the process ends (EGL and the window toolkit unload
// them at exit, before the check, and what they keep for the process would
// then come from a module with no name, which no suppression can match).
// Does nothing in other builds.
void KeepGLLibrariesLoaded();
