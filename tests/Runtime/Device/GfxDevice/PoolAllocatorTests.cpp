/*
 * Exercises a pool allocator that works inside one block of memory supplied by the caller, and
 * separately a SHA-1 hex digest. The fixture gives each of its tests a fresh 64 KiB pool over its
 * own vector. The tests look inside the pool by walking its blocks into counters, and the pool
 * tests finish by asking the pool to verify itself.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Runtime/Device/GfxDevice/PoolAllocator.h"
#include "tests/Runtime/Device/GfxDevice/GfxTestSupport.h"

namespace
{
struct Walk
{
    int blocks = 0;
    int freeBlocks = 0;
    size_t freeBytes = 0;
};
// The walk passes each block here with the Walk to fill as user. Counts are only added to, so that
// Walk must start at zero.
void CountBlock(void*, size_t size, int used, void* user)
{
    Walk& walk = *static_cast<Walk*>(user);
    ++walk.blocks;
    if (!used)
    {
        ++walk.freeBlocks;
        walk.freeBytes += size;
    }
}

class PoolTest : public testing::Test
{
protected:
    void SetUp() override
    {
        m_Memory.resize(64 * 1024 + 8);
        m_Pool = tlsf_create(AlignedMemory(), 64 * 1024);
        ASSERT_NE(m_Pool, nullptr);
    }
    // Rounds up to a multiple of 8: an address ending in 5 gives (5 + 7) & ~7 = 8. At most 7 bytes
    // are skipped, which the 8 spare bytes in SetUp cover.
    void* AlignedMemory() { return reinterpret_cast<void*>((reinterpret_cast<uintptr_t>(m_Memory.data()) + 7) & ~uintptr_t(7)); }
    Walk WalkPool()
    {
        Walk walk;
        tlsf_walk(m_Pool, &CountBlock, &walk);
        return walk;
    }
    std::vector<uint8_t> m_Memory;
    tlsf_t m_Pool = nullptr;
};
} // namespace

TEST(PoolAllocatorCreate, MinimumSize)
{
    std::vector<uint64_t> memory(kTlsfMinimumPoolMemory / 8 + 1);
    GfxReportCapture capture;
    EXPECT_EQ(tlsf_create(memory.data(), kTlsfMinimumPoolMemory - 1), nullptr);
    EXPECT_EQ(capture.Console(), "tlsf_create: Pool size must be at least 6576 bytes.\n");
    tlsf_t pool = tlsf_create(memory.data(), kTlsfMinimumPoolMemory);
    ASSERT_NE(pool, nullptr);
    Walk walk;
    tlsf_walk(pool, &CountBlock, &walk);
    EXPECT_EQ(walk.blocks, 1);
    EXPECT_EQ(walk.freeBytes, 24u);
    EXPECT_EQ(tlsf_verify(pool), 0);
}

TEST_F(PoolTest, SmallRequestsTakeTheMinimumBlock)
{
    void* p = tlsf_allocate_aligned(m_Pool, 8, 1);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(tlsf_payload_size(p), 24u);
    EXPECT_EQ(tlsf_payload_size(nullptr), 0u);
    EXPECT_EQ(tlsf_allocate_aligned(m_Pool, 8, 0), nullptr);
    EXPECT_EQ(tlsf_verify(m_Pool), 0);
}

TEST_F(PoolTest, NeighboursMergeWhenFreed)
{
    const Walk start = WalkPool();
    void* a = tlsf_allocate_aligned(m_Pool, 8, 100);
    void* b = tlsf_allocate_aligned(m_Pool, 8, 200);
    void* c = tlsf_allocate_aligned(m_Pool, 8, 300);
    // Three used blocks and the free rest behind them.
    EXPECT_EQ(WalkPool().blocks, 4);
    tlsf_release(m_Pool, a);
    tlsf_release(m_Pool, b);
    // c is still in use and keeps the merged block apart from the free rest.
    Walk middle = WalkPool();
    EXPECT_EQ(middle.freeBlocks, 2) << "a and b became one free block";
    tlsf_release(m_Pool, c);
    const Walk end = WalkPool();
    EXPECT_EQ(end.blocks, 1);
    EXPECT_EQ(end.freeBytes, start.freeBytes);
    EXPECT_EQ(tlsf_verify(m_Pool), 0);
}

TEST_F(PoolTest, AlignedAllocationsAndResize)
{
    void* p = tlsf_allocate_aligned(m_Pool, 8, 64);
    memset(p, 0x5A, 64);
    // The block after it is free: growing keeps the pointer.
    void* grown = tlsf_resize(m_Pool, p, 8, 512);
    EXPECT_EQ(grown, p);
    void* blocker = tlsf_allocate_aligned(m_Pool, 8, 32);
    // No room behind any more: the data moves and is kept.
    void* moved = tlsf_resize(m_Pool, grown, 8, 20000);
    ASSERT_NE(moved, nullptr);
    EXPECT_NE(moved, grown);
    // The last of the 64 bytes filled before the two resizes.
    EXPECT_EQ(static_cast<uint8_t*>(moved)[63], 0x5A);
    EXPECT_EQ(tlsf_resize(m_Pool, moved, 8, 0), nullptr);
    tlsf_release(m_Pool, blocker);
    EXPECT_EQ(tlsf_verify(m_Pool), 0);
    EXPECT_EQ(tlsf_allocate_aligned(m_Pool, 8, 1u << 20), nullptr) << "more than the pool holds";
    for (size_t alignment : {16u, 64u, 256u, 4096u})
    {
        // These blocks are not released, so all four alignments share the pool when it is verified
        // at the end.
        void* p = tlsf_allocate_aligned(m_Pool, alignment, 40);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % alignment, 0u) << alignment;
        memset(p, 0xAB, 40);
    }
    EXPECT_EQ(tlsf_verify(m_Pool), 0);
}

TEST(Sha1HexDigest, PublishedVectors)
{
    EXPECT_EQ(Sha1HexDigest("abc", 3), "a9993e364706816aba3e25717850c26c9cd0d89d");
    EXPECT_EQ(Sha1HexDigest("", 0), "da39a3ee5e6b4b0d3255bfef95601890afd80709");
    // 56 bytes, the marker byte and the 8-byte length make 65, so the padding spills into a second
    // 64-byte block.
    const char* longer = "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq";
    EXPECT_EQ(Sha1HexDigest(longer, strlen(longer)), "84983e441c3bd26ebaae4aa1f95129e5e54670f1");
}
