#include <gtest/gtest.h>

#include <list>
#include <new>

#include "Runtime/Device/GfxDevice/RenderBufferManager.h"

namespace
{
TEST(RenderBufferManagerLifetime, CreatedEmptyAndCleanedUpToNull)
{
    EXPECT_EQ(GetRenderBufferManager(), nullptr);
    // Without a pool, once or twice: only the pointer stays null.
    CleanupRenderBufferManager();
    CleanupRenderBufferManager();
    EXPECT_EQ(GetRenderBufferManager(), nullptr);

    InitRenderBufferManager();
    RenderBufferManager* pool = GetRenderBufferManager();
    ASSERT_NE(pool, nullptr);
    EXPECT_TRUE(pool->m_FreeList.empty());
    EXPECT_TRUE(pool->m_InUse.empty());
    EXPECT_EQ(pool->m_CreatedCount, 0);
    EXPECT_EQ(pool->m_FrameCounter, 0);

    // A second initialisation keeps the pool.
    InitRenderBufferManager();
    EXPECT_EQ(GetRenderBufferManager(), pool);

    // Entries of both containers while the texture code works on them.
    for (int32_t id = -100; id > -140; id -= 2)
        pool->m_InUse.insert(id);
    pool->m_InUse.erase(-100);
    for (int32_t frame = 0; frame < 20; ++frame)
        pool->m_FreeList.push_back(RenderBufferManager::FreeEntry{frame, -200 - 2 * frame});
    pool->m_FreeList.pop_front();
    EXPECT_EQ(pool->m_InUse.size(), 19u);
    EXPECT_EQ(*pool->m_InUse.begin(), -138);
    EXPECT_EQ(pool->m_FreeList.size(), 19u);
    EXPECT_EQ(pool->m_FreeList.front().releaseFrame, 1);

    CleanupRenderBufferManager();
    EXPECT_EQ(GetRenderBufferManager(), nullptr);
    CleanupRenderBufferManager();
    EXPECT_EQ(GetRenderBufferManager(), nullptr);
}
// Containers of one node size share the process's pool for that size; it
// stays after they go, its bubbles kept for the next container.
TEST(RenderBufferManagerLifetime, NodesComeFromOneProcessPoolPerNodeSize)
{
    typedef std::list<int64_t, PoolNodeAllocator<int64_t>> List;
    MemoryPool* first = nullptr;
    MemoryPool* second = nullptr;
    {
        List a{PoolNodeAllocator<int64_t>(&first)};
        a.push_back(1);
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(first->GetBubbleSize(), 32768);
        EXPECT_GE(size_t(first->GetBlockSize()), 2 * sizeof(void*) + sizeof(int64_t));
        EXPECT_EQ(first->GetBubbleCount(), 1u);
    }
    List b{PoolNodeAllocator<int64_t>(&second)};
    b.push_back(2);
    b.push_back(3);
    EXPECT_EQ(second, first);
    EXPECT_EQ(first->GetBubbleCount(), 1u) << "the pool outlived the first list";
    EXPECT_EQ(GetRenderBufferNodePool(size_t(first->GetBlockSize()), 16), first);
    EXPECT_NE(GetRenderBufferNodePool(size_t(first->GetBlockSize()) + 8, 16), first);
}
// A pool that gives no block ("out of memory!") makes the container throw
// rather than link a null node.
TEST(RenderBufferManagerLifetime, AnExhaustedPoolThrowsAndTheContainerStaysWhole)
{
    MemoryPool empty("test", 64, 0);
    MemoryPool* slot = &empty;
    std::list<int64_t, PoolNodeAllocator<int64_t>> list{PoolNodeAllocator<int64_t>(&slot)};
    EXPECT_THROW(list.push_back(1), std::bad_alloc);
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(slot, &empty) << "the slot keeps its pool";
    EXPECT_FALSE(RenderBufferNodePoolsGone());
}
} // namespace
