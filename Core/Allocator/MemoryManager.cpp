/*
 * Routes each labelled request to the allocator of its label and finds the owner of a block when
 * the label does not fit. The manager is built on first use with a fallback heap behind every
 * label; ThreadInitialize on the main thread then creates the standard allocators, and
 * ThreadCleanup there retires them and brings the fallback back. AllocateWithLabel and
 * FreeLabelled try the label's small-block heap before entering the manager. A free tries the
 * label's allocator, then searches the others, and treats a block without an owner as a system
 * block.
 */
#include "Core/Allocator/MemoryManager.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <malloc.h>
#include <utility>

#include "Core/Allocator/BaseAllocator.h"
#include "Core/Allocator/DefaultAllocator.h"
#include "Core/Allocator/DynamicHeapAllocator.h"
#include "Core/Allocator/IphoneNewLabelAllocator.h"
#include "Core/Allocator/LargePageSystemLayer.h"
#include "Core/Allocator/StackAllocator.h"
#include "Core/Misc/SanitizerBuild.h"
#include "Core/Allocator/TLSAllocator.h"
#include "Core/Allocator/ThreadsafeLinearAllocator.h"
#include "Core/Logging/LogAssert.h"
#include "Core/Strings/TempString.h"
#include "Core/Threads/Mutex.h"
#include "Core/Threads/Thread.h"

namespace
{
// The manager and its standard allocators live in one static region, so the
// first allocation of the process (static constructors included) can create
// them, and nothing ever destroys the storage. Sanitizer builds carry larger
// page bitmaps.
#if VELKO_SANITIZER_HEAP
const size_t kStaticRegionSize = 11800 + 6 * sizeof(AllocationBitmap<>);
#else
const size_t kStaticRegionSize = 11800;
#endif
alignas(64) char s_StaticRegion[kStaticRegionSize];
size_t s_StaticRegionUsed = 0;

// Moves an offset forward and never takes memory back: with 100 bytes used, an alignment of 64
// starts the next object at 128. Aligning the offset aligns the address only up to 64, the
// alignment of the region. There is no lock, so calls must not overlap.
void* StaticAllocate(size_t size, size_t align)
{
    size_t start = (s_StaticRegionUsed + align - 1) & ~(align - 1);
    // A new standard allocator, or growth of one of these types, has to fit the region; otherwise
    // the process stops here during start-up.
    if (start + size > kStaticRegionSize)
        __builtin_trap();
    s_StaticRegionUsed = start + size;
    return s_StaticRegion + start;
}

template<class T, class... Args>
T* StaticNew(Args&&... args)
{
    return new (StaticAllocate(sizeof(T), alignof(T))) T(std::forward<Args>(args)...);
}

std::atomic<MemoryManager*> s_MemoryManager{nullptr};
std::atomic<bool> s_MemoryManagerCreating{false};

MemoryManager* CreateMemoryManager()
{
    // The first request normally comes from the only thread there is; the
    // flag only keeps a racing second thread from building another one.
    bool expected = false;
    // The constructor must not ask for the manager itself: with the flag set and the pointer still
    // null, the nested call would wait in the loop below for ever.
    if (s_MemoryManagerCreating.compare_exchange_strong(expected, true))
        s_MemoryManager.store(StaticNew<MemoryManager>());
    MemoryManager* manager;
    // A thread that lost the race spins until the winner has stored a finished manager.
    while ((manager = s_MemoryManager.load()) == nullptr)
    {
    }
    return manager;
}

inline MemoryManager& Manager()
{
    MemoryManager* manager = s_MemoryManager.load(std::memory_order_acquire);
    if (__builtin_expect(manager == nullptr, 0))
        manager = CreateMemoryManager();
    return *manager;
}

// Every allocation is aligned to at least 16 and to a power of two.
inline size_t RoundAlignment(size_t alignment)
{
    // 0 to 16 give 16, and 24 gives 32. The allocators mask with alignment - 1 and rely on a power
    // of two.
    return alignment <= 16 ? 16 : std::bit_ceil(alignment);
}

// Sizes beyond this cannot be served by any allocator (the headers keep 63
// bits of size and the system adds padding): they fail like an exhausted heap.
const size_t kMaxAllocationSize = static_cast<size_t>(-1) >> 2;

// Per thread, so a report on one thread does not silence a failure on another.
thread_local bool t_ReportingOutOfMemory = false;

typedef VelkoDefaultAllocator<LowLevelAllocator> DefaultAllocator;
typedef DynamicHeapAllocator<LowLevelAllocator> FallbackAllocator;

typedef TLSAllocator<StackAllocator> TempAllocator;
typedef DynamicHeapAllocator<LargePageSystemLayer> LargePageAllocator;

// Two large pages a chunk, the chunk's header included.
const size_t kLargePageChunkSize = 2 * LargePageSystemLayer::kLargePageBytes - LargePageSystemLayer::kHeaderBytes;
// Kept apart from the static region (whose size the standard allocators
// fill) and never destroyed: blocks freed at shutdown still find it.
alignas(LargePageAllocator) char s_LargePageStorage[sizeof(LargePageAllocator)];

const size_t kFallbackChunkSize = 1048576;
const int kTempJobBlockSize = 262144;
const int kTempJobMaxBlocks = 64;
const size_t kMainThreadStackSize = 1048576;
const size_t kWorkerThreadStackSize = 65536;

// The small-block heap of each built-in label whose allocator has one, so
// the labelled entry points serve small blocks without the manager's and the
// allocator's layers. Set while the standard allocators live, null otherwise.
std::atomic<SmallBlockHeap*> s_LabelSmallBlocks[kMemLabelCount];

// The standard allocators outlive shutdown, retired: static destructors and
// the script collector's last finalizers still free blocks they handed out,
// and each is given back to its owner instead of dropped. New requests go to
// the fallback.
BaseAllocator* s_RetiredAllocators[MemoryManager::kMaxAllocators] = {};
int s_RetiredAllocatorCount = 0;

// Asks the retired allocators in the order they were registered. Before shutdown there are none
// and the result is null.
BaseAllocator* RetiredOwnerOf(const void* ptr)
{
    for (int i = 0; i < s_RetiredAllocatorCount; ++i)
    {
        if (s_RetiredAllocators[i]->Contains(ptr))
            return s_RetiredAllocators[i];
    }
    return nullptr;
}

inline SmallBlockHeap* LabelSmallBlocks(MemLabelIdentifier label)
{
    // The unsigned comparison also turns away negative labels, which become huge values, along
    // with the custom ones.
    if (static_cast<uint32_t>(label) >= static_cast<uint32_t>(kMemLabelCount))
        return nullptr;
    return s_LabelSmallBlocks[label].load(std::memory_order_acquire);
}
}

