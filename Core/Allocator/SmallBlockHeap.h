#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "Core/Allocator/AllocatorLock.h"
#include "Core/Allocator/BaseAllocator.h"
#include "Core/Misc/PrefetchBytes.h"

// Blocks of 1 to 384 bytes at 16-byte alignment for a general allocator,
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
        // Above a Transform (352 bytes): every scene makes and frees many.
        kMaxBlockSize = 384,
        kClassCount = kMaxBlockSize / 16,
        kSlabSize = 65536,
        // Blocks larger than this start 16 bytes past a 64-byte cache line
        // (their lead fills the 16 before), all of a class at the same place.
        kLinePlacedAbove = 224,
        kLinePlacedOffset = 16,
    };

    // `lock`, `lockedBytes` and `peak` are the owner's: its lock guards the
    // heap's shared state, and the peak covers the owner's other blocks too.
    SmallBlockHeap(AllocatorLock& lock, const size_t& lockedBytes, size_t& peak, bool enable);
    ~SmallBlockHeap();

    // False when the process has no table slot left for another heap (or
    // in address-sanitizer builds, whose checks need the system heap).
    bool IsEnabled() const { return m_Index >= 0; }

    // Null when out of memory.
    __attribute__((always_inline)) inline void* Allocate(size_t size);
    // Frees `p` when it is a live block of this heap.
    __attribute__((always_inline)) inline bool TryDeallocate(void* p);
    inline bool Contains(const void* p) const;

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

    struct FreeList
    {
        void* head = nullptr;
        uint32_t count = 0;
    };
    struct Slab
    {
        uint32_t stride;
        uint32_t sizeClass;
        // floor(2^32 / stride) + 1: the block index of an offset below 64 KB
        // is (offset * magic) >> 32 exactly.
        uint64_t magic;
        char* first;
        char* end;
    };
    struct ThreadCache
    {
        FreeList lists[kClassCount];
        // Written by the owning thread only; read by the heap under its lock.
        std::atomic<int64_t> bytes{0};
        std::atomic<int64_t> count{0};
        // Written under the heap's lock only.
        std::atomic<int64_t> granted{0};
        // Null once the heap has ended before the cache's thread.
        std::atomic<SmallBlockHeap*> heap{nullptr};
        ThreadCache* next = nullptr;
    };
    enum
    {
        kMaxHeaps = 64,
        kMaxCached = 256,
    };
    // Headers of free blocks: "padding precedes, size 0", which no live
    // block of a slab has.
    static constexpr uint64_t kFreeHeader = 1;

private:
    // The block's slab when `p` is the start of a block of this heap.
    __attribute__((always_inline)) inline Slab* OwnSlab(const void* p) const;
    __attribute__((always_inline)) inline ThreadCache* Cache();
    static std::atomic_ref<uint64_t> HeaderWord(const void* p)
    {
        return std::atomic_ref<uint64_t>(*reinterpret_cast<uint64_t*>(static_cast<char*>(const_cast<void*>(p)) - 8));
    }
    static void*& NextOf(void* block) { return *static_cast<void**>(block); }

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

    // Under the lock.
    ThreadCache* m_Caches = nullptr;
    int64_t m_FoldedBytes = 0;
    int64_t m_FoldedCount = 0;
    FreeList m_Shared[kClassCount];
    char* m_CarveNext[kClassCount] = {};
    char* m_CarveEnd[kClassCount] = {};

    friend struct SmallBlockThreadCaches;
};

// Slab owners by address: an upper table by bits 32-47 of lower tables of
// 65,536 slabs by bits 16-31. Tables are never freed: reads take no lock.
extern std::atomic<std::atomic<SmallBlockHeap*>*> g_SmallBlockSlabOwners[65536];
// The calling thread's cache of each heap; plain, so reaching it is one load
// (`__thread` has no dynamic initialisation, so no guard call either).
extern __thread SmallBlockHeap::ThreadCache* t_SmallBlockCaches[SmallBlockHeap::kMaxHeaps];

