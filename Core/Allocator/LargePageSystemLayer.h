#pragma once

#include <cstddef>

// A system layer whose big blocks lie in regions aligned to 2 MB and advised
// to be backed by 2 MB pages, so records spread over many small pages share
// few page-table walks. Small blocks, and big ones whenever the system
// refuses the mapping, are plain system heap blocks; a region the system will
// not back by large pages keeps its ordinary pages.
struct LargePageSystemLayer
{
    static constexpr size_t kLargePageBytes = size_t(2) << 20;
    // Blocks from this size on are mapped.
    static constexpr size_t kMappedFrom = size_t(256) << 10;
    // What a block's header takes before the pointer handed out: a chunk of
    // (n * 2 MB - kHeaderBytes) bytes fills its n large pages exactly.
    static constexpr size_t kHeaderBytes = 64;

    static void* Malloc(size_t size);
    static void Free(void* ptr);
    // True when the block's region is mapped and aligned to 2 MB.
    static bool IsMapped(const void* ptr);
};
