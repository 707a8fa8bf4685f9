/*
 * Copies pixels from memory into a framebuffer with a texture and a blit, so no shader or vertex
 * state is involved. OverlayGL holds the GL entry points and must be resolved, with a context
 * current, before the rest is used. OverlayGLState saves the state this work disturbs, sets plain
 * values and restores the old ones when it is destroyed. BlitOverlayPixels leaves bindings changed
 * and sets no unpack state itself, so a caller that needs its own state back keeps an
 * OverlayGLState alive around it.
 */
#include "Application/Shell/OverlayGL.h"

#include <iterator>
#include <string>

#include "Platform/GL/GLProcAddress.h"
#include "Core/Logging/LogAssert.h"

namespace
{
template <class F> bool ResolveOverlayGL(F& function, const char* name)
{
    function = reinterpret_cast<F>(GetGLProcAddress(name));
    return function != nullptr;
}
} // namespace

bool OverlayGL::Resolve()
{
    // The chain stops at the first name not found and leaves the later pointers unset by this
    // call, so use the table only after a true result.
    return ResolveOverlayGL(genTextures, "glGenTextures") && ResolveOverlayGL(bindTexture, "glBindTexture") &&
           ResolveOverlayGL(texImage, "glTexImage2D") && ResolveOverlayGL(deleteTextures, "glDeleteTextures") &&
           ResolveOverlayGL(genFramebuffers, "glGenFramebuffers") && ResolveOverlayGL(bindFramebuffer, "glBindFramebuffer") &&
           ResolveOverlayGL(framebufferTexture, "glFramebufferTexture2D") && ResolveOverlayGL(blit, "glBlitFramebuffer") &&
           ResolveOverlayGL(deleteFramebuffers, "glDeleteFramebuffers") && ResolveOverlayGL(readPixels, "glReadPixels") &&
           ResolveOverlayGL(getIntegerv, "glGetIntegerv") && ResolveOverlayGL(isEnabled, "glIsEnabled") &&
           ResolveOverlayGL(enable, "glEnable") && ResolveOverlayGL(disable, "glDisable") &&
           ResolveOverlayGL(pixelStore, "glPixelStorei") && ResolveOverlayGL(bindBuffer, "glBindBuffer") &&
           ResolveOverlayGL(activeTexture, "glActiveTexture");
}

bool OverlayGL::ResolveOrSay(const char* who)
{
    if (Resolve())
        return true;
    WarningString((std::string(who) + ": the GL context cannot blit (OpenGL ES 3 is needed)").c_str());
    return false;
}

OverlayGLState::OverlayGLState(const OverlayGL& gl) : m_GL(gl)
{
    // The destructor reads these values back by index, so the order here and there must match; the
    // assertion below checks only the count.
    static const GLenum kIntegers[] = {GL_READ_FRAMEBUFFER_BINDING, GL_DRAW_FRAMEBUFFER_BINDING, GL_ACTIVE_TEXTURE,
                                       GL_PIXEL_PACK_BUFFER_BINDING, GL_PIXEL_UNPACK_BUFFER_BINDING, GL_PACK_ALIGNMENT,
                                       GL_UNPACK_ALIGNMENT, GL_PACK_ROW_LENGTH, GL_UNPACK_ROW_LENGTH};
    static_assert(std::size(kIntegers) == std::size(decltype(m_Integers){}));
    for (size_t i = 0; i < std::size(kIntegers); ++i)
        gl.getIntegerv(kIntegers[i], &m_Integers[i]);
    // The 2D binding belongs to a texture unit, so unit 0 is selected before it is read, and after
    // the active unit was saved.
    gl.activeTexture(GL_TEXTURE0);
    gl.getIntegerv(GL_TEXTURE_BINDING_2D, &m_Texture);
    m_Scissor = gl.isEnabled(GL_SCISSOR_TEST);
    m_Discard = gl.isEnabled(GL_RASTERIZER_DISCARD);
    // A scissor left on would clip the blit.
    gl.disable(GL_SCISSOR_TEST);
    gl.disable(GL_RASTERIZER_DISCARD);
    // With a pixel buffer bound, GL takes the pointers given for uploads and reads as offsets into
    // that buffer.
    gl.bindBuffer(GL_PIXEL_PACK_BUFFER, 0);
    gl.bindBuffer(GL_PIXEL_UNPACK_BUFFER, 0);
    gl.pixelStore(GL_PACK_ALIGNMENT, 4);
    gl.pixelStore(GL_UNPACK_ALIGNMENT, 4);
    gl.pixelStore(GL_PACK_ROW_LENGTH, 0);
    gl.pixelStore(GL_UNPACK_ROW_LENGTH, 0);
}

OverlayGLState::~OverlayGLState()
{
    m_GL.bindFramebuffer(GL_READ_FRAMEBUFFER, GLuint(m_Integers[0]));
    m_GL.bindFramebuffer(GL_DRAW_FRAMEBUFFER, GLuint(m_Integers[1]));
    // The texture goes back while unit 0 is still active; switching units first would bind it to
    // the wrong one.
    m_GL.bindTexture(GL_TEXTURE_2D, GLuint(m_Texture));
    m_GL.activeTexture(GLenum(m_Integers[2]));
    m_GL.bindBuffer(GL_PIXEL_PACK_BUFFER, GLuint(m_Integers[3]));
    m_GL.bindBuffer(GL_PIXEL_UNPACK_BUFFER, GLuint(m_Integers[4]));
    m_GL.pixelStore(GL_PACK_ALIGNMENT, m_Integers[5]);
    m_GL.pixelStore(GL_UNPACK_ALIGNMENT, m_Integers[6]);
    m_GL.pixelStore(GL_PACK_ROW_LENGTH, m_Integers[7]);
    m_GL.pixelStore(GL_UNPACK_ROW_LENGTH, m_Integers[8]);
    (m_Scissor ? m_GL.enable : m_GL.disable)(GL_SCISSOR_TEST);
    (m_Discard ? m_GL.enable : m_GL.disable)(GL_RASTERIZER_DISCARD);
}

void BlitOverlayPixels(const OverlayGL& gl, const uint8_t* pixels, int width, int height, unsigned framebuffer, int x, int y,
                       int toWidth, int toHeight)
{
    GLuint texture = 0, source = 0;
    gl.genTextures(1, &texture);
    gl.bindTexture(GL_TEXTURE_2D, texture);
    gl.texImage(GL_TEXTURE_2D, 0, GL_RGBA8, GLsizei(width), GLsizei(height), 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    gl.genFramebuffers(1, &source);
    gl.bindFramebuffer(GL_READ_FRAMEBUFFER, source);
    gl.framebufferTexture(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    gl.bindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffer);
    // A 100 x 50 image sent to (10, 20) at 200 x 100 fills the corners (10, 20) to (210, 120) and
    // is smoothed; at equal size the pixels are copied exactly. The first row in memory lands at
    // y.
    gl.blit(0, 0, GLint(width), GLint(height), x, y, x + toWidth, y + toHeight, GL_COLOR_BUFFER_BIT,
            width == toWidth && height == toHeight ? GL_NEAREST : GL_LINEAR);
    // Binding both targets to the destination releases the temporary framebuffer before it is
    // deleted.
    gl.bindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    gl.deleteFramebuffers(1, &source);
    gl.bindTexture(GL_TEXTURE_2D, 0);
    gl.deleteTextures(1, &texture);
}
