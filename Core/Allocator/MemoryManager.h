#pragma once

#include <cstddef>
#include <new>

#include <atomic>
#include <cstdint>

#include "Core/Allocator/MemoryLabels.h"

class BaseAllocator;
class Mutex;
class StackAllocator;
template<class T>
class TLSAllocator;
template<MemLabelIdentifier Label>
class BasicLabelString;
typedef BasicLabelString<kMemTempAlloc> TempString;

enum AllocateOptions
{
    kAllocateOptionsNone = 0,
    // The caller handles a null result: nothing is reported.
    kAllocateOptionsAllowFailure = 1,
};

// Labelled allocation entry points. `file` and `line` only feed the
// out-of-memory report. Every result is aligned to at least 16 bytes.
void* AllocateWithLabel(size_t size, size_t alignment, MemLabelIdentifier label, int options, const char* file, int line);
void* AllocateWithLabelDefaultOptions(size_t size, MemLabelIdentifier label, bool flag, size_t alignment, const char* file, int line);
void* ReallocateWithLabel(void* ptr, size_t size, size_t alignment, MemLabelIdentifier label, int options, const char* file, int line);
void FreeWithLabel(void* ptr, MemLabelIdentifier label);
void FreeWithLabelNoThrow(void* ptr, MemLabelIdentifier label) noexcept;

// Plain system memory for the allocators' own storage.
void* SystemMalloc(size_t size);
void* SystemCalloc(size_t count, size_t size);
void* SystemRealloc(void* ptr, size_t size);
void SystemFree(void* ptr);

class MemoryManager
{
public:
    MemoryManager();

    // The labelled entry points above land here. Alignments are raised to at
    // least 16 and to a power of two.
    void* Allocate(size_t size, size_t alignment, MemLabelIdentifier label, int options, const char* file, int line);
    void* Reallocate(void* ptr, size_t size, size_t alignment, MemLabelIdentifier label, int options, const char* file,
                     int line);
    void Deallocate(void* ptr, MemLabelIdentifier label);

    // Gives the calling thread its temporary stack allocator; 0 picks the
    // default size (1 MB on the main thread, 64 KB elsewhere). On the main
    // thread the first call also creates the standard allocators.
    void ThreadInitialize(size_t stackSize = 0);
    // The reverse, called last by every thread. On the main thread it ends
    // the manager's initialised state: later requests go to the fallback.
    void ThreadCleanup();
    static void ThreadInitializeDefault();
    static void ThreadCleanupDefault();

    void FrameMaintenance(bool cleanup);
    void ThreadTempAllocatorFrameMaintenance();
    void SetTempAllocatorSize(size_t size);

    BaseAllocator* GetAllocator(MemLabelIdentifier label);
    BaseAllocator* GetAllocatorContainingPtr(const void* ptr);
    // Appends "Memory overview" and one line per registered allocator.
    void GetMemoryOverview(TempString& out);

    bool IsInitialized() const { return m_Initialized.load(std::memory_order_relaxed); }
    BaseAllocator* GetFallbackAllocator() const { return m_FallbackAllocator; }
    int GetRegisteredAllocatorCount() const { return m_NumAllocators; }
    BaseAllocator* GetRegisteredAllocator(int index) const { return m_Allocators[index]; }

    // Hooks around the unused-asset sweep's marking phase; they do nothing.
    void BeginUnusedAssetMarking() {}
    void EndUnusedAssetMarking() {}

    enum
    {
        kMaxAllocators = 16,
        kMaxCustomAllocators = 512,
        // The label's allocator owns every pointer of the label, so frees
        // skip the ownership test.
        kLabelDirectFree = 2,
    };

private:
    struct LabelEntry
    {
        BaseAllocator* allocator;
        uint32_t flags;
    };

    __attribute__((noinline)) void* AllocateSlow(size_t size, size_t alignment, MemLabelIdentifier label, int options,
                                                 const char* file, int line);
    void InitializeDefaultAllocators();
    void RegisterAllocator(BaseAllocator* allocator);
    BaseAllocator* LabelAllocator(MemLabelIdentifier label);
    void FreeThroughOwnershipSearch(void* ptr);
    void OutOfMemoryError(size_t size, size_t alignment, MemLabelIdentifier label, int line, const char* file);

    int m_NumAllocators = 0;
    bool m_DefaultAllocatorsCreated = false;
    std::atomic<bool> m_Initialized{false};
    // Not in the registered list.
    TLSAllocator<StackAllocator>* m_TempAllocator = nullptr;
    BaseAllocator* m_FallbackAllocator = nullptr;
    BaseAllocator* m_Allocators[kMaxAllocators] = {};
    Mutex* m_CustomLock = nullptr;
    // While free a slot holds the index of the next free slot; values above
    // kMaxCustomAllocators are allocators.
    uintptr_t m_CustomAllocators[kMaxCustomAllocators];
    LabelEntry m_Labels[kMemLabelCount];
};

// The process-wide manager, created on first use before any static
// constructor needs it, and never destroyed.
MemoryManager& GetMemoryManager();

#define VELKO_MALLOC(label, size) AllocateWithLabel((size), 16, (label), kAllocateOptionsNone, __FILE__, __LINE__)
#define VELKO_MALLOC_NULL(label, size) AllocateWithLabel((size), 16, (label), kAllocateOptionsAllowFailure, __FILE__, __LINE__)
#define VELKO_MALLOC_ALIGNED(label, size, align) AllocateWithLabel((size), (align), (label), kAllocateOptionsNone, __FILE__, __LINE__)
#define VELKO_REALLOC(label, ptr, size) ReallocateWithLabel((ptr), (size), 16, (label), kAllocateOptionsNone, __FILE__, __LINE__)
#define VELKO_REALLOC_ALIGNED(label, ptr, size, align) ReallocateWithLabel((ptr), (size), (align), (label), kAllocateOptionsNone, __FILE__, __LINE__)
#define VELKO_FREE(label, ptr) FreeWithLabel((ptr), (label))

// The engine's labelled allocation operator and its matching delete (the
// latter only runs when a constructor throws).
void* operator new(size_t size, MemLabelIdentifier label, bool flag, size_t alignment, const char* file, int line);
void operator delete(void* ptr, MemLabelIdentifier label, bool flag, size_t alignment, const char* file, int line) noexcept;

#define VELKO_NEW(type, label) new ((label), false, alignof(type), __FILE__, __LINE__) type
#define VELKO_NEW_ALIGNED(type, label, align) new ((label), false, (align), __FILE__, __LINE__) type

template<class T>
inline void DeleteWithLabel(T* ptr, MemLabelIdentifier label)
{
    if (ptr == nullptr)
        return;
    ptr->~T();
    FreeWithLabel(const_cast<void*>(static_cast<const void*>(ptr)), label);
}

#define VELKO_DELETE(ptr, label) \
    do { DeleteWithLabel((ptr), (label)); (ptr) = nullptr; } while (0)
