#include <cmath>
#include <cstring>
#include <limits>

#include "Runtime/GfxDevice/GLES/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/GLES/GlslGpuProgramGLES.h"
#include "Runtime/Shaders/GpuProgramParameters.h"
#include "Runtime/Shaders/PropertyBlock.h"

// A renderer's own values over those of the pass just applied: textures
// the program samples, then matrices and vectors among its loose uniforms.
// Values go through the program's value cache, so the next pass that sets
// the material's value again is not taken for unchanged. Only the table's
// inline accessors are used: the shaders library sits above this one.
namespace
{
const GpuProgramParameters::TextureParameter* FindProgramTextureGLES(const GpuProgramParameters& parameters, int name, int dimension)
{
    for (const GpuProgramParameters::TextureParameter& t : parameters.GetTextureParams())
        if (t.nameId == name && t.dimension == dimension)
            return &t;
    return nullptr;
}
} // namespace

void GfxDeviceGLES::ApplyPropertyBlock(const PropertyBlock& block)
{
    if (m_Program == nullptr || m_ProgramParameters == nullptr)
        return;
    const GpuProgramParameters& parameters = *m_ProgramParameters;
    const std::vector<GpuProgramParameters::ValueParameter>& values = parameters.GetValueParams();
    const float* buffer = block.GetValues().data();
    const PropertyBlock::Property* properties = block.GetProperties();
    for (int i = 0; i < block.GetPropertyCount(); ++i)
    {
        const PropertyBlock::Property& property = properties[i];
        const float* data = buffer + property.offset;
        if (property.texDim != 0)
        {
            const GpuProgramParameters::TextureParameter* texture = FindProgramTextureGLES(parameters, property.name, property.texDim);
            if (texture == nullptr)
                continue;
            const void* pointer = nullptr;
            std::memcpy(&pointer, data, sizeof(pointer));
            SetTexture(kShaderFragment, texture->index, texture->samplerIndex, TextureID(reinterpret_cast<uintptr_t>(pointer)),
                       TextureDimension(texture->dimension), std::numeric_limits<float>::infinity());
            continue;
        }
        // The loose uniforms; the slot is the parameter's place in the table.
        size_t slot = 0;
        while (slot < values.size() && values[slot].nameId != property.name)
            ++slot;
        if (slot == values.size() || values[slot].location < 0)
            continue;
        const GpuProgramParameters::ValueParameter* parameter = &values[slot];
        if (property.rows == 4 && property.cols == 4)
        {
            if (!parameter->isMatrix)
                continue;
            m_Api.UseProgram(m_Program->GetProgram());
            if (m_Program->GetValueCache().Update(slot, data, 16))
                m_Api.glUniformMatrix4fv(parameter->location, 1, GL_FALSE, data);
            continue;
        }
        if (property.rows != 1 || parameter->isMatrix || parameter->arraySize > 1)
            continue;
        float vector[4] = {data[0], 0.0f, 0.0f, 0.0f};
        if (property.cols == 4)
            std::memcpy(vector, data, sizeof(vector));
        m_Api.UseProgram(m_Program->GetProgram());
        if (!m_Program->GetValueCache().Update(slot, vector, 4))
            continue;
        switch (parameter->cols)
        {
        case 1:
            m_Api.glUniform1fv(parameter->location, 1, vector);
            break;
        case 2:
            m_Api.glUniform2fv(parameter->location, 1, vector);
            break;
        case 3:
            m_Api.glUniform3fv(parameter->location, 1, vector);
            break;
        default:
            m_Api.glUniform4fv(parameter->location, 1, vector);
            break;
        }
    }
}
