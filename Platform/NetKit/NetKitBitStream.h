#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace NetKit
{
// Bits are written most significant first within each byte, with no
// alignment between fields. A field of n bits taken from memory is written
// from its bytes in order: whole bytes first, then the n mod 8 low bits of
// the next byte. Multi-byte numbers go out most significant byte first, so
// builds on either byte order read each other.
class BitStream
{
public:
    BitStream() = default;
    BitStream(const uint8_t* data, size_t length) { SetData(data, length); }

    void Reset();
    void ResetReadPointer() { m_ReadBit = 0; }
    // Replaces the contents with a copy of the bytes and rewinds reading.
    void SetData(const uint8_t* data, size_t length);
    // The first bitCount bits of a stream's bytes, in stream order.
    void SetDataBits(const uint8_t* data, size_t bitCount);

    void WriteBits(const uint8_t* source, uint32_t bitCount);
    bool ReadBits(uint8_t* destination, uint32_t bitCount);
    void Write0();
    void Write1();
    void WriteBit(bool bit) { bit ? Write1() : Write0(); }
    bool ReadBit(bool& bit);

    // The low bitCount bits of value, from its little-endian bytes.
    void WriteBitsFromInt(uint32_t value, uint32_t bitCount);
    bool ReadBitsToInt(uint32_t& value, uint32_t bitCount);

    void WriteUInt8(uint8_t value) { WriteBits(&value, 8); }
    bool ReadUInt8(uint8_t& value) { return ReadBits(&value, 8); }
    void WriteUInt32(uint32_t value);
    bool ReadUInt32(uint32_t& value);
    void WriteInt32(int32_t value) { WriteUInt32(static_cast<uint32_t>(value)); }
    bool ReadInt32(int32_t& value);
    void WriteUInt64(uint64_t value);
    bool ReadUInt64(uint64_t& value);
    void WriteFloat(float value);
    bool ReadFloat(float& value);

    size_t GetNumberOfBitsUsed() const { return m_WriteBit; }
    size_t GetNumberOfBytesUsed() const { return (m_WriteBit + 7) / 8; }
    size_t GetNumberOfUnreadBits() const { return m_WriteBit > m_ReadBit ? m_WriteBit - m_ReadBit : 0; }
    size_t GetReadOffset() const { return m_ReadBit; }
    const uint8_t* GetData() const { return m_Data.data(); }

private:
    std::vector<uint8_t> m_Data;
    size_t m_WriteBit = 0;
    size_t m_ReadBit = 0;
};
} // namespace NetKit
