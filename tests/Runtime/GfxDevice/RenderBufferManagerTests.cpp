#include <gtest/gtest.h>

#include "Runtime/GfxDevice/RenderBufferManager.h"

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
} // namespace
