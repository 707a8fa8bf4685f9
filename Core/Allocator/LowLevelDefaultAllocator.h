#pragma once

#include <cstddef>

#include "Core/Allocator/MemoryManager.h"

// The system layer under the general allocators: plain system heap memory.
struct LowLevelAllocator
{
    // Small blocks come from per-thread slabs (see SmallBlockHeap).
    static constexpr bool kSmallBlocks = true;
    static void* Malloc(size_t size) { return SystemMalloc(size); }
    static void* Realloc(void* ptr, size_t size) { return SystemRealloc(ptr, size); }
    static void Free(void* ptr) { SystemFree(ptr); }
};
