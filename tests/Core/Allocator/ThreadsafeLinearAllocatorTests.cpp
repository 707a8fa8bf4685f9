/*
 * Tests an allocator that carves requests one after another from fixed-size blocks and falls back
 * to separate overflow allocations when a request is too big or no block has room. Each allocation
 * carries a header in front of it, which the helpers read to learn its block or whether it
 * overflowed. A block becomes usable again only once its last allocation is freed, so the order of
 * frees decides what the next request gets. The last test runs the same paths from eight threads
 * and checks the contents for overlap.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <mutex>
#include <random>
#include <thread>
#include <vector>

#include "Core/Allocator/ThreadsafeLinearAllocator.h"

namespace
{
// The header before every allocation: size, info word, marker.
uint32_t HeaderInfo(const void* p)
{
    // The info word starts 8 bytes before the user pointer and the marker 4 bytes before it, so
    // both can be read from the pointer alone, whatever the alignment.
    return reinterpret_cast<const uint32_t*>(p)[-2];
}

uint32_t HeaderMarker(const void* p)
{
    return reinterpret_cast<const uint32_t*>(p)[-1];
}

bool IsOverflow(const void* p)
{
    // Bit 0 of the info word is the overflow flag; the block index sits in the bits above it.
    return (HeaderInfo(p) & 1) != 0;
}

int BlockIndex(const void* p)
{
    // Skips the overflow flag and keeps 8 bits: an info word of 6 gives block 3. The tests use the
    // index only for allocations that did not overflow.
    return static_cast<int>((HeaderInfo(p) >> 1) & 0xFF);
}
} // namespace

TEST(ThreadsafeLinearAllocator, AllocatesAlignedWithHeader)
{
    ThreadsafeLinearAllocator allocator(262144, 64, "TestLinear");
    // One block is reserved from the start; 64 is the limit on blocks, not the number taken at
    // once.
    EXPECT_EQ(allocator.GetReservedMemorySize(), 262144u);

    const int alignments[] = {16, 32, 64, 128, 4096};
    for (int align : alignments)
    {
        SCOPED_TRACE(align);
        void* p = allocator.Allocate(100, align);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % align, 0u);
        EXPECT_EQ(allocator.GetPtrSize(p), 100u);
        EXPECT_EQ(HeaderMarker(p), 0xCACEF00Du);
        EXPECT_FALSE(IsOverflow(p));
        EXPECT_TRUE(allocator.Contains(p));
        EXPECT_GT(allocator.GetAllocatedMemorySize(), 0u);
        allocator.Deallocate(p);
        // Freeing overwrites the marker. It can still be read here because the block stays with
        // the allocator after the free.
        EXPECT_EQ(HeaderMarker(p), 0xCDCDCDCDu);
        EXPECT_EQ(allocator.GetAllocatedMemorySize(), 0u);
    }
    int local = 0;
    EXPECT_FALSE(allocator.Contains(&local));
}

TEST(ThreadsafeLinearAllocator, RequestReachingBlockSizeGoesToOverflow)
{
    struct Case
    {
        size_t size;
        int align;
        bool overflow;
    };
    // size + alignment + 15 against the 262,144-byte block.
    const Case cases[] = {
        {262112, 16, false}, {262113, 16, true}, {262064, 64, false}, {262065, 64, true}, {1000000, 16, true},
    };
    // At alignment 16, 262112 + 16 + 15 = 262143 stays below the block size, and one byte more
    // reaches it and overflows. At alignment 64 the last size that fits is 262064, as 262064 + 64
    // + 15 is 262143 again.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.size);
        ThreadsafeLinearAllocator allocator(262144, 64, "TestLinear");
        char* p = static_cast<char*>(allocator.Allocate(c.size, c.align));
        ASSERT_NE(p, nullptr);
        // Writing the full size shows that the whole range is usable, also at the edge of a block.
        std::memset(p, 1, c.size);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % c.align, 0u);
        EXPECT_EQ(IsOverflow(p), c.overflow);
        EXPECT_EQ(allocator.GetOverflowCount(), c.overflow ? 1 : 0);
        EXPECT_TRUE(allocator.Contains(p));
        EXPECT_EQ(allocator.GetPtrSize(p), c.size);
        allocator.Deallocate(p);
        EXPECT_EQ(allocator.GetOverflowCount(), 0);
        // An overflow allocation is not counted as a block, so the count stays at the initial one
        // in both outcomes.
        EXPECT_EQ(allocator.GetBlockCount(), 1);
    }
}

TEST(ThreadsafeLinearAllocator, FullBlocksOverflowUntilOneEmpties)
{
    // 16-byte requests take 47 bytes: 21 fit in a 1,024-byte block.
    ThreadsafeLinearAllocator allocator(1024, 2, "TestLinear");
    // The 47 bytes are 16 + 16 + 15. 21 requests take 987 bytes and a 22nd would need 1034, so 42
    // requests fill both blocks exactly.
    std::vector<void*> blocks[2];
    for (int i = 0; i < 42; ++i)
    {
        void* p = allocator.Allocate(16, 16);
        ASSERT_FALSE(IsOverflow(p));
        // Sorting by the index in the header allows block 0 to be emptied on its own later.
        blocks[BlockIndex(p)].push_back(p);
    }
    ASSERT_EQ(blocks[0].size(), 21u);
    ASSERT_EQ(blocks[1].size(), 21u);
    EXPECT_EQ(allocator.GetReservedMemorySize(), 2048u);

    std::vector<void*> overflow;
    for (int i = 0; i < 5; ++i)
    {
        overflow.push_back(allocator.Allocate(16, 16));
        EXPECT_TRUE(IsOverflow(overflow.back()));
    }
    EXPECT_EQ(allocator.GetOverflowCount(), 5);

    // Freeing all but the last allocation of block 0 changes nothing.
    for (size_t i = 0; i + 1 < blocks[0].size(); ++i)
        allocator.Deallocate(blocks[0][i]);
    // One allocation is still live in block 0. Space is not reclaimed piece by piece, so the 20
    // freed ranges cannot serve this request.
    void* stillOverflow = allocator.Allocate(16, 16);
    EXPECT_TRUE(IsOverflow(stillOverflow));
    allocator.Deallocate(stillOverflow);

    // Its last free makes block 0 current again, from its start.
    allocator.Deallocate(blocks[0].back());
    void* reused = allocator.Allocate(16, 16);
    EXPECT_FALSE(IsOverflow(reused));
    EXPECT_EQ(BlockIndex(reused), 0);
    // Getting the first address again proves that the block restarted at its beginning rather than
    // continuing after the old allocations.
    EXPECT_EQ(reused, blocks[0].front());

    allocator.Deallocate(reused);
    for (void* p : overflow)
        allocator.Deallocate(p);
    for (void* p : blocks[1])
        allocator.Deallocate(p);
    EXPECT_EQ(allocator.GetOverflowCount(), 0);
    EXPECT_EQ(allocator.GetAllocatedMemorySize(), 0u);
    // Both blocks are kept after everything has been freed, ready for later requests.
    EXPECT_EQ(allocator.GetBlockCount(), 2);
}

TEST(ThreadsafeLinearAllocator, EmptiedBlocksAreRecycledBeforeNewOnesAreTaken)
{
    ThreadsafeLinearAllocator allocator(1024, 8, "TestLinear");
    // At most one allocation is live at a time, with sizes from 16 to 115 bytes, so a block is
    // empty whenever the next one is needed and two blocks can take turns.
    for (int i = 0; i < 1000; ++i)
    {
        void* p = allocator.Allocate(16 + i % 100, 16);
        ASSERT_FALSE(IsOverflow(p));
        allocator.Deallocate(p);
    }
    // The current block is never reset under itself: one more is needed.
    EXPECT_EQ(allocator.GetBlockCount(), 2);
    EXPECT_EQ(allocator.GetOverflowCount(), 0);
}

TEST(ThreadsafeLinearAllocator, ReallocateKeepsPointerWhenItFits)
{
    ThreadsafeLinearAllocator allocator(262144, 64, "TestLinear");
    char* p = static_cast<char*>(allocator.Allocate(100, 16));
    std::memset(p, 9, 100);
    EXPECT_EQ(allocator.Reallocate(p, 50, 16), p);
    // Shrinking in place leaves the header alone, so the recorded size is still the original 100,
    // not 50.
    EXPECT_EQ(allocator.GetPtrSize(p), 100u);

    char* grown = static_cast<char*>(allocator.Reallocate(p, 300, 16));
    ASSERT_NE(grown, p);
    // Byte 99 is the last one of the original allocation, so it shows that the old contents were
    // copied in full.
    EXPECT_EQ(grown[99], 9);
    EXPECT_EQ(HeaderMarker(p), 0xCDCDCDCDu);
    EXPECT_EQ(allocator.GetPtrSize(grown), 300u);

    // 300000 bytes exceed the block size, so this move goes from a block to an overflow allocation
    // and must carry the contents along too.
    char* huge = static_cast<char*>(allocator.Reallocate(grown, 300000, 16));
    EXPECT_TRUE(IsOverflow(huge));
    EXPECT_EQ(huge[99], 9);
    allocator.Deallocate(huge);
    EXPECT_EQ(allocator.GetOverflowCount(), 0);

    // A null pointer makes Reallocate behave like Allocate.
    void* fresh = allocator.Reallocate(nullptr, 10, 16);
    EXPECT_EQ(allocator.GetPtrSize(fresh), 10u);
    allocator.Deallocate(fresh);
}

// Many threads allocate, fill, check and free at once, some freeing what
// others allocated, with blocks small enough to switch and overflow often.
TEST(ThreadsafeLinearAllocator, ConcurrentAllocationsNeverOverlap)
{
    ThreadsafeLinearAllocator allocator(4096, 4, "TestLinear");
    const int kThreads = 8;
    const int kIterations = 4000;
    std::mutex sharedMutex;
    std::vector<char*> shared;
    std::atomic<int> failures{0};

    auto fill = [](char* p, size_t size)
    {
        // The fill value comes from the address, without the low 4 bits that are zero at 16-byte
        // alignment. Starts less than 4096 bytes apart give different values, and requests are at
        // most 300 bytes, so overlapping allocations would spoil each other's pattern.
        const char value = static_cast<char>(reinterpret_cast<uintptr_t>(p) >> 4);
        std::memset(p, value, size);
    };
    auto check = [&](char* p)
    {
        // The size is read from the header, so a damaged header can also make the check fail.
        const size_t size = allocator.GetPtrSize(p);
        const char value = static_cast<char>(reinterpret_cast<uintptr_t>(p) >> 4);
        for (size_t i = 0; i < size; ++i)
        {
            if (p[i] != value)
            {
                failures.fetch_add(1);
                return;
            }
        }
    };

    auto body = [&](int seed)
    {
        // A fixed seed per thread repeats the same sizes and alignments in each run; only the
        // interleaving of the threads varies.
        std::mt19937 random(seed);
        std::vector<char*> live;
        for (int i = 0; i < kIterations; ++i)
        {
            const size_t size = 1 + random() % 300;
            // Gives an alignment of 16, 32 or 64.
            const int align = 16 << (random() % 3);
            char* p = static_cast<char*>(allocator.Allocate(size, align));
            if (p == nullptr || reinterpret_cast<uintptr_t>(p) % align != 0)
            {
                failures.fetch_add(1);
                continue;
            }
            fill(p, size);
            live.push_back(p);

            if (random() % 8 == 0)
            {
                std::lock_guard<std::mutex> lock(sharedMutex);
                // The newest pointer leaves this thread's list when it is shared, so only one list
                // holds it and it is freed once.
                shared.push_back(live.back());
                live.pop_back();
                if (shared.size() > 4)
                {
                    // The oldest shared pointer may come from another thread. Taking it out under
                    // the lock ensures that no second thread checks or frees it.
                    char* other = shared.front();
                    shared.erase(shared.begin());
                    check(other);
                    allocator.Deallocate(other);
                }
            }
            if (live.size() > 6)
            {
                // Freeing the oldest first empties blocks in roughly the order they were filled,
                // so they keep being recycled.
                char* oldest = live.front();
                live.erase(live.begin());
                check(oldest);
                allocator.Deallocate(oldest);
            }
        }
        for (char* p : live)
        {
            check(p);
            allocator.Deallocate(p);
        }
    };

    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back(body, t + 1);
    for (std::thread& thread : threads)
        thread.join();
    // The threads have been joined, so the leftovers can be read without the mutex.
    for (char* p : shared)
    {
        check(p);
        allocator.Deallocate(p);
    }

    EXPECT_EQ(failures.load(), 0);
    EXPECT_EQ(allocator.GetOverflowCount(), 0);
    EXPECT_EQ(allocator.GetAllocatedMemorySize(), 0u);
    EXPECT_LE(allocator.GetBlockCount(), 4);
}
