#pragma once

#include <cstdint>
#include <vector>

#include "Core/Serialize/TransferFlags.h"

// Values packed back to back at a chosen bit size, least significant bit
// first. The storage of compressed meshes and compressed rotation curves.

class PackedBitVectorFloat
{
public:
    // C items per chunk, chunks `stride` bytes apart, N chunks. With `adjust`
    // the bit size grows with the range (ceil(log2(range))).
    void Encode(const float* data, int itemsPerChunk, int chunkStride, int chunkCount, int bitSize, bool adjust);
    // Decodes N chunks (-1: all) starting at item `firstItem`; the caller's
    // destination must hold them.
    void Decode(float* out, int itemsPerChunk, int chunkStride, int firstItem = 0, int chunkCount = -1) const;
    // The data holds the bits of every item.
    bool IsConsistent() const;

    uint32_t m_NumItems = 0;
    float m_Range = 0.0f;
    float m_Start = 0.0f;
    std::vector<uint8_t> m_Data;
    uint8_t m_BitSize = 0;

    static const char* GetTypeString() { return "PackedBitVector"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_NumItems, "m_NumItems");
        transfer.Transfer(m_Range, "m_Range");
        transfer.Transfer(m_Start, "m_Start");
        transfer.Transfer(m_Data, "m_Data");
        transfer.Align();
        transfer.Transfer(m_BitSize, "m_BitSize");
        transfer.Align();
    }
};

class PackedBitVectorInt
{
public:
    void Encode(const uint32_t* values, uint32_t count);
    void Encode(const uint16_t* values, uint32_t count);
    // The destination holds m_NumItems values.
    void Decode(uint32_t* out) const;
    void Decode(uint16_t* out) const;
    bool IsConsistent() const;

    uint32_t m_NumItems = 0;
    std::vector<uint8_t> m_Data;
    uint8_t m_BitSize = 0;

    static const char* GetTypeString() { return "PackedBitVector"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_NumItems, "m_NumItems");
        transfer.Transfer(m_Data, "m_Data");
        transfer.Align();
        transfer.Transfer(m_BitSize, "m_BitSize");
        transfer.Align();
    }
};

// Unit quaternions in 32 bits: the largest component dropped, its index and
// sign in 3 bits, the others in 9, 10 and 10 bits.
class PackedBitVectorQuat
{
public:
    void Encode(const float* xyzw, uint32_t count);
    void Decode(float* xyzw) const;
    bool IsConsistent() const { return m_Data.size() / 4 >= m_NumItems; }

    uint32_t m_NumItems = 0;
    std::vector<uint8_t> m_Data;

    static const char* GetTypeString() { return "PackedBitVector"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_NumItems, "m_NumItems");
        transfer.Transfer(m_Data, "m_Data");
        transfer.Align();
    }
};
