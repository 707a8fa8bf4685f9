#pragma once

#include <cstdint>
#include <set>
#include <vector>

#include "Runtime/Device/GfxDevice/GfxDevice.h"

struct GlobalShaderState;
namespace Tintwork
{
class PropertySheet;
}

// The property ids a program variant reads and the bytes their values take.
struct UsedPropertySet
{
    std::set<int> ids;
    int bytes = 0;
};

// Where a value gathered from outside the material's own sheet landed in a
// value buffer, so that a recorded apply can be patched later.
struct PatchInfo
{
    struct Patch
    {
        int32_t nameId;
        const void* source; // null when the value was not found
        int32_t offset;
        int32_t dimension = 0; // textures only
    };
    std::vector<Patch> floats, vectors, matrices, textures, buffers;
    int count = 0;
    void Clear();
};

// What a compiled program reads (uniforms, textures, buffers), where each
// goes and its shape; finalised once, then used at every pass application to
// gather the current values into one flat buffer in the record's order that
// the device reads back.
class GpuProgramParameters
{
public:
    struct ValueParameter
    {
        int32_t nameId;
        int32_t location;
        int32_t arraySize;
        int32_t type; // 0 float, 1 int, 2 bool, 3 half, 4 short
        uint8_t rows;
        uint8_t cols;
        uint8_t isMatrix;
        uint8_t zero;
    };
    static_assert(sizeof(ValueParameter) == 20, "the program-apply code walks 20-byte records");
    struct TextureParameter
    {
        int32_t nameId, index, samplerIndex, dimension;
    };
    struct BufferParameter
    {
        int32_t nameId = -1, index = -1, bindPoint = 0;
    };
    struct ConstantBufferParameter
    {
        int32_t nameId = -1;
        std::vector<ValueParameter> values;
        int32_t size = 0;
        int32_t bindPoint = 0;
    };
    enum Status
    {
        kEmpty = 0,
        kChanged = 1,
        kReady = 2
    };

    GpuProgramParameters();

    void AddVectorParam(const char* name, int location, int type, int cols, int cbIndex, UsedPropertySet* used);
    void AddMatrixParam(const char* name, int location, int type, int rows, int cols, int cbIndex, UsedPropertySet* used);
    void AddTextureParam(const char* name, int index, int samplerIndex, int dimension, UsedPropertySet* used);
    void AddBufferParam(int slot, const char* name, UsedPropertySet* used, int bindPoint);
    // Appends an empty constant buffer; its position is the index the Add... operations take.
    int AddConstantBuffer(const char* name, int size, int bindPoint);

    void MakeReady();
    // The parameter of an id (the first in the name index), or null.
    const ValueParameter* FindParam(int nameId, int* outCBIndex) const;
    const TextureParameter* FindTextureParam(int nameId, int dimension) const;
    // Gathers the values from the material's sheet, else the global values,
    // into `buffer` in the record's order (finalising first); returns the end
    // of the written bytes. A value from outside the material's own sheet is
    // recorded in `patches` (when given) at its offset, so that a replay can
    // write it again; a texture found nowhere sets `outMissingTexture`.
    // Defined by the shader library, which owns the sheets it reads.
    uint8_t* PrepareValues(const Tintwork::PropertySheet* sheet, const GlobalShaderState& global, uint8_t* buffer, PatchInfo* patches,
                           bool* outMissingTexture);

    int GetValuesSize() const { return m_ValuesSize; }
    int GetStatus() const { return m_Status; }
    const std::vector<ValueParameter>& GetValueParams() const { return m_Values; }
    const std::vector<TextureParameter>& GetTextureParams() const { return m_Textures; }
    const std::vector<ConstantBufferParameter>& GetConstantBuffers() const { return m_ConstantBuffers; }
    const std::vector<BufferParameter>& GetBufferParams() const { return m_Buffers; }
    const BuiltinMatrixParam& GetBuiltinMatrixParam(int index) const { return m_BuiltinMatrices[index]; }
    const std::vector<uint64_t>& GetNameIndex() const { return m_NameIndex; }

private:
    void AddValue(ValueParameter parameter, int cbIndex, int bytes, UsedPropertySet* used);

    std::vector<ValueParameter> m_Values;
    std::vector<uint64_t> m_NameIndex;
    std::vector<TextureParameter> m_Textures;
    std::vector<BufferParameter> m_Buffers;
    std::vector<ConstantBufferParameter> m_ConstantBuffers;
    BuiltinMatrixParam m_BuiltinMatrices[kPerProgramBuiltinMatrixCount];
    int m_ValuesSize = 0;
    int m_Status = kEmpty;
};

// A uniform is an array when its name (at least four characters) ends in
// "[0]" or its array size is above one; `outEndsWithZero` gets the first test.
bool IsArrayUniformName(const char* name, int length, int arraySize, bool* outEndsWithZero);

