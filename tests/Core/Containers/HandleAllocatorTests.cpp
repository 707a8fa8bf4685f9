/*
 * Tests an allocator of 32-bit handles that hold a slot index in the low 24 bits and a generation
 * in the top 8. Freed slots go on a free list and are reused before new ones are added; reuse
 * raises the generation, so handles from before stop being valid. The tests follow handles through
 * allocating, freeing and reusing, including generation wrap-around, bulk freeing, refused frees
 * and running out of indices.
 */
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "Core/Containers/HandleAllocator.h"

namespace
{
class HandleAllocatorTest : public testing::Test
{
protected:
    // The fixture is built anew for each test, so numbering starts over and the first handle can
    // be predicted.
    HandleAllocator m_Allocator{kMemGfxDevice};
};
} // namespace

TEST_F(HandleAllocatorTest, FirstHandleIsIndexOneGenerationOne)
{
    // 0 stands for no handle. It is invalid before and after the first allocation, since indices
    // start at 1.
    EXPECT_FALSE(m_Allocator.IsValid(0));
    uint32_t handle = m_Allocator.Allocate();
    EXPECT_EQ(0x01000001u, handle);
    EXPECT_TRUE(m_Allocator.IsValid(handle));
    EXPECT_FALSE(m_Allocator.IsValid(0));
    // Same index, other generation; and an index beyond the slots.
    EXPECT_FALSE(m_Allocator.IsValid(0x02000001u));
    EXPECT_FALSE(m_Allocator.IsValid(0x01000002u));
}

TEST_F(HandleAllocatorTest, ReuseBumpsGenerationAndStaleHandleIsInvalid)
{
    uint32_t first = m_Allocator.Allocate();
    m_Allocator.Free(first);
    EXPECT_FALSE(m_Allocator.IsValid(first));
    uint32_t second = m_Allocator.Allocate();
    EXPECT_EQ(0x02000001u, second);
    EXPECT_TRUE(m_Allocator.IsValid(second));
    EXPECT_FALSE(m_Allocator.IsValid(first));
}

TEST_F(HandleAllocatorTest, GenerationWrapsAfter256Cycles)
{
    uint32_t original = m_Allocator.Allocate(); // generation 1
    uint32_t handle = original;
    // Makes 255 reuses of the same slot. The generation is 1 + cycle, cut to 8 bits, so cycle 255
    // gives 256 & 0xFF = 0.
    for (int cycle = 1; cycle < 256; ++cycle)
    {
        m_Allocator.Free(handle);
        handle = m_Allocator.Allocate();
        EXPECT_EQ(1u, HandleAllocator::GetIndex(handle));
        EXPECT_EQ(static_cast<uint32_t>((1 + cycle) & 0xFF), HandleAllocator::GetGeneration(handle));
    }
    // Generation 0 is a normal value in use; the handle is still nonzero because its index is 1.
    EXPECT_EQ(0x00000001u, handle); // generation 0 after 255 reuses
    EXPECT_FALSE(m_Allocator.IsValid(original));

    m_Allocator.Free(handle);
    handle = m_Allocator.Allocate();
    EXPECT_EQ(original, handle);
    // One more reuse brings the generation back to 1, so a handle kept for exactly 256 reuses
    // matches again. Stale handles are detected only within that span.
    EXPECT_TRUE(m_Allocator.IsValid(original));
}

TEST_F(HandleAllocatorTest, FreeAllPutsHighestIndexFirst)
{
    for (uint32_t i = 1; i <= 3; ++i)
        EXPECT_EQ(i, HandleAllocator::GetIndex(m_Allocator.Allocate()));
    m_Allocator.FreeAll();
    // Slots are pushed in rising order, so the highest ends up at the head and they come back as
    // 3, 2, 1. A new slot, 4, is added only when the list is empty.
    EXPECT_EQ(3u, m_Allocator.GetFreeHead());
    EXPECT_EQ(3u, HandleAllocator::GetIndex(m_Allocator.Allocate()));
    EXPECT_EQ(2u, HandleAllocator::GetIndex(m_Allocator.Allocate()));
    EXPECT_EQ(1u, HandleAllocator::GetIndex(m_Allocator.Allocate()));
    EXPECT_EQ(4u, HandleAllocator::GetIndex(m_Allocator.Allocate()));
}

