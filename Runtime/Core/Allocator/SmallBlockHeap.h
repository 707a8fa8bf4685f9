#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Allocator/AllocatorLock.h"
#include "Runtime/Core/Allocator/BaseAllocator.h"

// Blocks of 1 to 256 bytes at 16-byte alignment for a general allocator,
// served from per-thread free lists so that an allocation and a free take
// no lock and no atomic read-modify-write.
//
// Blocks are carved from 64 KB slabs, 64 KB aligned. A process-wide table
// keyed by slab address tells, without a lock, which heap a pointer's slab
// belongs to, so a free under the wrong label still finds its owner. Each
// block keeps the general allocator's 8-byte header before it (requested
// size << 1 while live; 1 while free), so sizes read the same way.
//
// Counters: each thread keeps its own bytes and count; the owner's queries
// fold them under the owner's lock, so they are exact whenever no operation
// is in flight. The peak stays exact through "room": a thread may grow its
// bytes without the lock only up to a grant, and the grants handed out never
// add up to more than the peak minus the total. A thread that runs out of
// room recounts every thread under the lock (taking their unused room back)
// and raises the peak when the total really passes it.
class SmallBlockHeap : public NonCopyable
{
public:
    enum
    {
        kMaxBlockSize = 256,
        kClassCount = kMaxBlockSize / 16,
        kSlabSize = 65536,
    };

    // `lock`, `lockedBytes` and `peak` are the owner's: its lock guards the
    // heap's shared state, and the peak covers the owner's other blocks too.
    SmallBlockHeap(AllocatorLock& lock, const size_t& lockedBytes, size_t& peak, bool enable);
    ~SmallBlockHeap();

    // False when the process has no table slot left for another heap (or
    // in address-sanitizer builds, whose checks need the system heap).
    bool IsEnabled() const { return m_Index >= 0; }

    // Null when out of memory.
    void* Allocate(size_t size);
    // Frees `p` when it is a live block of this heap.
    bool TryDeallocate(void* p);
    bool Contains(const void* p) const;

    // Under the owner's lock. Bytes and count of the live blocks.
    int64_t LiveBytes() const;
    int64_t LiveCount() const;
    // The owner's own blocks change the total too: `bytes` more (after
    // which it raises its peak to the answer when that is larger) or fewer.
    // The calling thread's room covers them where it can; otherwise every
    // thread's unused room is taken back and the answer is the exact total.
    size_t OwnerAllocated(size_t bytes);
    void OwnerFreed(size_t bytes);

    // Hands the calling thread's cached blocks back and folds its counters.
    void ThreadCleanup();

    struct ThreadCache;

private:
    struct Slab;
    struct FreeList
    {
        void* head = nullptr;
        uint32_t count = 0;
    };

    static Slab* SlabOf(const void* p);
    // The block's slab when `p` is the start of a block of this heap.
    Slab* OwnSlab(const void* p) const;

    ThreadCache* Cache();
    ThreadCache* CreateCache();
    void Refill(ThreadCache& cache, int sizeClass);
    void Flush(ThreadCache& cache, int sizeClass, uint32_t keep);
    void GrowRoom(ThreadCache& cache, int64_t bytes);
    bool Carve(int sizeClass, FreeList& out, uint32_t count);
    void ReleaseCache(ThreadCache* cache);
    int64_t ReclaimRoom();

    AllocatorLock& m_Lock;
    const size_t& m_LockedBytes;
    size_t& m_Peak;
    int m_Index = -1;
    std::atomic<bool> m_Alive{true};

    // Under the lock.
    ThreadCache* m_Caches = nullptr;
    int64_t m_FoldedBytes = 0;
    int64_t m_FoldedCount = 0;
    FreeList m_Shared[kClassCount];
    char* m_CarveNext[kClassCount] = {};
    char* m_CarveEnd[kClassCount] = {};

    friend struct SmallBlockThreadCaches;
};
