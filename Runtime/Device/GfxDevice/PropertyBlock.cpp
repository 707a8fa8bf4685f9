/*
 * Builds a list of shader values: each add appends an entry and puts its floats in one shared
 * buffer, where the entry's offset finds them. Entries may at first be borrowed from received
 * data; the first add or replace copies them into the block's own vector. Replace operations
 * append when the name is missing and refuse a different shape. The hash is computed only on
 * request, so later changes leave it stale.
 */
#include "Runtime/Device/GfxDevice/PropertyBlock.h"

#include <cstring>

#include "Core/Hash/MurmurHash.h"
#include "Core/Logging/LogAssert.h"

namespace
{
void ReportShapeMismatch()
{
    ReportMessage("The material property is different from already stored property.", 0, __FILE__, __LINE__, kErrorMode, 0);
}
} // namespace

// The entry array must stay alive until the first add, replace or Clear.
PropertyBlock::PropertyBlock(const Property* properties, int propertyCount, const float* values, int valueCount)
    : m_External(properties), m_ExternalCount(propertyCount), m_Buffer(values, values + valueCount)
{
}

void PropertyBlock::Clear()
{
    m_Entries.clear();
    m_External = nullptr;
    m_ExternalCount = 0;
    m_Buffer.clear();
    m_Hash = 0;
}

void PropertyBlock::AssignOwned(const PropertyBlock& other)
{
    if (&other == this)
        return;
    m_Entries.assign(other.GetProperties(), other.GetProperties() + other.GetPropertyCount());
    m_External = nullptr;
    m_ExternalCount = 0;
    m_Buffer = other.m_Buffer;
    m_Hash = other.m_Hash;
}

// data must not point into m_Buffer, which may reallocate while growing.
void PropertyBlock::AddProperty(int name, const float* data, uint8_t rows, uint8_t cols, int arraySize)
{
    if (m_External != nullptr)
    {
        // A received block becomes owned before it grows.
        m_Entries.assign(m_External, m_External + m_ExternalCount);
        m_External = nullptr;
        m_ExternalCount = 0;
    }
    // The offset is the buffer length before the values go in; a vector added after one float gets
    // offset 1.
    Property property{name, rows, cols, 0, 0, arraySize, static_cast<int32_t>(m_Buffer.size())};
    m_Entries.push_back(property);
    const size_t count = static_cast<size_t>(rows) * cols * arraySize;
    m_Buffer.insert(m_Buffer.end(), data, data + count);
}

void PropertyBlock::AddFloat(int name, float value)
{
    AddProperty(name, &value, 1, 1, 1);
}

void PropertyBlock::AddVector(int name, const float* vector)
{
    AddProperty(name, vector, 1, 4, 1);
}

void PropertyBlock::AddMatrix(int name, const float* matrix)
{
    AddProperty(name, matrix, 4, 4, 1);
}

// Stores the pointer's own bytes in two float slots, so readers must copy them back as bytes. The
// texture itself is neither copied nor kept alive.
void PropertyBlock::AddTexture(int name, int dimension, const void* texture)
{
    float slots[2] = {0.0f, 0.0f};
    memcpy(slots, &texture, sizeof(texture));
    AddProperty(name, slots, 1, 1, 2);
    m_Entries.back().texDim = static_cast<uint8_t>(dimension);
}

// Takes over borrowed entries even when nothing is found, because callers may write through the
// result. The pointer holds until the next entry is added.
PropertyBlock::Property* PropertyBlock::FindFirst(int name)
{
    if (m_External != nullptr)
    {
        m_Entries.assign(m_External, m_External + m_ExternalCount);
        m_External = nullptr;
        m_ExternalCount = 0;
    }
    for (Property& property : m_Entries)
        if (property.name == name)
            return &property;
    return nullptr;
}

bool PropertyBlock::CheckShape(const Property& p, int rows, int cols, int arraySize) const
{
    return p.rows == rows && p.cols == cols && p.arraySize == arraySize;
}

void PropertyBlock::ReplaceTexture(int name, int dimension, const void* texture)
{
    Property* property = FindFirst(name);
    if (property == nullptr)
    {
        AddTexture(name, dimension, texture);
        return;
    }
    if (!CheckShape(*property, 1, 1, 2))
    {
        ReportShapeMismatch();
        return;
    }
    memcpy(&m_Buffer[property->offset], &texture, sizeof(texture));
    property->texDim = static_cast<uint8_t>(dimension);
}

void PropertyBlock::ReplaceVector(int name, const float* vector)
{
    Property* property = FindFirst(name);
    if (property == nullptr)
    {
        AddVector(name, vector);
        return;
    }
    if (!CheckShape(*property, 1, 4, 1))
    {
        ReportShapeMismatch();
        return;
    }
    memcpy(&m_Buffer[property->offset], vector, 4 * sizeof(float));
}

void PropertyBlock::ReplaceFloat(int name, float value)
{
    if (FindFirst(name) == nullptr)
    {
        AddFloat(name, value);
        return;
    }
    ReplacePartialFloat(name, 1, 0, value);
}

// With cols 4, component 2 and value 5, a missing entry becomes 0, 0, 5, 0; an existing one
// changes only at offset + 2.
void PropertyBlock::ReplacePartialFloat(int name, int cols, int component, float value)
{
    // An entry of this kind is one row of at most four components.
    if (cols < 1 || cols > 4 || component < 0 || component >= cols)
        return;
    Property* property = FindFirst(name);
    if (property == nullptr)
    {
        float values[4] = {0.0f, 0.0f, 0.0f, 0.0f};
        values[component] = value;
        AddProperty(name, values, 1, static_cast<uint8_t>(cols), 1);
        return;
    }
    if (!CheckShape(*property, 1, cols, 1))
    {
        ReportShapeMismatch();
        return;
    }
    m_Buffer[property->offset + component] = value;
}

// Passes over entries of another shape and goes on, unlike the replace operations. The returned
// pointer may go stale once values are added.
const float* PropertyBlock::FindProperty(int name, int rows, int cols) const
{
    const Property* properties = GetProperties();
    for (int i = 0; i < GetPropertyCount(); ++i)
        if (properties[i].name == name && properties[i].rows == rows && properties[i].cols == cols)
            return &m_Buffer[properties[i].offset];
    return nullptr;
}

// Only the floats are hashed, so blocks that differ just in names or shapes get equal hashes.
uint32_t PropertyBlock::ComputeHash()
{
    m_Hash = MurmurHash2(m_Buffer.data(), static_cast<int32_t>(m_Buffer.size() * sizeof(float)), kMurmurHashSeedShaderState);
    return m_Hash;
}

// Hashes zero bytes with the seed ComputeHash uses, once on the first call, so it matches
// ComputeHash on an empty block.
uint32_t GetEmptyPropertyBlockHash()
{
    static const uint32_t s_Hash = MurmurHash2(nullptr, 0, kMurmurHashSeedShaderState);
    return s_Hash;
}
