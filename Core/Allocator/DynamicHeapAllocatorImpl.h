/*
 * Serves blocks from TLSF pools built inside chunks taken from LLAllocator, and gives a request
 * that no chunk takes a system block of its own. Allocate picks one of two chunk lists by the
 * rounded size, tries the chunk at its front, then searches or adds chunks, and ends in
 * AllocateLarge. Freeing finds the owner by address: first the chunk ranges, then the list of
 * large blocks. The list helpers lock m_Mutex again while their callers may already hold it, so
 * the mutex has to allow re-entry by the same thread.
 */
#pragma once

// Template definitions of DynamicHeapAllocator; included by its explicit
// instantiation and by code that instantiates it over another system layer.
#include <algorithm>
#include <cstring>

#include "Core/Allocator/AllocationHeader.h"
#include "Core/Allocator/DynamicHeapAllocator.h"
#include "Core/Allocator/TLSFPool.h"
#include "Core/Logging/LogAssert.h"
#include "Core/Threads/Thread.h"

template<class LLAllocator>
DynamicHeapAllocator<LLAllocator>::DynamicHeapAllocator(size_t chunkSize, size_t smallSizeThreshold, bool threadSafe,
                                                        const char* name)
    : BaseAllocator(name)
    , m_SmallSizeThreshold(smallSizeThreshold)
    , m_ThreadSafe(threadSafe)
    , m_ChunkSize(chunkSize)
{
}

template<class LLAllocator>
DynamicHeapAllocator<LLAllocator>::~DynamicHeapAllocator()
{
    MutexAutoLock lock(m_Mutex);
    for (ChunkList* list : {&m_SmallChunks, &m_LargeChunks})
    {
        Chunk* chunk = list->first;
        while (chunk != nullptr)
        {
            // The record lies inside chunk->memory, so next is read before that memory is freed.
            Chunk* next = chunk->next;
            TLSFPool::Destroy(chunk->pool);
            LLAllocator::Free(chunk->memory);
            chunk = next;
        }
        list->first = list->last = nullptr;
    }
}

// align must be a power of two. Above 32 bytes the size also goes up to a multiple of the largest
// power of two not above a 32nd of it, which adds less than 1/32 and keeps it a multiple of align.
// With align 16, 5000 becomes 5008, 5008 / 32 is 156, the granule is 128 and the result 5120.
template<class LLAllocator>
size_t DynamicHeapAllocator<LLAllocator>::RoundedSize(size_t size, size_t align)
{
    size_t rounded = (size + align - 1) & ~(align - 1);
    if (rounded > 32)
    {
        size_t quotient = rounded / 32;
        size_t granule = size_t(1) << (63 - __builtin_clzll(quotient));
        rounded = (rounded + granule - 1) & ~(granule - 1);
    }
    return rounded;
}

// Even a heap built without thread safety changes its list links under the mutex, so a query from
// another thread takes it to walk consistent lists. The main thread skips it in such a heap.
template<class LLAllocator>
bool DynamicHeapAllocator<LLAllocator>::LockForQueries() const
{
    return m_ThreadSafe || !CurrentThread::IsMainThread();
}

template<class LLAllocator>
void* DynamicHeapAllocator<LLAllocator>::TryChunk(Chunk* chunk, size_t size, size_t align)
{
    void* p = chunk->pool->Allocate(size, align);
    if (p == nullptr)
        return nullptr;
    chunk->liveAllocations++;
    // Counted at the pool's block size, not the size asked for, because TryDeallocate subtracts
    // the same figure and the total must come back to where it was.
    m_TotalRequestedBytes += TLSFPool::BlockSize(p);
    m_PeakRequestedBytes = std::max(m_PeakRequestedBytes, m_TotalRequestedBytes);
    m_NumAllocations++;
    return p;
}

template<class LLAllocator>
void DynamicHeapAllocator<LLAllocator>::Unlink(ChunkList& list, Chunk* chunk)
{
    MutexAutoLock lock(m_Mutex);
    if (chunk->prev)
        chunk->prev->next = chunk->next;
    else
        list.first = chunk->next;
    if (chunk->next)
        chunk->next->prev = chunk->prev;
    else
        list.last = chunk->prev;
    chunk->prev = chunk->next = nullptr;
}

