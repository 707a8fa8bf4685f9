#pragma once

#include "Core/Allocator/KinemoAllocator.h"

// Counts the blocks it has out, so a test sees that what it made gives back
// all it took from its allocator.
struct CountingAllocator : kinemo::memory::Allocator
{
    void* Allocate(size_t size, size_t alignment) override
    {
        ++taken;
        ++outstanding;
        return heap.Allocate(size, alignment);
    }
    void Deallocate(void* pointer) override
    {
        if (pointer == nullptr)
            return;
        --outstanding;
        heap.Deallocate(pointer);
    }
    kinemo::memory::KinemoAllocator heap;
    int taken = 0;
    int outstanding = 0;
};
