// Render-target work of the OpenGL ES device that lives apart from the
// device's core: resolving multisampled colour surfaces, the storage of
// surfaces backed by textures.
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/GfxDevice/GLES/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/GLES/TexturesGLES.h"

GLuint GfxDeviceGLES::CreateRenderSurfaceTexture(TextureID texture, int dimension, GLenum internal, int width, int height, int depth,
                                                 bool mipmapped)
{
    GLuint& name = m_Textures[texture];
    const GLenum target = GetTextureTargetGLES(dimension);
    if (name != 0)
    {
        // A texture ID used before may hold immutable storage of another shape.
        m_Api.BindTexture(0, name, target);
        if (!RenderTextureStorageFitsGLES(m_Api, dimension, internal, width, height, depth, mipmapped))
        {
            ::DeleteTexture(m_Api, name);
            name = 0;
        }
    }
    if (name == 0)
        name = CreateTexture(m_Api, dimension);
    m_Api.BindTexture(0, name, target);
    AllocateRenderTextureStorage(m_Api, dimension, internal, width, height, depth, mipmapped);
    return name;
}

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

namespace
{
// The render-texture format whose GL format is `internal` (ARGB32 when none is).
int GetRenderTextureFormatFromInternal(GLenum internal)
{
    for (int format = 0; format < kRenderTextureFormatCount; ++format)
        if (GetRenderTextureInternalFormat(format) == internal)
            return format;
    return 0; // ARGB32
}
} // namespace

void GfxDeviceGLES::GrabIntoRenderTexture(RenderSurfaceHandle color, RenderSurfaceHandle, int x, int y, int width, int height)
{
    RenderSurfaceGLES* destination = static_cast<RenderSurfaceGLES*>(color);
    if (destination == nullptr || destination->isDummy || destination->texture == 0 || width <= 0 || height <= 0)
        return;
    m_Framebuffers->ApplyPending();
    RenderSurfaceGLES* current = m_Framebuffers->GetCurrentPass().color[0];
    const bool canBlit = gGraphicsCaps.gles.hasBlitFramebuffer && current != nullptr && !current->isSystem;
    // A multisampled target cannot be copied from, nor can a float one into
    // an 8-bit texture (or the other way): both go through a blit, straight
    // into the destination when the whole target is grabbed (a resolve keeps
    // the format: a multisampled target of another format is resolved first).
    const bool multisampled = canBlit && current->samples > 1;
    const bool formatsDiffer =
        canBlit && IsFloatInternalFormatGLES(current->internalFormat) != IsFloatInternalFormatGLES(destination->internalFormat);
    if (multisampled != formatsDiffer)
    {
        if (x == 0 && y == 0 && width == current->width && height == current->height && destination->width == width &&
            destination->height == height)
        {
            ResolveColorSurface(current, destination);
            return;
        }
    }
    RenderSurfaceHandle resolved = nullptr;
    RenderSurfaceGLES* source = current;
    if (multisampled)
    {
        resolved = CreateRenderColorSurface(CreateTextureID(), current->width, current->height, 1, 1, kTexDim2D,
                                            GetRenderTextureFormatFromInternal(current->internalFormat), 0);
        ResolveColorSurface(current, resolved);
        source = static_cast<RenderSurfaceGLES*>(resolved);
    }
    const GLuint bound = m_Api.GetFramebufferBinding();
    if (formatsDiffer)
        BlitSurfaceRect(source, destination, x, y, width, height, width, height);
    else
    {
        if (resolved != nullptr)
        {
            RenderPassSetup read;
            read.colorCount = 1;
            read.color[0] = source;
            m_Api.glBindFramebuffer(GL_FRAMEBUFFER, m_Framebuffers->GetFramebuffer(read));
        }
        m_Api.BindTexture(0, destination->texture, GL_TEXTURE_2D);
        m_Api.glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, x, y, width, height);
        if (resolved != nullptr)
            m_Api.glBindFramebuffer(GL_FRAMEBUFFER, bound);
    }
    if (resolved != nullptr)
        DestroyRenderSurface(resolved);
}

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
    m_Api.DisableCap(kGLCapScissorTest);
    m_Api.glBindFramebuffer(GL_READ_FRAMEBUFFER, readFramebuffer);
    m_Api.glBindFramebuffer(GL_DRAW_FRAMEBUFFER, drawFramebuffer);
    m_Api.glBlitFramebuffer(x, y, x + width, y + height, 0, 0, toWidth, toHeight, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    m_Api.glBindFramebuffer(GL_FRAMEBUFFER, bound);
    if (scissor)
        m_Api.EnableCap(kGLCapScissorTest);
}

uint32_t GfxDeviceGLES::GetCurrentFramebufferProperty() const
{
    return m_Framebuffers->GetCurrentFramebuffer();
}