template<class LLAllocator>
void DynamicHeapAllocator<LLAllocator>::MoveToFront(ChunkList& list, Chunk* chunk)
{
    // Held across both steps, so a query that locks never sees the list with the chunk taken out
    // and not yet put back.
    MutexAutoLock lock(m_Mutex);
    if (list.first == chunk)
        return;
    Unlink(list, chunk);
    chunk->next = list.first;
    if (list.first)
        list.first->prev = chunk;
    list.first = chunk;
    if (list.last == nullptr)
        list.last = chunk;
}

template<class LLAllocator>
bool DynamicHeapAllocator<LLAllocator>::AddChunk(ChunkList& list, size_t size)
{
    size_t chunkSize = m_ChunkSize;
    char* memory = nullptr;
    // Halves the chunk until the system grants one, but gives up once it would not exceed twice
    // the request. For 100000 bytes and a chunk size of 1048576 it tries 1048576, 524288 and
    // 262144, then stops at 131072.
    for (;;)
    {
        memory = static_cast<char*>(LLAllocator::Malloc(chunkSize));
        if (memory != nullptr)
            break;
        chunkSize /= 2;
        if (chunkSize <= 2 * size)
            return false;
    }
    // The chunk's record sits at its start; the pool covers the rest.
    Chunk* chunk = reinterpret_cast<Chunk*>(memory);
    // Rounded up to 16 so that the pool starts at a multiple of 16 from the start of the chunk.
    size_t recordBytes = (sizeof(Chunk) + 15) & ~size_t(15);
    chunk->pool = TLSFPool::Create(memory + recordBytes, chunkSize - recordBytes);
    if (chunk->pool == nullptr)
    {
        LLAllocator::Free(memory);
        return false;
    }
    chunk->memory = memory;
    chunk->size = static_cast<uint32_t>(chunkSize);
    chunk->liveAllocations = 0;
    m_TotalReservedBytes += chunkSize;

    MutexAutoLock lock(m_Mutex);
    chunk->prev = nullptr;
    chunk->next = list.first;
    if (list.first)
        list.first->prev = chunk;
    list.first = chunk;
    if (list.last == nullptr)
        list.last = chunk;
    return true;
}

template<class LLAllocator>
void* DynamicHeapAllocator<LLAllocator>::AllocateLarge(size_t size, size_t align)
{
    // 8 bytes for the header and align - 1 for moving the pointer up to its alignment: 1000 bytes
    // at 16 take 1023.
    size_t blockSize = size + (align - 1) + 8;
    char* block = static_cast<char*>(LLAllocator::Malloc(blockSize));
    // The list record is a system block of its own, so both requests must succeed; if the second
    // fails the first is given back.
    LargeBlock* record = block ? static_cast<LargeBlock*>(LLAllocator::Malloc(sizeof(LargeBlock))) : nullptr;
    if (record == nullptr)
    {
        LLAllocator::Free(block);
        PrintConsole("%s\n", "DynamicHeapAllocator out of memory - Could not get memory for large allocation");
        return nullptr;
    }
    m_TotalReservedBytes += size;
    char* p = WriteAllocationHeader(block, size, align);
    record->block = block;
    record->ptr = p;
    record->blockSize = blockSize;
    record->size = size;
    {
        MutexAutoLock lock(m_Mutex);
        record->next = m_LargeBlocks;
        m_LargeBlocks = record;
    }
    // The reserved total took only size, so header and padding are booked here, 23 bytes for 1000
    // at 16. TryDeallocate reverses both from the record.
    m_BookKeepingMemoryUsage += blockSize - size;
    m_TotalRequestedBytes += size;
    m_PeakRequestedBytes = std::max(m_PeakRequestedBytes, m_TotalRequestedBytes);
    m_NumAllocations++;
    return p;
}

template<class LLAllocator>
void* DynamicHeapAllocator<LLAllocator>::Allocate(size_t size, int align)
{
    OptionalLock lock(m_Mutex, m_ThreadSafe);
    const size_t alignment = static_cast<size_t>(align);
    size_t rounded = RoundedSize(size, alignment);
    // With a threshold of 0 no size is below it and every request uses m_LargeChunks.
    ChunkList& list = rounded < m_SmallSizeThreshold ? m_SmallChunks : m_LargeChunks;

    // With chunks of 1048576 bytes, requests below 262144 may search every chunk of the list and
    // add one, those from there to 1048575 try the front chunk alone, and larger ones go straight
    // to AllocateLarge.
    if (size < m_ChunkSize && list.first != nullptr)
    {
        if (void* p = TryChunk(list.first, rounded, alignment))
            return p;
    }
    if (size < m_ChunkSize / 4)
    {
        // Goes from the back because the front chunk has just failed. The chunk that serves moves
        // to the front, where the next request tries it first.
        for (Chunk* chunk = list.last; chunk != nullptr; chunk = chunk->prev)
        {
            if (void* p = TryChunk(chunk, rounded, alignment))
            {
                MoveToFront(list, chunk);
                return p;
            }
        }
        if (2 * size < m_ChunkSize && AddChunk(list, size))
        {
            if (void* p = TryChunk(list.first, rounded, alignment))
                return p;
        }
    }
    return AllocateLarge(size, alignment);
}

