/*
 * Implements the allocators that animation and audio structures are created through, on top of the
 * labelled memory manager. KinemoAllocator passes requests on, LineExclusiveAllocator first rounds
 * them to whole cache lines, and ChainedAllocator cuts them from a list of blocks that Reset frees
 * together. A thread-local pointer names the allocator for blob transfers;
 * BlobTransferAllocatorScope sets it for a time, and containers made without an allocator pick it
 * up through GetBlobTransferAllocator.
 */
#include "Core/Allocator/KinemoAllocator.h"

#include <algorithm>
#include <cstdint>

#include "Core/Allocator/MemoryManager.h"

namespace kinemo
{
namespace memory
{
void* KinemoAllocator::Allocate(size_t size, size_t alignment)
{
    return VELKO_MALLOC_ALIGNED(m_Label, size, std::max<size_t>(alignment, 16));
}

void KinemoAllocator::Deallocate(void* pointer)
{
    if (pointer != nullptr)
        VELKO_FREE(m_Label, pointer);
}

void* LineExclusiveAllocator::Allocate(size_t size, size_t alignment)
{
    // Rounding up a size this close to SIZE_MAX would wrap to a tiny block, so it is passed on
    // unrounded.
    if (size > SIZE_MAX - kLineBytes)
        return KinemoAllocator::Allocate(size, alignment);
    // Size 0 still takes a line: 0 gives 64 bytes, 64 gives 64 and 100 gives 128.
    const size_t lines = (std::max<size_t>(size, 1) + kLineBytes - 1) / kLineBytes;
    return KinemoAllocator::Allocate(lines * kLineBytes, std::max(alignment, kLineBytes));
}

namespace
{
// alignment must be a power of two, since the mask clears the low bits: 0x1009 at 16 becomes
// 0x1010.
uint8_t* AlignUpKinemoBlock(uint8_t* p, size_t alignment)
{
    const uintptr_t value = reinterpret_cast<uintptr_t>(p);
    return reinterpret_cast<uint8_t*>((value + alignment - 1) & ~uintptr_t(alignment - 1));
}
} // namespace

ChainedAllocator::Block* ChainedAllocator::AppendBlock(size_t capacity)
{
    // Room for the header and 15 bytes of alignment slack before the data.
    void* raw = VELKO_MALLOC_ALIGNED(m_Label, sizeof(Block) + 15 + capacity, 16);
    Block* block = static_cast<Block*>(raw);
    block->next = nullptr;
    block->data = AlignUpKinemoBlock(reinterpret_cast<uint8_t*>(block + 1), 16);
    block->capacity = capacity;
    if (m_Current == nullptr)
        m_First = block;
    else
    {
        Block* last = m_Current;
        while (last->next != nullptr)
            last = last->next;
        last->next = block;
    }
    // Allocation goes on in the new block, and whatever was left in the one before is not used
    // again.
    m_Current = block;
    m_Position = block->data;
    return block;
}

// Blocks before the current one count in full. After 1000 bytes of a 4096 block and then 5000 in
// the next, the result is 9096.
size_t ChainedAllocator::GetUsedSize() const
{
    size_t used = 0;
    for (const Block* block = m_First; block != nullptr; block = block->next)
    {
        if (block == m_Current)
            return used + size_t(m_Position - block->data);
        used += block->capacity;
    }
    return used;
}

void* ChainedAllocator::Allocate(size_t size, size_t alignment)
{
    alignment = std::max<size_t>(alignment, 1);
    if (m_First == nullptr)
        AppendBlock(m_BlockSize);
    // Room for the worst alignment, whatever the position's.
    const size_t need = size + alignment - 1;
    // Tested against need, so 100 bytes at 16 want 115 left even where the position is already
    // aligned. In return the aligned start plus size cannot pass the end of the block.
    if (size_t(m_Current->data + m_Current->capacity - m_Position) < need)
        AppendBlock(std::max(need, m_BlockSize));
    uint8_t* start = AlignUpKinemoBlock(m_Position, alignment);
    m_Position = start + size;
    return start;
}

void ChainedAllocator::Reserve(size_t n)
{
    if (n > 0)
        AppendBlock(n);
}

// Runs no destructors, and every pointer handed out becomes invalid. The object can be used again:
// the next Allocate starts a first block.
void ChainedAllocator::Reset()
{
    Block* block = m_First;
    while (block != nullptr)
    {
        Block* next = block->next;
        VELKO_FREE(m_Label, block);
        block = next;
    }
    m_First = m_Current = nullptr;
    m_Position = nullptr;
}

size_t ChainedAllocator::GetBlockCount() const
{
    size_t count = 0;
    for (Block* block = m_First; block != nullptr; block = block->next)
        ++count;
    return count;
}

// Past the last block this returns null and leaves *capacity untouched.
const uint8_t* ChainedAllocator::GetBlockData(size_t index, size_t* capacity) const
{
    Block* block = m_First;
    for (size_t i = 0; block != nullptr && i < index; ++i)
        block = block->next;
    if (block == nullptr)
        return nullptr;
    if (capacity != nullptr)
        *capacity = block->capacity;
    return block->data;
}
} // namespace memory

namespace
{
thread_local memory::Allocator* t_KinemoBlobTransferAllocator = nullptr;
} // namespace

memory::Allocator* GetBlobTransferAllocator()
{
    if (t_KinemoBlobTransferAllocator != nullptr)
        return t_KinemoBlobTransferAllocator;
    // A blob read with no owner's allocator in place: records go to the heap
    // and live as long as the process. Never destroyed, so a container that
    // outlives the statics still frees through it.
    alignas(memory::KinemoAllocator) static unsigned char s_FallbackStorage[sizeof(memory::KinemoAllocator)];
    static memory::KinemoAllocator* s_Fallback = new (s_FallbackStorage) memory::KinemoAllocator();
    return s_Fallback;
}

// Remembers the allocator in place, so scopes nest. They must end on the thread that opened them
// and in reverse order; a null allocator selects the fallback for the scope.
BlobTransferAllocatorScope::BlobTransferAllocatorScope(memory::Allocator* allocator) : m_Previous(t_KinemoBlobTransferAllocator)
{
    t_KinemoBlobTransferAllocator = allocator;
}

BlobTransferAllocatorScope::~BlobTransferAllocatorScope()
{
    t_KinemoBlobTransferAllocator = m_Previous;
}
} // namespace kinemo
