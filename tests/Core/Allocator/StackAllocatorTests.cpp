#include <gtest/gtest.h>

#include <cstring>

#include "Core/Allocator/StackAllocator.h"

namespace
{
const size_t k64KB = 65536;

class StackAllocatorTest : public ::testing::Test
{
protected:
    StackAllocator m_Stack{k64KB, "TestStack"};
};
} // namespace

TEST_F(StackAllocatorTest, AllocationsAreAlignedAndCounted)
{
    const int alignments[] = {16, 32, 64, 256, 4096};
    void* pointers[5];
    for (int i = 0; i < 5; ++i)
    {
        pointers[i] = m_Stack.Allocate(40, alignments[i]);
        ASSERT_NE(pointers[i], nullptr);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(pointers[i]) % alignments[i], 0u) << alignments[i];
        EXPECT_EQ(m_Stack.GetPtrSize(pointers[i]), 40u);
        EXPECT_TRUE(m_Stack.Contains(pointers[i]));
    }
    EXPECT_EQ(m_Stack.GetNumberOfAllocations(), 5);
    EXPECT_EQ(m_Stack.GetAllocatedMemorySize(), 200u);
    EXPECT_EQ(m_Stack.GetBookKeepingMemorySize(), 80u);
    EXPECT_EQ(m_Stack.GetOverflowBytes(), 0u);

    for (int i = 4; i >= 0; --i)
        m_Stack.Deallocate(pointers[i]);
    EXPECT_EQ(m_Stack.GetNumberOfAllocations(), 0);
    EXPECT_EQ(m_Stack.GetAllocatedMemorySize(), 0u);
    EXPECT_EQ(m_Stack.GetPeakAllocatedMemorySize(), 200u);
    // An empty stack starts again at the bottom of the block.
    EXPECT_EQ(m_Stack.Allocate(40, 16), pointers[0]);
}

TEST_F(StackAllocatorTest, OutOfOrderFreeKeepsTopUntilEverythingAboveIsFreed)
{
    char* first = static_cast<char*>(m_Stack.Allocate(100, 16));
    char* second = static_cast<char*>(m_Stack.Allocate(100, 16));
    char* third = static_cast<char*>(m_Stack.Allocate(100, 16));
    ASSERT_TRUE(first < second && second < third);

    // Freeing the second leaves the third on top: new memory goes above it.
    EXPECT_TRUE(m_Stack.TryDeallocate(second));
    EXPECT_EQ(m_Stack.GetNumberOfAllocations(), 2);
    char* above = static_cast<char*>(m_Stack.Allocate(100, 16));
    EXPECT_GT(above, third);
    m_Stack.Deallocate(above);

    // Freeing the third pops it and the freed second: the next allocation
    // reuses the second's place.
    m_Stack.Deallocate(third);
    EXPECT_EQ(m_Stack.GetNumberOfAllocations(), 1);
    EXPECT_EQ(m_Stack.GetAllocatedMemorySize(), 100u);
    EXPECT_EQ(m_Stack.Allocate(100, 16), second);
}

TEST_F(StackAllocatorTest, AllocationLargerThanBlockOverflows)
{
    char* big = static_cast<char*>(m_Stack.Allocate(k64KB + 1, 16));
    ASSERT_NE(big, nullptr);
    std::memset(big, 0x5A, k64KB + 1);
    EXPECT_EQ(m_Stack.GetOverflowBytes(), k64KB + 1);
    EXPECT_EQ(m_Stack.GetNumberOfAllocations(), 0);
    EXPECT_TRUE(m_Stack.Contains(big));
    EXPECT_EQ(m_Stack.GetPtrSize(big), k64KB + 1);

    // The block still serves what fits.
    void* small = m_Stack.Allocate(64, 16);
    EXPECT_EQ(m_Stack.GetNumberOfAllocations(), 1);

    EXPECT_TRUE(m_Stack.TryDeallocate(big));
    EXPECT_EQ(m_Stack.GetOverflowBytes(), 0u);
    m_Stack.Deallocate(small);
}

TEST(StackAllocator, FrameMaintenanceGrowsBlockToCoverOverflowPeak)
{
    struct Case
    {
        size_t blockSize;
        size_t inBlock;
        size_t overflow;
        size_t expectedBlockSize;
    };
    const Case cases[] = {
        {65536, 60000, 10000, 131072},
        {1048576, 1000000, 200000, 2097152},
        // Past 1 MB the block grows in 1 MB steps.
        {1048576, 1000000, 1100000, 3145728},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.blockSize + c.overflow);
        StackAllocator stack(c.blockSize, "TestStack");
        void* inBlock = stack.Allocate(c.inBlock, 16);
        void* overflow = stack.Allocate(c.overflow, 16);
        ASSERT_EQ(stack.GetOverflowBytes(), c.overflow);

        // Nothing changes while allocations are live.
        stack.FrameMaintenance(false);
        EXPECT_EQ(stack.GetBlockSize(), c.blockSize);
        stack.Deallocate(overflow);
        stack.FrameMaintenance(false);
        EXPECT_EQ(stack.GetBlockSize(), c.blockSize);

        stack.Deallocate(inBlock);
        stack.FrameMaintenance(false);
        EXPECT_EQ(stack.GetBlockSize(), c.expectedBlockSize);
        EXPECT_EQ(stack.GetReservedMemorySize(), c.expectedBlockSize);

        // The same frame now fits in the block, and the block stays.
        inBlock = stack.Allocate(c.inBlock, 16);
        overflow = stack.Allocate(c.overflow, 16);
        EXPECT_EQ(stack.GetOverflowBytes(), 0u);
        stack.Deallocate(overflow);
        stack.Deallocate(inBlock);
        stack.FrameMaintenance(true);
        EXPECT_EQ(stack.GetBlockSize(), c.expectedBlockSize);
    }
}

