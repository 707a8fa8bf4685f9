/*
 * Computes two 32-bit checksums byte by byte from tables built at compile time. The engine's own
 * is incremental: CRCBegin gives the state, CRCFeed carries it across the pieces, CRCDone inverts
 * it. StandardCRC32 does all three steps in one call.
 */
#include "Core/Utilities/Checksum.h"

#include <array>

namespace
{
constexpr std::array<uint32_t, 256> MakeChecksumTable()
{
    std::array<uint32_t, 256> table{};
    for (uint32_t i = 0; i < 256; ++i)
    {
        // The byte starts in the top bits and moves left: entry 1 reaches 0x80000000 after seven
        // shifts, so the eighth yields 0x04C11DB7.
        uint32_t value = i << 24;
        for (int bit = 0; bit < 8; ++bit)
            value = (value & 0x80000000u) ? (value << 1) ^ 0x04C11DB7u : value << 1;
        table[i] = value;
    }
    return table;
}

constexpr std::array<uint32_t, 256> kChecksumTable = MakeChecksumTable();

constexpr std::array<uint32_t, 256> MakeStandardTable()
{
    std::array<uint32_t, 256> table{};
    for (uint32_t i = 0; i < 256; ++i)
    {
        // Here the byte starts in the low bits: entry 128 becomes 0xEDB88320.
        uint32_t value = i;
        for (int bit = 0; bit < 8; ++bit)
            value = (value & 1u) != 0 ? 0xEDB88320u ^ (value >> 1) : value >> 1;
        table[i] = value;
    }
    return table;
}

constexpr std::array<uint32_t, 256> kStandardTable = MakeStandardTable();
} // namespace

uint32_t CRCBegin()
{
    return 0xFFFFFFFFu;
}

// Splitting the data does not change the result, and a zero length returns the state as it came.
uint32_t CRCFeed(uint32_t checksum, const void* bytes, size_t length)
{
    const unsigned char* p = static_cast<const unsigned char*>(bytes);
    for (size_t i = 0; i < length; ++i)
        checksum = kChecksumTable[(checksum ^ p[i]) & 255] ^ (checksum >> 8);
    return checksum;
}

uint32_t CRCDone(uint32_t checksum)
{
    return ~checksum;
}

uint32_t StandardCRC32(const void* bytes, size_t length)
{
    const unsigned char* p = static_cast<const unsigned char*>(bytes);
    uint32_t crc = 0xFFFFFFFFu;
    for (size_t i = 0; i < length; ++i)
        crc = kStandardTable[(crc ^ p[i]) & 255] ^ (crc >> 8);
    return ~crc;
}
