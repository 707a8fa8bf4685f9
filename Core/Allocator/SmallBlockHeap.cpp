#include "Core/Allocator/SmallBlockHeap.h"

#include <algorithm>
#include <cstdlib>
#include <new>

#include "Core/Allocator/MemoryManager.h"

namespace
{
// Blocks start after a 16-byte lead (8 unused, 8 of header) in a stride of
// the class size plus that lead, or more (StrideOf).
const size_t kSlabHeaderBytes = 64;
const size_t kLead = 16;
// Blocks moved between a thread and the heap's shared lists at a time, and
// the most a thread keeps of one class before it hands half back.
const uint32_t kBatch = 32;
// A block of four cache lines or more starts at the same place in a line
// as every other of its class: its stride is a whole number of lines and
// the slab's first block lies kLinePlacedOffset past one, so a class can
// lay out the fields a walk over many of its objects reads (a moved
// hierarchy's transforms read in order) in as few lines as they fit.
constexpr size_t StrideOf(int sizeClass)
{
    const size_t stride = size_t(sizeClass + 1) * 16 + kLead;
    return stride >= 256 ? (stride + 63) & ~size_t(63) : stride;
}
static_assert(StrideOf(SmallBlockHeap::kLinePlacedAbove / 16) % 64 == 0 && StrideOf(SmallBlockHeap::kLinePlacedAbove / 16 - 1) < 256 &&
                  (kSlabHeaderBytes + kLead) % 64 == SmallBlockHeap::kLinePlacedOffset,
              "the line-placed classes are those of whole-line strides");

// Room taken beyond the need when the peak has it to spare.
const int64_t kRoomAhead = 16384;

#if defined(__SANITIZE_ADDRESS__)
const bool kHeapAvailable = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
const bool kHeapAvailable = false;
#else
const bool kHeapAvailable = true;
#endif
#else
const bool kHeapAvailable = true;
#endif

std::atomic<int> s_NextHeapIndex{0};

typedef std::atomic<SmallBlockHeap*> RegistryEntry;
// Tables are made under this lock.
AllocatorLock s_RegistryLock;

// Under s_RegistryLock.
bool Register(const void* slab, SmallBlockHeap* heap)
{
    const uintptr_t address = reinterpret_cast<uintptr_t>(slab);
    if ((address >> 48) != 0)
        return false;
    RegistryEntry* table = g_SmallBlockSlabOwners[address >> 32].load(std::memory_order_relaxed);
    if (table == nullptr)
    {
        void* storage = SystemCalloc(65536, sizeof(RegistryEntry));
        if (storage == nullptr)
            return false;
        table = static_cast<RegistryEntry*>(storage);
        g_SmallBlockSlabOwners[address >> 32].store(table, std::memory_order_release);
    }
    table[(address >> 16) & 0xFFFF].store(heap, std::memory_order_release);
    return true;
}

// Slabs are cut one after another from regions of kSlabsPerRegion. An
// aligned allocation of each slab on its own leaves a gap of about a slab
// before it, so a class's blocks would lie in every other 64 KB only and
// use half the sets of any cache that indexes by the bits above.
const size_t kSlabsPerRegion = 16;
char* s_RegionNext = nullptr;
char* s_RegionEnd = nullptr;

// A registered slab of `heap`, or null when out of memory. Slabs are never
// given back (see the heap's destructor).
void* NewSlab(SmallBlockHeap* heap)
{
    AllocatorLockScope lock(s_RegistryLock);
    if (s_RegionNext == s_RegionEnd)
    {
        void* region = nullptr;
        if (posix_memalign(&region, SmallBlockHeap::kSlabSize, SmallBlockHeap::kSlabSize * kSlabsPerRegion) != 0)
            return nullptr;
        s_RegionNext = static_cast<char*>(region);
        s_RegionEnd = s_RegionNext + SmallBlockHeap::kSlabSize * kSlabsPerRegion;
    }
    void* slab = s_RegionNext;
    if (!Register(slab, heap))
        return nullptr;
    s_RegionNext += SmallBlockHeap::kSlabSize;
    return slab;
}

// The shared lists are runs of chunks of at most kBatch blocks, so a refill
// takes one without walking it: a chunk's first block keeps its last in the
// word after the link, and the last (when it is another) keeps the count
// there. Every block has those two words.
void*& ChunkLast(void* first)
{
    return static_cast<void**>(first)[1];
}
uintptr_t& ChunkCount(void* last)
{
    return reinterpret_cast<uintptr_t*>(last)[1];
}

// Marks the run from `first` to the end of its links as chunks, in their
// order; answers the run's last block.
void* MarkChunks(void* first)
{
    void* last = nullptr;
    while (first != nullptr)
    {
        void* end = first;
        uintptr_t count = 1;
        for (; count < kBatch && *static_cast<void**>(end) != nullptr; ++count)
            end = *static_cast<void**>(end);
        ChunkLast(first) = end;
        if (end != first)
            ChunkCount(end) = count;
        last = end;
        first = *static_cast<void**>(end);
    }
    return last;
}

} // namespace

