// Render-target work of the OpenGL ES device that lives apart from the
// device's core: resolving and blitting colour surfaces.
#include "Core/Logging/LogAssert.h"
#include "Runtime/Device/GfxDevice/GLES/ComputeGLES.h"
#include "Runtime/Device/GfxDevice/GLES/GfxDeviceGLES.h"
#include "Runtime/Device/GfxDevice/GLES/TexturesGLES.h"

// Unlike ResolveIntoSurface, this takes its source from a named surface, not from the current
// framebuffer. The whole source goes to the whole destination, and bad arguments give a warning
// and no copy.
void GfxDeviceGLES::ResolveColorSurface(RenderSurfaceHandle source, RenderSurfaceHandle destination)
{
    RenderSurfaceGLES* from = static_cast<RenderSurfaceGLES*>(source);
    RenderSurfaceGLES* to = static_cast<RenderSurfaceGLES*>(destination);
    if ((from != nullptr && !from->isColor) || (to != nullptr && !to->isColor))
    {
        WarningString("RenderTexture: Resolving non-color surfaces.");
        return;
    }
    // The samples live in the source's renderbuffer; the destination is a texture.
    if (from == nullptr || to == nullptr || from->renderbuffer == 0 || GetNativeTextureName(to->textureID) == 0)
    {
        WarningString("RenderTexture: Resolving NULL buffers.");
        return;
    }
    if (m_State.compute != nullptr)
    {
        const auto written = m_State.compute->writtenTextures.find(to->textureID);
        if (written != m_State.compute->writtenTextures.end())
            m_State.compute->barriers.CheckNow(m_Api, MemoryBarrierTrackerGLES::kFramebuffer, written->second);
    }
    // Pending target changes are applied first so that BlitSurfaceRect saves and restores the
    // binding of the current pass.
    m_Framebuffers->ApplyPending();
    if (!gGraphicsCaps.gles.hasBlitFramebuffer)
        return;
    BlitSurfaceRect(from, to, 0, 0, from->width, from->height, to->width, to->height);
}

// Copies a colour rectangle to the destination's origin, scaling if the sizes differ. GL ES
// accepts a multisampled source only with equal rectangles and matching formats, so
// GrabIntoRenderTexture resolves such a source first. Needs framebuffer blits.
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
    // The scissor test clips blits too, so a leftover scissor rectangle would cut the copy short.
    m_Api.DisableCap(kGLCapScissorTest);
    m_Api.glBindFramebuffer(GL_READ_FRAMEBUFFER, readFramebuffer);
    m_Api.glBindFramebuffer(GL_DRAW_FRAMEBUFFER, drawFramebuffer);
    m_Api.glBlitFramebuffer(x, y, x + width, y + height, 0, 0, toWidth, toHeight, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    // Binding to GL_FRAMEBUFFER sets the read and draw targets together, so a read binding that
    // differed before is not kept.
    m_Api.glBindFramebuffer(GL_FRAMEBUFFER, bound);
    if (scissor)
        m_Api.EnableCap(kGLCapScissorTest);
}

uint32_t GfxDeviceGLES::GetCurrentFramebufferProperty() const
{
    return m_Framebuffers->GetCurrentFramebuffer();
}
