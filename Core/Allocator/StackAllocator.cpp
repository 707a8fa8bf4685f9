/*
 * Serves temporary allocations by advancing through one block, with a header for each that links
 * to the allocation made before it. Freeing the newest pops it, while freeing an older one only
 * marks its header until the pops reach it. Requests the block cannot take go to the allocator
 * behind kMemTempJobAlloc, whose bytes and peak are counted here. Once everything has been freed,
 * FrameMaintenance uses that peak to replace the block with a larger one.
 */
#include "Core/Allocator/StackAllocator.h"

#include <algorithm>
#include <cstring>

#include "Core/Allocator/MemoryManager.h"

namespace
{
// The header keeps size << 1 in 32 bits; larger requests overflow.
const size_t kMaxBlockAllocationSize = 0x7FFFFFFF;
const size_t kHeaderSize = 16;
const size_t kGrowStepLimit = 1024 * 1024;

size_t NormalizeAlignment(int align)
{
    // Zero and negative values count as 1. The result is at least 16: 8 gives (7 | 15) + 1 = 16,
    // 64 stays 64. The masks in AlignUp and Allocate need a power of two.
    size_t alignment = align > 0 ? static_cast<size_t>(align) : 1;
    return ((alignment - 1) | 15) + 1;
}

uintptr_t AlignUp(uintptr_t value, size_t alignment)
{
    return (value + alignment - 1) & ~static_cast<uintptr_t>(alignment - 1);
}

BaseAllocator* GetOverflowAllocator()
{
    return GetMemoryManager().GetAllocator(kMemTempJobAlloc);
}
} // namespace

StackAllocator::StackAllocator(size_t blockSize, const char* name) : BaseAllocator(name)
{
    m_Block = static_cast<char*>(SystemMalloc(blockSize));
    // Without a block every request overflows.
    m_BlockSize = m_Block != nullptr ? blockSize : 0;
    m_TotalReservedBytes = m_BlockSize;
}

StackAllocator::~StackAllocator()
{
    SystemFree(m_Block);
}

void* StackAllocator::Allocate(size_t size, int align)
{
    const size_t alignment = NormalizeAlignment(align);
    const uintptr_t blockEnd = reinterpret_cast<uintptr_t>(m_Block) + m_BlockSize;
    const uintptr_t position = AlignUp(reinterpret_cast<uintptr_t>(GetFreePosition()), alignment);
    // Rounding the header's room to the alignment keeps the result aligned too: at 64 the result
    // lies 64 bytes past position, though only 16 count as book-keeping.
    const size_t headerSize = AlignUp(kHeaderSize, alignment);

    // Aligning can carry position past the end, where blockEnd - position would wrap to a huge
    // value.
    if (position < blockEnd && size <= kMaxBlockAllocationSize)
    {
        // Header and payload, rounded up: 20 bytes at alignment 16 need (20 + 15 + 16) & ~15 = 48.
        const size_t needed = (size + (alignment - 1) + headerSize) & ~(alignment - 1);
        if (blockEnd - position >= needed)
        {
            char* result = reinterpret_cast<char*>(position + headerSize);
            Header* header = GetHeader(result);
            header->previous = m_LastAlloc;
            header->sizeAndFreed = static_cast<uint32_t>(size << 1);
            header->unused = 0;
            m_LastAlloc = result;
            // The statistics inline: this is the hot path of every temporary.
            m_TotalRequestedBytes += size;
            m_BookKeepingMemoryUsage += kHeaderSize;
            if (m_TotalRequestedBytes > m_PeakRequestedBytes)
                m_PeakRequestedBytes = m_TotalRequestedBytes;
            m_NumAllocations++;
            return result;
        }
    }
    return AllocateOverflow(size, alignment);
}

void* StackAllocator::AllocateOverflow(size_t size, size_t alignment)
{
    BaseAllocator* overflow = GetOverflowAllocator();
    if (overflow == nullptr)
        return nullptr;
    void* result = overflow->Allocate(size, static_cast<int>(alignment));
    if (result != nullptr)
    {
        // The allocator's own size is counted, not the requested one, so that freeing subtracts
        // what was added.
        m_OverflowBytes += overflow->GetPtrSize(result);
        m_OverflowPeak = std::max(m_OverflowPeak, m_OverflowBytes);
    }
    return result;
}

void StackAllocator::Deallocate(void* p)
{
    TryDeallocate(p);
}

// False means neither the block nor the overflow allocator claims the pointer; null counts as
// done.
bool StackAllocator::TryDeallocate(void* p)
{
    if (p == nullptr)
        return true;

    char* ptr = static_cast<char*>(p);
    if (ptr == m_LastAlloc)
    {
        const Header* header = GetHeader(ptr);
        m_TotalRequestedBytes -= header->sizeAndFreed >> 1;
        m_BookKeepingMemoryUsage -= kHeaderSize;
        m_NumAllocations--;
        // Pop the top, then every allocation below it that was freed out of order.
        m_LastAlloc = header->previous;
        // With A, B and C allocated in order, freeing B only marks it; freeing C then pops C and B
        // and leaves A on top. Popping a marked block changes no statistics, as marking it already
        // did.
        while (m_LastAlloc != nullptr && IsFreed(m_LastAlloc))
            m_LastAlloc = GetHeader(m_LastAlloc)->previous;
        return true;
    }

    if (m_LastAlloc == nullptr || !InBlock(ptr))
        return DeallocateOverflow(ptr);

    // Not the top: its space returns once everything above it is freed.
    Header* header = GetHeader(ptr);
    UnregisterAllocationStats(header->sizeAndFreed >> 1, kHeaderSize);
    header->sizeAndFreed |= 1;
    return true;
}

