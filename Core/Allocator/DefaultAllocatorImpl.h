/*
 * Serves a request from the small-block heap when it qualifies, otherwise from a system block that
 * gets a header and a bit in the bitmap. Freeing and resizing ask in the same order: small heap,
 * then bitmap, and a pointer unknown to both is treated as a headerless system block. Bitmap and
 * counters are changed here under m_Lock, while system calls for the blocks themselves run outside
 * it, so they do not hold up other threads.
 */
#pragma once

// Template definitions of VelkoDefaultAllocator; included by its explicit
// instantiation and by code that instantiates it over another system layer.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <malloc.h>

#include "Core/Allocator/AllocationHeader.h"
#include "Core/Allocator/DefaultAllocator.h"
#include "Core/Logging/LogAssert.h"

template<class LLAllocator>
VelkoDefaultAllocator<LLAllocator>::VelkoDefaultAllocator(const char* name)
    : BaseAllocator(name)
{
}

template<class LLAllocator>
VelkoDefaultAllocator<LLAllocator>::~VelkoDefaultAllocator()
{
    AllocatorLockScope lock(m_Lock);
    // Frees the bitmap's tables only; blocks still live are not returned to the system.
    m_Bitmap.Release();
}

template<class LLAllocator>
bool VelkoDefaultAllocator<LLAllocator>::RegisterAllocation(const void* p, size_t size)
{
    // Comes first so that a refusal leaves the size and block counts untouched and the caller has
    // nothing to unregister.
    if (m_Bitmap.Set(p, m_BookKeepingMemoryUsage) != AllocationBitmap<>::kSet)
        return false;
    m_TotalRequestedBytes += size;
    m_BookKeepingMemoryUsage += kHeaderBookKeeping;
    m_PeakRequestedBytes = std::max(m_PeakRequestedBytes, m_Small.OwnerAllocated(size));
    m_NumAllocations++;
    // The flat 23 matches 15 bytes of worst padding plus the 8-byte header at alignment 16: a
    // 100-byte request counts as 123.
    m_TotalReservedBytes += size + kHeaderBookKeeping;
    return true;
}

template<class LLAllocator>
void VelkoDefaultAllocator<LLAllocator>::UnregisterAllocation(const void* p, size_t size)
{
    (void)p;
    m_Small.OwnerFreed(size);
    m_TotalRequestedBytes -= size;
    m_BookKeepingMemoryUsage -= kHeaderBookKeeping;
    m_NumAllocations--;
    m_TotalReservedBytes -= size + kHeaderBookKeeping;
}

template<class LLAllocator>
void VelkoDefaultAllocator<LLAllocator>::ReportUntracked()
{
    ErrorString("Using memoryadresses from more that 16GB of memory");
}

template<class LLAllocator>
void* VelkoDefaultAllocator<LLAllocator>::AllocateUntracked(size_t size, size_t align)
{
    void* p = nullptr;
    // posix_memalign wants a power of two that is a multiple of the pointer size; a zero size is
    // raised to 1.
    if (posix_memalign(&p, std::max<size_t>(align, sizeof(void*)), size == 0 ? 1 : size) != 0)
        return nullptr;
    return p;
}

template<class LLAllocator>
void* VelkoDefaultAllocator<LLAllocator>::Allocate(size_t size, int align)
{
    if (size <= SmallBlockHeap::kMaxBlockSize && align == 16 && m_Small.IsEnabled())
    {
        // A null from the heap is not a failure yet: the request falls through to the system path.
        if (void* small = m_Small.Allocate(size == 0 ? 1 : size))
            return small;
    }
    return AllocateFromSystem(size, static_cast<size_t>(align));
}

template<class LLAllocator>
void* VelkoDefaultAllocator<LLAllocator>::AllocateFromSystem(size_t size, size_t alignment)
{
    // Room for the worst padding: 100 bytes at alignment 16 ask for 123. A 16-aligned block then
    // gets padding 8, and the user pointer lies 16 bytes in.
    char* block = static_cast<char*>(LLAllocator::Malloc(size + (alignment - 1) + 8));
    if (block == nullptr)
        return nullptr;
    char* p = WriteAllocationHeader(block, size, alignment);
    bool tracked;
    {
        AllocatorLockScope lock(m_Lock);
        tracked = RegisterAllocation(p, size);
    }
    if (tracked)
        return p;
    // The replacement must carry no header, because Deallocate passes an untracked pointer
    // straight to SystemFree.
    LLAllocator::Free(block);
    ReportUntracked();
    return AllocateUntracked(size, alignment);
}

