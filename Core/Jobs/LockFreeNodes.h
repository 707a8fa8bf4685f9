#pragma once

// Building blocks of the job queue: a pool whose nodes are named by 32-bit
// indices, a stack and a queue over such nodes. A head packs {index, version}
// into one 64-bit word, so every change is a plain 64-bit compare-and-swap that
// also bumps the version: a node popped and pushed back between a reader's
// load and its compare-and-swap cannot be mistaken for the old top.
// Internal to the job queue.

#include <atomic>
#include <cstdint>
#include <new>

#include "Core/Allocator/MemoryManager.h"
#include "Core/Logging/LogAssert.h"

#include <cstdlib>

namespace JobQueueDetail
{
inline uint64_t MakeHead(uint32_t index, uint64_t oldHead)
{
    return (((oldHead >> 32) + 1) << 32) | index;
}

inline uint32_t HeadIndex(uint64_t head)
{
    return static_cast<uint32_t>(head);
}

// Nodes live in chunks that never move and are only freed with the pool, so
// an index stays valid (and readable by a thread holding a stale one) for the
// pool's whole life. Chunk k holds 1024 << k nodes. Index 0 means none.
template <class T> class NodePool
{
public:
    enum
    {
        kFirstChunkBits = 10,
        kChunkCount = 22,
    };

    NodePool()
    {
        for (std::atomic<T*>& chunk : m_Chunks)
            chunk.store(nullptr, std::memory_order_relaxed);
    }

    ~NodePool()
    {
        for (int k = 0; k < kChunkCount; ++k)
        {
            T* chunk = m_Chunks[k].load(std::memory_order_relaxed);
            if (chunk == nullptr)
                continue;
            const size_t count = ChunkSize(k);
            for (size_t i = 0; i < count; ++i)
                chunk[i].~T();
            VELKO_FREE(kMemThread, chunk);
        }
    }

    NodePool(const NodePool&) = delete;
    NodePool& operator=(const NodePool&) = delete;

    T* Get(uint32_t index) const
    {
        const uint64_t position = static_cast<uint64_t>(index) + (uint64_t(1) << kFirstChunkBits);
        const int bit = 63 - __builtin_clzll(position);
        const T* chunk = m_Chunks[bit - kFirstChunkBits].load(std::memory_order_acquire);
        return const_cast<T*>(chunk) + (position - (uint64_t(1) << bit));
    }

    // A new node, default constructed; never returns index 0.
    uint32_t Allocate()
    {
        const uint32_t index = m_Next.fetch_add(1, std::memory_order_relaxed);
        if (index > kLastIndex)
        {
            ReportMessage("Job queue: out of job nodes", 0, __FILE__, __LINE__, kErrorMode, 0);
            std::abort();
        }
        const uint64_t position = static_cast<uint64_t>(index) + (uint64_t(1) << kFirstChunkBits);
        const int k = 63 - __builtin_clzll(position) - kFirstChunkBits;
        if (m_Chunks[k].load(std::memory_order_acquire) == nullptr)
        {
            const size_t count = ChunkSize(k);
            T* chunk = static_cast<T*>(VELKO_MALLOC_ALIGNED(kMemThread, count * sizeof(T), alignof(T) < 16 ? 16 : alignof(T)));
            for (size_t i = 0; i < count; ++i)
                new (chunk + i) T();
            T* expected = nullptr;
            if (!m_Chunks[k].compare_exchange_strong(expected, chunk, std::memory_order_acq_rel, std::memory_order_acquire))
            {
                // Another thread installed the chunk first.
                for (size_t i = 0; i < count; ++i)
                    chunk[i].~T();
                VELKO_FREE(kMemThread, chunk);
            }
        }
        return index;
    }

private:
    static size_t ChunkSize(int k) { return size_t(1) << (kFirstChunkBits + k); }

    static constexpr uint32_t kLastIndex =
        static_cast<uint32_t>((uint64_t(1) << (kFirstChunkBits + kChunkCount)) - (uint64_t(1) << kFirstChunkBits) - 1);

    std::atomic<T*> m_Chunks[kChunkCount];
    std::atomic<uint32_t> m_Next{1};
};

// Last-in-first-out stack of pool nodes linked through their `next` field;
// `head` is {top index, version}. Links are written with release and read
// with acquire everywhere: a thread that follows a stale link must still see
// the chunk holding the node it lands on.

// Pushes first..last, already linked in order; first ends on top.
template <class T> void StackPushChain(std::atomic<uint64_t>& head, NodePool<T>& pool, uint32_t first, uint32_t last)
{
    T* lastNode = pool.Get(last);
    uint64_t top = head.load(std::memory_order_relaxed);
    for (;;)
    {
        lastNode->next.store(HeadIndex(top), std::memory_order_release);
        if (head.compare_exchange_weak(top, MakeHead(first, top), std::memory_order_seq_cst, std::memory_order_relaxed))
            return;
    }
}

// 0 when empty.
template <class T> uint32_t StackPop(std::atomic<uint64_t>& head, NodePool<T>& pool)
{
    uint64_t top = head.load(std::memory_order_seq_cst);
    for (;;)
    {
        const uint32_t index = HeadIndex(top);
        if (index == 0)
            return 0;
        // May read a stale link of a node taken meanwhile; the version in the
        // head then makes the compare-and-swap fail.
        const uint32_t next = pool.Get(index)->next.load(std::memory_order_acquire);
        if (head.compare_exchange_weak(top, MakeHead(next, top), std::memory_order_seq_cst, std::memory_order_seq_cst))
            return index;
    }
}

template <class T> class IndexStack
{
public:
    void Push(NodePool<T>& pool, uint32_t index) { StackPushChain(m_Head, pool, index, index); }
    void PushChain(NodePool<T>& pool, uint32_t first, uint32_t last) { StackPushChain(m_Head, pool, first, last); }
    uint32_t Pop(NodePool<T>& pool) { return StackPop(m_Head, pool); }

private:
    std::atomic<uint64_t> m_Head{0};
};
} // namespace JobQueueDetail
