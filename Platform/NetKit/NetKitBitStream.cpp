/*
 * Packs values into a growing byte vector one bit at a time and reads them back in the same order.
 * Two positions counted in bits drive it: writing appends at m_WriteBit, and reading advances
 * m_ReadBit but never past it. Multi-bit fields go through WriteBits and ReadBits, which work bit
 * by bit through WriteBit and ReadBit. Nothing in the stream marks where a field ends, so a reader
 * must ask for the same widths in the same order as the writer.
 */
#include "Platform/NetKit/NetKitBitStream.h"

#include <cstring>

namespace NetKit
{
void BitStream::Reset()
{
    m_Data.clear();
    m_WriteBit = 0;
    m_ReadBit = 0;
}

void BitStream::SetData(const uint8_t* data, size_t length)
{
    m_Data.assign(data, data + length);
    m_WriteBit = length * 8;
    m_ReadBit = 0;
}

// The clear tail matters because Write0 only advances and Write1 only ORs, so a stale one bit
// would survive a later append. With bitCount 11, two bytes are copied and the last is masked with
// 0xFF00 >> 3, whose low byte 0xE0 keeps three bits.
void BitStream::SetDataBits(const uint8_t* data, size_t bitCount)
{
    m_Data.assign(data, data + (bitCount + 7) / 8);
    // Bits past the end stay clear, as written streams keep them.
    if (bitCount % 8 != 0)
        m_Data.back() &= static_cast<uint8_t>(0xFF00 >> (bitCount % 8));
    m_WriteBit = bitCount;
    m_ReadBit = 0;
}

void BitStream::Write0()
{
    if (m_WriteBit % 8 == 0)
        m_Data.push_back(0);
    ++m_WriteBit;
}

void BitStream::Write1()
{
    if (m_WriteBit % 8 == 0)
        m_Data.push_back(0);
    m_Data[m_WriteBit / 8] |= static_cast<uint8_t>(0x80 >> (m_WriteBit % 8));
    ++m_WriteBit;
}

bool BitStream::ReadBit(bool& bit)
{
    if (m_ReadBit >= m_WriteBit)
        return false;
    bit = (m_Data[m_ReadBit / 8] & (0x80 >> (m_ReadBit % 8))) != 0;
    ++m_ReadBit;
    return true;
}

void BitStream::WriteBits(const uint8_t* source, uint32_t bitCount)
{
    uint32_t byteIndex = 0;
    while (bitCount > 0)
    {
        uint32_t take = bitCount >= 8 ? 8 : bitCount;
        // A partial byte contributes its low bits, most significant of them first.
        uint8_t byte = source[byteIndex++];
        for (uint32_t b = take; b-- > 0;)
            WriteBit(((byte >> b) & 1) != 0);
        bitCount -= take;
    }
}

// The whole length is checked first, so a failed call leaves both the read position and
// destination untouched.
bool BitStream::ReadBits(uint8_t* destination, uint32_t bitCount)
{
    if (bitCount > GetNumberOfUnreadBits())
        return false;
    uint32_t byteIndex = 0;
    while (bitCount > 0)
    {
        uint32_t take = bitCount >= 8 ? 8 : bitCount;
        uint8_t byte = 0;
        for (uint32_t b = 0; b < take; ++b)
        {
            bool bit = false;
            ReadBit(bit);
            byte = static_cast<uint8_t>((byte << 1) | (bit ? 1 : 0));
        }
        destination[byteIndex++] = byte;
        bitCount -= take;
    }
    return true;
}

// bitCount must not exceed 32, the size of the local buffer. For value 0x1A5 and 9 bits, 0xA5 goes
// out whole, then the low bit of 0x01.
void BitStream::WriteBitsFromInt(uint32_t value, uint32_t bitCount)
{
    uint8_t bytes[4] = {uint8_t(value), uint8_t(value >> 8), uint8_t(value >> 16), uint8_t(value >> 24)};
    WriteBits(bytes, bitCount);
}

bool BitStream::ReadBitsToInt(uint32_t& value, uint32_t bitCount)
{
    uint8_t bytes[4] = {};
    if (!ReadBits(bytes, bitCount))
        return false;
    value = uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24;
    return true;
}

void BitStream::WriteUInt32(uint32_t value)
{
    uint8_t bytes[4] = {uint8_t(value >> 24), uint8_t(value >> 16), uint8_t(value >> 8), uint8_t(value)};
    WriteBits(bytes, 32);
}

bool BitStream::ReadUInt32(uint32_t& value)
{
    uint8_t bytes[4];
    if (!ReadBits(bytes, 32))
        return false;
    value = uint32_t(bytes[0]) << 24 | uint32_t(bytes[1]) << 16 | uint32_t(bytes[2]) << 8 | uint32_t(bytes[3]);
    return true;
}

bool BitStream::ReadInt32(int32_t& value)
{
    uint32_t raw;
    if (!ReadUInt32(raw))
        return false;
    value = static_cast<int32_t>(raw);
    return true;
}

void BitStream::WriteUInt64(uint64_t value)
{
    WriteUInt32(static_cast<uint32_t>(value >> 32));
    WriteUInt32(static_cast<uint32_t>(value));
}

// All 64 bits are required up front; otherwise a stream with 40 left would lose its high half to
// the first read before the second failed.
bool BitStream::ReadUInt64(uint64_t& value)
{
    uint32_t high, low;
    if (GetNumberOfUnreadBits() < 64 || !ReadUInt32(high) || !ReadUInt32(low))
        return false;
    value = uint64_t(high) << 32 | low;
    return true;
}

void BitStream::WriteFloat(float value)
{
    uint32_t raw;
    std::memcpy(&raw, &value, 4);
    WriteUInt32(raw);
}

bool BitStream::ReadFloat(float& value)
{
    uint32_t raw;
    if (!ReadUInt32(raw))
        return false;
    std::memcpy(&value, &raw, 4);
    return true;
}
} // namespace NetKit