template<class LLAllocator>
void* VelkoDefaultAllocator<LLAllocator>::Reallocate(void* p, size_t size, int align)
{
    if (p == nullptr)
        return Allocate(size, align);
    const size_t alignment = static_cast<size_t>(align);
    if (m_Small.IsEnabled() && m_Small.Contains(p))
    {
        // Slab blocks never grow in place: move.
        void* result = Allocate(size, align);
        // The old block is still untouched here, so the caller keeps it on failure.
        if (result == nullptr)
            return nullptr;
        std::memcpy(result, p, std::min(size, ReadAllocationHeader(p).size));
        m_Small.TryDeallocate(p);
        return result;
    }

    AllocationHeaderInfo old;
    {
        AllocatorLockScope lock(m_Lock);
        if (!m_Bitmap.Clear(p, m_BookKeepingMemoryUsage))
            old.block = nullptr;
        else
        {
            // Unregistered before the system resize: once the system moves the
            // block, its address may be handed out again by another thread.
            old = ReadAllocationHeader(p);
            UnregisterAllocation(p, old.size);
        }
    }

    if (old.block == nullptr)
    {
        // An untracked system block: move it into a tracked one.
        void* result = Allocate(size, align);
        if (result == nullptr)
            return nullptr;
        // Without a header the requested size is unknown, so the system's usable size bounds the
        // copy.
        std::memcpy(result, p, std::min(size, malloc_usable_size(p)));
        SystemFree(p);
        return result;
    }

    // The kept bytes must still cover the old data where it lies now.
    size_t total = std::max(size + (alignment - 1) + 8, old.padding + 8 + std::min(size, old.size));
    // The second bound matters when alignment drops. With old padding 56, resizing 100 bytes to
    // 100 at alignment 16 needs 56 + 8 + 100 = 164, not 123, or the tail would be cut off before
    // the move below.
    char* block = static_cast<char*>(LLAllocator::Realloc(old.block, total));
    if (block == nullptr)
    {
        // The old block and its header are still in place after a failed resize, so the old
        // pointer is registered again.
        AllocatorLockScope lock(m_Lock);
        RegisterAllocation(p, old.size);
        return nullptr;
    }

    size_t padding = AllocationHeaderPadding(block, alignment);
    // Must precede the header write, and the ranges may overlap. If padding grows from 8 to 24,
    // the new header at offsets 24 to 31 would overwrite data that began at offset 16.
    if (padding != old.padding)
        std::memmove(block + padding + 8, block + old.padding + 8, std::min(size, old.size));
    char* result = WriteAllocationHeader(block, size, alignment);

    bool tracked;
    {
        AllocatorLockScope lock(m_Lock);
        tracked = RegisterAllocation(result, size);
    }
    if (tracked)
        return result;

    ReportUntracked();
    void* untracked = AllocateUntracked(size, alignment);
    if (untracked != nullptr)
        std::memcpy(untracked, result, size);
    LLAllocator::Free(block);
    return untracked;
}

template<class LLAllocator>
bool VelkoDefaultAllocator<LLAllocator>::TryDeallocate(void* p)
{
    if (p == nullptr)
        return true;
    if (m_Small.IsEnabled() && m_Small.TryDeallocate(p))
        return true;
    return TryDeallocateFromSystem(p);
}

template<class LLAllocator>
bool VelkoDefaultAllocator<LLAllocator>::TryDeallocateFromSystem(void* p)
{
    AllocationHeaderInfo info;
    {
        AllocatorLockScope lock(m_Lock);
        // Clearing the bit is also the ownership test, so the header is read only for a tracked
        // pointer.
        if (!m_Bitmap.Clear(p, m_BookKeepingMemoryUsage))
            return false;
        info = ReadAllocationHeader(p);
        UnregisterAllocation(p, info.size);
    }
    // Comes after the bit is cleared: once freed, the address may be handed to another thread,
    // which registers it anew.
    LLAllocator::Free(info.block);
    return true;
}

template<class LLAllocator>
void VelkoDefaultAllocator<LLAllocator>::Deallocate(void* p)
{
    if (p == nullptr)
        return;
    // A pointer this allocator does not track is one it served untracked.
    if (!TryDeallocate(p))
        SystemFree(p);
}

template<class LLAllocator>
bool VelkoDefaultAllocator<LLAllocator>::Contains(const void* p) const
{
    if (m_Small.IsEnabled() && m_Small.Contains(p))
        return true;
    AllocatorLockScope lock(m_Lock);
    return m_Bitmap.Test(p);
}

template<class LLAllocator>
size_t VelkoDefaultAllocator<LLAllocator>::GetPtrSize(const void* p) const
{
    // For an untracked block this can exceed the size requested; tracked and small blocks report
    // the exact size from their header.
    if (!Contains(p))
        return malloc_usable_size(const_cast<void*>(p));
    return ReadAllocationHeader(p).size;
}

template<class LLAllocator>
size_t VelkoDefaultAllocator<LLAllocator>::GetAllocatedMemorySize() const
{
    AllocatorLockScope lock(m_Lock);
    return m_TotalRequestedBytes + size_t(m_Small.LiveBytes());
}

template<class LLAllocator>
size_t VelkoDefaultAllocator<LLAllocator>::GetReservedMemorySize() const
{
    AllocatorLockScope lock(m_Lock);
    // Small blocks are counted apart and added on reading: 10 of them holding 500 bytes add 500 +
    // 230.
    return m_TotalReservedBytes + size_t(m_Small.LiveBytes() + kHeaderBookKeeping * m_Small.LiveCount());
}

template<class LLAllocator>
size_t VelkoDefaultAllocator<LLAllocator>::GetPeakAllocatedMemorySize() const
{
    AllocatorLockScope lock(m_Lock);
    // Nothing is added here, since the small heap was given a reference to this same field.
    return m_PeakRequestedBytes;
}

template<class LLAllocator>
size_t VelkoDefaultAllocator<LLAllocator>::GetBookKeepingMemorySize() const
{
    AllocatorLockScope lock(m_Lock);
    return m_BookKeepingMemoryUsage + size_t(kHeaderBookKeeping * m_Small.LiveCount());
}

template<class LLAllocator>
int VelkoDefaultAllocator<LLAllocator>::GetNumberOfAllocations() const
{
    AllocatorLockScope lock(m_Lock);
    return m_NumAllocations + int(m_Small.LiveCount());
}

template<class LLAllocator>
void VelkoDefaultAllocator<LLAllocator>::ThreadCleanup()
{
    if (m_Small.IsEnabled())
        m_Small.ThreadCleanup();
}
