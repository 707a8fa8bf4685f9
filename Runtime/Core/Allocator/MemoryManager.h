#pragma once

#include <cstddef>
#include <new>

#include "Runtime/Core/Allocator/MemoryLabels.h"

class BaseAllocator;
class TempString;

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
    // Gives the calling thread its temporary stack allocator; 0 picks the
    // default size (1 MB on the main thread, 64 KB elsewhere).
    void ThreadInitialize(size_t stackSize = 0);
    void ThreadCleanup();
    static void ThreadInitializeDefault();
    static void ThreadCleanupDefault();

    void FrameMaintenance(bool cleanup);
    void ThreadTempAllocatorFrameMaintenance();
    void SetTempAllocatorSize(size_t size);

    BaseAllocator* GetAllocator(MemLabelIdentifier label);
    BaseAllocator* GetAllocatorContainingPtr(const void* ptr);
    void GetMemoryOverview(TempString& out);

    bool IsInitialized() const { return m_Initialized; }

    // Hooks around the unused-asset sweep's marking phase; they do nothing.
    void BeginUnusedAssetMarking() {}
    void EndUnusedAssetMarking() {}

private:
    bool m_Initialized = false;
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