std::atomic<std::atomic<SmallBlockHeap*>*> g_SmallBlockSlabOwners[65536];
__thread SmallBlockHeap::ThreadCache* t_SmallBlockCaches[SmallBlockHeap::kMaxHeaps];

// Made on a thread's first cache, so that its end hands the caches back.
struct SmallBlockThreadCaches
{
    bool armed = false;
    ~SmallBlockThreadCaches()
    {
        for (SmallBlockHeap::ThreadCache*& cache : t_SmallBlockCaches)
        {
            if (cache != nullptr)
            {
                if (SmallBlockHeap* heap = cache->heap.load(std::memory_order_acquire))
                    heap->ReleaseCache(cache);
                else
                {
                    cache->~ThreadCache();
                    SystemFree(cache);
                }
            }
            cache = nullptr;
        }
    }
};

namespace
{
thread_local SmallBlockThreadCaches t_CacheReaper;
}

SmallBlockHeap::SmallBlockHeap(AllocatorLock& lock, const size_t& lockedBytes, size_t& peak, bool enable)
    : m_Lock(lock)
    , m_LockedBytes(lockedBytes)
    , m_Peak(peak)
{
    if (!kHeapAvailable || !enable)
        return;
    const int index = s_NextHeapIndex.fetch_add(1);
    if (index < kMaxHeaps)
        m_Index = index;
}

SmallBlockHeap::~SmallBlockHeap()
{
    // The slabs stay: blocks of a heap that ends with the process are not
    // handed back one by one. Threads that outlive the heap (a short-lived
    // heap in a test) find their caches orphaned and free them alone.
    AllocatorLockScope lock(m_Lock);
    for (ThreadCache* cache = m_Caches; cache != nullptr; cache = cache->next)
        cache->heap.store(nullptr, std::memory_order_release);
    m_Caches = nullptr;
}

SmallBlockHeap::ThreadCache* SmallBlockHeap::CreateCache()
{
    void* storage = SystemCalloc(1, sizeof(ThreadCache));
    if (storage == nullptr)
        return nullptr;
    ThreadCache* cache = new (storage) ThreadCache();
    cache->heap.store(this, std::memory_order_release);
    {
        AllocatorLockScope lock(m_Lock);
        cache->next = m_Caches;
        m_Caches = cache;
    }
    t_SmallBlockCaches[m_Index] = cache;
    // Touching the reaper registers its clean-up for this thread.
    t_CacheReaper.armed = true;
    return cache;
}

void SmallBlockHeap::ReleaseCache(ThreadCache* cache)
{
    {
        AllocatorLockScope lock(m_Lock);
        for (int sizeClass = 0; sizeClass < kClassCount; ++sizeClass)
        {
            // In their order, above the shared ones (see Flush).
            FreeList& list = cache->lists[sizeClass];
            if (list.head != nullptr)
            {
                void* last = MarkChunks(list.head);
                NextOf(last) = m_Shared[sizeClass].head;
                m_Shared[sizeClass].head = list.head;
                m_Shared[sizeClass].count += list.count;
                list.head = nullptr;
            }
            list.count = 0;
        }
        m_FoldedBytes += cache->bytes.load(std::memory_order_relaxed);
        m_FoldedCount += cache->count.load(std::memory_order_relaxed);
        for (ThreadCache** link = &m_Caches; *link != nullptr; link = &(*link)->next)
        {
            if (*link == cache)
            {
                *link = cache->next;
                break;
            }
        }
    }
    cache->~ThreadCache();
    SystemFree(cache);
}

void SmallBlockHeap::ThreadCleanup()
{
    if (!IsEnabled())
        return;
    ThreadCache*& cache = t_SmallBlockCaches[m_Index];
    if (cache == nullptr)
        return;
    ReleaseCache(cache);
    cache = nullptr;
}

bool SmallBlockHeap::Carve(int sizeClass, FreeList& out, uint32_t count)
{
    // Handed out in address order: blocks made one after another (a tree
    // built parent first) lie one after another, and a walk in that order
    // reads forward through memory.
    void* carved[kBatch];
    count = std::min(count, kBatch);
    const size_t stride = StrideOf(sizeClass);
    uint32_t made = 0;
    for (; made < count; ++made)
    {
        if (m_CarveNext[sizeClass] == m_CarveEnd[sizeClass])
        {
            if (made > 0)
                break;
            void* memory = NewSlab(this);
            if (memory == nullptr)
                return false;
            Slab* slab = static_cast<Slab*>(memory);
            slab->stride = uint32_t(stride);
            slab->sizeClass = uint32_t(sizeClass);
            slab->magic = (uint64_t(1) << 32) / stride + 1;
            slab->first = static_cast<char*>(memory) + kSlabHeaderBytes + kLead;
            const size_t blocks = (kSlabSize - kSlabHeaderBytes) / stride;
            slab->end = slab->first + blocks * stride;
            m_CarveNext[sizeClass] = slab->first;
            m_CarveEnd[sizeClass] = slab->end;
        }
        void* block = m_CarveNext[sizeClass];
        m_CarveNext[sizeClass] += stride;
        HeaderWord(block).store(kFreeHeader, std::memory_order_relaxed);
        carved[made] = block;
    }
    for (uint32_t i = made; i-- > 0;)
    {
        NextOf(carved[i]) = out.head;
        out.head = carved[i];
        ++out.count;
    }
    return true;
}

