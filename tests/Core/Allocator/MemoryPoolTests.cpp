#include <gtest/gtest.h>

#include <string>

#include "Core/Allocator/MemoryManager.h"
#include "Core/Allocator/MemoryPool.h"

TEST(MemoryPool, SizesFollowConstruction)
{
    struct Case
    {
        int blockSize;
        int bubbleSize;
        int expectedBlockSize;
        int expectedBubbleSize;
        int expectedBlocksPerBubble;
    };
    const Case cases[] = {
        {24, 4096, 24, 4096, 170},    {4, 4096, 8, 4096, 512},     {24, 5000, 24, 8192, 341},
        {32, 32768, 32, 32768, 1024}, {5000, 4096, 5000, 4096, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.blockSize << "/" << c.bubbleSize);
        MemoryPool pool("Test", c.blockSize, c.bubbleSize);
        EXPECT_EQ(pool.GetBlockSize(), c.expectedBlockSize);
        EXPECT_EQ(pool.GetBubbleSize(), c.expectedBubbleSize);
        EXPECT_EQ(pool.GetBlocksPerBubble(), c.expectedBlocksPerBubble);
        EXPECT_EQ(pool.GetBubbleCount(), 0u);
    }
}

TEST(MemoryPool, FreshBubbleHandsOutAscendingBlocksThenAddsBubble)
{
    MemoryPool pool("EventManager", 24, 4096, kMemPoolAlloc, 16);
    char* previous = static_cast<char*>(pool.Allocate());
    ASSERT_NE(previous, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(previous) % 16, 0u);
    EXPECT_EQ(pool.GetBubbleCount(), 1u);
    for (int i = 1; i < 170; ++i)
    {
        char* block = static_cast<char*>(pool.Allocate());
        ASSERT_EQ(block, previous + 24) << i;
        previous = block;
    }
    EXPECT_EQ(pool.GetBubbleCount(), 1u);

    EXPECT_NE(pool.Allocate(), nullptr);
    EXPECT_EQ(pool.GetBubbleCount(), 2u);
}

TEST(MemoryPool, SmallBlocksBecomeEightBytes)
{
    MemoryPool pool("Test", 4, 4096);
    char* a = static_cast<char*>(pool.Allocate(4));
    char* b = static_cast<char*>(pool.Allocate(8));
    EXPECT_EQ(b, a + 8);
}

TEST(MemoryPool, FreedBlocksAreReusedLastInFirstOut)
{
    MemoryPool pool("Test", 24, 4096);
    void* a = pool.Allocate();
    void* b = pool.Allocate();
    pool.Deallocate(a);
    pool.Deallocate(b);
    pool.Deallocate(nullptr);
    EXPECT_EQ(pool.Allocate(), b);
    EXPECT_EQ(pool.Allocate(), a);
}

TEST(MemoryPool, TooLargeRequestReportsAndLeavesFreeListAlone)
{
    MemoryPool pool("Test", 24, 4096);
    void* a = pool.Allocate();
    pool.Deallocate(a);

    testing::internal::CaptureStdout();
    EXPECT_EQ(pool.Allocate(25), nullptr);
    const std::string output = testing::internal::GetCapturedStdout();
    EXPECT_NE(output.find("requested larger amount than block size! requested: 25, blocksize: 24"), std::string::npos) << output;

    EXPECT_EQ(pool.Allocate(), a);
}

TEST(MemoryPool, BlockLargerThanBubbleReportsOutOfMemory)
{
    MemoryPool pool("Test", 5000, 4096);
    testing::internal::CaptureStdout();
    EXPECT_EQ(pool.Allocate(), nullptr);
    const std::string output = testing::internal::GetCapturedStdout();
    EXPECT_NE(output.find("out of memory!"), std::string::npos) << output;
    EXPECT_EQ(pool.GetBubbleCount(), 0u);
}

TEST(MemoryPool, DeallocateAllReleasesEveryBubble)
{
    MemoryPool pool("Test", 64, 4096, kMemPoolAlloc, 64);
    for (int i = 0; i < 200; ++i)
    {
        void* block = pool.Allocate();
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % 64, 0u);
    }
    EXPECT_EQ(pool.GetBubbleCount(), 4u);

    pool.DeallocateAll();
    EXPECT_EQ(pool.GetBubbleCount(), 0u);
    EXPECT_NE(pool.Allocate(), nullptr);
    EXPECT_EQ(pool.GetBubbleCount(), 1u);
}

TEST(MemoryPool, RegisteredPoolLivesUntilStaticCleanup)
{
    // Destroyed by the runtime clean-up at the end of the test run; the
    // leak checker of the sanitizer builds would catch it otherwise.
    MemoryPool* pool = VELKO_NEW(MemoryPool, kMemPoolAlloc)("mempoolalloc", 32, 32768, kMemPoolAlloc, 16);
    RegisterStaticMemoryPool(pool);
    EXPECT_NE(pool->Allocate(), nullptr);
}
