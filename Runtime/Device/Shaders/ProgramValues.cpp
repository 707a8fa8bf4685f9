/*
 * Fills buffers with shader parameter and render-state values found through PropertySheet, and
 * notes which of them a replay has to look up again. PrepareValues writes a program's parameters
 * one after another in a fixed order, while ResolveFloatVal and ResolveVectorVal write single
 * render-state values to a place the caller picks. Patches hold byte offsets from the start of the
 * buffer, so they are good only for a buffer with the same layout.
 */
#include "Runtime/Device/Shaders/ProgramValues.h"

#include <cstring>

#include "Runtime/Device/GfxDevice/GpuProgramParameters.h"
#include "Runtime/Device/Shaders/ParsedShader.h"
#include "Runtime/Device/Shaders/PropertySheet.h"
#include "Runtime/Device/Shaders/TexEnv.h"

using Tintwork::PropertySheet;

// A value found nowhere counts too, since a global one may be set before the next play. The
// sheet's own values and parameters without an id (kSourceNoId) stay as recorded.
bool ShouldPatchProgramValue(int source)
{
    return source == PropertySheet::kSourceGlobal || source == PropertySheet::kSourceBuiltin || source == PropertySheet::kSourceNotFound;
}

// With one matrix, float, texture and buffer, in that order, the matrix count sits at byte 0 and
// its data at 4, the float at 68, the texture at 84 and the buffer at 100, and the returned end is
// at 108. The caller has to provide the room, as no size is checked here.
uint8_t* GpuProgramParameters::PrepareValues(const PropertySheet* sheet, const GlobalShaderState& global, uint8_t* buffer,
                                             PatchInfo* patches, bool* outMissingTexture)
{
    MakeReady();
    uint8_t* const start = buffer;
    uint8_t* out = buffer;
    auto writeValues = [&](const std::vector<ValueParameter>& values)
    {
        for (const ValueParameter& p : values)
        {
            int source = -1;
            if (p.isMatrix || p.arraySize > 1)
            {
                const Matrix4x4f m = PropertySheet::FindMatrix(sheet, global, p.nameId, source);
                const int32_t count = 16;
                memcpy(out, &count, 4);
                memcpy(out + 4, m.GetPtr(), 64);
                // The offset skips the 4-byte count, so the patch points at the matrix data
                // itself.
                if (patches != nullptr && ShouldPatchProgramValue(source))
                    patches->matrices.push_back({p.nameId, nullptr, static_cast<int32_t>(out - start + 4)});
                out += 68;
            }
            else if (p.cols == 1)
            {
                const float f[4] = {PropertySheet::FindFloat(sheet, global, p.nameId, source), 0.0f, 0.0f, 0.0f};
                memcpy(out, f, 16);
                if (patches != nullptr && ShouldPatchProgramValue(source))
                    patches->floats.push_back({p.nameId, nullptr, static_cast<int32_t>(out - start)});
                out += 16;
            }
            else
            {
                const Vector4f v = PropertySheet::FindVector(sheet, global, p.nameId, source);
                memcpy(out, v.GetPtr(), 16);
                if (patches != nullptr && ShouldPatchProgramValue(source))
                    patches->vectors.push_back({p.nameId, nullptr, static_cast<int32_t>(out - start)});
                out += 16;
            }
        }
    };
    writeValues(m_Values);
    for (const ConstantBufferParameter& cb : m_ConstantBuffers)
        writeValues(cb.values);
    for (const TextureParameter& t : m_Textures)
    {
        int source = -1;
        TexEnv* env = PropertySheet::FindTexture(sheet, global, t.nameId, t.dimension, source);
        TextureBinding binding;
        env->ResolveBinding(binding);
        memcpy(out, &binding, sizeof(binding));
        if (patches != nullptr)
        {
            // Unlike the other kinds, a texture found nowhere is not patched. The default binding
            // stays and the caller is told through outMissingTexture, which is only ever set to
            // true here and so must start out false.
            if (source == PropertySheet::kSourceGlobal || source == PropertySheet::kSourceBuiltin)
                patches->textures.push_back({t.nameId, env, static_cast<int32_t>(out - start), t.dimension});
            if (source == PropertySheet::kSourceNotFound && outMissingTexture != nullptr)
                *outMissingTexture = true;
        }
        out += 16;
    }
    for (const BufferParameter& b : m_Buffers)
    {
        int source = -1;
        void* value = PropertySheet::FindBuffer(sheet, global, b.nameId, source);
        memcpy(out, &value, 8);
        if (patches != nullptr && ShouldPatchProgramValue(source))
            patches->buffers.push_back({b.nameId, nullptr, static_cast<int32_t>(out - start)});
        out += 8;
    }
    if (patches != nullptr)
        patches->count = static_cast<int>(patches->floats.size() + patches->vectors.size() + patches->matrices.size() +
                                          patches->textures.size() + patches->buffers.size());
    return out;
}

void ResolveFloatVal(PatchInfo* patches, const Tintwork::FloatVal& value, float* destination, const void* bufferStart,
                     const Tintwork::PropertySheet* sheet, const GlobalShaderState& global)
{
    if (value.IsLiteral())
    {
        *destination = value.val;
        return;
    }
    int source = PropertySheet::kSourceNotFound;
    *destination = PropertySheet::FindFloat(sheet, global, value.name, source);
    // The offset makes sense only if destination lies in the buffer that begins at bufferStart.
    // The patch total in `count` is not updated here.
    if (patches != nullptr && ShouldPatchProgramValue(source))
        patches->floats.push_back(
            {value.name, nullptr,
             static_cast<int32_t>(reinterpret_cast<const uint8_t*>(destination) - static_cast<const uint8_t*>(bufferStart))});
}

void ResolveVectorVal(PatchInfo* patches, const Tintwork::VectorVal& value, float* destination, const void* bufferStart,
                      const Tintwork::PropertySheet* sheet, const GlobalShaderState& global)
{
    if (value.vectorName == -1)
    {
        // Without a vector name each component resolves alone and may get a patch of its own: for
        // a destination at byte 32 they land at 32, 36, 40 and 44.
        for (int i = 0; i < 4; ++i)
            ResolveFloatVal(patches, value[i], destination + i, bufferStart, sheet, global);
        return;
    }
    int source = PropertySheet::kSourceNotFound;
    const Vector4f vector = PropertySheet::FindVector(sheet, global, value.vectorName, source);
    memcpy(destination, vector.GetPtr(), 16);
    if (patches != nullptr && ShouldPatchProgramValue(source))
        patches->vectors.push_back(
            {value.vectorName, nullptr,
             static_cast<int32_t>(reinterpret_cast<const uint8_t*>(destination) - static_cast<const uint8_t*>(bufferStart))});
}
