#pragma once

#include <cstdint>

// Seeds are part of the stored and compared hash values of their callers:
// never change them.
enum : uint32_t
{
    // GPU program parameter blocks and other shader-state hashes.
    kMurmurHashSeedShaderState = 0x9747b28cu,
    // Script cache entries, keyed by the script class's full name.
    kMurmurHashSeedScriptCache = 0xd00dd00du,
};

// 32-bit MurmurHash2A (the incremental form: the length is mixed in at the
// end, after the tail block). Not plain MurmurHash2: results differ.
uint32_t MurmurHash2(const void* data, int32_t length, uint32_t seed);

// 64-bit MurmurHash64A.
uint64_t MurmurHash64(const void* data, int32_t length, uint64_t seed);
