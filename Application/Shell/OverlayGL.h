#pragma once

#include <cstdint>

#include <GLES3/gl3.h>

// What the shell draws over the window itself (the launch screen, the
// keyboard's edit view) with OpenGL ES 3 copies and no programs. Main
// thread, with the window's context current.
struct OverlayGL
{
    decltype(&glGenTextures) genTextures = nullptr;
    decltype(&glBindTexture) bindTexture = nullptr;
    decltype(&glTexImage2D) texImage = nullptr;
    decltype(&glDeleteTextures) deleteTextures = nullptr;
    decltype(&glGenFramebuffers) genFramebuffers = nullptr;
    decltype(&glBindFramebuffer) bindFramebuffer = nullptr;
    decltype(&glFramebufferTexture2D) framebufferTexture = nullptr;
    decltype(&glBlitFramebuffer) blit = nullptr;
    decltype(&glDeleteFramebuffers) deleteFramebuffers = nullptr;
    decltype(&glReadPixels) readPixels = nullptr;
    decltype(&glGetIntegerv) getIntegerv = nullptr;
    decltype(&glIsEnabled) isEnabled = nullptr;
    decltype(&glEnable) enable = nullptr;
    decltype(&glDisable) disable = nullptr;
    decltype(&glPixelStorei) pixelStore = nullptr;
    decltype(&glBindBuffer) bindBuffer = nullptr;
    decltype(&glActiveTexture) activeTexture = nullptr;

    bool Resolve();
    // Resolve, or warn "<who>: the GL context cannot blit (OpenGL ES 3 is
    // needed)".
    bool ResolveOrSay(const char* who);
};

// The graphics device may already run: what an overlay binds and switches
// is put back as the device left it. Scissor and rasterizer discard are off
// meanwhile, pixel transfers tightly packed from client memory.
class OverlayGLState
{
public:
    explicit OverlayGLState(const OverlayGL& gl);
    ~OverlayGLState();
    OverlayGLState(const OverlayGLState&) = delete;
    OverlayGLState& operator=(const OverlayGLState&) = delete;

private:
    const OverlayGL& m_GL;
    GLint m_Integers[9] = {};
    GLint m_Texture = 0;
    GLboolean m_Scissor = GL_FALSE;
    GLboolean m_Discard = GL_FALSE;
};

// Copies RGBA pixels (rows bottom-up) into the framebuffer's rectangle at
// (x, y), stretched to its size.
void BlitOverlayPixels(const OverlayGL& gl, const uint8_t* pixels, int width, int height, unsigned framebuffer, int x, int y,
                       int toWidth, int toHeight);
