#pragma once

#include "Core/Allocator/BaseAllocator.h"
#include "Core/Allocator/LowLevelDefaultAllocator.h"
#include "Core/Threads/Mutex.h"

class TLSFPool;

// A heap of large system chunks, each managed by a TLSF pool, plus large
// blocks taken from the system one by one (with the default allocator's
// header). Serves the memory manager before it is initialised and after it
// shuts down.
template<class LLAllocator>
class DynamicHeapAllocator : public BaseAllocator
{
public:
    DynamicHeapAllocator(size_t chunkSize, size_t smallSizeThreshold, bool threadSafe, const char* name);
    ~DynamicHeapAllocator() override;

    void* Allocate(size_t size, int align) override;
    void* Reallocate(void* p, size_t size, int align) override;
    void Deallocate(void* p) override;
    bool TryDeallocate(void* p) override;
    bool Contains(const void* p) const override;
    size_t GetPtrSize(const void* p) const override;
    bool CheckIntegrity() override;

    size_t GetAllocatedMemorySize() const override;
    size_t GetReservedMemorySize() const override;
    size_t GetPeakAllocatedMemorySize() const override;
    size_t GetBookKeepingMemorySize() const override;
    int GetNumberOfAllocations() const override;

    // Request size as the pools see it: rounded to the alignment, then above
    // 32 bytes to a multiple of 2^floor(log2(r / 32)).
    static size_t RoundedSize(size_t size, size_t align);

private:
    struct Chunk
    {
        Chunk* prev;
        Chunk* next;
        TLSFPool* pool;
        char* memory;
        uint32_t size;
        uint32_t liveAllocations;
    };
    struct ChunkList
    {
        Chunk* first = nullptr;
        Chunk* last = nullptr;
    };
    struct LargeBlock
    {
        LargeBlock* next;
        void* block;
        void* ptr;
        size_t blockSize;
        size_t size;
    };

    class OptionalLock
    {
    public:
        OptionalLock(Mutex& mutex, bool enabled) : m_Mutex(mutex), m_Enabled(enabled) { if (m_Enabled) m_Mutex.Lock(); }
        ~OptionalLock() { if (m_Enabled) m_Mutex.Unlock(); }
    private:
        Mutex& m_Mutex;
        bool m_Enabled;
    };

    bool LockForQueries() const;
    void* TryChunk(Chunk* chunk, size_t size, size_t align);
    bool AddChunk(ChunkList& list, size_t size);
    void MoveToFront(ChunkList& list, Chunk* chunk);
    void Unlink(ChunkList& list, Chunk* chunk);
    void* AllocateLarge(size_t size, size_t align);
    Chunk* FindChunk(const void* p, ChunkList** list) const;
    LargeBlock* FindLarge(const void* p) const;

    size_t m_SmallSizeThreshold;
    ChunkList m_SmallChunks;
    ChunkList m_LargeChunks;
    mutable Mutex m_Mutex;
    bool m_ThreadSafe;
    size_t m_ChunkSize;
    LargeBlock* m_LargeBlocks = nullptr;
};

extern template class DynamicHeapAllocator<LowLevelAllocator>;
struct LargePageSystemLayer;
extern template class DynamicHeapAllocator<LargePageSystemLayer>;