void* SystemMalloc(size_t size)
{
    return std::malloc(size);
}

void* SystemCalloc(size_t count, size_t size)
{
    return std::calloc(count, size);
}

void* SystemRealloc(void* ptr, size_t size)
{
    return std::realloc(ptr, size);
}

void SystemFree(void* ptr)
{
    if (ptr != nullptr)
        std::free(ptr);
}

// Makes the manager usable before the standard allocators exist: each built-in label leads to the
// fallback heap. A custom slot without an allocator holds a number from 1 to kMaxCustomAllocators,
// so readers take a larger value as an allocator's address.
MemoryManager::MemoryManager()
{
    m_CustomLock = StaticNew<Mutex>();
    m_FallbackAllocator = StaticNew<FallbackAllocator>(kFallbackChunkSize, 0, true, "ALLOC_FALLBACK");
    for (int i = 0; i < kMaxCustomAllocators; ++i)
        m_CustomAllocators[i] = static_cast<uintptr_t>(i + 1);
    for (LabelEntry& entry : m_Labels)
        entry = LabelEntry{m_FallbackAllocator, 0};
}

MemoryManager& GetMemoryManager()
{
    return Manager();
}

// The order of registration is the order in which GetAllocatorContainingPtr asks the allocators.
void MemoryManager::RegisterAllocator(BaseAllocator* allocator)
{
    if (m_NumAllocators < kMaxAllocators)
        m_Allocators[m_NumAllocators++] = allocator;
}