// Matches any address inside a chunk, not just the start of a block; the end of the range is
// excluded. owner, when given, receives the list that Unlink needs later.
template<class LLAllocator>
typename DynamicHeapAllocator<LLAllocator>::Chunk* DynamicHeapAllocator<LLAllocator>::FindChunk(const void* p,
                                                                                                ChunkList** owner) const
{
    const char* bytes = static_cast<const char*>(p);
    for (const ChunkList* list : {&m_SmallChunks, &m_LargeChunks})
    {
        for (Chunk* chunk = list->first; chunk != nullptr; chunk = chunk->next)
        {
            if (bytes >= chunk->memory && bytes < chunk->memory + chunk->size)
            {
                if (owner)
                    *owner = const_cast<ChunkList*>(list);
                return chunk;
            }
        }
    }
    return nullptr;
}

// Unlike FindChunk this matches only the exact pointer handed out.
template<class LLAllocator>
typename DynamicHeapAllocator<LLAllocator>::LargeBlock* DynamicHeapAllocator<LLAllocator>::FindLarge(const void* p) const
{
    for (LargeBlock* record = m_LargeBlocks; record != nullptr; record = record->next)
    {
        if (record->ptr == p)
            return record;
    }
    return nullptr;
}

// Null p allocates and size 0 frees. A chunk block is first resized where it lies; failing that,
// and for each large block, the contents move to a new block. The lock stays held over the nested
// Allocate and Deallocate, so the move is one step for other threads of a thread-safe heap.
template<class LLAllocator>
void* DynamicHeapAllocator<LLAllocator>::Reallocate(void* p, size_t size, int align)
{
    if (p == nullptr)
        return Allocate(size, align);
    if (size == 0)
    {
        Deallocate(p);
        return nullptr;
    }
    OptionalLock lock(m_Mutex, m_ThreadSafe);
    const size_t alignment = static_cast<size_t>(align);
    size_t oldSize;
    if (Chunk* chunk = FindChunk(p, nullptr))
    {
        // Read before ResizeInPlace, which may change what BlockSize reports.
        oldSize = TLSFPool::BlockSize(p);
        if (chunk->pool->ResizeInPlace(p, (size + alignment - 1) & ~(alignment - 1)))
        {
            m_TotalRequestedBytes = m_TotalRequestedBytes - oldSize + TLSFPool::BlockSize(p);
            m_PeakRequestedBytes = std::max(m_PeakRequestedBytes, m_TotalRequestedBytes);
            return p;
        }
    }
    else if (LargeBlock* record = FindLarge(p))
        oldSize = record->size;
    else
        return nullptr; // not a block of this heap: its size is unknown

    // The old block is freed only after the copy, so when this fails p is still valid and
    // unchanged.
    void* result = Allocate(size, align);
    if (result == nullptr)
        return nullptr;
    std::memcpy(result, p, std::min(size, oldSize));
    Deallocate(p);
    return result;
}

