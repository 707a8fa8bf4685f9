#include <EGL/egl.h>
#include <EGL/eglext.h>

#include "Platform/GL/GLSurface.h"
#include "Runtime/Core/Allocator/MemoryManager.h"

namespace
{
GLSurface* s_MainSurface = nullptr;

std::string EGLErrorText(const char* what)
{
    char buffer[96];
    snprintf(buffer, sizeof(buffer), "%s failed (EGL error 0x%04X)", what, static_cast<unsigned>(eglGetError()));
    return buffer;
}

class HeadlessSurfaceEGL : public GLSurface
{
public:
    ~HeadlessSurfaceEGL() override
    {
        if (m_Display == EGL_NO_DISPLAY)
            return;
        if (eglGetCurrentContext() == m_Context)
            eglMakeCurrent(m_Display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        if (m_Surface != EGL_NO_SURFACE)
            eglDestroySurface(m_Display, m_Surface);
        if (m_Context != EGL_NO_CONTEXT)
            eglDestroyContext(m_Display, m_Context);
        // The display stays initialised: EGL counts no references, and other
        // surfaces of this process may still use it.
    }

    bool Create(int width, int height, int esMajor, std::string& error)
    {
        m_Width = width;
        m_Height = height;
        m_ESVersion = esMajor;
        PFNEGLGETPLATFORMDISPLAYEXTPROC getPlatformDisplay =
            reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
        if (getPlatformDisplay != nullptr)
            m_Display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
        if (m_Display == EGL_NO_DISPLAY)
            m_Display = eglGetDisplay(EGL_DEFAULT_DISPLAY);
        if (m_Display == EGL_NO_DISPLAY)
        {
            error = "no EGL display";
            return false;
        }
        EGLint major = 0, minor = 0;
        if (!eglInitialize(m_Display, &major, &minor))
        {
            error = EGLErrorText("eglInitialize");
            m_Display = EGL_NO_DISPLAY;
            return false;
        }
        const EGLint renderable = esMajor >= 3 ? EGL_OPENGL_ES3_BIT : EGL_OPENGL_ES2_BIT;
        const EGLint configAttributes[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RENDERABLE_TYPE, renderable,
                                           EGL_RED_SIZE, 8, EGL_GREEN_SIZE, 8, EGL_BLUE_SIZE, 8, EGL_ALPHA_SIZE, 8,
                                           EGL_DEPTH_SIZE, 24, EGL_STENCIL_SIZE, 8, EGL_NONE};
        EGLConfig config = nullptr;
        EGLint count = 0;
        if (!eglChooseConfig(m_Display, configAttributes, &config, 1, &count) || count < 1)
        {
            error = "no EGL configuration with an OpenGL ES pbuffer";
            return false;
        }
        if (!eglBindAPI(EGL_OPENGL_ES_API))
        {
            error = EGLErrorText("eglBindAPI");
            return false;
        }
        const EGLint contextAttributes[] = {EGL_CONTEXT_MAJOR_VERSION, esMajor, EGL_NONE};
        m_Context = eglCreateContext(m_Display, config, EGL_NO_CONTEXT, contextAttributes);
        if (m_Context == EGL_NO_CONTEXT)
        {
            error = EGLErrorText("eglCreateContext");
            return false;
        }
        const EGLint surfaceAttributes[] = {EGL_WIDTH, width, EGL_HEIGHT, height, EGL_NONE};
        m_Surface = eglCreatePbufferSurface(m_Display, config, surfaceAttributes);
        if (m_Surface == EGL_NO_SURFACE)
        {
            error = EGLErrorText("eglCreatePbufferSurface");
            return false;
        }
        if (!MakeCurrent())
        {
            error = EGLErrorText("eglMakeCurrent");
            return false;
        }
        return true;
    }

    bool MakeCurrent() override { return eglMakeCurrent(m_Display, m_Surface, m_Surface, m_Context) == EGL_TRUE; }
    void ReleaseCurrent() override { eglMakeCurrent(m_Display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT); }
    void Present() override { eglSwapBuffers(m_Display, m_Surface); }
    int GetWidth() const override { return m_Width; }
    int GetHeight() const override { return m_Height; }
    const void* GetContextKey() const override { return m_Context; }
    int GetRequestedESVersion() const override { return m_ESVersion; }

private:
    EGLDisplay m_Display = EGL_NO_DISPLAY;
    EGLContext m_Context = EGL_NO_CONTEXT;
    EGLSurface m_Surface = EGL_NO_SURFACE;
    int m_Width = 0;
    int m_Height = 0;
    int m_ESVersion = 3;
};
} // namespace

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

void DestroyGLSurface(GLSurface* surface)
{
    if (surface == s_MainSurface)
        s_MainSurface = nullptr;
    VELKO_DELETE(surface, kMemGfxDevice);
}