bool StackAllocator::DeallocateOverflow(void* p)
{
    // A pointer the overflow allocator does not know is not ours: freeing it
    // there would corrupt that allocator.
    BaseAllocator* overflow = GetOverflowAllocator();
    if (overflow == nullptr || !overflow->Contains(p))
        return false;
    // The size is read before the free, while p is still valid; the min keeps the unsigned total
    // from wrapping.
    m_OverflowBytes -= std::min(m_OverflowBytes, overflow->GetPtrSize(p));
    overflow->Deallocate(p);
    return true;
}

void* StackAllocator::Reallocate(void* p, size_t size, int align)
{
    if (p == nullptr)
        return Allocate(size, align);

    const size_t alignment = NormalizeAlignment(align);
    char* ptr = static_cast<char*>(p);
    if (m_LastAlloc == nullptr || !InBlock(ptr))
        return ReallocateOverflow(p, size, alignment);

    Header* header = GetHeader(ptr);
    const size_t oldSize = header->sizeAndFreed >> 1;
    const bool aligned = (reinterpret_cast<uintptr_t>(ptr) & (alignment - 1)) == 0;
    // Staying in place works for the top, which has only free space above it, or for a size that
    // does not grow. A misaligned pointer has to move even when shrinking.
    if (aligned && (ptr == m_LastAlloc || oldSize >= size) && size <= kMaxBlockAllocationSize)
    {
        const uintptr_t blockEnd = reinterpret_cast<uintptr_t>(m_Block) + m_BlockSize;
        const uintptr_t freePosition = AlignUp(reinterpret_cast<uintptr_t>(GetFreePosition()), alignment);
        const size_t room = freePosition < blockEnd ? blockEnd - freePosition : 0;
        // room starts at the aligned free position: with oldSize 100 and room 400, 499 stays in
        // place and 500 moves.
        if (size < oldSize + room)
        {
            header->sizeAndFreed = static_cast<uint32_t>(size << 1) | (header->sizeAndFreed & 1);
            m_TotalRequestedBytes = m_TotalRequestedBytes - oldSize + size;
            m_PeakRequestedBytes = std::max(m_PeakRequestedBytes, m_TotalRequestedBytes);
            return p;
        }
    }

    void* result = Allocate(size, static_cast<int>(alignment));
    if (result == nullptr)
        return nullptr;
    std::memcpy(result, p, std::min(oldSize, size));
    // When the copy sits in the block too, p is no longer the top, so it is only marked, and its
    // space returns after the copy is popped.
    Deallocate(p);
    return result;
}

void* StackAllocator::ReallocateOverflow(void* p, size_t size, size_t alignment)
{
    BaseAllocator* overflow = GetOverflowAllocator();
    if (overflow == nullptr || !overflow->Contains(p))
        return nullptr;
    const size_t oldSize = overflow->GetPtrSize(p);
    void* result = overflow->Reallocate(p, size, static_cast<int>(alignment));
    if (result != nullptr)
    {
        m_OverflowBytes = m_OverflowBytes - std::min(m_OverflowBytes, oldSize) + overflow->GetPtrSize(result);
        m_OverflowPeak = std::max(m_OverflowPeak, m_OverflowBytes);
    }
    return result;
}

bool StackAllocator::Contains(const void* p) const
{
    if (p == nullptr)
        return false;
    if (p == m_LastAlloc || (m_LastAlloc != nullptr && InBlock(p)))
        return true;
    const BaseAllocator* overflow = GetOverflowAllocator();
    return overflow != nullptr && overflow->Contains(p);
}

size_t StackAllocator::GetPtrSize(const void* p) const
{
    if (m_LastAlloc != nullptr && InBlock(p))
        return GetSize(p);
    const BaseAllocator* overflow = GetOverflowAllocator();
    return overflow != nullptr ? overflow->GetPtrSize(p) : 0;
}

void StackAllocator::FrameMaintenance(bool)
{
    // The block is replaced without copying, so nothing may be live in it. Returning here keeps
    // the peak for a later call.
    if (m_LastAlloc != nullptr || m_OverflowBytes != 0 || m_OverflowPeak == 0)
        return;

    // Grow to cover last frame's peak: doubling up to 1 MB, then 1 MB steps.
    const size_t wanted = m_BlockSize + m_OverflowPeak;
    size_t newSize = 1;
    // A 256 KB block with a 100 KB peak wants 356 KB and gets 512 KB; a want of 2.5 MB passes 1
    // and 2 MB and stops at 3 MB.
    while (newSize < wanted)
        newSize = newSize <= kGrowStepLimit ? newSize * 2 : newSize + kGrowStepLimit;

    // The new block is taken first, so a failure keeps the old one.
    char* newBlock = static_cast<char*>(SystemMalloc(newSize));
    if (newBlock == nullptr)
        return;
    SystemFree(m_Block);
    m_Block = newBlock;
    m_BlockSize = newSize;
    m_TotalReservedBytes = newSize;
    m_OverflowBytes = 0;
    m_OverflowPeak = 0;
}

void StackAllocator::SetBlockSize(size_t size)
{
    // Moving the block would leave live allocations behind.
    if (m_LastAlloc != nullptr || size == 0)
        return;
    char* newBlock = static_cast<char*>(SystemRealloc(m_Block, size));
    if (newBlock == nullptr)
        return;
    m_Block = newBlock;
    m_BlockSize = size;
    m_TotalReservedBytes = size;
}