// Returns false for a pointer this heap does not own and leaves it alone, so a caller can go on to
// look for the owner. Null counts as freed.
template<class LLAllocator>
bool DynamicHeapAllocator<LLAllocator>::TryDeallocate(void* p)
{
    if (p == nullptr)
        return true;
    OptionalLock lock(m_Mutex, m_ThreadSafe);
    ChunkList* list = nullptr;
    if (Chunk* chunk = FindChunk(p, &list))
    {
        // The size has to be read while the block is still allocated.
        m_TotalRequestedBytes -= TLSFPool::BlockSize(p);
        m_NumAllocations--;
        chunk->liveAllocations--;
        chunk->pool->Free(p);
        if (chunk->liveAllocations == 0)
        {
            // An empty chunk goes back to the system at once. It must leave the list first, and
            // its fields must be read before the last call, which frees the record along with the
            // memory.
            Unlink(*list, chunk);
            TLSFPool::Destroy(chunk->pool);
            m_TotalReservedBytes -= chunk->size;
            LLAllocator::Free(chunk->memory);
        }
        return true;
    }

    LargeBlock* record = nullptr;
    {
        MutexAutoLock listLock(m_Mutex);
        // link points at whichever pointer leads to the current record, so the head and a later
        // record are unlinked by the same assignment.
        LargeBlock** link = &m_LargeBlocks;
        while (*link != nullptr && (*link)->ptr != p)
            link = &(*link)->next;
        if (*link == nullptr)
            return false;
        record = *link;
        *link = record->next;
    }
    m_TotalRequestedBytes -= record->size;
    m_BookKeepingMemoryUsage -= record->blockSize - record->size;
    m_NumAllocations--;
    m_TotalReservedBytes -= record->size;
    LLAllocator::Free(record->block);
    LLAllocator::Free(record);
    return true;
}

template<class LLAllocator>
void DynamicHeapAllocator<LLAllocator>::Deallocate(void* p)
{
    TryDeallocate(p);
}

template<class LLAllocator>
bool DynamicHeapAllocator<LLAllocator>::Contains(const void* p) const
{
    OptionalLock lock(m_Mutex, LockForQueries());
    return FindChunk(p, nullptr) != nullptr || FindLarge(p) != nullptr;
}

// Outside the chunks the size comes from the header before the block, which is read without a
// search of the large list. p must therefore be a live block of this heap.
template<class LLAllocator>
size_t DynamicHeapAllocator<LLAllocator>::GetPtrSize(const void* p) const
{
    OptionalLock lock(m_Mutex, LockForQueries());
    if (FindChunk(p, nullptr) != nullptr)
        return TLSFPool::BlockSize(p);
    return ReadAllocationHeader(p).size;
}

// First checks each pool's own structure, then walks its blocks and compares the number in use
// with liveAllocations. Large blocks are not covered.
template<class LLAllocator>
bool DynamicHeapAllocator<LLAllocator>::CheckIntegrity()
{
    MutexAutoLock lock(m_Mutex);
    bool valid = true;
    for (ChunkList* list : {&m_SmallChunks, &m_LargeChunks})
    {
        // Check stands before valid so that it still runs on the remaining pools after one has
        // failed.
        for (Chunk* chunk = list->first; chunk != nullptr; chunk = chunk->next)
            valid = chunk->pool->Check() && valid;
    }
    for (ChunkList* list : {&m_SmallChunks, &m_LargeChunks})
    {
        for (Chunk* chunk = list->first; chunk != nullptr; chunk = chunk->next)
        {
            struct Count
            {
                uint32_t used = 0;
            } count;
            chunk->pool->Walk([](void*, size_t, bool used, void* user) { static_cast<Count*>(user)->used += used ? 1 : 0; },
                              &count);
            valid = valid && count.used == chunk->liveAllocations;
        }
    }
    return valid;
}

// Chunk blocks count at their pool size and large blocks at the size asked for.
template<class LLAllocator>
size_t DynamicHeapAllocator<LLAllocator>::GetAllocatedMemorySize() const
{
    MutexAutoLock lock(m_Mutex);
    return m_TotalRequestedBytes;
}

// Whole chunks, used or not, plus the requested sizes of the large blocks, whose padding is in the
// bookkeeping figure instead.
template<class LLAllocator>
size_t DynamicHeapAllocator<LLAllocator>::GetReservedMemorySize() const
{
    MutexAutoLock lock(m_Mutex);
    return m_TotalReservedBytes;
}

template<class LLAllocator>
size_t DynamicHeapAllocator<LLAllocator>::GetPeakAllocatedMemorySize() const
{
    MutexAutoLock lock(m_Mutex);
    return m_PeakRequestedBytes;
}

template<class LLAllocator>
size_t DynamicHeapAllocator<LLAllocator>::GetBookKeepingMemorySize() const
{
    MutexAutoLock lock(m_Mutex);
    return m_BookKeepingMemoryUsage;
}

template<class LLAllocator>
int DynamicHeapAllocator<LLAllocator>::GetNumberOfAllocations() const
{
    MutexAutoLock lock(m_Mutex);
    return m_NumAllocations;
}
