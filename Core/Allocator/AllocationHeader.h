#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

// The header of a block taken straight from the system: one 64-bit word
// right before the returned pointer, bit 0 set when padding precedes it, bits
// 1 to 63 the requested size. Padding bytes are 0xAA and the 32-bit word
// before the header holds the padding length. The system block begins
// padding + 8 bytes before the returned pointer.
struct AllocationHeaderInfo
{
    char* block;
    size_t size;
    size_t padding;
};

inline size_t AllocationHeaderPadding(const void* block, size_t align)
{
    uintptr_t start = reinterpret_cast<uintptr_t>(block) + 8;
    return (align - (start & (align - 1))) & (align - 1);
}

// Writes padding and header into a system block of at least
// size + (align - 1) + 8 bytes and returns the user pointer.
inline char* WriteAllocationHeader(char* block, size_t size, size_t align)
{
    size_t padding = AllocationHeaderPadding(block, align);
    char* p = block + padding + 8;
    uint64_t header = (static_cast<uint64_t>(size) << 1) | (padding != 0 ? 1u : 0u);
    if (padding != 0)
    {
        // Padding is almost always 8 (system blocks are 16-aligned): one store
        // instead of a call to memset on every allocation.
        if (padding == 8)
        {
            const uint64_t fill = 0xAAAAAAAAAAAAAAAAull;
            std::memcpy(block, &fill, sizeof(fill));
        }
        else
            std::memset(block, 0xAA, padding);
        uint32_t length = static_cast<uint32_t>(padding);
        std::memcpy(p - 12, &length, sizeof(length));
    }
    std::memcpy(p - 8, &header, sizeof(header));
    return p;
}

inline AllocationHeaderInfo ReadAllocationHeader(const void* p)
{
    const char* bytes = static_cast<const char*>(p);
    uint64_t header;
    std::memcpy(&header, bytes - 8, sizeof(header));
    AllocationHeaderInfo info;
    info.size = static_cast<size_t>(header >> 1);
    info.padding = 0;
    if (header & 1)
    {
        uint32_t padding;
        std::memcpy(&padding, bytes - 12, sizeof(padding));
        info.padding = padding;
    }
    info.block = const_cast<char*>(bytes) - info.padding - 8;
    return info;
}
