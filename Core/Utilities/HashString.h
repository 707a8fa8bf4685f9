#pragma once

#include <cstdint>

// 32-bit hash of a C string: FNV-1a over the characters taken as signed
// bytes, then an avalanche. Names are looked up by it, so it must not change.
uint32_t HashString(const char* text);
