/*
 * Exercises DynamicHeapAllocator, which takes chunks or separate large blocks from a system layer
 * given as template parameter, and TLSFPool, which carves blocks out of one fixed memory range.
 * The heap tests read the reserved and allocated byte counts to tell which path a request took, as
 * the returned pointer does not show it. The pool tests work on a buffer inside their fixture and
 * use Check and WalkPool to prove that the block list stays consistent and that freed neighbours
 * merge. The refusal limit of LimitedSystemLayer is static and outlives a test, so the test that
 * lowers it also resets it.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <random>
#include <thread>
#include <vector>

#include "Core/Allocator/DynamicHeapAllocatorImpl.h"
#include "Core/Allocator/TLSFPool.h"

namespace
{
const size_t kChunk = 1048576;
const size_t KB = 1024;

typedef DynamicHeapAllocator<LowLevelAllocator> Heap;

// System layer that refuses blocks from a given size on.
struct LimitedSystemLayer
{
    // Compared with >=, so a limit of 300 KB also refuses a request of exactly 300 KB.
    static size_t s_Limit;
    static void* Malloc(size_t size) { return size >= s_Limit ? nullptr : std::malloc(size); }
    // A refusal returns before std::realloc runs, so the old block stays valid and still belongs
    // to the caller.
    static void* Realloc(void* ptr, size_t size) { return size >= s_Limit ? nullptr : std::realloc(ptr, size); }
    static void Free(void* ptr) { std::free(ptr); }
};
// With the largest size_t value only a request of that very size is refused, which amounts to no
// limit.
size_t LimitedSystemLayer::s_Limit = ~size_t(0);
}

// LimitedSystemLayer has internal linkage, so no other source file can instantiate the heap for
// it. The member definitions come from the Impl header.
template class DynamicHeapAllocator<LimitedSystemLayer>;

TEST(DynamicHeapAllocator, RoundedSizes)
{
    struct Case
    {
        size_t size;
        size_t align;
        size_t rounded;
    };
    // Small sizes go up to a multiple of the alignment: 33 becomes 48, and 100 at 64 becomes 128.
    // Larger ones use coarser steps: 5000 becomes 5120 (40 * 128), not 5008. 204800 is 50 * 4096
    // and stays, while one byte more gives 51 * 4096 = 208896.
    const Case cases[] = {
        {1, 16, 16},     {24, 16, 32},     {32, 16, 32},      {33, 16, 48},       {100, 64, 128},
        {1000, 16, 1008}, {5000, 16, 5120}, {204800, 16, 204800}, {204801, 16, 208896},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.rounded, Heap::RoundedSize(c.size, c.align)) << c.size << " at " << c.align;
}

TEST(DynamicHeapAllocator, SmallRequestsComeFromAChunkThatIsReturnedWhenEmpty)
{
    Heap heap(kChunk, 0, true, "test");
    void* a = heap.Allocate(1000, 16);
    void* b = heap.Allocate(5000, 16);
    ASSERT_NE(nullptr, a);
    ASSERT_NE(nullptr, b);
    EXPECT_EQ(1008u, heap.GetPtrSize(a));
    EXPECT_EQ(5120u, heap.GetPtrSize(b));
    // Usage is counted in rounded sizes: 1008 + 5120 = 6128. The reserved figure is the whole
    // chunk, however little of it is in use.
    EXPECT_EQ(6128u, heap.GetAllocatedMemorySize());
    EXPECT_EQ(kChunk, heap.GetReservedMemorySize());
    EXPECT_EQ(2, heap.GetNumberOfAllocations());
    EXPECT_TRUE(heap.Contains(a));
    EXPECT_TRUE(heap.CheckIntegrity());

    // `b` still lies in the chunk, so freeing `a` must not give the chunk back; only the last free
    // does.
    heap.Deallocate(a);
    EXPECT_EQ(kChunk, heap.GetReservedMemorySize());
    heap.Deallocate(b);
    EXPECT_EQ(0u, heap.GetReservedMemorySize());
    EXPECT_EQ(0u, heap.GetAllocatedMemorySize());
    // The chunk is gone by now, so `b` may be compared as an address but not read.
    EXPECT_FALSE(heap.Contains(b));
    EXPECT_EQ(6128u, heap.GetPeakAllocatedMemorySize());
}

TEST(DynamicHeapAllocator, TwoHundredKilobytesFromAPool)
{
    Heap heap(kChunk, 0, true, "test");
    // 200 KB is below a quarter of the chunk size (256 KB), so a whole chunk is reserved for it,
    // and no bookkeeping bytes are counted as they are for a large block.
    void* p = heap.Allocate(200 * KB, 16);
    ASSERT_NE(nullptr, p);
    EXPECT_EQ(kChunk, heap.GetReservedMemorySize());
    EXPECT_EQ(200 * KB, heap.GetPtrSize(p));
    EXPECT_EQ(0u, heap.GetBookKeepingMemorySize());
    heap.Deallocate(p);
    EXPECT_EQ(0u, heap.GetReservedMemorySize());
}

TEST(DynamicHeapAllocator, ThreeHundredKilobytesFromFrontChunkElseLargeBlock)
{
    Heap heap(kChunk, 0, true, "test");
    // Without a chunk, more than a quarter of the chunk size is a large block.
    void* large = heap.Allocate(300 * KB, 16);
    EXPECT_EQ(300 * KB, heap.GetReservedMemorySize());
    EXPECT_EQ(23u, heap.GetBookKeepingMemorySize());
    EXPECT_EQ(300 * KB, heap.GetPtrSize(large));
    EXPECT_TRUE(heap.Contains(large));
    heap.Deallocate(large);
    EXPECT_EQ(0u, heap.GetReservedMemorySize());
    EXPECT_EQ(0u, heap.GetBookKeepingMemorySize());

    // With a front chunk that has room, it is served there.
    void* small = heap.Allocate(1000, 16);
    std::vector<void*> fromChunk;
    // Three blocks take 900 KB of the 1024 KB. Together with the small block that leaves less than
    // 124 KB, so a fourth one cannot fit and has to become a large block.
    for (int i = 0; i < 3; ++i)
    {
        fromChunk.push_back(heap.Allocate(300 * KB, 16));
        EXPECT_EQ(kChunk, heap.GetReservedMemorySize()) << "block " << i;
    }
    // The chunk is full now.
    void* overflow = heap.Allocate(300 * KB, 16);
    EXPECT_EQ(kChunk + 300 * KB, heap.GetReservedMemorySize());
    std::memset(overflow, 1, 300 * KB);
    EXPECT_TRUE(heap.CheckIntegrity());

    for (void* p : fromChunk)
        heap.Deallocate(p);
    heap.Deallocate(overflow);
    heap.Deallocate(small);
    EXPECT_EQ(0u, heap.GetReservedMemorySize());
    EXPECT_EQ(0, heap.GetNumberOfAllocations());
}

TEST(DynamicHeapAllocator, ChunkSizeHalvesWhenTheSystemRefuses)
{
    // The chunk sizes tried are 1024, 512 and 256 KB. The first two reach the limit and are
    // refused, so the heap ends up with a 256 KB chunk.
    LimitedSystemLayer::s_Limit = 300 * KB;
    {
        DynamicHeapAllocator<LimitedSystemLayer> heap(kChunk, 0, true, "test");
        void* p = heap.Allocate(1000, 16);
        ASSERT_NE(nullptr, p);
        EXPECT_EQ(256 * KB, heap.GetReservedMemorySize());
        heap.Deallocate(p);

        // A large block the system refuses: null, with the console line.
        testing::internal::CaptureStdout();
        EXPECT_EQ(nullptr, heap.Allocate(kChunk * 2, 16));
        EXPECT_EQ("DynamicHeapAllocator out of memory - Could not get memory for large allocation\n",
                  testing::internal::GetCapturedStdout());
    }
    // The limit is shared by all heaps on this layer, so it is lifted again for whatever runs next
    // in the process.
    LimitedSystemLayer::s_Limit = ~size_t(0);
}

TEST(DynamicHeapAllocator, ReallocateInPlaceAndAcross)
{
    Heap heap(kChunk, 0, true, "test");
    char* p = static_cast<char*>(heap.Allocate(1000, 16));
    for (int i = 0; i < 1000; ++i)
        p[i] = static_cast<char>(i);
    // The rest of the chunk is free behind it: growth happens in place.
    char* grown = static_cast<char*>(heap.Reallocate(p, 4000, 16));
    EXPECT_EQ(p, grown);
    // The count follows the resized block: 4000 is already a multiple of 16, and the later shrink
    // to 100 gives 112.
    EXPECT_EQ(4000u, heap.GetAllocatedMemorySize());
    char* shrunk = static_cast<char*>(heap.Reallocate(grown, 100, 16));
    EXPECT_EQ(p, shrunk);
    EXPECT_EQ(112u, heap.GetAllocatedMemorySize());

    // Beyond the chunk: a large block, data kept.
    char* moved = static_cast<char*>(heap.Reallocate(shrunk, 2 * kChunk, 16));
    ASSERT_NE(nullptr, moved);
    // Only 100 bytes can be expected back, because the shrink before the move gave up the rest.
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ(static_cast<char>(i), moved[i]);
    EXPECT_EQ(2 * kChunk, heap.GetAllocatedMemorySize());
    // The move emptied the old chunk, which was returned, so only the large block remains
    // reserved.
    EXPECT_EQ(2 * kChunk, heap.GetReservedMemorySize());

    // A pointer that is not the heap's is refused.
    int outside = 0;
    EXPECT_EQ(nullptr, heap.Reallocate(&outside, 64, 16));
    EXPECT_FALSE(heap.TryDeallocate(&outside));
    // Size 0 frees the block and returns null, which is why no Deallocate follows.
    EXPECT_EQ(nullptr, heap.Reallocate(moved, 0, 16));
    EXPECT_EQ(0, heap.GetNumberOfAllocations());
}

TEST(DynamicHeapAllocator, ConcurrentUse)
{
    // Small chunks make the threads create and return chunks during the run, not just share one.
    Heap heap(64 * KB, 0, true, "test");
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
    {
        threads.emplace_back([&heap, t] {
            std::vector<void*> live;
            for (int i = 0; i < 2000; ++i)
            {
                // Sizes run from 16 to 3015 bytes and differ between threads through `t`.
                live.push_back(heap.Allocate(16 + (i * 31 + t) % 3000, 16));
                // One free for every two allocations lets the live set grow, so 1000 blocks per
                // thread are left for the final loop. Taking the oldest block first lets early
                // chunks run empty while later ones are in use.
                if (i % 2 == 1)
                {
                    heap.Deallocate(live.front());
                    live.erase(live.begin());
                }
            }
            for (void* p : live)
                heap.Deallocate(p);
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(0, heap.GetNumberOfAllocations());
    EXPECT_EQ(0u, heap.GetReservedMemorySize());
}

namespace
{
struct WalkTotals
{
    size_t blocks = 0;
    size_t used = 0;
    size_t bytes = 0;
};

// Walk takes a plain callback, so the lambda captures nothing and gets the totals through the user
// pointer.
WalkTotals WalkPool(const TLSFPool* pool)
{
    WalkTotals totals;
    pool->Walk(
        [](void*, size_t size, bool used, void* user) {
            WalkTotals* t = static_cast<WalkTotals*>(user);
            t->blocks++;
            t->used += used ? 1 : 0;
            // Adds 16 bytes a block to the reported size. Sums are only comparable with others
            // made by this function.
            t->bytes += size + 16;
        },
        &totals);
    return totals;
}

class TLSFPoolTest : public testing::Test
{
protected:
    void SetUp() override
    {
        m_Pool = TLSFPool::Create(m_Memory, sizeof(m_Memory));
        ASSERT_NE(nullptr, m_Pool);
        // Baseline of the untouched pool, against which a test can check that everything was
        // merged back.
        m_Empty = WalkPool(m_Pool);
    }
    // The pool lives in this buffer and is not destroyed separately. gtest builds a new fixture
    // for each test, so no blocks carry over.
    alignas(16) char m_Memory[64 * 1024];
    TLSFPool* m_Pool = nullptr;
    WalkTotals m_Empty;
};
}

TEST_F(TLSFPoolTest, StartsAsOneFreeBlock)
{
    EXPECT_EQ(1u, m_Empty.blocks);
    EXPECT_EQ(0u, m_Empty.used);
    EXPECT_TRUE(m_Pool->Check());
    EXPECT_EQ(nullptr, TLSFPool::Create(m_Memory, 64));
}

TEST_F(TLSFPoolTest, AlignedAllocationsAndCoalescing)
{
    std::vector<void*> blocks;
    for (size_t align : {16, 32, 64, 128, 256, 1024})
    {
        void* p = m_Pool->Allocate(100, align);
        ASSERT_NE(nullptr, p);
        EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(p) % align);
        // The block size does not grow with the alignment: 100 becomes 112 even at 1024, unlike
        // the heap's RoundedSize, which gives 128 for 100 at 64.
        EXPECT_EQ(112u, TLSFPool::BlockSize(p));
        EXPECT_GE(static_cast<char*>(p), m_Memory);
        EXPECT_LE(static_cast<char*>(p) + 112, m_Memory + sizeof(m_Memory));
        blocks.push_back(p);
        EXPECT_TRUE(m_Pool->Check());
    }
    EXPECT_EQ(6u, WalkPool(m_Pool).used);
    // Freeing in allocation order makes later blocks merge with free space before them as well as
    // behind them.
    for (void* p : blocks)
    {
        m_Pool->Free(p);
        EXPECT_TRUE(m_Pool->Check());
    }
    WalkTotals after = WalkPool(m_Pool);
    EXPECT_EQ(1u, after.blocks);
    EXPECT_EQ(m_Empty.bytes, after.bytes);
}

TEST_F(TLSFPoolTest, ResizeInPlace)
{
    void* a = m_Pool->Allocate(256, 16);
    void* b = m_Pool->Allocate(256, 16);
    // `a` is followed by a used block: it cannot grow, only shrink.
    EXPECT_FALSE(m_Pool->ResizeInPlace(a, 300));
    // 256 shrinks to 112, which hands 144 bytes to the gap in front of `b`.
    EXPECT_TRUE(m_Pool->ResizeInPlace(a, 100));
    EXPECT_EQ(112u, TLSFPool::BlockSize(a));
    // The freed tail now lies between them; growing back fits exactly.
    EXPECT_TRUE(m_Pool->ResizeInPlace(a, 256));
    // `b` is followed by the free rest of the pool.
    EXPECT_TRUE(m_Pool->ResizeInPlace(b, 10000));
    EXPECT_EQ(10000u, TLSFPool::BlockSize(b));
    // 1 MB exceeds the whole 64 KB pool, so this must fail; `b` remains allocated and is freed
    // below.
    EXPECT_FALSE(m_Pool->ResizeInPlace(b, 1 << 20));
    EXPECT_TRUE(m_Pool->Check());
    m_Pool->Free(a);
    m_Pool->Free(b);
    EXPECT_EQ(1u, WalkPool(m_Pool).blocks);
}

TEST_F(TLSFPoolTest, ExhaustionAndRandomUse)
{
    // Fill up: the pool refuses once nothing fits.
    std::vector<void*> blocks;
    while (void* p = m_Pool->Allocate(1000, 16))
        blocks.push_back(p);
    // Each block takes at least 1008 bytes, so 64 KB can hold no more than 65. The bound of 50
    // leaves room for the pool's own data.
    EXPECT_GT(blocks.size(), 50u);
    EXPECT_EQ(nullptr, m_Pool->Allocate(1000, 16));
    for (void* p : blocks)
        m_Pool->Free(p);
    blocks.clear();

    // The fixed seed gives the same sequence on every run, so a failing step can be reproduced.
    std::mt19937 random(1234);
    for (int step = 0; step < 5000; ++step)
    {
        if (blocks.empty() || random() % 3 != 0)
        {
            size_t size = 1 + random() % 2000;
            size_t align = size_t(16) << (random() % 4);
            void* p = m_Pool->Allocate(size, align);
            // Allocations outnumber frees, so the pool may fill up; a null result is expected then
            // and is skipped.
            if (p != nullptr)
            {
                EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(p) % align);
                // Writes the full requested size, so a block that overlaps its neighbour would
                // damage data that Check looks at later.
                std::memset(p, 0xEE, size);
                blocks.push_back(p);
            }
        }
        else
        {
            size_t index = random() % blocks.size();
            // The result is ignored on purpose: grown, shrunk or refused, the block keeps its
            // address and must still be freed.
            if (random() % 2)
                m_Pool->ResizeInPlace(blocks[index], 1 + random() % 3000);
            else
            {
                m_Pool->Free(blocks[index]);
                blocks.erase(blocks.begin() + index);
            }
        }
        if (step % 100 == 0)
        {
            ASSERT_TRUE(m_Pool->Check()) << "step " << step;
        }
    }
    for (void* p : blocks)
        m_Pool->Free(p);
    EXPECT_TRUE(m_Pool->Check());
    EXPECT_EQ(1u, WalkPool(m_Pool).blocks);
}
