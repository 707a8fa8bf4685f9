// Render-target work of the OpenGL ES device that lives apart from the
// device's core: resolving and blitting colour surfaces.
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/GfxDevice/GLES/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/GLES/TexturesGLES.h"

// Copies the whole source over the whole destination, stretching when the sizes differ. Without
// framebuffer blits it returns silently and the destination keeps its content.
void GfxDeviceGLES::ResolveColorSurface(RenderSurfaceHandle source, RenderSurfaceHandle destination)
{
    RenderSurfaceGLES* from = static_cast<RenderSurfaceGLES*>(source);
    RenderSurfaceGLES* to = static_cast<RenderSurfaceGLES*>(destination);
    if (from == nullptr || to == nullptr)
    {
        WarningString("RenderTexture: Resolving NULL buffers.");
        return;
    }
    if (!from->isColor || !to->isColor)
    {
        WarningString("RenderTexture: Resolving non-color surfaces.");
        return;
    }
    if (!gGraphicsCaps.gles.hasBlitFramebuffer)
        return;
    BlitSurfaceRect(from, to, 0, 0, from->width, from->height, to->width, to->height);
}

// Copies a rectangle of one colour surface over the area from 0, 0 to toWidth, toHeight of
// another. It does not test for blit support, so the caller must.
void GfxDeviceGLES::BlitSurfaceRect(RenderSurfaceGLES* from, RenderSurfaceGLES* to, int x, int y, int width, int height, int toWidth,
                                    int toHeight)
{
    RenderPassSetup read, draw;
    read.colorCount = draw.colorCount = 1;
    read.color[0] = from;
    draw.color[0] = to;
    const GLuint readFramebuffer = m_Framebuffers->GetFramebuffer(read);
    const GLuint drawFramebuffer = m_Framebuffers->GetFramebuffer(draw);
    const GLuint bound = m_Api.GetFramebufferBinding();
    const bool scissor = m_Api.IsCapEnabled(kGLCapScissorTest);
    // The scissor test also clips framebuffer blits, so it is switched off for the copy and
    // restored afterwards.
    m_Api.DisableCap(kGLCapScissorTest);
    m_Api.glBindFramebuffer(GL_READ_FRAMEBUFFER, readFramebuffer);
    m_Api.glBindFramebuffer(GL_DRAW_FRAMEBUFFER, drawFramebuffer);
    // The source is given by its corners: x 10 and width 100 read columns 10 up to 110.
    m_Api.glBlitFramebuffer(x, y, x + width, y + height, 0, 0, toWidth, toHeight, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    // Binding to GL_FRAMEBUFFER sets the read and the draw target together, which undoes both
    // binds above.
    m_Api.glBindFramebuffer(GL_FRAMEBUFFER, bound);
    if (scissor)
        m_Api.EnableCap(kGLCapScissorTest);
}

uint32_t GfxDeviceGLES::GetCurrentFramebufferProperty() const
{
    return m_Framebuffers->GetCurrentFramebuffer();
}