inline SmallBlockHeap::ThreadCache* SmallBlockHeap::Cache()
{
    ThreadCache* cache = t_SmallBlockCaches[m_Index];
    return cache != nullptr ? cache : CreateCache();
}

inline SmallBlockHeap::Slab* SmallBlockHeap::OwnSlab(const void* p) const
{
    const uintptr_t address = reinterpret_cast<uintptr_t>(p);
    if ((address >> 48) != 0)
        return nullptr;
    std::atomic<SmallBlockHeap*>* table = g_SmallBlockSlabOwners[address >> 32].load(std::memory_order_acquire);
    if (table == nullptr || table[(address >> 16) & 0xFFFF].load(std::memory_order_acquire) != this)
        return nullptr;
    Slab* slab = reinterpret_cast<Slab*>(address & ~uintptr_t(kSlabSize - 1));
    const char* bytes = static_cast<const char*>(p);
    if (bytes < slab->first || bytes >= slab->end)
        return nullptr;
    const uint64_t offset = uint64_t(bytes - slab->first);
    if (((offset * slab->magic) >> 32) * slab->stride != offset)
        return nullptr;
    return slab;
}

inline void* SmallBlockHeap::Allocate(size_t size)
{
    ThreadCache* cache = Cache();
    if (__builtin_expect(cache == nullptr, 0))
        return nullptr;
    FreeList& list = cache->lists[(size - 1) >> 4];
    if (__builtin_expect(list.head == nullptr, 0))
    {
        Refill(*cache, int((size - 1) >> 4));
        if (list.head == nullptr)
            return nullptr;
    }
    const int64_t bytes = cache->bytes.load(std::memory_order_relaxed) + int64_t(size);
    if (__builtin_expect(bytes > cache->granted.load(std::memory_order_relaxed), 0))
        GrowRoom(*cache, int64_t(size));
    void* block = list.head;
    list.head = NextOf(block);
    // Where many blocks were freed, the next one was freed long ago. Its
    // link is asked for now, so the class's next call does not wait for it;
    // the rest of it, header to end (written whole when handed out), into
    // the outer caches only, so as not to push out what is in use now.
    if (char* next = static_cast<char*>(list.head))
    {
        __builtin_prefetch(next, 1);
        const size_t classBytes = (((size - 1) >> 4) + 1) << 4;
        PrefetchBytesToWriteLater(next - sizeof(uint64_t), sizeof(uint64_t) + classBytes);
    }
    --list.count;
    cache->bytes.store(bytes, std::memory_order_relaxed);
    cache->count.store(cache->count.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
    HeaderWord(block).store(uint64_t(size) << 1, std::memory_order_relaxed);
    return block;
}

inline bool SmallBlockHeap::TryDeallocate(void* p)
{
    Slab* slab = OwnSlab(p);
    if (slab == nullptr)
        return false;
    std::atomic_ref<uint64_t> header = HeaderWord(p);
    const uint64_t word = header.load(std::memory_order_relaxed);
    if ((word & 1) != 0 || word == 0)
        return false; // already free
    ThreadCache* cache = Cache();
    if (__builtin_expect(cache == nullptr, 0))
        return false;
    header.store(kFreeHeader, std::memory_order_relaxed);
    // Bytes may go below zero on a thread that frees what others made; the
    // sum over threads stays exact, and freeing only adds room.
    cache->bytes.store(cache->bytes.load(std::memory_order_relaxed) - int64_t(word >> 1), std::memory_order_relaxed);
    cache->count.store(cache->count.load(std::memory_order_relaxed) - 1, std::memory_order_relaxed);
    FreeList& list = cache->lists[slab->sizeClass];
    NextOf(p) = list.head;
    list.head = p;
    if (__builtin_expect(++list.count > kMaxCached, 0))
        Flush(*cache, int(slab->sizeClass), kMaxCached / 2);
    return true;
}

inline bool SmallBlockHeap::Contains(const void* p) const
{
    if (OwnSlab(p) == nullptr)
        return false;
    const uint64_t word = HeaderWord(p).load(std::memory_order_relaxed);
    return (word & 1) == 0 && word != 0;
}
