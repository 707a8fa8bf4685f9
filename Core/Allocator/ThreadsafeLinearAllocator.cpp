/*
 * Serves short-lived allocations from a few fixed-size blocks that threads share. A thread
 * reserves space by atomically advancing the current block's used size, and the block's allocation
 * count says when the whole block can be reused; single allocations are not recycled. The mutex is
 * taken only to change the current block, whose index is -1 while all are full. Requests that fit
 * no block go to a labelled overflow allocation. A header in front of each result records where it
 * came from, so Deallocate needs no search.
 */
#include "Core/Allocator/ThreadsafeLinearAllocator.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "Core/Allocator/MemoryManager.h"

namespace
{
const uint32_t kLiveMarker = 0xCACEF00D;
const uint32_t kFreedMarker = 0xCDCDCDCD;
// The header's info word holds this flag in bit 0, the block index in bits 1 to 8 and the distance
// from the reserved start above them. Block 3 with distance 32 gives 32 << 9 | 3 << 1 = 16390.
const uint32_t kOverflowBit = 1;

size_t NormalizeLinearAlignment(int align)
{
    size_t alignment = align > 0 ? static_cast<size_t>(align) : 1;
    // Raises the alignment to at least 16: 0 and 8 become 16, while 32 stays 32. Larger values
    // must be powers of two.
    return ((alignment - 1) | 15) + 1;
}
} // namespace

ThreadsafeLinearAllocator::ThreadsafeLinearAllocator(int blockSize, int maxBlocks, const char* name)
    : BaseAllocator(name), m_BlockSize(std::max(blockSize, 0)), m_MaxBlocks(std::clamp(maxBlocks, 0, static_cast<int>(kMaxBlockCount)))
{
    m_Blocks = static_cast<Block*>(SystemMalloc(sizeof(Block) * std::max(m_MaxBlocks, 1)));
    if (m_Blocks == nullptr)
    {
        // With a limit of 0, SwitchBlocks never tries to add an entry to the missing table.
        m_MaxBlocks = 0;
        return;
    }
    for (int i = 0; i < m_MaxBlocks; ++i)
        new (&m_Blocks[i]) Block{nullptr, {0}, {0}};

    MutexAutoLock lock(m_Mutex);
    SwitchBlocks();
}

ThreadsafeLinearAllocator::~ThreadsafeLinearAllocator()
{
    MutexAutoLock lock(m_Mutex);
    // Only the first m_NumBlocks entries own memory, but all m_MaxBlocks were constructed and need
    // destroying.
    const int count = m_NumBlocks.load();
    for (int i = 0; i < count; ++i)
        SystemFree(m_Blocks[i].memory);
    for (int i = 0; i < m_MaxBlocks; ++i)
        m_Blocks[i].~Block();
    SystemFree(m_Blocks);
}

void* ThreadsafeLinearAllocator::Allocate(size_t size, int align)
{
    const size_t alignment = NormalizeLinearAlignment(align);
    // Room for the header and for the shift to the aligned address. Size 100 with alignment 16
    // needs 131: reserved at address 1000, the result is 1031 rounded down to 1024, and its 100
    // bytes end at 1124, before 1131.
    const size_t needed = size + alignment + 15;
    // A request too large for a block, or so large the sum wrapped.
    if (needed >= static_cast<size_t>(m_BlockSize) || needed < size)
        return AllocateOverflow(needed, size, alignment);

    const int n = static_cast<int>(needed);
    for (;;)
    {
        const int index = m_CurrentBlock.load();
        if (index < 0)
            return AllocateOverflow(needed, size, alignment);

        Block& block = m_Blocks[index];
        // Counted before the index is read again: once the count is above zero and the block is
        // still current, no other thread can reset it. In the opposite order a reset could slip in
        // between.
        block.numAllocations.fetch_add(1);
        // A block that stopped being current since it was read may be reset
        // for reuse at any moment: never reserve space in it.
        if (m_CurrentBlock.load() != index)
        {
            ReleaseBlock(index);
            continue;
        }

        // A failed reservation is not taken back. In a 1024-byte block with 1000 used, 131 more
        // makes 1131, and later requests fail as well until MakeCurrent resets the value.
        const int used = block.usedSize.fetch_add(n) + n;
        if (used <= m_BlockSize)
        {
            char* reserved = block.memory + (used - n);
            char* result = AlignResult(reserved, alignment);
            WriteHeader(result, size, static_cast<uint32_t>(result - reserved) << 9 | static_cast<uint32_t>(index) << 1);
            return result;
        }

        // Too full.
        ReleaseBlock(index);
        // The hold on the block was given back first, because ReleaseBlock may take this mutex
        // itself.
        MutexAutoLock lock(m_Mutex);
        // Another thread may have switched while this one waited for the lock; try its block
        // before switching again.
        if (m_CurrentBlock.load() != index)
            continue;
        if (SwitchBlocks())
            continue;
        int expected = index;
        if (!m_CurrentBlock.compare_exchange_strong(expected, -1))
            continue;
        // A block may have emptied while the others were searched; once the
        // current block is -1, any later emptying makes its block current.
        if (SwitchBlocks())
            continue;
        return AllocateOverflow(needed, size, alignment);
    }
}

