#pragma once

#include "Core/Allocator/AllocationBitmap.h"
#include "Core/Allocator/AllocatorLock.h"
#include "Core/Allocator/BaseAllocator.h"
#include "Core/Allocator/LowLevelDefaultAllocator.h"
#include "Core/Allocator/SmallBlockHeap.h"

// General allocator over the system layer. Each block carries an 8-byte
// header right before the returned pointer: bit 0 says that padding precedes
// it, bits 1 to 63 hold the requested size. Padding bytes are 0xAA and the
// 32-bit word before the header holds the padding length. Live pointers are
// tracked in a page bitmap, which answers Contains without searching.
//
// When the bitmap cannot take an address (every region is claimed by other
// upper address bits) the allocation is served untracked: a plain system
// block without header, which Contains denies and the memory manager then
// frees as a system block.
//
// Over a system layer that asks for it (`kSmallBlocks`), blocks of up to 256
// bytes at 16-byte alignment come from a SmallBlockHeap instead: no lock, no
// bitmap, the same header and counters.
template<class LLAllocator>
class VelkoDefaultAllocator : public BaseAllocator
{
public:
    explicit VelkoDefaultAllocator(const char* name);
    ~VelkoDefaultAllocator() override;

    void* Allocate(size_t size, int align) override;
    void* Reallocate(void* p, size_t size, int align) override;
    void Deallocate(void* p) override;
    bool TryDeallocate(void* p) override;
    bool Contains(const void* p) const override;
    size_t GetPtrSize(const void* p) const override;

    size_t GetAllocatedMemorySize() const override;
    size_t GetReservedMemorySize() const override;
    size_t GetPeakAllocatedMemorySize() const override;
    size_t GetBookKeepingMemorySize() const override;
    int GetNumberOfAllocations() const override;
    void ThreadCleanup() override;

    // Per-allocation overhead counted as book-keeping.
    enum { kHeaderBookKeeping = 23 };

    // The heap that serves this allocator's small blocks, for callers that
    // reach it without the virtual calls; null when it is off.
    SmallBlockHeap* GetSmallBlockHeap() { return m_Small.IsEnabled() ? &m_Small : nullptr; }

private:
    // Both under the lock; false when the bitmap refused the pointer.
    bool RegisterAllocation(const void* p, size_t size);
    void UnregisterAllocation(const void* p, size_t size);
    void* AllocateUntracked(size_t size, size_t align);
    // The paths for blocks the small-block heap does not take.
    __attribute__((noinline)) void* AllocateFromSystem(size_t size, size_t align);
    __attribute__((noinline)) bool TryDeallocateFromSystem(void* p);
    void ReportUntracked();

    static constexpr bool UsesSmallBlocks()
    {
        if constexpr (requires { LLAllocator::kSmallBlocks; })
            return LLAllocator::kSmallBlocks;
        return false;
    }

    mutable AllocatorLock m_Lock;
    AllocationBitmap<> m_Bitmap;
    SmallBlockHeap m_Small{m_Lock, m_TotalRequestedBytes, m_PeakRequestedBytes, UsesSmallBlocks()};
};

extern template class VelkoDefaultAllocator<LowLevelAllocator>;
