#pragma once

#include <cstddef>

// Asks the caches for every 64-byte line the bytes touch. `ForWriting` and
// `Locality` are those of `__builtin_prefetch`: 3 into every level, 1 into
// the outer ones only.
template <int ForWriting = 0, int Locality = 3> inline void PrefetchBytes(const void* begin, size_t bytes)
{
    if (bytes == 0)
        return;
    const char* at = static_cast<const char*>(begin);
    for (size_t offset = 0; offset < bytes; offset += 64)
        __builtin_prefetch(at + offset, ForWriting, Locality);
    __builtin_prefetch(at + bytes - 1, ForWriting, Locality);
}
