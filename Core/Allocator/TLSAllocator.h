#pragma once

#include "Core/Allocator/BaseAllocator.h"

// Routes temporary allocations to the calling thread's own allocator, kept
// in one process-wide thread-local slot. A thread without one gets null, and
// the memory manager then serves the request from the default label.
template <class T> class TLSAllocator : public BaseAllocator
{
public:
    enum
    {
        kMaxThreadTempAllocators = 128
    };

    explicit TLSAllocator(const char* name);
    ~TLSAllocator() override;

    // The calling thread's allocator, or null.
    T* GetCurrentAllocator();

    void* Allocate(size_t size, int align) override;
    void* Reallocate(void* p, size_t size, int align) override;
    void Deallocate(void* p) override;
    bool TryDeallocate(void* p) override;
    bool Contains(const void* p) const override;
    size_t GetPtrSize(const void* p) const override;
    bool IsActive() const override;

    // Sums over the registered threads' allocators (one table for the
    // process, like the slot).
    size_t GetAllocatedMemorySize() const override;
    size_t GetReservedMemorySize() const override;
    size_t GetBookKeepingMemorySize() const override;

    // Takes ownership: the allocator must come from VELKO_NEW with label
    // kMemManager, as ThreadCleanup frees it with that label.
    void ThreadInitialize(BaseAllocator* allocator) override;
    void ThreadCleanup() override;
    void FrameMaintenance(bool cleanup) override;
};

class StackAllocator;
extern template class TLSAllocator<StackAllocator>;
