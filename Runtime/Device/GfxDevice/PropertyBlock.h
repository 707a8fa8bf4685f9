#pragma once

#include <cstdint>
#include <vector>

#include "Core/Math/Color.h"

// A flat, append-only list of shader values that travels with one draw:
// 16-byte entries plus one float buffer, so it copies as two memory blocks.
// Several entries may carry one name; the replace operations update the
// first of that name. Values are as the device takes them: authored colours
// go through the shader library's PropertyBlockColors.h. Filled and read by one thread at a time.
class PropertyBlock
{
public:
    struct Property
    {
        int32_t name;
        uint8_t rows;
        uint8_t cols;
        uint8_t texDim;
        uint8_t reserved;
        int32_t arraySize;
        int32_t offset;
    };
    static_assert(sizeof(Property) == 16, "entries are copied byte for byte");

    PropertyBlock() = default;
    // Refers to received entries without owning them and copies the values.
    PropertyBlock(const Property* properties, int propertyCount, const float* values, int valueCount);

    void AddProperty(int name, const float* data, uint8_t rows, uint8_t cols, int arraySize);
    void AddFloat(int name, float value);
    void AddVector(int name, const float* vector);
    void AddMatrix(int name, const float* matrix);
    void AddTexture(int name, int dimension, const void* texture);

    void ReplaceTexture(int name, int dimension, const void* texture);
    void ReplaceVector(int name, const float* vector);
    void ReplaceFloat(int name, float value);
    void ReplacePartialFloat(int name, int cols, int component, float value);

    const float* FindProperty(int name, int rows, int cols) const;
    const float* FindFloat(int name) const { return FindProperty(name, 1, 1); }
    const float* FindVector(int name) const { return FindProperty(name, 1, 4); }

    uint32_t ComputeHash();
    uint32_t GetHash() const { return m_Hash; }
    int GetPropertyCount() const { return static_cast<int>(m_External != nullptr ? m_ExternalCount : m_Entries.size()); }
    const Property* GetProperties() const { return m_External != nullptr ? m_External : m_Entries.data(); }
    const std::vector<float>& GetValues() const { return m_Buffer; }
    bool IsEmpty() const { return GetPropertyCount() == 0; }
    void Clear();
    // A copy that owns its entries, whether or not the other block does.
    void AssignOwned(const PropertyBlock& other);

private:
    Property* FindFirst(int name);
    bool CheckShape(const Property& p, int rows, int cols, int arraySize) const;

    std::vector<Property> m_Entries;
    // Received entries the block does not own (never grown in place).
    const Property* m_External = nullptr;
    int m_ExternalCount = 0;
    std::vector<float> m_Buffer;
    uint32_t m_Hash = 0;
};

// The hash of an empty block: what render loops use for "no block".
uint32_t GetEmptyPropertyBlockHash();