// Runs once, on the main thread's first ThreadInitialize. Every label gets the default allocator
// first and the exceptions replace it after, so a label not named here is still served.
void MemoryManager::InitializeDefaultAllocators()
{
    BaseAllocator* defaultAllocator = StaticNew<DefaultAllocator>("ALLOC_DEFAULT");
    for (LabelEntry& entry : m_Labels)
        entry = LabelEntry{defaultAllocator, 0};

    TempAllocator* temp = StaticNew<TempAllocator>("ALLOC_TEMP_THREAD");
    m_TempAllocator = temp;
    // Direct free means that a block under the label goes to its allocator without the ownership
    // search. The temporary label alone still has a way out when its allocator denies the block.
    m_Labels[kMemTempAlloc] = LabelEntry{temp, kLabelDirectFree};

    BaseAllocator* tempJob = StaticNew<ThreadsafeLinearAllocator>(kTempJobBlockSize, kTempJobMaxBlocks, "ALLOC_TEMP_JOB");
    m_Labels[kMemTempJobAlloc] = LabelEntry{tempJob, kLabelDirectFree};
    // This label keeps the default allocator and gains only the flag, so blocks freed under it
    // must have come from there.
    m_Labels[kMemTempOverflow].flags |= kLabelDirectFree;

    BaseAllocator* newDelete = StaticNew<IphoneNewLabelAllocator>("IOS new_delete");
    m_Labels[kMemNewDelete].allocator = newDelete;

    BaseAllocator* gameObject = StaticNew<DefaultAllocator>("ALLOC_GAMEOBJECT");
    m_Labels[kMemBaseObject].allocator = gameObject;

    BaseAllocator* gfx = StaticNew<DefaultAllocator>("ALLOC_GFX");
    for (MemLabelIdentifier label : {kMemDynamicGeometry, kMemVertexData, kMemImmediateGeometry, kMemGeometry,
                                     kMemBatchedGeometry, kMemTexture})
        m_Labels[label].allocator = gfx;

    BaseAllocator* profiler = StaticNew<DefaultAllocator>("ALLOC_PROFILER");
    for (MemLabelIdentifier label : {kMemProfiler, kMemMemoryProfiler, kMemMemoryProfilerString})
        m_Labels[label].allocator = profiler;

    // The animation data sets' label, the first custom slot; not in the
    // registered list, the ownership search finds it among the slots.
    m_CustomAllocators[kMemAnimationDataSets - kMemLabelCount] =
        reinterpret_cast<uintptr_t>(new (s_LargePageStorage) LargePageAllocator(kLargePageChunkSize, 0, true, "ALLOC_ANIMATION_DATA_SETS"));

    // The temporary allocator is not registered; the ownership search asks it separately and last.
    RegisterAllocator(defaultAllocator);
    RegisterAllocator(tempJob);
    RegisterAllocator(newDelete);
    RegisterAllocator(gameObject);
    RegisterAllocator(gfx);
    RegisterAllocator(profiler);

    // The temporary label frees through its own allocator first.
    for (int label = 0; label < kMemLabelCount; ++label)
    {
        BaseAllocator* allocator = m_Labels[label].allocator;
        // Stays null for a label whose allocator is not one of the four general ones, and its
        // requests then go through the manager. The cast below is valid because that list holds
        // only DefaultAllocator objects.
        SmallBlockHeap* heap = nullptr;
        for (BaseAllocator* general : {defaultAllocator, gameObject, gfx, profiler})
        {
            if (allocator == general && label != kMemTempAlloc)
                heap = static_cast<DefaultAllocator*>(general)->GetSmallBlockHeap();
        }
        s_LabelSmallBlocks[label].store(heap, std::memory_order_release);
    }

    m_DefaultAllocatorsCreated = true;
    // Set last, because from here on Allocate uses the label table without further checks on the
    // set-up.
    m_Initialized.store(true);
}

// Does not return null: whatever has no allocator of its own falls through to the default label's.
BaseAllocator* MemoryManager::LabelAllocator(MemLabelIdentifier label)
{
    if (static_cast<uint32_t>(label) < static_cast<uint32_t>(kMemLabelCount))
        return m_Labels[label].allocator;
    // Custom labels: a slot that holds no allocator (or a label out of range)
    // is served like "Default".
    uint32_t slot = static_cast<uint32_t>(label) - static_cast<uint32_t>(kMemLabelCount);
    // One unsigned comparison covers both ends: a label of -1 becomes a huge slot number and ends
    // at the default.
    if (slot < static_cast<uint32_t>(kMaxCustomAllocators))
    {
        // Protects only the reading of the slot. The lock is released on return, before the caller
        // uses the allocator.
        MutexAutoLock lock(*m_CustomLock);
        uintptr_t value = m_CustomAllocators[slot];
        if (value > static_cast<uintptr_t>(kMaxCustomAllocators))
            return reinterpret_cast<BaseAllocator*>(value);
    }
    return m_Labels[kMemDefault].allocator;
}

