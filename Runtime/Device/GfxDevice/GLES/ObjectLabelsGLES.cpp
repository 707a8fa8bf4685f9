#include "Runtime/Device/GfxDevice/GLES/BuffersGLES.h"
#include "Runtime/Device/GfxDevice/GLES/FramebufferGLES.h"
#include "Runtime/Device/GfxDevice/GLES/GfxDeviceGLES.h"
#include "Runtime/Device/GfxDevice/GLES/GlslGpuProgramGLES.h"

namespace
{
// Labels need the debug extension; without it they are dropped.
void LabelObjectGLES(ApiLayerGLES& api, GLenum type, GLuint object, const char* name)
{
    if (api.glObjectLabel == nullptr || object == 0 || name == nullptr)
        return;
    api.glObjectLabel(type, object, -1, name);
}
} // namespace

void GfxDeviceGLES::SetTextureName(TextureID texture, const char* name)
{
    auto it = m_Textures.find(texture);
    if (it != m_Textures.end())
        LabelObjectGLES(m_Api, GL_TEXTURE, it->second, name);
}

void GfxDeviceGLES::SetRenderSurfaceName(RenderSurfaceHandle surface, const char* name)
{
    const RenderSurfaceGLES* gles = static_cast<const RenderSurfaceGLES*>(surface);
    // A dummy has no GL storage to name.
    if (gles == nullptr || gles->isDummy || !gGraphicsCaps.gles.hasDebugLabel)
        return;
    if (gles->texture != 0)
        LabelObjectGLES(m_Api, GL_TEXTURE, gles->texture, name);
    else
        LabelObjectGLES(m_Api, GL_RENDERBUFFER, gles->renderbuffer, name);
}

void GfxDeviceGLES::SetVertexBufferName(VertexBuffer* buffer, const char* name)
{
    if (buffer == nullptr)
        return;
    if (DataBufferGLES* data = static_cast<VertexBufferGLES*>(buffer)->GetDataBuffer())
        LabelObjectGLES(m_Api, GL_BUFFER, data->GetName(), name);
}

void GfxDeviceGLES::SetIndexBufferName(IndexBuffer* buffer, const char* name)
{
    if (buffer == nullptr)
        return;
    if (DataBufferGLES* data = static_cast<IndexBufferGLES*>(buffer)->GetDataBuffer())
        LabelObjectGLES(m_Api, GL_BUFFER, data->GetName(), name);
}

void GfxDeviceGLES::SetGpuProgramName(GpuProgram* program, const char* name)
{
    if (GlslGpuProgramGLES* glsl = dynamic_cast<GlslGpuProgramGLES*>(program))
        LabelObjectGLES(m_Api, GL_PROGRAM, glsl->GetProgram(), name);
}
