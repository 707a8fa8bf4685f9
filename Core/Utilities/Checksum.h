#pragma once

#include <cstddef>
#include <cstdint>

// The engine's own 32-bit checksum: the most-significant-bit-first table of
// 0x04C11DB7 driven by a right-shifting update. It is not the standard
// CRC-32 ("abc" gives 0xD9D5C2DB), and stored data is keyed by it, so it must
// not change.
//   uint32_t crc = CRCBegin();
//   crc = CRCFeed(crc, data, size);
//   crc = CRCDone(crc);
uint32_t CRCBegin();
uint32_t CRCFeed(uint32_t checksum, const void* bytes, size_t length);
uint32_t CRCDone(uint32_t checksum);

// The standard CRC-32 (reflected 0xEDB88320; "abc" gives 0x352441C2), which
// the name hashes of shader properties and animation curves use.
uint32_t StandardCRC32(const void* bytes, size_t length);
