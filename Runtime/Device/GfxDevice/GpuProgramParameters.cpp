/*
 * Records what a program reads and builds the index that finds it by name id. The Add operations
 * append records, add up the bytes their values need and mark the record changed; MakeReady then
 * sorts the values and rebuilds the name index that FindParam searches. Constant buffers have to
 * be added before the values that refer to them, because those pass the returned position.
 */
#include "Runtime/Device/GfxDevice/GpuProgramParameters.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Device/GfxDevice/BuiltinShaderParamNames.h"
#include "Runtime/Device/GfxDevice/FastPropertyName.h"
#include "Runtime/Device/GfxDevice/GpuProgram.h"

namespace
{
bool IsBuiltinId(int id)
{
    // An id with either of its top two bits set counts as built-in; -1 has both set and is
    // excluded explicitly. Built-in ids are kept out of the used property set.
    return id != -1 && (static_cast<uint32_t>(id) & 0xC0000000u) != 0;
}

void DestroyParameters(GpuProgramParameters* parameters)
{
    delete parameters;
}

uint64_t MakeKey(int32_t nameId, uint32_t cbIndex, uint32_t index)
{
    // Bits 0-31 hold the name id, 32-47 the constant buffer and 48-63 the position in its list. Id
    // 5 at position 2 outside any constant buffer (0xFFFF) gives 0x0002FFFF00000005. The cast to
    // unsigned keeps a negative id from spreading into the upper fields.
    return static_cast<uint32_t>(nameId) | (static_cast<uint64_t>(cbIndex & 0xFFFF) << 32) | (static_cast<uint64_t>(index & 0xFFFF) << 48);
}
} // namespace

GpuProgramParameters* CreateGpuProgramOutput::CreateParameters()
{
    if (m_Parameters == nullptr)
    {
        m_Parameters = new GpuProgramParameters();
        // Set together with the object, since the output's destructor frees the parameters only
        // when both pointers are present.
        m_DestroyParameters = &DestroyParameters;
    }
    return m_Parameters;
}

void PatchInfo::Clear()
{
    floats.clear();
    vectors.clear();
    matrices.clear();
    textures.clear();
    buffers.clear();
    count = 0;
}

GpuProgramParameters::GpuProgramParameters() = default;

void GpuProgramParameters::AddValue(ValueParameter parameter, int cbIndex, int bytes, UsedPropertySet* used)
{
    // An index outside the existing constant buffers, such as -1, puts the value in the loose
    // list.
    if (cbIndex >= 0 && cbIndex < static_cast<int>(m_ConstantBuffers.size()))
        m_ConstantBuffers[cbIndex].values.push_back(parameter);
    else
        m_Values.push_back(parameter);
    m_ValuesSize += bytes;
    m_Status = kChanged;
    // The used set counts an id once, while the value size grows with every call: adding one
    // ordinary vector twice to an empty set gives 32 bytes here and 16 there.
    if (used != nullptr && !IsBuiltinId(parameter.nameId) && used->ids.insert(parameter.nameId).second)
        used->bytes += bytes;
}

void GpuProgramParameters::AddVectorParam(const char* name, int location, int type, int cols, int cbIndex, UsedPropertySet* used)
{
    const ValueParameter parameter{FastPropertyName::FindOrCreate(name), location, 1, type, 1, static_cast<uint8_t>(cols), 0, 0};
    AddValue(parameter, cbIndex, 16, used);
}

void GpuProgramParameters::AddMatrixParam(const char* name, int location, int type, int rows, int cols, int cbIndex, UsedPropertySet* used)
{
    int builtin = -1;
    // Per-program built-in matrices go to a fixed slot and return early, so they add nothing to
    // the value size, the name index or the used set, and a repeated name overwrites its slot.
    if (IsPerProgramBuiltinMatrixName(name, &builtin))
    {
        BuiltinMatrixParam& slot = m_BuiltinMatrices[builtin];
        slot.location = location;
        slot.rows = static_cast<int16_t>(rows);
        slot.columns = static_cast<int16_t>(cols);
        slot.cbKey = 0;
        // Combines the buffer's name id with its size shifted up by 16 bits: id 3 and size 64 give
        // 0x400003. Zero stays when the matrix is in no constant buffer.
        if (cbIndex >= 0 && cbIndex < static_cast<int>(m_ConstantBuffers.size()))
            slot.cbKey = m_ConstantBuffers[cbIndex].nameId | (m_ConstantBuffers[cbIndex].size << 16);
        return;
    }
    const ValueParameter parameter{FastPropertyName::FindOrCreate(name), location, 1, type, static_cast<uint8_t>(rows),
                                   static_cast<uint8_t>(cols), 1, 0};
    AddValue(parameter, cbIndex, 68, used);
}

