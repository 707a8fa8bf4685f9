/*
 * Creates, hands out and destroys the single render buffer manager, whose two containers draw
 * their nodes from pools the manager deletes itself.
 */
#include "Runtime/GfxDevice/RenderBufferManager.h"

namespace
{
RenderBufferManager* s_RenderBufferManager = nullptr;
} // namespace

RenderBufferManager::RenderBufferManager()
    : m_FreeList(PoolNodeAllocator<FreeEntry>(&m_FreeListPool)), m_InUse(std::less<int32_t>(), PoolNodeAllocator<int32_t>(&m_InUsePool))
{
}

RenderBufferManager::~RenderBufferManager()
{
    // The in-use nodes go back first, then the free list's.
    m_InUse.clear();
    // Member destructors run after this body, so nodes still held then would have no pool to
    // return to.
    m_FreeList.clear();
    VELKO_DELETE(m_InUsePool, kMemPoolAlloc);
    VELKO_DELETE(m_FreeListPool, kMemPoolAlloc);
}

RenderBufferManager* GetRenderBufferManager()
{
    return s_RenderBufferManager;
}

void InitRenderBufferManager()
{
    if (s_RenderBufferManager != nullptr)
        return;
    s_RenderBufferManager = new RenderBufferManager();
}

void CleanupRenderBufferManager()
{
    delete s_RenderBufferManager;
    s_RenderBufferManager = nullptr;
}
