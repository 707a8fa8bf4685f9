/*
 * Makes OpenGL ES contexts through EGL, each tied to a pbuffer or an X11 window, and keeps the
 * process's main surface. Both kinds get a display, initialise it, choose a configuration, make
 * the context and drawable, and make them current on the calling thread. A step that fails fills
 * the error text and returns false; the factory then deletes the half-built object, whose
 * destructor releases just the handles that exist. The ES version must be stored before the
 * configuration is chosen, since configuration and context both depend on it.
 */
#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <cstdio>
#include <cstring>

#if defined(__SANITIZE_ADDRESS__)
#include <dlfcn.h>
#include <link.h>
#endif

#include "Platform/GL/GLSurface.h"
#include "Core/Allocator/MemoryManager.h"

namespace
{
GLSurface* s_MainSurface = nullptr;

// Must run straight after the call that failed: eglGetError returns the calling thread's last EGL
// result and resets it, so another EGL call in between would replace the code.
std::string EGLErrorText(const char* what)
{
    char buffer[96];
    snprintf(buffer, sizeof(buffer), "%s failed (EGL error 0x%04X)", what, static_cast<unsigned>(eglGetError()));
    return buffer;
}

// The function is an EGL extension, so it is looked up at run time. When the lookup gives null the
// result is EGL_NO_DISPLAY, which leaves callers one failure value to test.
EGLDisplay PlatformDisplay(EGLenum platform, void* nativeDisplay)
{
    PFNEGLGETPLATFORMDISPLAYEXTPROC getPlatformDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    return getPlatformDisplay != nullptr ? getPlatformDisplay(platform, nativeDisplay, nullptr) : EGL_NO_DISPLAY;
}

// One EGL context and its drawable; the kinds differ in how they find the
// display and make the drawable.
class SurfaceEGL : public GLSurface
{
public:
    ~SurfaceEGL() override { Release(); }

    bool MakeCurrent() override { return eglMakeCurrent(m_Display, m_Surface, m_Surface, m_Context) == EGL_TRUE; }
    void ReleaseCurrent() override { eglMakeCurrent(m_Display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT); }
    void SwapBuffers() override { eglSwapBuffers(m_Display, m_Surface); }
    const void* GetContextKey() const override { return m_Context; }
    int GetRequestedESVersion() const override { return m_ESVersion; }

protected:
    void Release()
    {
        if (m_Display == EGL_NO_DISPLAY)
            return;
        // EGL puts off destroying a context while it is current, hence the unbinding first. Only
        // the calling thread's binding can be seen and dropped here.
        if (eglGetCurrentContext() == m_Context)
            eglMakeCurrent(m_Display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        if (m_Surface != EGL_NO_SURFACE)
            eglDestroySurface(m_Display, m_Surface);
        if (m_Context != EGL_NO_CONTEXT)
            eglDestroyContext(m_Display, m_Context);
        m_Surface = EGL_NO_SURFACE;
        m_Context = EGL_NO_CONTEXT;
    }

    bool Initialize(std::string& error)
    {
        EGLint major = 0, minor = 0;
        if (!eglInitialize(m_Display, &major, &minor))
        {
            error = EGLErrorText("eglInitialize");
            // Release and the window's destructor take EGL_NO_DISPLAY as nothing to undo, so they
            // make no EGL call on a display that did not initialise.
            m_Display = EGL_NO_DISPLAY;
            return false;
        }
        // Placed after eglInitialize because the driver's libraries are loaded by then, and this
        // call can pin only what is already in the process.
        KeepGLLibrariesLoaded();
        return true;
    }

    bool CreateContext(EGLConfig config, std::string& error)
    {
        // The bound API is state of the calling thread and decides which kind of context
        // eglCreateContext makes.
        if (!eglBindAPI(EGL_OPENGL_ES_API))
        {
            error = EGLErrorText("eglBindAPI");
            return false;
        }
        const EGLint contextAttributes[] = {EGL_CONTEXT_MAJOR_VERSION, m_ESVersion, EGL_NONE};
        m_Context = eglCreateContext(m_Display, config, EGL_NO_CONTEXT, contextAttributes);
        if (m_Context == EGL_NO_CONTEXT)
        {
            error = EGLErrorText("eglCreateContext");
            return false;
        }
        return true;
    }

    EGLint RenderableBit() const { return m_ESVersion >= 3 ? EGL_OPENGL_ES3_BIT : EGL_OPENGL_ES2_BIT; }

    EGLDisplay m_Display = EGL_NO_DISPLAY;
    EGLContext m_Context = EGL_NO_CONTEXT;
    EGLSurface m_Surface = EGL_NO_SURFACE;
    int m_ESVersion = 3;
};

class HeadlessSurfaceEGL : public SurfaceEGL
{
public:
    // The display stays initialised at destruction: EGL counts no
    // references, and other surfaces of this process may still use it.

