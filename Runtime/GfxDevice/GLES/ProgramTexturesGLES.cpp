#include <cstring>

#include "Runtime/GfxDevice/GLES/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/GLES/GlslGpuProgramGLES.h"
#include "Runtime/Shaders/GpuProgramParameters.h"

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
// 16 bytes each, the texture id (8 bytes), the mip bias, the dimension.
void GfxDeviceGLES::BindProgramTextures(const GpuProgramParameters& parameters, const uint8_t* values)
{
    if (parameters.GetTextureParams().empty() || m_Program == nullptr)
        return;
    size_t offset = 0;
    for (const GpuProgramParameters::ValueParameter& p : parameters.GetValueParams())
        offset += size_t(ProgramValueBytesGLES(p));
    for (const GpuProgramParameters::ConstantBuffer& cb : parameters.GetConstantBuffers())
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
}
