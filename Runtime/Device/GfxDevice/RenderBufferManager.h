#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <list>
#include <new>
#include <set>

#include "Core/Allocator/MemoryManager.h"
#include "Core/Allocator/MemoryPool.h"

// The temporary render-texture pool: its record and lifetime live with the
// graphics device; the texture code fills in its operations.

// The process's node pool for blocks of `nodeSize`, made on first use and
// registered with the static pool list, which destroys it at clean-up; null
// from then on. Main thread only.
MemoryPool* GetRenderBufferNodePool(size_t nodeSize, size_t alignment);
// The static clean-up has destroyed the node pools.
bool RenderBufferNodePoolsGone();

// Container nodes from the process's pool for their size; the slot records
// that this container's nodes came from it.
template <class T> class PoolNodeAllocator
{
public:
    typedef T value_type;

    explicit PoolNodeAllocator(MemoryPool** pool) noexcept : m_Pool(pool) {}
    template <class U> PoolNodeAllocator(const PoolNodeAllocator<U>& other) noexcept : m_Pool(other.m_Pool) {}

    // The containers never expect null: an exhausted pool throws.
    T* allocate(size_t count)
    {
        void* memory = UsesPool(count) ? (*m_Pool)->Allocate() : VELKO_MALLOC_ALIGNED(kMemPoolAlloc, count * sizeof(T), kAlignment);
        if (memory == nullptr)
            throw std::bad_alloc();
        return static_cast<T*>(memory);
    }

    void deallocate(T* pointer, size_t count) noexcept
    {
        if (count != 1 || *m_Pool == nullptr)
            FreeWithLabelNoThrow(pointer, kMemPoolAlloc);
        // Once the static clean-up took the pool, the node's memory went with
        // it and the pool must not be read.
        else if (RenderBufferNodePoolsGone())
            return;
        else if (size_t((*m_Pool)->GetBlockSize()) < sizeof(T))
            FreeWithLabelNoThrow(pointer, kMemPoolAlloc);
        else
            (*m_Pool)->Deallocate(pointer);
    }

    template <class U> bool operator==(const PoolNodeAllocator<U>& other) const noexcept { return m_Pool == other.m_Pool; }
    template <class U> bool operator!=(const PoolNodeAllocator<U>& other) const noexcept { return m_Pool != other.m_Pool; }

    MemoryPool** m_Pool;

private:
    static constexpr size_t kAlignment = alignof(T) > 16 ? alignof(T) : 16;

    bool UsesPool(size_t count)
    {
        if (count != 1)
            return false;
        if (*m_Pool == nullptr)
            *m_Pool = GetRenderBufferNodePool(sizeof(T), kAlignment);
        return *m_Pool != nullptr && size_t((*m_Pool)->GetBlockSize()) >= sizeof(T);
    }
};

// The pool of temporary render textures. Its operations belong to the
// texture code; this is its record and lifetime. Main thread only.
struct RenderBufferManager
{
    struct FreeEntry
    {
        int32_t releaseFrame;
        int32_t instanceID;
    };
    typedef std::list<FreeEntry, PoolNodeAllocator<FreeEntry>> FreeList;
    typedef std::set<int32_t, std::less<int32_t>, PoolNodeAllocator<int32_t>> InUseSet;

    RenderBufferManager();
    ~RenderBufferManager();
    RenderBufferManager(const RenderBufferManager&) = delete;
    RenderBufferManager& operator=(const RenderBufferManager&) = delete;

private:
    // The node pools the containers took, declared first: they are read
    // while the containers go.
    MemoryPool* m_FreeListPool = nullptr;
    MemoryPool* m_InUsePool = nullptr;

public:
    // Released textures, oldest release first.
    FreeList m_FreeList;
    // Textures handed out and not yet released.
    InUseSet m_InUse;
    // Temporary textures created so far.
    int32_t m_CreatedCount = 0;
    // Advanced at each collection of the free list.
    int32_t m_FrameCounter = 0;
};

// Null before InitRenderBufferManager and after CleanupRenderBufferManager.
RenderBufferManager* GetRenderBufferManager();
// Once, by the engine initialisation.
void InitRenderBufferManager();
// By the engine clean-up, after every texture of the pool is destroyed.
// Without a pool it only leaves the pointer null.
void CleanupRenderBufferManager();
