#pragma once

#include <set>

#include "Core/Allocator/BaseAllocator.h"
#include "Core/Allocator/STLAllocator.h"
#include "Core/Threads/Mutex.h"

// Temporary memory that any thread may allocate and free. Allocation bumps
// the current block's used bytes atomically; a block is recycled whole once
// its last allocation is freed. Only switching blocks takes the mutex. When
// every block is full, requests overflow into kMemTempOverflow.
class ThreadsafeLinearAllocator : public BaseAllocator
{
public:
    // Block indexes are kept in 8 bits of the allocation header.
    enum
    {
        kMaxBlockCount = 256
    };

    ThreadsafeLinearAllocator(int blockSize, int maxBlocks, const char* name);
    ~ThreadsafeLinearAllocator() override;

    void* Allocate(size_t size, int align) override;
    void* Reallocate(void* p, size_t size, int align) override;
    void Deallocate(void* p) override;
    bool TryDeallocate(void* p) override;
    bool Contains(const void* p) const override;
    size_t GetPtrSize(const void* p) const override;

    size_t GetAllocatedMemorySize() const override;
    size_t GetReservedMemorySize() const override;

    int GetBlockSize() const { return m_BlockSize; }
    int GetBlockCount() const { return m_NumBlocks.load(); }
    int GetOverflowCount() const { return m_OverflowCount.load(); }

private:
    struct Block
    {
        char* memory;
        std::atomic<int> usedSize;
        std::atomic<int> numAllocations;
    };

    // Lies in the 16 bytes before every returned pointer.
    struct Header
    {
        uint64_t size;
        // offset from the reserved space << 9 | block index << 1 | overflow
        uint32_t info;
        uint32_t marker;
    };
    static_assert(sizeof(Header) == 16, "the header is 16 bytes");

    static Header* GetHeader(const void* p) { return reinterpret_cast<Header*>(const_cast<char*>(static_cast<const char*>(p))) - 1; }

    bool SwitchBlocks();
    void MakeCurrent(int index);
    // Drops one live allocation of a block.
    void ReleaseBlock(int index);
    static char* AlignResult(char* reserved, size_t alignment);
    static void WriteHeader(char* result, size_t size, uint32_t info);
    void* AllocateOverflow(size_t needed, size_t size, size_t alignment);

    Block* m_Blocks = nullptr;
    std::atomic<int> m_CurrentBlock{-1};
    std::atomic<int> m_NumBlocks{0};
    std::atomic<int> m_OverflowCount{0};
    int m_BlockSize;
    int m_MaxBlocks;
    Mutex m_Mutex;

    // Live overflow allocations by the pointer handed out: ownership tests must
    // not read a header in front of a pointer that may belong to someone else.
    mutable Mutex m_OverflowMutex;
    std::set<const void*, std::less<const void*>, stl_allocator<const void*, kMemNewDelete>> m_OverflowPointers;
};