TEST_F(HandleAllocatorTest, FreeAllSkipsSlotsAlreadyFree)
{
    uint32_t a = m_Allocator.Allocate();
    uint32_t b = m_Allocator.Allocate();
    uint32_t c = m_Allocator.Allocate();
    m_Allocator.Free(b);
    // Slot b is already on the free list. Adding it again would hand it out twice, and the set
    // below would then hold fewer than three indices.
    m_Allocator.FreeAll();
    EXPECT_FALSE(m_Allocator.IsValid(a));
    EXPECT_FALSE(m_Allocator.IsValid(c));
    std::set<uint32_t> indices;
    for (int i = 0; i < 3; ++i)
        indices.insert(HandleAllocator::GetIndex(m_Allocator.Allocate()));
    EXPECT_EQ((std::set<uint32_t>{1, 2, 3}), indices);
}

TEST_F(HandleAllocatorTest, GrowsAndReusesFreedSlots)
{
    std::vector<uint32_t> handles;
    for (uint32_t i = 1; i <= 1000; ++i)
    {
        handles.push_back(m_Allocator.Allocate());
        EXPECT_EQ(i | 0x01000000u, handles.back());
    }
    // Even positions hold the odd indices, as handles[0] has index 1, so 500 of the 1000 slots are
    // freed.
    for (size_t i = 0; i < handles.size(); i += 2)
        m_Allocator.Free(handles[i]);

    std::set<uint32_t> reused;
    for (size_t i = 0; i < handles.size(); i += 2)
    {
        uint32_t handle = m_Allocator.Allocate();
        EXPECT_EQ(2u, HandleAllocator::GetGeneration(handle));
        reused.insert(HandleAllocator::GetIndex(handle));
    }
    EXPECT_EQ(500u, reused.size());
    for (size_t i = 0; i < handles.size(); ++i)
        EXPECT_EQ(i % 2 == 1, m_Allocator.IsValid(handles[i])) << "handle " << i;
    // All 500 freed slots are in use again, so the next handle needs a new slot.
    EXPECT_EQ(1001u, HandleAllocator::GetIndex(m_Allocator.Allocate()));
}

TEST_F(HandleAllocatorTest, AllocateIndexDropsGeneration)
{
    EXPECT_EQ(1u, m_Allocator.AllocateIndex());
    EXPECT_EQ(2u, m_Allocator.AllocateIndex());
    m_Allocator.FreeIndex(1);
    // FreeIndex is given no generation, yet it ends the validity of the handle for that slot just
    // as Free does.
    EXPECT_FALSE(m_Allocator.IsValid(0x01000001u));
    EXPECT_EQ(1u, m_Allocator.AllocateIndex());
    EXPECT_TRUE(m_Allocator.IsValid(0x02000001u));
}

TEST_F(HandleAllocatorTest, RefusesFreesOfHandlesNotInUse)
{
    uint32_t first = m_Allocator.Allocate();
    m_Allocator.Free(first);
    uint32_t reused = m_Allocator.Allocate();
    ASSERT_EQ(HandleAllocator::GetIndex(first), HandleAllocator::GetIndex(reused));

    // A stale handle must not free the slot's new owner, nor may a second
    // free put the slot on the free list twice.
    m_Allocator.Free(first);
    EXPECT_TRUE(m_Allocator.IsValid(reused));
    m_Allocator.Free(reused);
    m_Allocator.Free(reused);
    m_Allocator.Free(0);
    m_Allocator.Free(0x01000063u); // index beyond the slots
    m_Allocator.FreeIndex(0);
    m_Allocator.FreeIndex(99);

    // If the second free had added the slot again, both of these allocations would return the same
    // index.
    uint32_t a = m_Allocator.Allocate();
    uint32_t b = m_Allocator.Allocate();
    EXPECT_NE(HandleAllocator::GetIndex(a), HandleAllocator::GetIndex(b));
    EXPECT_TRUE(m_Allocator.IsValid(a));
    EXPECT_TRUE(m_Allocator.IsValid(b));
}

TEST_F(HandleAllocatorTest, ExhaustedIndicesGiveZero)
{
    // Indices 1 to 0xFFFFFE; the free-list end marker needs 0xFFFFFF.
    uint32_t last = 0;
    // The loop runs one time less than kMaxSlotCount and uses up every index that can be handed
    // out.
    for (uint32_t i = 1; i < HandleAllocator::kMaxSlotCount; ++i)
        last = m_Allocator.Allocate();
    EXPECT_EQ(0x01FFFFFEu, last);
    EXPECT_EQ(0u, m_Allocator.Allocate());
    EXPECT_EQ(0u, m_Allocator.AllocateIndex());
    // Failing to allocate leaves existing handles untouched.
    EXPECT_TRUE(m_Allocator.IsValid(last));

    // The full allocator recovers through its free list: slot 5 comes back with generation 2.
    m_Allocator.Free(0x01000005u);
    EXPECT_EQ(0x02000005u, m_Allocator.Allocate());
}