BaseAllocator* MemoryManager::GetAllocator(MemLabelIdentifier label)
{
    return LabelAllocator(label);
}

void* MemoryManager::Allocate(size_t size, size_t alignment, MemLabelIdentifier label, int options, const char* file,
                              int line)
{
    // The common case first: a built-in label other than the temporary one,
    // a served request.
    if (alignment <= 16 && size - 1 < kMaxAllocationSize && static_cast<uint32_t>(label) < static_cast<uint32_t>(kMemLabelCount) &&
        label != kMemTempAlloc && IsInitialized())
    {
        // A null here is not yet a failure to the caller: AllocateSlow tries again and reports if
        // that fails too.
        if (void* result = m_Labels[label].allocator->Allocate(size, 16))
            return result;
    }
    return AllocateSlow(size, alignment, label, options, file, line);
}

// Takes what the short path leaves: size 0, larger alignments, custom and temporary labels,
// requests outside the initialised span, and failed ones. It alone decides whether a failure is
// reported.
void* MemoryManager::AllocateSlow(size_t size, size_t alignment, MemLabelIdentifier label, int options, const char* file,
                                  int line)
{
    // A request for nothing still gets a pointer of its own. In Allocate, size - 1 wraps for 0 and
    // fails the size test, which leads here.
    if (size == 0)
        size = 1;
    alignment = RoundAlignment(alignment);
    void* result = nullptr;
    // A larger size skips the allocators and leaves result null, so it ends in the same report as
    // an exhausted heap.
    if (size <= kMaxAllocationSize)
    {
        if (!IsInitialized())
            result = m_FallbackAllocator->Allocate(size, static_cast<int>(alignment));
        else
        {
            // A thread without a stack allocator gets its temporary blocks from the default label,
            // and Deallocate has to expect such blocks under the temporary label.
            if (label == kMemTempAlloc && m_TempAllocator != nullptr)
            {
                result = m_TempAllocator->Allocate(size, static_cast<int>(alignment));
                if (result != nullptr)
                    return result;
                // No stack allocator on this thread.
                label = kMemDefault;
            }
            result = LabelAllocator(label)->Allocate(size, static_cast<int>(alignment));
        }
    }
    if (__builtin_expect(result == nullptr, 0) && (options & kAllocateOptionsAllowFailure) == 0)
        OutOfMemoryError(size, alignment, label, line, file);
    return result;
}

// A pointer that no allocator claims is taken as a system block, which covers blocks that the
// new/delete allocator could not track. Outside the initialised span such a pointer is left alone.
void MemoryManager::FreeThroughOwnershipSearch(void* ptr)
{
    if (BaseAllocator* owner = GetAllocatorContainingPtr(ptr))
        owner->Deallocate(ptr);
    else if (IsInitialized())
        SystemFree(ptr);
}

void MemoryManager::Deallocate(void* ptr, MemLabelIdentifier label)
{
    if (ptr == nullptr)
        return;
    // Before set-up and after shutdown the label table names only the fallback, while the block
    // may belong to a retired allocator, so the owner is searched for.
    if (!IsInitialized())
    {
        FreeThroughOwnershipSearch(ptr);
        return;
    }
    if (static_cast<uint32_t>(label) < static_cast<uint32_t>(kMemLabelCount))
    {
        const LabelEntry& entry = m_Labels[label];
        if (entry.flags & kLabelDirectFree)
        {
            if (label == kMemTempAlloc)
            {
                // A denied block was served by the default label, so it is freed again under that
                // one. The call goes no deeper, since the default label has no direct-free flag.
                if (!entry.allocator->TryDeallocate(ptr))
                    Deallocate(ptr, kMemDefault);
                return;
            }
            entry.allocator->Deallocate(ptr);
            return;
        }
        // The label's own allocator is tried first because it normally owns the block; a block
        // freed under a different label costs the full search.
        if (entry.allocator->TryDeallocate(ptr))
            return;
    }
    else if (LabelAllocator(label)->TryDeallocate(ptr))
        return;
    FreeThroughOwnershipSearch(ptr);
}

