#pragma once

#include "Core/Allocator/MemoryLabels.h"
#include "Core/Containers/dynamic_array.h"

// Hands out blocks of one fixed size from large allocations ("bubbles") and
// keeps returned blocks on a free list. No lock: a pool is used by one thread
// or under its owner's lock.
class MemoryPool
{
public:
    // The name only identifies the creation site; nothing is allocated until
    // the first request.
    MemoryPool(const char* name, int blockSize, int bubbleSize, MemLabelIdentifier label = kMemPoolAlloc, int alignment = 16);
    ~MemoryPool();

    MemoryPool(const MemoryPool&) = delete;
    MemoryPool& operator=(const MemoryPool&) = delete;

    void* Allocate() { return Allocate(m_BlockSize); }
    void* Allocate(int amount);
    void Deallocate(void* block);
    // Frees every bubble; blocks handed out before become invalid.
    void DeallocateAll();

    int GetBlockSize() const { return m_BlockSize; }
    int GetBubbleSize() const { return m_BubbleSize; }
    int GetBlocksPerBubble() const { return m_BlocksPerBubble; }
    size_t GetBubbleCount() const { return m_Bubbles.size(); }

private:
    bool AddBubble();

    int m_BlockSize;
    int m_BubbleSize;
    int m_BlocksPerBubble;
    dynamic_array<void*> m_Bubbles;
    void* m_HeadOfFreeList = nullptr;
    int m_Alignment;
    MemLabelIdentifier m_Label;
};

// The pool (allocated with VELKO_NEW under kMemPoolAlloc) is destroyed and
// freed by the static clean-up.
void RegisterStaticMemoryPool(MemoryPool* pool);