// The thread's list and the shared one behave as one stack: a refill takes
// the shared list's first blocks in their order, a flush hands over the
// thread's oldest blocks below the ones it keeps. Blocks freed one after
// another (a tree destroyed parent first) then come back one after another,
// as the carve hands them out, and a tree made again from them lies in one
// run through memory; moving them one at a time reversed every batch, and
// after a few trees made and destroyed their blocks lay in no order.
void SmallBlockHeap::Refill(ThreadCache& cache, int sizeClass)
{
    FreeList& list = cache.lists[sizeClass];
    AllocatorLockScope lock(m_Lock);
    FreeList& shared = m_Shared[sizeClass];
    if (shared.head == nullptr)
    {
        Carve(sizeClass, list, kBatch);
        return;
    }
    void* first = shared.head;
    void* last = ChunkLast(first);
    const uint32_t taken = last == first ? 1u : uint32_t(ChunkCount(last));
    shared.head = NextOf(last);
    shared.count -= taken;
    NextOf(last) = list.head;
    list.head = first;
    list.count += taken;
}

void SmallBlockHeap::Flush(ThreadCache& cache, int sizeClass, uint32_t keep)
{
    FreeList& list = cache.lists[sizeClass];
    if (list.count <= keep)
        return;
    // The thread's own list: found outside the lock.
    void* lastKept = nullptr;
    void* first = list.head;
    for (uint32_t i = 0; i < keep; ++i)
    {
        lastKept = first;
        first = NextOf(first);
    }
    void* last = MarkChunks(first);
    const uint32_t moved = list.count - keep;
    if (lastKept != nullptr)
        NextOf(lastKept) = nullptr;
    else
        list.head = nullptr;
    list.count = keep;
    AllocatorLockScope lock(m_Lock);
    FreeList& shared = m_Shared[sizeClass];
    NextOf(last) = shared.head;
    shared.head = first;
    shared.count += moved;
}

int64_t SmallBlockHeap::ReclaimRoom()
{
    int64_t bytes = m_FoldedBytes;
    for (ThreadCache* cache = m_Caches; cache != nullptr; cache = cache->next)
    {
        const int64_t live = cache->bytes.load(std::memory_order_relaxed);
        cache->granted.store(live, std::memory_order_relaxed);
        bytes += live;
    }
    return bytes;
}

size_t SmallBlockHeap::OwnerAllocated(size_t bytes)
{
    ThreadCache* cache = IsEnabled() ? t_SmallBlockCaches[m_Index] : nullptr;
    if (cache != nullptr)
    {
        const int64_t granted = cache->granted.load(std::memory_order_relaxed);
        if (granted - cache->bytes.load(std::memory_order_relaxed) >= int64_t(bytes))
        {
            // Within the room: the total stays at or below the peak.
            cache->granted.store(granted - int64_t(bytes), std::memory_order_relaxed);
            return 0;
        }
    }
    if (m_Caches == nullptr && m_FoldedBytes == 0)
        return m_LockedBytes;
    return size_t(ReclaimRoom() + int64_t(m_LockedBytes));
}

void SmallBlockHeap::OwnerFreed(size_t bytes)
{
    ThreadCache* cache = IsEnabled() ? t_SmallBlockCaches[m_Index] : nullptr;
    if (cache != nullptr)
        cache->granted.store(cache->granted.load(std::memory_order_relaxed) + int64_t(bytes), std::memory_order_relaxed);
}

void SmallBlockHeap::GrowRoom(ThreadCache& cache, int64_t bytes)
{
    AllocatorLockScope lock(m_Lock);
    // Every thread's live bytes, with all unused room taken back, plus the
    // owner's other blocks: the exact total before this allocation.
    const int64_t total = ReclaimRoom() + int64_t(m_LockedBytes);
    const int64_t after = total + bytes;
    if (after > int64_t(m_Peak))
        m_Peak = size_t(after);
    // All the room there is goes to this thread, at most a little ahead.
    const int64_t spare = std::min<int64_t>(int64_t(m_Peak) - after, kRoomAhead);
    cache.granted.store(cache.bytes.load(std::memory_order_relaxed) + bytes + spare, std::memory_order_relaxed);
}

int64_t SmallBlockHeap::LiveBytes() const
{
    int64_t bytes = m_FoldedBytes;
    for (ThreadCache* cache = m_Caches; cache != nullptr; cache = cache->next)
        bytes += cache->bytes.load(std::memory_order_relaxed);
    return bytes;
}

int64_t SmallBlockHeap::LiveCount() const
{
    int64_t count = m_FoldedCount;
    for (ThreadCache* cache = m_Caches; cache != nullptr; cache = cache->next)
        count += cache->count.load(std::memory_order_relaxed);
    return count;
}