void GpuProgramParameters::AddTextureParam(const char* name, int index, int samplerIndex, int dimension, UsedPropertySet* used)
{
    const int id = FastPropertyName::FindOrCreate(name);
    m_Textures.push_back(TextureParameter{id, index, samplerIndex, dimension});
    m_ValuesSize += 16;
    m_Status = kChanged;
    if (used != nullptr && !IsBuiltinId(id) && used->ids.insert(id).second)
        used->bytes += 16;
}

void GpuProgramParameters::AddBufferParam(int slot, const char* name, UsedPropertySet* used, int bindPoint)
{
    if (slot < 0)
        return;
    // The list is indexed by slot, so gaps are filled with entries whose name id is -1, and those
    // count too: slot 2 on an empty list adds three entries and 24 bytes. Setting an existing slot
    // again replaces it without growing the size.
    while (static_cast<int>(m_Buffers.size()) <= slot)
    {
        m_Buffers.push_back(BufferParameter());
        m_ValuesSize += 8;
    }
    const int id = FastPropertyName::FindOrCreate(name);
    m_Buffers[slot] = BufferParameter{id, slot, bindPoint};
    m_Status = kChanged;
    if (used != nullptr && !IsBuiltinId(id) && used->ids.insert(id).second)
        used->bytes += 8;
}

int GpuProgramParameters::AddConstantBuffer(const char* name, int size, int bindPoint)
{
    ConstantBufferParameter buffer;
    buffer.nameId = FastPropertyName::FindOrCreate(name);
    buffer.size = size;
    buffer.bindPoint = bindPoint;
    m_ConstantBuffers.push_back(buffer);
    // Buffers are only ever appended, so this index stays valid for later Add calls.
    return static_cast<int>(m_ConstantBuffers.size()) - 1;
}

void GpuProgramParameters::MakeReady()
{
    // Nothing is done for an empty or an already finalised record; any later Add that marks it
    // changed makes the next call rebuild the index.
    if (m_Status != kChanged)
        return;
    m_NameIndex.clear();
    auto byName = [](const ValueParameter& a, const ValueParameter& b) { return a.nameId < b.nameId; };
    // Sorting has to come before the keys are made, because each key stores the position of its
    // value in the sorted list.
    std::sort(m_Values.begin(), m_Values.end(), byName);
    for (size_t i = 0; i < m_Values.size(); ++i)
        m_NameIndex.push_back(MakeKey(m_Values[i].nameId, 0xFFFF, static_cast<uint32_t>(i)));
    for (size_t cb = 0; cb < m_ConstantBuffers.size(); ++cb)
    {
        std::vector<ValueParameter>& values = m_ConstantBuffers[cb].values;
        std::sort(values.begin(), values.end(), byName);
        for (size_t i = 0; i < values.size(); ++i)
            m_NameIndex.push_back(MakeKey(values[i].nameId, static_cast<uint32_t>(cb), static_cast<uint32_t>(i)));
    }
    // Orders by name id alone, as a signed number. For an id present in several lists, which entry
    // comes first is not defined.
    std::sort(m_NameIndex.begin(), m_NameIndex.end(),
              [](uint64_t a, uint64_t b) { return static_cast<int32_t>(a & 0xFFFFFFFFu) < static_cast<int32_t>(b & 0xFFFFFFFFu); });
    m_Status = kReady;
}

// Searches only what the last MakeReady indexed, so before that call it finds nothing. The pointer
// leads into a vector and may dangle after a further Add or MakeReady; outCBIndex is left
// untouched when the id is missing.
const GpuProgramParameters::ValueParameter* GpuProgramParameters::FindParam(int nameId, int* outCBIndex) const
{
    for (uint64_t key : m_NameIndex)
    {
        if (static_cast<int32_t>(key & 0xFFFFFFFFu) != nameId)
            continue;
        const uint32_t cb = static_cast<uint32_t>((key >> 32) & 0xFFFF);
        const uint32_t index = static_cast<uint32_t>(key >> 48);
        if (outCBIndex != nullptr)
            *outCBIndex = cb == 0xFFFF ? -1 : static_cast<int>(cb);
        return cb == 0xFFFF ? &m_Values[index] : &m_ConstantBuffers[cb].values[index];
    }
    return nullptr;
}

const GpuProgramParameters::TextureParameter* GpuProgramParameters::FindTextureParam(int nameId, int dimension) const
{
    // Both id and dimension must match, so one name may be recorded with several dimensions.
    // Textures are not in the name index and can be found without MakeReady.
    for (const TextureParameter& texture : m_Textures)
        if (texture.nameId == nameId && texture.dimension == dimension)
            return &texture;
    return nullptr;
}

bool IsArrayUniformName(const char* name, int length, int arraySize, bool* outEndsWithZero)
{
    // "a[0]" passes and a bare "[0]" does not, as something must precede the suffix. A null name
    // fails this test but can still count as an array through arraySize.
    const bool endsWithZero = name != nullptr && length >= 4 && strncmp(name + length - 3, "[0]", 3) == 0;
    if (outEndsWithZero != nullptr)
        *outEndsWithZero = endsWithZero;
    return endsWithZero || arraySize > 1;
}