TEST_F(StackAllocatorTest, ReallocateTopGrowsInPlace)
{
    char* p = static_cast<char*>(m_Stack.Allocate(32, 16));
    std::memset(p, 7, 32);
    char* grown = static_cast<char*>(m_Stack.Reallocate(p, 1000, 16));
    EXPECT_EQ(grown, p);
    EXPECT_EQ(m_Stack.GetPtrSize(p), 1000u);
    EXPECT_EQ(m_Stack.GetAllocatedMemorySize(), 1000u);
    EXPECT_EQ(p[31], 7);
    m_Stack.Deallocate(p);
}

TEST_F(StackAllocatorTest, ReallocateBelowTopMovesWhenGrowingAndShrinksInPlace)
{
    char* below = static_cast<char*>(m_Stack.Allocate(64, 16));
    char* top = static_cast<char*>(m_Stack.Allocate(64, 16));
    for (int i = 0; i < 64; ++i)
        below[i] = static_cast<char>(i);

    EXPECT_EQ(m_Stack.Reallocate(below, 32, 16), below);
    EXPECT_EQ(m_Stack.GetPtrSize(below), 32u);

    char* moved = static_cast<char*>(m_Stack.Reallocate(below, 128, 16));
    ASSERT_NE(moved, below);
    EXPECT_GT(moved, top);
    for (int i = 0; i < 32; ++i)
        EXPECT_EQ(moved[i], static_cast<char>(i));
    EXPECT_EQ(m_Stack.GetNumberOfAllocations(), 2);
    EXPECT_EQ(m_Stack.GetAllocatedMemorySize(), 64u + 128u);

    m_Stack.Deallocate(moved);
    m_Stack.Deallocate(top);
    EXPECT_EQ(m_Stack.GetNumberOfAllocations(), 0);
    EXPECT_EQ(m_Stack.Allocate(64, 16), below);
}

TEST_F(StackAllocatorTest, ReallocateBeyondBlockMovesToOverflowAndBack)
{
    char* p = static_cast<char*>(m_Stack.Allocate(100, 16));
    std::memset(p, 3, 100);
    char* big = static_cast<char*>(m_Stack.Reallocate(p, 2 * k64KB, 16));
    ASSERT_NE(big, nullptr);
    EXPECT_EQ(big[99], 3);
    EXPECT_EQ(m_Stack.GetNumberOfAllocations(), 0);
    EXPECT_EQ(m_Stack.GetOverflowBytes(), 2 * k64KB);

    char* bigger = static_cast<char*>(m_Stack.Reallocate(big, 3 * k64KB, 16));
    ASSERT_NE(bigger, nullptr);
    EXPECT_EQ(bigger[99], 3);
    EXPECT_EQ(m_Stack.GetOverflowBytes(), 3 * k64KB);
    m_Stack.Deallocate(bigger);
    EXPECT_EQ(m_Stack.GetOverflowBytes(), 0u);
}

TEST_F(StackAllocatorTest, SetBlockSizeOnlyResizesAnEmptyStack)
{
    void* live = m_Stack.Allocate(16, 16);
    m_Stack.SetBlockSize(262144);
    EXPECT_EQ(m_Stack.GetBlockSize(), k64KB);
    m_Stack.Deallocate(live);

    m_Stack.SetBlockSize(262144);
    EXPECT_EQ(m_Stack.GetBlockSize(), 262144u);
    EXPECT_EQ(m_Stack.GetReservedMemorySize(), 262144u);
    void* large = m_Stack.Allocate(200000, 16);
    EXPECT_EQ(m_Stack.GetOverflowBytes(), 0u);
    m_Stack.Deallocate(large);
}

TEST_F(StackAllocatorTest, ContainsOnlyLiveBlockMemory)
{
    char* p = static_cast<char*>(m_Stack.Allocate(64, 16));
    EXPECT_TRUE(m_Stack.Contains(p));
    EXPECT_TRUE(m_Stack.Contains(p + 32));
    EXPECT_FALSE(m_Stack.Contains(nullptr));
    m_Stack.Deallocate(p);
    EXPECT_TRUE(m_Stack.TryDeallocate(nullptr));
}
