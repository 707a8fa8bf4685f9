#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "Runtime/Objects/AssetLoading/IntegrationQueue.h"

TEST(IntegrationQueue, ChunksDoubleTheCapacityAsTheyFill)
{
    IntegrationQueue queue;
    EXPECT_EQ(4096, queue.Capacity());
    // Each table row: pushes so far, capacity after them.
    const struct
    {
        int pushes;
        int capacity;
    } cases[] = {{1023, 4096}, {1024, 8192}, {2047, 8192}, {2048, 16384}, {4096, 32768}};
    int pushed = 0;
    for (const auto& c : cases)
    {
        for (; pushed < c.pushes; ++pushed)
            queue.Push(pushed);
        EXPECT_EQ(c.capacity, queue.Capacity()) << c.pushes;
        EXPECT_EQ(c.pushes * 4, queue.QueuedBytes());
    }
    for (int i = 0; i < pushed; ++i)
    {
        int32_t value = -1;
        ASSERT_TRUE(queue.Pop(value));
        EXPECT_EQ(i, value);
    }
    int32_t value = -1;
    EXPECT_FALSE(queue.Pop(value));
    EXPECT_EQ(-1, value);
    EXPECT_EQ(0, queue.QueuedBytes());
    // Drained chunks with successors are freed; the write chunk stays.
    EXPECT_EQ(16384, queue.Capacity());
}

TEST(IntegrationQueue, LastChunkStaysAndALaterPushContinuesInIt)
{
    IntegrationQueue queue;
    for (int i = 0; i < 1024; ++i)
        queue.Push(i);
    int32_t value;
    for (int i = 0; i < 1024; ++i)
        ASSERT_TRUE(queue.Pop(value));
    EXPECT_EQ(4096, queue.Capacity());
    EXPECT_FALSE(queue.Pop(value));
    queue.Push(77);
    ASSERT_TRUE(queue.Pop(value));
    EXPECT_EQ(77, value);
    // The ring wraps inside the one chunk.
    for (int round = 0; round < 3; ++round)
    {
        for (int i = 0; i < 700; ++i)
            queue.Push(i);
        for (int i = 0; i < 700; ++i)
        {
            ASSERT_TRUE(queue.Pop(value));
            ASSERT_EQ(i, value);
        }
    }
}

TEST(IntegrationQueue, FreeChunksLeavesAnInertQueue)
{
    IntegrationQueue queue;
    for (int i = 0; i < 3000; ++i)
        queue.Push(i);
    queue.FreeChunks();
    EXPECT_FALSE(queue.HasChunks());
    EXPECT_EQ(0, queue.Capacity());
    int32_t value;
    EXPECT_FALSE(queue.Pop(value));
    queue.Push(1);
    EXPECT_EQ(0, queue.QueuedBytes());
    queue.FreeChunks();
}

TEST(IntegrationQueue, ProducerAndConsumerOnTwoThreadsKeepOrder)
{
    IntegrationQueue queue;
    const int count = 20000;
    std::thread producer(
        [&]()
        {
            for (int i = 0; i < count; ++i)
                queue.Push(i * 2);
        });
    int expected = 0;
    while (expected < count)
    {
        int32_t value;
        if (queue.Pop(value))
        {
            ASSERT_EQ(expected * 2, value);
            ++expected;
        }
        else
            std::this_thread::yield();
    }
    producer.join();
    EXPECT_EQ(0, queue.QueuedBytes());
}

TEST(LoadProgress, StepsToTheMaximumAndNeverBeyond)
{
    std::atomic<float> value{0.0f};
    std::vector<Object*> seen;
    LoadProgress progress(&value, 0.9f, 2, &seen, [](Object* object, void* data) { static_cast<std::vector<Object*>*>(data)->push_back(object); });
    progress.Step(nullptr);
    EXPECT_FLOAT_EQ(0.45f, value.load());
    progress.Step(nullptr);
    EXPECT_FLOAT_EQ(0.9f, value.load());
    // More positions than expected: done stays at the total.
    progress.Step(nullptr);
    EXPECT_FLOAT_EQ(2.0f, progress.done);
    EXPECT_FLOAT_EQ(0.9f, value.load());
    // No object read: the callback is not called.
    EXPECT_TRUE(seen.empty());

    LoadProgress empty(&value, 0.9f, 0, nullptr, nullptr);
    empty.Step(nullptr);
    EXPECT_FLOAT_EQ(1.0f, value.load());
}