void* ThreadsafeLinearAllocator::AllocateOverflow(size_t needed, size_t size, size_t alignment)
{
    if (needed < size)
        return nullptr;
    // Raised before the pointer enters the set and lowered after it leaves, so Contains can skip
    // the lock when the count is 0.
    m_OverflowCount.fetch_add(1);
    char* reserved = static_cast<char*>(AllocateWithLabel(needed, 16, kMemTempOverflow, kAllocateOptionsNone, __FILE__, __LINE__));
    if (reserved == nullptr)
    {
        m_OverflowCount.fetch_sub(1);
        return nullptr;
    }
    char* result = AlignResult(reserved, alignment);
    WriteHeader(result, size, static_cast<uint32_t>(result - reserved) << 9 | kOverflowBit);
    MutexAutoLock lock(m_OverflowMutex);
    m_OverflowPointers.insert(result);
    return result;
}

char* ThreadsafeLinearAllocator::AlignResult(char* reserved, size_t alignment)
{
    // The result lies at least 16 bytes after `reserved`, which leaves the header its place, and
    // at most alignment + 15 bytes after it.
    return reinterpret_cast<char*>(reinterpret_cast<uintptr_t>(reserved + alignment + 15) & ~static_cast<uintptr_t>(alignment - 1));
}

void ThreadsafeLinearAllocator::WriteHeader(char* result, size_t size, uint32_t info)
{
    Header* header = GetHeader(result);
    header->size = size;
    header->info = info;
    header->marker = kLiveMarker;
}

// Called with the mutex held.
bool ThreadsafeLinearAllocator::SwitchBlocks()
{
    const int current = m_CurrentBlock.load();
    const int count = m_NumBlocks.load();
    for (int i = 0; i < count; ++i)
    {
        // The current block is skipped even when its count is 0, since a thread may be about to
        // reserve in it.
        if (i != current && m_Blocks[i].numAllocations.load() == 0)
        {
            MakeCurrent(i);
            return true;
        }
    }

    if (count >= m_MaxBlocks || m_BlockSize == 0)
        return false;
    char* memory = static_cast<char*>(SystemMalloc(m_BlockSize));
    if (memory == nullptr)
        return false;
    Block& block = m_Blocks[count];
    block.memory = memory;
    block.usedSize.store(0);
    block.numAllocations.store(0);
    // Publishes the entry to the lock-free readers of the block count.
    m_NumBlocks.fetch_add(1);
    MakeCurrent(count);
    return true;
}

// Called with the mutex held, for a block that is not current and holds no
// allocation: no thread can be reserving space in it.
void ThreadsafeLinearAllocator::MakeCurrent(int index)
{
    // Reset before the index is published, or a thread could reserve at the old offset.
    m_Blocks[index].usedSize.store(0);
    int expected = m_CurrentBlock.load();
    while (!m_CurrentBlock.compare_exchange_weak(expected, index))
    {
    }
}

