/*
 * Hands out memory with a 64-byte header in front that records how the block was obtained. Malloc
 * maps large sizes on 2 MB boundaries and falls back to the system heap when the mapping fails;
 * Free reads the header to choose between munmap and SystemFree.
 */
#include "Core/Allocator/LargePageSystemLayer.h"

#include <cstdint>
#include <sys/mman.h>

#include "Core/Allocator/MemoryManager.h"

namespace
{
// The header before each block: the mapped length, 0 for a system block.
struct BlockHeader
{
    size_t mappedBytes;
};

// Works for any step above 0, as long as value + step - 1 does not overflow.
size_t RoundUpToStep(size_t value, size_t step)
{
    return (value + step - 1) / step * step;
}

// A region of `bytes` (a multiple of 2 MB) starting on a 2 MB boundary, or
// null when the system gives none.
void* MapAligned(size_t bytes)
{
    const size_t page = LargePageSystemLayer::kLargePageBytes;
    // One extra page of address space guarantees an aligned start inside the mapping. For 2 MB
    // mapped at 0x7f0000300000, the region starts at 0x7f0000400000, and 1 MB is unmapped on
    // either side.
    void* raw = mmap(nullptr, bytes + page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED)
        return nullptr;
    const uintptr_t start = reinterpret_cast<uintptr_t>(raw);
    const uintptr_t aligned = RoundUpToStep(start, page);
    if (aligned > start)
        munmap(raw, aligned - start);
    const uintptr_t end = start + bytes + page;
    if (end > aligned + bytes)
        munmap(reinterpret_cast<void*>(aligned + bytes), end - (aligned + bytes));
    void* region = reinterpret_cast<void*>(aligned);
    // Where the advice fails the region keeps its ordinary pages.
    (void)madvise(region, bytes, MADV_HUGEPAGE);
    return region;
}
} // namespace

void* LargePageSystemLayer::Malloc(size_t size)
{
    static_assert(sizeof(BlockHeader) <= kHeaderBytes);
    // The upper limit keeps the rounding below from wrapping.
    if (size >= kMappedFrom && size <= SIZE_MAX - 2 * kLargePageBytes)
    {
        // A request of 300000 bytes takes a whole 2 MB region, and one of 4194240 fills exactly
        // two pages with its header.
        const size_t bytes = RoundUpToStep(size + kHeaderBytes, kLargePageBytes);
        if (void* region = MapAligned(bytes))
        {
            static_cast<BlockHeader*>(region)->mappedBytes = bytes;
            return static_cast<char*>(region) + kHeaderBytes;
        }
    }
    if (size > SIZE_MAX - kHeaderBytes)
        return nullptr;
    void* block = SystemMalloc(size + kHeaderBytes);
    if (block == nullptr)
        return nullptr;
    // Must be written even though it is 0, because Free takes any other value as a length to
    // unmap.
    static_cast<BlockHeader*>(block)->mappedBytes = 0;
    return static_cast<char*>(block) + kHeaderBytes;
}

void LargePageSystemLayer::Free(void* ptr)
{
    if (ptr == nullptr)
        return;
    char* start = static_cast<char*>(ptr) - kHeaderBytes;
    const size_t mapped = reinterpret_cast<const BlockHeader*>(start)->mappedBytes;
    if (mapped != 0)
        munmap(start, mapped);
    else
        SystemFree(start);
}

// ptr must come from Malloc and not be null, since the header before it is read.
bool LargePageSystemLayer::IsMapped(const void* ptr)
{
    const char* start = static_cast<const char*>(ptr) - kHeaderBytes;
    return reinterpret_cast<const BlockHeader*>(start)->mappedBytes != 0 && reinterpret_cast<uintptr_t>(start) % kLargePageBytes == 0;
}