// Null allocates and size 0 frees and returns null. Otherwise the label's allocator resizes a
// block it owns, and a block owned elsewhere is moved into it. When the move cannot get a new
// block, the old one stays valid.
void* MemoryManager::Reallocate(void* ptr, size_t size, size_t alignment, MemLabelIdentifier label, int options,
                                const char* file, int line)
{
    if (ptr == nullptr)
        return Allocate(size, alignment, label, options, file, line);
    if (size == 0)
    {
        Deallocate(ptr, label);
        return nullptr;
    }
    alignment = RoundAlignment(alignment);
    if (size > kMaxAllocationSize)
    {
        if ((options & kAllocateOptionsAllowFailure) == 0)
            OutOfMemoryError(size, alignment, label, line, file);
        return nullptr;
    }
    if (!IsInitialized())
    {
        // A retired allocator goes on resizing its own blocks; the fallback gets the others.
        if (BaseAllocator* retired = RetiredOwnerOf(ptr))
            return retired->Reallocate(ptr, size, static_cast<int>(alignment));
        return m_FallbackAllocator->Reallocate(ptr, size, static_cast<int>(alignment));
    }

    BaseAllocator* allocator = LabelAllocator(label);
    bool directFree = static_cast<uint32_t>(label) < static_cast<uint32_t>(kMemLabelCount) &&
                      (m_Labels[label].flags & kLabelDirectFree) != 0;
    // No ownership test here: the allocator is asked directly. When it returns null the request is
    // repeated under the default label, which finds the real owner, copies the contents and frees
    // the old block.
    if (directFree)
    {
        void* result = allocator->Reallocate(ptr, size, static_cast<int>(alignment));
        if (result != nullptr || label == kMemDefault)
            return result;
        return Reallocate(ptr, size, alignment, kMemDefault, options, file, line);
    }

    // Checked before the call, because an allocator given a foreign block cannot know its size.
    if (allocator->Contains(ptr))
    {
        void* result = allocator->Reallocate(ptr, size, static_cast<int>(alignment));
        if (result == nullptr && (options & kAllocateOptionsAllowFailure) == 0)
            OutOfMemoryError(size, alignment, label, line, file);
        return result;
    }

    // Another allocator owns the block: move it into the label's allocator.
    void* result = Allocate(size, alignment, label, options, file, line);
    // The old block has not been touched yet, so the caller keeps it.
    if (result == nullptr)
        return nullptr;
    BaseAllocator* owner = GetAllocatorContainingPtr(ptr);
    // A pointer nobody owns is a system block (see FreeThroughOwnershipSearch).
    size_t oldSize = owner != nullptr ? owner->GetPtrSize(ptr) : malloc_usable_size(ptr);
    // The smaller size bounds both sides: growing 100 bytes to 200 copies 100, and shrinking 200
    // to 50 copies 50.
    std::memcpy(result, ptr, std::min(oldSize, size));
    if (owner != nullptr)
        owner->Deallocate(ptr);
    else
        SystemFree(ptr);
    return result;
}

// Asks the registered allocators, the fallback, the retired ones, the custom slots and the
// temporary allocator, in that order, and returns null when none claims the pointer. Each step is
// an ownership query, so this is the slow way to free a block.
BaseAllocator* MemoryManager::GetAllocatorContainingPtr(const void* ptr)
{
    for (int i = 0; i < m_NumAllocators; ++i)
    {
        BaseAllocator* allocator = m_Allocators[i];
        if (allocator->IsActive() && allocator->Contains(ptr))
            return allocator;
    }
    if (m_FallbackAllocator->Contains(ptr))
        return m_FallbackAllocator;
    // Shutdown empties the registered list as it fills the retired one, so retired allocators need
    // asking only while the list is empty.
    if (m_NumAllocators == 0)
    {
        if (BaseAllocator* retired = RetiredOwnerOf(ptr))
            return retired;
    }
    {
        // Contains runs with this lock held, so the custom lock is taken before an allocator's
        // own.
        MutexAutoLock lock(*m_CustomLock);
        for (uintptr_t value : m_CustomAllocators)
        {
            if (value > static_cast<uintptr_t>(kMaxCustomAllocators))
            {
                BaseAllocator* allocator = reinterpret_cast<BaseAllocator*>(value);
                if (allocator->Contains(ptr))
                    return allocator;
            }
        }
    }
    if (m_TempAllocator != nullptr && m_TempAllocator->Contains(ptr))
        return m_TempAllocator;
    return nullptr;
}

