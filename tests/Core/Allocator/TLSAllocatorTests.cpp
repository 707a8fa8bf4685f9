/*
 * Exercises a TLSAllocator whose calls go to the StackAllocator that the calling thread
 * registered. A thread creates a stack with NewThreadStack, registers it with ThreadInitialize,
 * allocates and frees through the shared TLSAllocator object, then calls ThreadCleanup, which also
 * destroys the stack. Reserved size is summed over the registered stacks, so the tests compare it
 * with a value read beforehand.
 */
#include <gtest/gtest.h>

#include <thread>

#include "Core/Allocator/MemoryManager.h"
#include "Core/Allocator/StackAllocator.h"
#include "Core/Allocator/TLSAllocator.h"

namespace
{
// Fresh threads: the main thread's own slot belongs to the memory manager.
template <class F> void RunOnNewThread(F function)
{
    std::thread thread(function);
    // Joining here lets the lambdas capture the test's locals by reference, since those outlive
    // the thread.
    thread.join();
}

StackAllocator* NewThreadStack(size_t size)
{
    return VELKO_NEW(StackAllocator, kMemManager)(size, "ALLOC_TEMP_THREAD");
}
} // namespace

TEST(TLSAllocator, ThreadWithoutStackGetsNothing)
{
    TLSAllocator<StackAllocator> tls("TestTLS");
    RunOnNewThread(
        [&]
        {
            EXPECT_FALSE(tls.IsActive());
            EXPECT_EQ(tls.GetCurrentAllocator(), nullptr);
            EXPECT_EQ(tls.Allocate(64, 16), nullptr);
            EXPECT_EQ(tls.Reallocate(nullptr, 64, 16), nullptr);
            int local = 0;
            EXPECT_FALSE(tls.TryDeallocate(&local));
            EXPECT_FALSE(tls.Contains(&local));
            // With an empty slot both calls have nothing to work on; getting past them without a
            // crash is the check.
            tls.FrameMaintenance(false);
            tls.ThreadCleanup();
        });
}

TEST(TLSAllocator, ForwardsToTheCallingThreadsStack)
{
    TLSAllocator<StackAllocator> tls("TestTLS");
    const size_t reservedBefore = tls.GetReservedMemorySize();
    RunOnNewThread(
        [&]
        {
            StackAllocator* stack = NewThreadStack(65536);
            tls.ThreadInitialize(stack);
            EXPECT_TRUE(tls.IsActive());
            EXPECT_EQ(tls.GetCurrentAllocator(), stack);
            EXPECT_EQ(tls.GetReservedMemorySize(), reservedBefore + 65536);

            void* p = tls.Allocate(100, 16);
            EXPECT_TRUE(tls.Contains(p));
            EXPECT_EQ(tls.GetPtrSize(p), 100u);
            EXPECT_EQ(stack->GetNumberOfAllocations(), 1);
            p = tls.Reallocate(p, 200, 16);
            EXPECT_EQ(tls.GetPtrSize(p), 200u);
            EXPECT_TRUE(tls.TryDeallocate(p));
            EXPECT_EQ(stack->GetNumberOfAllocations(), 0);

            // Cleanup destroys and frees the stack and empties the slot.
            tls.ThreadCleanup();
            EXPECT_FALSE(tls.IsActive());
            EXPECT_EQ(tls.GetReservedMemorySize(), reservedBefore);
        });
}

TEST(TLSAllocator, EachThreadHasItsOwnStack)
{
    TLSAllocator<StackAllocator> tls("TestTLS");
    const size_t reservedBefore = tls.GetReservedMemorySize();
    std::atomic<int> ready{0};
    std::atomic<bool> release{false};
    StackAllocator* stacks[2] = {};
    auto body = [&](int index)
    {
        // The stacks differ in size, 65536 and 131072 bytes, so the total of 65536 * 3 shows that
        // both were counted.
        stacks[index] = NewThreadStack(65536 * (index + 1));
        tls.ThreadInitialize(stacks[index]);
        void* p = tls.Allocate(32, 16);
        EXPECT_EQ(stacks[index]->GetNumberOfAllocations(), 1);
        ready.fetch_add(1);
        // Keeps the allocation and the stack alive until the main thread has read the totals; an
        // earlier cleanup would take this stack out of the sum.
        while (!release.load())
            std::this_thread::yield();
        tls.Deallocate(p);
        tls.ThreadCleanup();
    };
    std::thread a(body, 0);
    std::thread b(body, 1);
    while (ready.load() < 2)
        std::this_thread::yield();
    EXPECT_EQ(tls.GetReservedMemorySize(), reservedBefore + 65536 * 3);
    // Two live requests of 32 bytes give the lower bound of 64; the total may also include
    // bookkeeping.
    EXPECT_GE(tls.GetAllocatedMemorySize(), 64u);
    release.store(true);
    a.join();
    b.join();
    EXPECT_EQ(tls.GetReservedMemorySize(), reservedBefore);
}

TEST(TLSAllocator, SecondInstanceReportsError)
{
    TLSAllocator<StackAllocator> first("TestTLS");
    // Capture has to start before the second instance is constructed, while the first is still
    // alive.
    testing::internal::CaptureStdout();
    {
        TLSAllocator<StackAllocator> second("TestTLS2");
    }
    const std::string output = testing::internal::GetCapturedStdout();
    EXPECT_NE(output.find("Only one instance of the TLS allocator is allowed because of TLS implementation"), std::string::npos) << output;
}