void ThreadsafeLinearAllocator::Deallocate(void* p)
{
    if (p == nullptr)
        return;

    Header* header = GetHeader(p);
    header->marker = kFreedMarker;
    const uint32_t info = header->info;
    if (info & kOverflowBit)
    {
        {
            // Erased before the memory is freed. Afterwards another thread could receive the same
            // address and insert it, and a late erase would remove that new entry.
            MutexAutoLock lock(m_OverflowMutex);
            m_OverflowPointers.erase(p);
        }
        FreeWithLabel(static_cast<char*>(p) - (info >> 9), kMemTempOverflow);
        m_OverflowCount.fetch_sub(1);
        return;
    }

    ReleaseBlock(static_cast<int>((info >> 1) & 0xFF));
}

void ThreadsafeLinearAllocator::ReleaseBlock(int index)
{
    // fetch_sub returns the old count, so 1 means this call emptied the block. While some block is
    // current nothing more is needed: SwitchBlocks finds the empty one when it looks for a
    // successor.
    if (m_Blocks[index].numAllocations.fetch_sub(1) != 1 || m_CurrentBlock.load() >= 0)
        return;
    // Every block was full: the emptied block takes allocations again, unless
    // a thread has started reserving in it meanwhile.
    MutexAutoLock lock(m_Mutex);
    if (m_CurrentBlock.load() < 0 && m_Blocks[index].numAllocations.load() == 0)
        MakeCurrent(index);
}

// Does not check ownership, so the pointer must be null or come from this allocator.
bool ThreadsafeLinearAllocator::TryDeallocate(void* p)
{
    Deallocate(p);
    return true;
}

void* ThreadsafeLinearAllocator::Reallocate(void* p, size_t size, int align)
{
    if (p == nullptr)
        return Allocate(size, align);

    const size_t alignment = NormalizeLinearAlignment(align);
    const size_t oldSize = GetHeader(p)->size;
    // Kept in place without updating the header, so GetPtrSize goes on reporting the larger old
    // size.
    if (oldSize >= size && (reinterpret_cast<uintptr_t>(p) & (alignment - 1)) == 0)
        return p;

    void* result = Allocate(size, static_cast<int>(alignment));
    // On failure the old allocation stays valid and still belongs to the caller.
    if (result == nullptr)
        return nullptr;
    std::memcpy(result, p, std::min(oldSize, size));
    Deallocate(p);
    return result;
}

bool ThreadsafeLinearAllocator::Contains(const void* p) const
{
    const char* ptr = static_cast<const char*>(p);
    const int count = m_NumBlocks.load();
    for (int i = 0; i < count; ++i)
    {
        // True for any address inside a block, whether or not it belongs to a live allocation.
        if (ptr >= m_Blocks[i].memory && ptr < m_Blocks[i].memory + m_BlockSize)
            return true;
    }
    if (m_OverflowCount.load() > 0)
    {
        MutexAutoLock lock(m_OverflowMutex);
        return m_OverflowPointers.count(p) != 0;
    }
    return false;
}

size_t ThreadsafeLinearAllocator::GetPtrSize(const void* p) const
{
    return static_cast<size_t>(GetHeader(p)->size);
}

size_t ThreadsafeLinearAllocator::GetAllocatedMemorySize() const
{
    size_t total = 0;
    const int count = m_NumBlocks.load();
    for (int i = 0; i < count; ++i)
    {
        // An emptied block keeps its old used size until it becomes current again, so it is left
        // out by its count. The minimum trims the overshoot of failed reservations. Headers and
        // alignment padding are included.
        if (m_Blocks[i].numAllocations.load() > 0)
            total += static_cast<size_t>(std::min(m_Blocks[i].usedSize.load(), m_BlockSize));
    }
    return total;
}

size_t ThreadsafeLinearAllocator::GetReservedMemorySize() const
{
    // Overflow allocations are not part of this figure.
    return static_cast<size_t>(m_NumBlocks.load()) * static_cast<size_t>(m_BlockSize);
}
