#pragma once

#include <cstdint>
#include <string>

// A GUID is 16 bytes, also read as four 32-bit words.

// Fills `out` with 16 new random bytes.
void GenerateGUID(void* out);

// 32 lower-case hex digits, each word as 8 digits, most significant first.
std::string GUIDToString(const uint32_t words[4]);

// Zeroes 16 bytes.
void ClearHash128(void* bytes);

// 32 lower-case hex digits, two per byte in memory order. On a little-endian
// machine this differs from GUIDToString of the same memory.
std::string BytesToHexString(const void* bytes);
