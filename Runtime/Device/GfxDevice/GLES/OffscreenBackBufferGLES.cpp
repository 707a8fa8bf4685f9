#include "Platform/GL/GLSurface.h"
#include "Runtime/Device/GfxDevice/GLES/FramebufferGLES.h"
#include "Runtime/Device/GfxDevice/GLES/GfxDeviceGLES.h"
#include "Runtime/Device/GfxDevice/GfxDeviceCaps.h"

void FramebufferManagerGLES::SetDefaultPass(RenderSurfaceGLES* color, RenderSurfaceGLES* depth)
{
    m_Default = RenderPassSetup();
    m_Default.color[0] = color;
    m_Default.depth = depth;
    m_Default.colorCount = 1;
    ActivatePass(m_Default);
}

void GfxDeviceGLES::SetOffscreenBackBuffer(RenderSurfaceHandle color, RenderSurfaceHandle depth)
{
    if (color == nullptr)
    {
        m_Framebuffers->SetDefaultSurfaces(&m_BackColor, &m_BackDepth, m_Surface != nullptr ? m_Surface->GetDefaultFramebuffer() : 0);
        SetBackBufferColorSurface(&m_BackColor);
        SetBackBufferDepthSurface(&m_BackDepth);
    }
    else
    {
        m_Framebuffers->SetDefaultPass(static_cast<RenderSurfaceGLES*>(color), static_cast<RenderSurfaceGLES*>(depth));
        SetBackBufferColorSurface(color);
        SetBackBufferDepthSurface(depth);
    }
    m_State.viewport = m_Framebuffers->GetViewport();
}

void GfxDeviceGLES::BlitToWindow(RenderSurfaceHandle source)
{
    const RenderSurfaceGLES* from = static_cast<const RenderSurfaceGLES*>(source);
    if (from == nullptr || !from->isColor || m_Surface == nullptr || !gGraphicsCaps.gles.hasBlitFramebuffer)
        return;
    RenderPassSetup read;
    read.colorCount = 1;
    read.color[0] = const_cast<RenderSurfaceGLES*>(from);
    const GLuint readFramebuffer = m_Framebuffers->GetFramebuffer(read);
    const GLuint bound = m_Api.GetFramebufferBinding();
    const bool scissor = m_Api.IsCapEnabled(kGLCapScissorTest);
    m_Api.DisableCap(kGLCapScissorTest);
    m_Api.glBindFramebuffer(GL_READ_FRAMEBUFFER, readFramebuffer);
    m_Api.glBindFramebuffer(GL_DRAW_FRAMEBUFFER, m_Surface->GetDefaultFramebuffer());
    // A multisampled source resolves only at its own size, without filtering.
    const bool sameSize = from->width == m_BackColor.width && from->height == m_BackColor.height;
    m_Api.glBlitFramebuffer(0, 0, from->width, from->height, 0, 0, m_BackColor.width, m_BackColor.height, GL_COLOR_BUFFER_BIT,
                            sameSize || from->samples > 1 ? GL_NEAREST : GL_LINEAR);
    m_Api.glBindFramebuffer(GL_FRAMEBUFFER, bound);
    if (scissor)
        m_Api.EnableCap(kGLCapScissorTest);
}

void GfxDeviceGLES::DiscardOffscreenBuffers(RenderSurfaceHandle multisampled, RenderSurfaceHandle target, RenderSurfaceHandle depth)
{
    if (!gGraphicsCaps.gles.hasInvalidateFramebuffer || m_Api.glInvalidateFramebuffer == nullptr || m_Surface == nullptr)
        return;
    const GLuint bound = m_Api.GetFramebufferBinding();
    auto invalidate = [&](RenderSurfaceHandle color, RenderSurfaceHandle withDepth) {
        if (color == nullptr)
            return;
        RenderPassSetup pass;
        pass.colorCount = 1;
        pass.color[0] = static_cast<RenderSurfaceGLES*>(color);
        pass.depth = static_cast<RenderSurfaceGLES*>(withDepth);
        static const GLenum kAttachments[3] = {GL_COLOR_ATTACHMENT0, GL_DEPTH_ATTACHMENT, GL_STENCIL_ATTACHMENT};
        m_Api.glBindFramebuffer(GL_FRAMEBUFFER, m_Framebuffers->GetFramebuffer(pass));
        m_Api.glInvalidateFramebuffer(GL_FRAMEBUFFER, 3, kAttachments);
    };
    // The engine drew into the multisampled colour when there is one, else
    // into the target; the depth surface belongs to that pass.
    invalidate(multisampled != nullptr ? multisampled : target, depth);
    if (multisampled != nullptr)
        invalidate(target, nullptr);
    static const GLenum kWindowDepthStencil[2] = {GL_DEPTH, GL_STENCIL};
    m_Api.glBindFramebuffer(GL_FRAMEBUFFER, m_Surface->GetDefaultFramebuffer());
    m_Api.glInvalidateFramebuffer(GL_FRAMEBUFFER, 2, kWindowDepthStencil);
    m_Api.glBindFramebuffer(GL_FRAMEBUFFER, bound);
}

RenderSurfaceHandle GfxDeviceGLES::GetWindowColorSurface()
{
    return &m_BackColor;
}

RenderSurfaceHandle GfxDeviceGLES::GetWindowDepthSurface()
{
    return &m_BackDepth;
}