// Called on each thread that wants a temporary stack. The main thread has to come first because it
// creates the standard allocators. stackSize 0 selects the default, 1048576 bytes for the main
// thread and 65536 for others.
void MemoryManager::ThreadInitialize(size_t stackSize)
{
    size_t size = kWorkerThreadStackSize;
    if (CurrentThread::IsMainThread())
    {
        if (!m_DefaultAllocatorsCreated)
            InitializeDefaultAllocators();
        size = kMainThreadStackSize;
    }
    if (stackSize != 0)
        size = stackSize;
    // Before the main thread's set-up, and after shutdown, there is nothing to attach a stack to.
    // The thread goes without, and its temporary requests are served by other allocators.
    if (m_TempAllocator == nullptr)
        return;
    void* storage = Allocate(sizeof(StackAllocator), 16, kMemManager, kAllocateOptionsNone, __FILE__, __LINE__);
    if (storage == nullptr)
        return;
    m_TempAllocator->ThreadInitialize(new (storage) StackAllocator(size, "ALLOC_TEMP_THREAD"));
}

// A worker gives up its per-thread state and returns. On the main thread the same call shuts the
// manager down, after which GetAllocatorContainingPtr finds old blocks through the retired list.
void MemoryManager::ThreadCleanup()
{
    for (int i = 0; i < m_NumAllocators; ++i)
        m_Allocators[i]->ThreadCleanup();
    if (!CurrentThread::IsMainThread())
    {
        if (m_TempAllocator != nullptr)
            m_TempAllocator->ThreadCleanup();
        return;
    }

    // Process shutdown: from here on the fallback serves every request.
    if (m_TempAllocator != nullptr)
        m_TempAllocator->ThreadCleanup();
    m_TempAllocator = nullptr;
    m_Initialized.store(false);
    // Without this the labelled entry points would go on taking small blocks from the retired
    // allocators, since they look here before they reach the manager.
    for (std::atomic<SmallBlockHeap*>& heap : s_LabelSmallBlocks)
        heap.store(nullptr, std::memory_order_release);
    for (int i = 0; i < m_NumAllocators; ++i)
    {
        s_RetiredAllocators[s_RetiredAllocatorCount++] = m_Allocators[i];
        m_Allocators[i] = nullptr;
    }
    m_NumAllocators = 0;
    // Done after the move to the retired list, so no label still leads to a standard allocator.
    for (LabelEntry& entry : m_Labels)
        entry = LabelEntry{m_FallbackAllocator, 0};
}

void MemoryManager::ThreadInitializeDefault()
{
    GetMemoryManager().ThreadInitialize(0);
}

void MemoryManager::ThreadCleanupDefault()
{
    GetMemoryManager().ThreadCleanup();
}

void MemoryManager::FrameMaintenance(bool cleanup)
{
    if (m_TempAllocator != nullptr)
        m_TempAllocator->FrameMaintenance(cleanup);
    for (int i = 0; i < m_NumAllocators; ++i)
        m_Allocators[i]->FrameMaintenance(cleanup);
}

void MemoryManager::ThreadTempAllocatorFrameMaintenance()
{
    if (m_TempAllocator != nullptr)
        m_TempAllocator->FrameMaintenance(false);
}

// Changes the stack that the temporary allocator reports as current; without one nothing happens.
void MemoryManager::SetTempAllocatorSize(size_t size)
{
    if (m_TempAllocator == nullptr)
        return;
    if (StackAllocator* stack = m_TempAllocator->GetCurrentAllocator())
        stack->SetBlockSize(size);
}

// Appends a line for each registered allocator. The fallback, the temporary allocator and the
// custom slots are not among them, so outside the initialised span only the heading appears.
void MemoryManager::GetMemoryOverview(TempString& out)
{
    out.append("Memory overview\n\n");
    for (int i = 0; i < m_NumAllocators; ++i)
    {
        BaseAllocator* allocator = m_Allocators[i];
        char line[512];
        // snprintf returns the length the full text would have had, so the append is capped at the
        // 511 characters that fit.
        int length = std::snprintf(line, sizeof(line), "[ %s ] used: %zuB | peak: %zuB | reserved: %zuB \n",
                                   allocator->GetName(), allocator->GetAllocatedMemorySize(),
                                   allocator->GetPeakAllocatedMemorySize(), allocator->GetReservedMemorySize());
        if (length > 0)
            out.append(line, std::min(static_cast<size_t>(length), sizeof(line) - 1));
    }
}

