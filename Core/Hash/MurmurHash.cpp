/*
 * Computes 32-bit and 64-bit Murmur hashes of a byte buffer. Both functions consume whole blocks
 * first, then the leftover bytes, and end with shifts and multiplications that spread the last
 * input over the result. They keep no state between calls, and any change to the steps or their
 * order changes the hash values.
 */
#include "Core/Hash/MurmurHash.h"

#include <cstring>

namespace
{
// Data may sit at any address: copy the word out instead of casting.
inline uint32_t LoadLE32(const uint8_t* p)
{
    uint32_t v;
    std::memcpy(&v, p, sizeof(v));
    return v;
}

inline uint64_t LoadLE64(const uint8_t* p)
{
    uint64_t v;
    std::memcpy(&v, p, sizeof(v));
    return v;
}

inline void MixBlock32(uint32_t& h, uint32_t k)
{
    const uint32_t m = 0x5bd1e995u;
    k *= m;
    k ^= k >> 24;
    k *= m;
    h *= m;
    h ^= k;
}
} // namespace

uint32_t MurmurHash2(const void* data, int32_t length, uint32_t seed)
{
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    // A negative length reads nothing; it still enters the hash as given.
    uint32_t remaining = length > 0 ? static_cast<uint32_t>(length) : 0;

    uint32_t h = seed;
    while (remaining >= 4)
    {
        MixBlock32(h, LoadLE32(bytes));
        bytes += 4;
        remaining -= 4;
    }

    // For length 7 the loop takes bytes 0-3 and leaves three: byte 4 lands in bits 0-7, byte 5 in
    // bits 8-15 and byte 6 in bits 16-23.
    uint32_t tail = 0;
    switch (remaining)
    {
    case 3:
        tail |= static_cast<uint32_t>(bytes[2]) << 16;
        [[fallthrough]];
    case 2:
        tail |= static_cast<uint32_t>(bytes[1]) << 8;
        [[fallthrough]];
    case 1:
        tail |= bytes[0];
        break;
    default:
        break;
    }
    // The tail block is mixed even when empty; stored hashes rely on it.
    MixBlock32(h, tail);
    // A length of -1 enters as 0xffffffff, so it hashes differently from length 0 although neither
    // reads `data`.
    MixBlock32(h, static_cast<uint32_t>(length));

    const uint32_t m = 0x5bd1e995u;
    // Multiplication carries changes only towards higher bits; the right shifts bring them back
    // down.
    h ^= h >> 13;
    h *= m;
    h ^= h >> 15;
    return h;
}

uint64_t MurmurHash64(const void* data, int32_t length, uint64_t seed)
{
    const uint64_t m = 0xc6a4a7935bd1e995ull;
    const int r = 47;

    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    // The length is sign-extended before it is multiplied, so a negative one fills the upper 32
    // bits as well.
    uint64_t h = seed ^ (static_cast<uint64_t>(static_cast<int64_t>(length)) * m);
    uint32_t remaining = length > 0 ? static_cast<uint32_t>(length) : 0;

    while (remaining >= 8)
    {
        uint64_t k = LoadLE64(bytes);
        k *= m;
        k ^= k >> r;
        k *= m;
        h ^= k;
        h *= m;
        bytes += 8;
        remaining -= 8;
    }

    // The cases fall through, so 3 leftover bytes fill bits 0-23. Unlike the 32-bit hash, a length
    // divisible by 8 gets no tail step at all, not even the multiplication.
    switch (remaining)
    {
    case 7:
        h ^= static_cast<uint64_t>(bytes[6]) << 48;
        [[fallthrough]];
    case 6:
        h ^= static_cast<uint64_t>(bytes[5]) << 40;
        [[fallthrough]];
    case 5:
        h ^= static_cast<uint64_t>(bytes[4]) << 32;
        [[fallthrough]];
    case 4:
        h ^= static_cast<uint64_t>(bytes[3]) << 24;
        [[fallthrough]];
    case 3:
        h ^= static_cast<uint64_t>(bytes[2]) << 16;
        [[fallthrough]];
    case 2:
        h ^= static_cast<uint64_t>(bytes[1]) << 8;
        [[fallthrough]];
    case 1:
        h ^= static_cast<uint64_t>(bytes[0]);
        h *= m;
        break;
    default:
        break;
    }

    h ^= h >> r;
    h *= m;
    h ^= h >> r;
    return h;
}