    bool Create(int width, int height, int esMajor, std::string& error)
    {
        m_Width = width;
        m_Height = height;
        m_ESVersion = esMajor;
        m_Display = PlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY);
        if (m_Display == EGL_NO_DISPLAY)
            m_Display = eglGetDisplay(EGL_DEFAULT_DISPLAY);
        if (m_Display == EGL_NO_DISPLAY)
        {
            error = "no EGL display";
            return false;
        }
        if (!Initialize(error))
            return false;
        const EGLint configAttributes[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RENDERABLE_TYPE, RenderableBit(),
                                           EGL_RED_SIZE, 8, EGL_GREEN_SIZE, 8, EGL_BLUE_SIZE, 8, EGL_ALPHA_SIZE, 8,
                                           EGL_DEPTH_SIZE, 24, EGL_STENCIL_SIZE, 8, EGL_NONE};
        EGLConfig config = nullptr;
        EGLint count = 0;
        // The call can succeed with no match at all, so the count is tested as well.
        if (!eglChooseConfig(m_Display, configAttributes, &config, 1, &count) || count < 1)
        {
            error = "no EGL configuration with an OpenGL ES pbuffer";
            return false;
        }
        if (!CreateContext(config, error))
            return false;
        const EGLint surfaceAttributes[] = {EGL_WIDTH, width, EGL_HEIGHT, height, EGL_NONE};
        m_Surface = eglCreatePbufferSurface(m_Display, config, surfaceAttributes);
        if (m_Surface == EGL_NO_SURFACE)
        {
            error = EGLErrorText("eglCreatePbufferSurface");
            return false;
        }
        // Success leaves the context current on the calling thread; another thread can bind it
        // only after ReleaseCurrent has been called here.
        if (!MakeCurrent())
        {
            error = EGLErrorText("eglMakeCurrent");
            return false;
        }
        return true;
    }

    int GetWidth() const override { return m_Width; }
    int GetHeight() const override { return m_Height; }

private:
    int m_Width = 0;
    int m_Height = 0;
};

// Unlike the headless kind, this one also terminates its display at destruction.
class WindowSurfaceEGL : public SurfaceEGL
{
public:
    ~WindowSurfaceEGL() override
    {
        // The display belongs to the toolkit's X connection, which closes
        // after this; EGL must let go of it first.
        if (m_Display == EGL_NO_DISPLAY)
            return;
        // Called here and not left to the base destructor, because the surface and context must go
        // while the display is still initialised.
        Release();
        eglTerminate(m_Display);
        // Makes the base destructor, which runs next, return at once instead of using a terminated
        // display.
        m_Display = EGL_NO_DISPLAY;
    }

