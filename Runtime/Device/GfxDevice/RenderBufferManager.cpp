/*
 * Keeps one node pool per node size for the temporary render-texture containers, and owns the
 * single RenderBufferManager. Init creates the manager once and Cleanup deletes it; the node pools
 * outlast it until the static clean-up runs ForgetNodePools, after which lookups return null.
 */
#include "Runtime/Device/GfxDevice/RenderBufferManager.h"

#include <vector>

#include "Core/Misc/StaticInitialize.h"

namespace
{
RenderBufferManager* s_RenderBufferManager = nullptr;

struct NodePoolSlot
{
    size_t nodeSize;
    MemoryPool* pool;
};
std::vector<NodePoolSlot> s_NodePools;
bool s_NodePoolsGone = false;

// The static pool list destroys the pools; this forgets them first (a later
// order is cleaned up earlier).
void ForgetNodePools(void*)
{
    s_NodePools.clear();
    s_NodePools.shrink_to_fit();
    // PoolNodeAllocator::deallocate tests this before it reads a pool pointer it kept.
    s_NodePoolsGone = true;
}

// The initialiser is there for its side effect: it registers ForgetNodePools during static
// initialisation.
[[maybe_unused]] const int s_NodePoolsRegistered = RegisterStaticInitCallback(0, nullptr, &ForgetNodePools, 1, nullptr);
} // namespace

MemoryPool* GetRenderBufferNodePool(size_t nodeSize, size_t alignment)
{
    // Stops a late container from making a new pool once clean-up has begun.
    if (s_NodePoolsGone)
        return nullptr;
    for (const NodePoolSlot& slot : s_NodePools)
        if (slot.nodeSize == nodeSize)
            return slot.pool;
    MemoryPool* pool = VELKO_NEW(MemoryPool, kMemPoolAlloc)("mempoolalloc", int(nodeSize), 32768, kMemPoolAlloc, int(alignment));
    RegisterStaticMemoryPool(pool);
    s_NodePools.push_back({nodeSize, pool});
    return pool;
}

bool RenderBufferNodePoolsGone()
{
    return s_NodePoolsGone;
}

RenderBufferManager::RenderBufferManager()
    : m_FreeList(PoolNodeAllocator<FreeEntry>(&m_FreeListPool)), m_InUse(std::less<int32_t>(), PoolNodeAllocator<int32_t>(&m_InUsePool))
{
}

RenderBufferManager::~RenderBufferManager()
{
    // Only the nodes go back, the in-use ones first; the pools stay for the
    // process.
    m_InUse.clear();
    m_FreeList.clear();
}

RenderBufferManager* GetRenderBufferManager()
{
    return s_RenderBufferManager;
}

void InitRenderBufferManager()
{
    // A second call keeps the existing manager and its lists.
    if (s_RenderBufferManager != nullptr)
        return;
    s_RenderBufferManager = new RenderBufferManager();
}

void CleanupRenderBufferManager()
{
    delete s_RenderBufferManager;
    s_RenderBufferManager = nullptr;
}
