#include <cstring>

#include "Runtime/Device/GfxDevice/GLES/ConstantBufferCacheGLES.h"
#include "Runtime/Device/GfxDevice/GLES/GfxDeviceGLES.h"
#include "Runtime/Device/GfxDevice/GLES/GlslGpuProgramGLES.h"
#include "Runtime/Device/GfxDevice/GpuProgramParameters.h"

namespace
{
// Bytes a value parameter takes in the gathered values: a matrix or array
// as a count and 16 floats, anything else as four floats.
int ProgramValueBytesGLES(const GpuProgramParameters::ValueParameter& p)
{
    return p.isMatrix || p.arraySize > 1 ? 68 : 16;
}
} // namespace

// The texture bindings follow the values and the constant-buffer values:
// 16 bytes each, the texture id (8 bytes), the mip bias, the dimension;
// the storage buffers come last.
void GfxDeviceGLES::BindProgramTextures(const GpuProgramParameters& parameters, const uint8_t* values)
{
    if ((parameters.GetTextureParams().empty() && parameters.GetBufferParams().empty()) || m_State.program == nullptr)
        return;
    size_t offset = 0;
    for (const GpuProgramParameters::ValueParameter& p : parameters.GetValueParams())
        offset += size_t(ProgramValueBytesGLES(p));
    for (const GpuProgramParameters::ConstantBufferParameter& cb : parameters.GetConstantBuffers())
        for (const GpuProgramParameters::ValueParameter& p : cb.values)
            offset += size_t(ProgramValueBytesGLES(p));
    for (const GpuProgramParameters::TextureParameter& t : parameters.GetTextureParams())
    {
        TextureID texture = 0;
        float mipBias = 0.0f;
        std::memcpy(&texture, values + offset, sizeof(texture));
        std::memcpy(&mipBias, values + offset + 8, sizeof(mipBias));
        const TextureDimension dimension = TextureDimension(values[offset + 12] & 0x0F);
        offset += 16;
        SetTexture(kShaderFragment, t.index, t.samplerIndex, texture, dimension, mipBias);
    }
    // Then the storage buffers, 8 bytes each: the compute buffer's id.
    for (const GpuProgramParameters::BufferParameter& b : parameters.GetBufferParams())
    {
        ComputeBufferBinding binding;
        std::memcpy(&binding.resource, values + offset, sizeof(binding.resource));
        offset += 8;
        if (binding.resource == 0 || b.index < 0 || !gGraphicsCaps.hasComputeShaders)
            continue;
        binding.bindPoint = b.index;
        binding.counterBindPoint = b.bindPoint;
        BindComputeBuffer(binding, false);
    }
}

ConstantBufferCacheGLES& GfxDeviceGLES::GetConstantBufferCache()
{
    if (m_State.constantBuffers == nullptr)
        m_State.constantBuffers = new ConstantBufferCacheGLES(m_Api);
    return *m_State.constantBuffers;
}

void GfxDeviceGLES::RegisterConstantBuffer(int nameID, int size)
{
    if (gGraphicsCaps.gles.hasUniformBuffers)
        GetConstantBufferCache().FindOrCreate(nameID, size);
}

// The constant-buffer values follow the loose values, buffer by buffer;
// each member goes to its offset in the buffer's bytes.
void GfxDeviceGLES::UploadProgramConstantBuffers(const GpuProgramParameters& parameters, const uint8_t* values)
{
    if (parameters.GetConstantBuffers().empty() || !gGraphicsCaps.gles.hasUniformBuffers)
        return;
    ConstantBufferCacheGLES& cache = GetConstantBufferCache();
    // Only this program's blocks keep binding points: another program's
    // block at the same point must not be bound over this one's.
    cache.ResetBindings();
    size_t offset = 0;
    for (const GpuProgramParameters::ValueParameter& p : parameters.GetValueParams())
        offset += size_t(ProgramValueBytesGLES(p));
    for (const GpuProgramParameters::ConstantBufferParameter& cb : parameters.GetConstantBuffers())
    {
        cache.FindOrCreate(cb.nameId, cb.size);
        const int index = cache.FindIndex(cb.nameId, cb.bindPoint, cb.size);
        for (const GpuProgramParameters::ValueParameter& p : cb.values)
        {
            const uint8_t* value = values + offset;
            offset += size_t(ProgramValueBytesGLES(p));
            if (p.isMatrix || p.arraySize > 1)
            {
                // Columns of four floats: three of them for a 3x3 matrix.
                cache.Update(index, p.location, value + 4, p.rows == 3 ? 48 : 64);
                continue;
            }
            if (p.cols == 0)
                continue;
            if (p.type == 1 || p.type == 2 || p.type == 5)
            {
                float floats[4];
                std::memcpy(floats, value, sizeof floats);
                int32_t integers[4];
                for (int i = 0; i < 4; ++i)
                    integers[i] = static_cast<int32_t>(floats[i]);
                cache.Update(index, p.location, integers, 4 * p.cols);
            }
            else
                cache.Update(index, p.location, value, 4 * p.cols);
        }
    }
    cache.Commit();
}