    bool Create(void* x11Display, unsigned long x11Window, int esMajor, std::string& error)
    {
        m_ESVersion = esMajor;
        if (x11Display == nullptr || x11Window == 0)
        {
            error = "no X11 window";
            return false;
        }
        // The window's own connection on EGL's X11 platform: a display EGL
        // opened itself (or another platform) would not own the window.
        m_Display = PlatformDisplay(EGL_PLATFORM_X11_KHR, x11Display);
        if (m_Display == EGL_NO_DISPLAY)
        {
            error = "no EGL display on the X11 platform";
            return false;
        }
        if (!Initialize(error))
            return false;
        const EGLint configAttributes[] = {EGL_SURFACE_TYPE, EGL_WINDOW_BIT, EGL_RENDERABLE_TYPE, RenderableBit(),
                                           EGL_RED_SIZE, 8, EGL_GREEN_SIZE, 8, EGL_BLUE_SIZE, 8,
                                           EGL_DEPTH_SIZE, 24, EGL_STENCIL_SIZE, 8, EGL_NONE};
        EGLConfig configs[32];
        EGLint count = 0;
        if (!eglChooseConfig(m_Display, configAttributes, configs, 32, &count) || count < 1)
        {
            error = "no EGL configuration with an OpenGL ES window";
            return false;
        }
        // The first configuration whose visual the window accepts.
        EGLConfig chosen = nullptr;
        // The loop ends as soon as a surface exists, so `chosen` is the configuration that made
        // it: if 0 and 1 are refused and 2 is accepted, it is configs[2]. The context is then made
        // from the same configuration, which keeps the two compatible.
        for (EGLint i = 0; i < count && m_Surface == EGL_NO_SURFACE; ++i)
        {
            m_Surface = eglCreateWindowSurface(m_Display, configs[i], static_cast<EGLNativeWindowType>(x11Window), nullptr);
            chosen = configs[i];
        }
        if (m_Surface == EGL_NO_SURFACE)
        {
            error = EGLErrorText("eglCreateWindowSurface");
            return false;
        }
        if (!CreateContext(chosen, error))
            return false;
        if (!MakeCurrent())
        {
            error = EGLErrorText("eglMakeCurrent");
            return false;
        }
        // The interval applies to the surface current on this thread, so this has to follow
        // MakeCurrent.
        eglSwapInterval(m_Display, 0);
        return true;
    }

    int GetWidth() const override { return Query(EGL_WIDTH); }
    int GetHeight() const override { return Query(EGL_HEIGHT); }
    bool IsWindow() const override { return true; }

private:
    // Asks EGL each time, so a resized window reports its new size; without a surface the answer
    // is 0.
    int Query(EGLint attribute) const
    {
        EGLint value = 0;
        if (m_Surface != EGL_NO_SURFACE)
            eglQuerySurface(m_Display, m_Surface, attribute, &value);
        return value;
    }
};
} // namespace

// A handler takes over completely: nothing is swapped here, so it has to reach SwapBuffers itself
// for the frame to show.
void GLSurface::Present()
{
    if (m_PresentHandler != nullptr)
        m_PresentHandler(m_PresentContext);
    else
        SwapBuffers();
}

void SetMainGLSurface(GLSurface* surface)
{
    s_MainSurface = surface;
}

GLSurface* GetMainGLSurface()
{
    return s_MainSurface;
}

GLSurface* CreateHeadlessGLSurface(int width, int height, int esMajorVersion, std::string& error)
{
    HeadlessSurfaceEGL* surface = VELKO_NEW(HeadlessSurfaceEGL, kMemGfxDevice)();
    if (!surface->Create(width, height, esMajorVersion, error))
    {
        VELKO_DELETE(surface, kMemGfxDevice);
        return nullptr;
    }
    return surface;
}

GLSurface* CreateWindowGLSurface(void* x11Display, unsigned long x11Window, int esMajorVersion, std::string& error)
{
    WindowSurfaceEGL* surface = VELKO_NEW(WindowSurfaceEGL, kMemGfxDevice)();
    if (!surface->Create(x11Display, x11Window, esMajorVersion, error))
    {
        VELKO_DELETE(surface, kMemGfxDevice);
        return nullptr;
    }
    return surface;
}

// Clears the main pointer when this surface is the main one, so GetMainGLSurface does not return a
// deleted object. A window's surface must be destroyed while its X connection is still open, since
// the destructor terminates the EGL display made on it.
void DestroyGLSurface(GLSurface* surface)
{
    if (surface == s_MainSurface)
        s_MainSurface = nullptr;
    VELKO_DELETE(surface, kMemGfxDevice);
}

#if defined(__SANITIZE_ADDRESS__)
void KeepGLLibrariesLoaded()
{
    // Walks the modules loaded at this moment; the callback returns 0 throughout because any other
    // value would end the walk.
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void*) {
            static const char* const kKept[] = {"/dri/", "libgallium", "libEGL", "libGL", "libglapi", "libLLVM"};
            const char* name = info->dlpi_name;
            if (name == nullptr || name[0] == '\0')
                return 0;
            for (const char* part : kKept)
                if (strstr(name, part) != nullptr)
                {
                    // RTLD_NOLOAD loads nothing new: it finds the module already in memory, and
                    // RTLD_NODELETE marks it to stay there through later dlclose calls.
                    dlopen(name, RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
                    break;
                }
            return 0;
        },
        nullptr);
}
#else
void KeepGLLibrariesLoaded() {}
#endif
