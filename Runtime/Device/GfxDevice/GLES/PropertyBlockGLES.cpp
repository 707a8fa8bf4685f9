/*
 * Sets uniforms and textures of the current GL program from a block of overriding values, and
 * rebuilds the device's GL objects on a reset. Each property in the block is looked up by name ID
 * among the current program's parameters, and a name that isn't found there is ignored. The reset
 * tears down buffers, skinning programs and every context's framebuffers before it reloads, so its
 * order of calls matters.
 */
#include <cmath>
#include <cstring>
#include <limits>

#include "Runtime/Device/GfxDevice/DynamicVBO.h"
#include "Runtime/Device/GfxDevice/GLES/GfxDeviceGLES.h"
#include "Runtime/Device/GfxDevice/GLES/GlslGpuProgramGLES.h"
#include "Runtime/Device/GfxDevice/GLES/GpuSkinningGLES.h"
#include "Runtime/Device/GfxDevice/GraphicsResourceReload.h"

// Only the inline parts of these are used here: the device library does not
// link the shader library.
#include "Runtime/Device/GfxDevice/GpuProgramParameters.h"
#include "Runtime/Device/GfxDevice/PropertyBlock.h"

void GfxDeviceGLES::ApplyPropertyBlock(const PropertyBlock& block)
{
    if (m_State.program == nullptr || m_State.programParameters == nullptr)
        return;
    const PropertyBlock::Property* properties = block.GetProperties();
    const float* values = block.GetValues().data();
    for (int i = 0; i < block.GetPropertyCount(); ++i)
    {
        const PropertyBlock::Property& p = properties[i];
        const float* data = values + p.offset;
        if (p.texDim != 0)
        {
            for (const GpuProgramParameters::TextureParameter& t : m_State.programParameters->GetTextureParams())
            {
                // The dimension must match as well as the name, so a 2D texture is not put on a
                // cube sampler that shares its name.
                if (t.nameId != p.name || t.dimension != p.texDim)
                    continue;
                // The entry holds the texture's ID in its pointer-sized slot.
                uintptr_t bits = 0;
                std::memcpy(&bits, data, sizeof bits);
                SetTexture(kShaderFragment, t.index, t.samplerIndex, static_cast<TextureID>(bits), static_cast<TextureDimension>(t.dimension),
                           std::numeric_limits<float>::infinity());
                break;
            }
            continue;
        }
        for (const GpuProgramParameters::ValueParameter& v : m_State.programParameters->GetValueParams())
        {
            if (v.nameId != p.name || v.location < 0)
                continue;
            if (p.rows == 4 && p.cols == 4 && v.isMatrix)
                m_Api.glUniformMatrix4fv(v.location, 1, GL_FALSE, data);
            else if (p.rows == 1 && !v.isMatrix && v.cols > 0)
            {
                float vector[4] = {};
                // Missing components stay zero: a property of 2 columns copies 8 bytes and gives
                // (x, y, 0, 0). More than 4 columns are cut to 4 so that the copy stays inside the
                // array.
                std::memcpy(vector, data, sizeof(float) * (p.cols < 4 ? p.cols : 4));
                m_State.program->SetUniformCached(v.type == 1 || v.type == 2, v.location, vector, v.cols);
            }
            break;
        }
    }
}

void GfxDeviceGLES::ResetDynamicResources()
{
    GetBufferManager().DestroyAll();
    ReleaseSkinningPrograms(m_Api);
    DeleteDynamicVBO();
    GetDynamicVBO();
    ClearFixedFunctionCaches(m_Api);
    // Every context's framebuffers and vertex array go; the master context
    // gets a fresh record before the resources come back.
    m_Contexts.Destroy(m_Api);
    // This pointed at framebuffer state that went with the contexts, so it is cleared before the
    // new context is made active.
    m_Framebuffers = nullptr;
    SetActiveContext(reinterpret_cast<void*>(uintptr_t(1)));
    ReloadGraphicsResources(kReloadRenderTargets | kReloadShaders | kReloadTextures);
    // This comes last because reloading binds objects of its own, which would leave earlier cached
    // state out of step with GL.
    InvalidateState();
}