void MemoryManager::OutOfMemoryError(size_t size, size_t alignment, MemLabelIdentifier label, int line,
                                     const char* file)
{
    // The report allocates; a failure inside it is not reported again.
    if (t_ReportingOutOfMemory)
        return;
    t_ReportingOutOfMemory = true;
    {
        // The inner scope ends the life of the text while the flag is still set, so work done in
        // its destructor is covered as well.
        TempString text;
        // Reserved in one piece so that the appends below seldom have to ask for memory again.
        text.reserve(30720);
        text.append("Could not allocate memory: System out of memory!\n");
        char buffer[1024];
        int length = std::snprintf(buffer, sizeof(buffer), "Trying to allocate: %zuB with %d alignment. MemoryLabel: %s\n",
                                   size, static_cast<int>(alignment), GetMemLabelName(label));
        if (length > 0)
            text.append(buffer, std::min(static_cast<size_t>(length), sizeof(buffer) - 1));
        length = std::snprintf(buffer, sizeof(buffer), "Allocation happend at: Line:%d in %s\n", line,
                               file != nullptr ? file : "");
        if (length > 0)
            text.append(buffer, std::min(static_cast<size_t>(length), sizeof(buffer) - 1));
        GetMemoryOverview(text);
        PrintConsole("%s", text.c_str());
        ReportMessage(text.c_str(), 0, __FILE__, __LINE__, kOutOfMemoryMode, 0);
    }
    t_ReportingOutOfMemory = false;
}

void* AllocateWithLabel(size_t size, size_t alignment, MemLabelIdentifier label, int options, const char* file, int line)
{
    // size - 1 wraps for 0, so only 1 to kMaxBlockSize pass. Size 0 goes to the manager, which
    // makes it 1.
    if (size - 1 < size_t(SmallBlockHeap::kMaxBlockSize) && alignment <= 16)
    {
        if (SmallBlockHeap* heap = LabelSmallBlocks(label))
        {
            // A heap that returns null is no failure yet: the manager gets the request, along with
            // the caller's options and place for the report.
            if (void* result = heap->Allocate(size))
                return result;
        }
    }
    return Manager().Allocate(size, alignment, label, options, file, line);
}

void* AllocateWithLabelDefaultOptions(size_t size, MemLabelIdentifier label, bool, size_t alignment, const char* file,
                                      int line)
{
    return AllocateWithLabel(size, alignment, label, kAllocateOptionsNone, file, line);
}

void* ReallocateWithLabel(void* ptr, size_t size, size_t alignment, MemLabelIdentifier label, int options,
                          const char* file, int line)
{
    return Manager().Reallocate(ptr, size, alignment, label, options, file, line);
}

namespace
{
// The label's small-block heap is asked first and may deny the pointer, for instance a larger
// block or one allocated under another label. The manager then sorts out the owner.
inline void FreeLabelled(void* ptr, MemLabelIdentifier label)
{
    if (SmallBlockHeap* heap = LabelSmallBlocks(label))
    {
        if (heap->TryDeallocate(ptr))
            return;
    }
    Manager().Deallocate(ptr, label);
}
}

void FreeWithLabel(void* ptr, MemLabelIdentifier label)
{
    FreeLabelled(ptr, label);
}

// Frees exactly as FreeWithLabel does; the difference is the noexcept, under which an exception
// would end the process.
void FreeWithLabelNoThrow(void* ptr, MemLabelIdentifier label) noexcept
{
    FreeLabelled(ptr, label);
}

void* operator new(size_t size, MemLabelIdentifier label, bool flag, size_t alignment, const char* file, int line)
{
    return AllocateWithLabelDefaultOptions(size, label, flag, alignment, file, line);
}

// The counterpart of the operator new above: the language calls it with the same extra arguments
// when a constructor throws. Ordinary deletes do not come here.
void operator delete(void* ptr, MemLabelIdentifier label, bool, size_t, const char*, int) noexcept
{
    FreeWithLabel(ptr, label);
}
