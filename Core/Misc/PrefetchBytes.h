#pragma once

#include <cstddef>

// Ask the caches for every 64-byte line the bytes touch. All of it always
// inlined: a helper made only of prefetches looks free of effects to GCC,
// which then drops calls to it that it has not inlined yet.

namespace prefetch_detail
{
template <class Ask> __attribute__((always_inline)) inline void EachLine(const void* begin, size_t bytes, Ask ask)
{
    if (bytes == 0)
        return;
    const char* at = static_cast<const char*>(begin);
    for (size_t offset = 0; offset < bytes; offset += 64)
        ask(at + offset);
    ask(at + bytes - 1);
}
} // namespace prefetch_detail

// Into every level, to be read.
__attribute__((always_inline)) inline void PrefetchBytes(const void* begin, size_t bytes)
{
    prefetch_detail::EachLine(begin, bytes, [](const char* line) __attribute__((always_inline)) { __builtin_prefetch(line, 0, 3); });
}

// Into the outer levels only, to be written later.
__attribute__((always_inline)) inline void PrefetchBytesToWriteLater(const void* begin, size_t bytes)
{
    prefetch_detail::EachLine(begin, bytes, [](const char* line) __attribute__((always_inline)) { __builtin_prefetch(line, 1, 1); });
}
