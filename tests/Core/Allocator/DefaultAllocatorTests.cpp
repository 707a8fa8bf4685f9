/*
 * Checks the default allocator over two system layers, and the address bitmap by itself.
 * OffsetSystemLayer places its blocks at chosen offsets, so padding and headers can be compared
 * byte for byte; LowLevelAllocator brings in the per-thread slabs for small blocks. In both cases
 * the size sits in an 8-byte header in front of the pointer, and the allocator has to know its
 * live pointers and keep exact counters, also when a block is freed on another thread. Totals are
 * compared only while no other thread is allocating.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "Core/Allocator/AllocationBitmap.h"
#include "Core/Allocator/DefaultAllocatorImpl.h"
#include "Core/Misc/SanitizerBuild.h"

namespace
{
// System layer whose blocks start at a chosen offset from a 64-byte boundary,
// so that every padding case can be produced. It remembers the blocks it
// handed out and took back.
struct OffsetSystemLayer
{
    // Distance of the blocks from a 64-byte boundary. It must not exceed 64, since Malloc asks for
    // 128 spare bytes and puts 64 of them in front.
    static size_t s_Offset;
    // Makes Realloc return null and leave the old block as it is, the way realloc reports failure.
    static bool s_FailRealloc;
    // Atomic because the concurrent tests enter Malloc and Free from several threads at once. The
    // values are of use only to a test with a single thread.
    static std::atomic<void*> s_LastBlock;
    static std::atomic<void*> s_LastFreed;

    static void* Malloc(size_t size)
    {
        void* base = nullptr;
        if (posix_memalign(&base, 64, size + 128) != 0)
            return nullptr;
        // At least 64 bytes stay free in front of the block, which is room for the two words
        // stored there. With offset 40 the block starts at base + 104, the base pointer is kept at
        // base + 96 and the size at base + 88.
        char* block = static_cast<char*>(base) + 64 + s_Offset;
        std::memcpy(block - 8, &base, sizeof(base));
        std::memcpy(block - 16, &size, sizeof(size));
        s_LastBlock = block;
        return block;
    }
    static void* Realloc(void* ptr, size_t size)
    {
        if (s_FailRealloc)
            return nullptr;
        // The block always moves, and to the offset set at that moment, so a test can change the
        // padding between two calls. The copy takes raw bytes from the start of the block,
        // including the allocator's own padding and header.
        void* block = Malloc(size);
        size_t oldSize;
        std::memcpy(&oldSize, static_cast<char*>(ptr) - 16, sizeof(oldSize));
        std::memcpy(block, ptr, std::min(oldSize, size));
        Free(ptr);
        return block;
    }
    static void Free(void* ptr)
    {
        if (ptr == nullptr)
            return;
        void* base;
        // The system's free needs the address posix_memalign gave, not the shifted one, so it is
        // read back from in front of the block.
        std::memcpy(&base, static_cast<char*>(ptr) - 8, sizeof(base));
        s_LastFreed = ptr;
        std::free(base);
    }
};
size_t OffsetSystemLayer::s_Offset = 0;
bool OffsetSystemLayer::s_FailRealloc = false;
std::atomic<void*> OffsetSystemLayer::s_LastBlock{nullptr};
std::atomic<void*> OffsetSystemLayer::s_LastFreed{nullptr};

typedef VelkoDefaultAllocator<OffsetSystemLayer> TestAllocator;

// Reads the 8-byte header in front of a pointer: the requested size shifted left by one, with the
// lowest bit set when padding lies before the header.
uint64_t HeaderOf(const void* p)
{
    uint64_t header;
    std::memcpy(&header, static_cast<const char*>(p) - 8, sizeof(header));
    return header;
}

class DefaultAllocatorTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The layer's settings are static and outlive a test, so a forced failure or an offset
        // would carry over without this reset.
        OffsetSystemLayer::s_Offset = 0;
        OffsetSystemLayer::s_FailRealloc = false;
    }
    // Made anew for each test, so the counters start at zero.
    TestAllocator m_Allocator{"test"};
};
}

TEST_F(DefaultAllocatorTest, PaddingAndHeader)
{
    struct Case
    {
        size_t offset; // of the system block from a 64-byte boundary
        int align;
        // Bytes between the block and the header, chosen so that block + padding + 8 is aligned.
        // For offset 40 and alignment 32, 40 + 8 = 48 has to grow to 64, which takes 16.
        size_t padding;
    };
    const Case cases[] = {
        {8, 16, 0}, {0, 16, 8}, {0, 64, 56}, {16, 64, 40}, {40, 32, 16}, {24, 32, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "offset " << c.offset << " align " << c.align);
        OffsetSystemLayer::s_Offset = c.offset;
        char* p = static_cast<char*>(m_Allocator.Allocate(100, c.align));
        char* block = static_cast<char*>(OffsetSystemLayer::s_LastBlock.load());
        ASSERT_NE(nullptr, p);
        EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(p) % c.align);
        EXPECT_EQ(block + c.padding + 8, p);
        // For 100 bytes the header is 200 without padding and 201 with it.
        EXPECT_EQ((uint64_t(100) << 1) | (c.padding ? 1 : 0), HeaderOf(p));
        if (c.padding)
        {
            uint32_t length;
            // The padding length fills the last 4 bytes before the header, from where the start of
            // the block can be found again. The bytes ahead of it are filler: a padding of 8 has 4
            // filler bytes and 4 of length.
            std::memcpy(&length, p - 12, sizeof(length));
            EXPECT_EQ(c.padding, length);
            for (size_t i = 0; i < c.padding - 4; ++i)
                EXPECT_EQ(static_cast<char>(0xAA), block[i]);
        }
        EXPECT_EQ(100u, m_Allocator.GetPtrSize(p));
        m_Allocator.Deallocate(p);
        // The very block obtained goes back to the system.
        EXPECT_EQ(block, OffsetSystemLayer::s_LastFreed.load());
    }
}

TEST_F(DefaultAllocatorTest, ContainsOnlyLivePointers)
{
    char* p = static_cast<char*>(m_Allocator.Allocate(64, 16));
    EXPECT_TRUE(m_Allocator.Contains(p));
    // p + 16 lies within the 64 bytes handed out, but only the exact start of a block counts as
    // contained.
    EXPECT_FALSE(m_Allocator.Contains(p + 16));
    EXPECT_FALSE(m_Allocator.Contains(p - 16));
    int onStack = 0;
    EXPECT_FALSE(m_Allocator.Contains(&onStack));
    // A refused pointer must leave the block alone, which the successful call after it shows.
    EXPECT_FALSE(m_Allocator.TryDeallocate(p + 16));
    EXPECT_TRUE(m_Allocator.TryDeallocate(p));
    EXPECT_FALSE(m_Allocator.Contains(p));
}

TEST_F(DefaultAllocatorTest, Counters)
{
    // The first allocation creates every table level down to its leaf.
    const size_t tables = AllocationBitmap<>::kUpperTableBytes * 2 + AllocationBitmap<>::kLowerTableBytes;
    void* p = m_Allocator.Allocate(1000, 16);
    EXPECT_EQ(1, m_Allocator.GetNumberOfAllocations());
    EXPECT_EQ(1000u, m_Allocator.GetAllocatedMemorySize());
    // Reserved memory counts the worst case and not the padding really used: 1000 + 8 for the
    // header + 15, the most that alignment 16 can need, is 1023. The extra 23 bytes count as
    // bookkeeping too.
    EXPECT_EQ(1023u, m_Allocator.GetReservedMemorySize());
    EXPECT_EQ(23u + tables + AllocationBitmap<>::kLeafBytes, m_Allocator.GetBookKeepingMemorySize());
    m_Allocator.Deallocate(p);
    EXPECT_EQ(0, m_Allocator.GetNumberOfAllocations());
    EXPECT_EQ(0u, m_Allocator.GetAllocatedMemorySize());
    EXPECT_EQ(0u, m_Allocator.GetReservedMemorySize());
    // The emptied leaf is gone; the tables above it stay.
    EXPECT_EQ(tables, m_Allocator.GetBookKeepingMemorySize());

    // The two blocks are live together, so the peak is 700 + 500 = 1200. That is above the 1000 of
    // the first block, so a peak left from earlier cannot pass for it.
    void* a = m_Allocator.Allocate(700, 16);
    void* b = m_Allocator.Allocate(500, 16);
    m_Allocator.Deallocate(a);
    m_Allocator.Deallocate(b);
    EXPECT_EQ(1200u, m_Allocator.GetPeakAllocatedMemorySize());
    EXPECT_EQ(0u, m_Allocator.GetAllocatedMemorySize());
}

TEST_F(DefaultAllocatorTest, ReallocateThatChangesPaddingKeepsData)
{
    OffsetSystemLayer::s_Offset = 0;
    // Offset 0 with alignment 64 gives a padding of 56, so the header's lowest bit is set.
    char* p = static_cast<char*>(m_Allocator.Allocate(200, 64));
    ASSERT_EQ(1u, HeaderOf(p) & 1);
    for (int i = 0; i < 200; ++i)
        p[i] = static_cast<char>(i * 3);

    struct Case
    {
        size_t offset;
        size_t size;
    };
    // New block offsets change the padding (56 -> 48 -> 0 -> 8); sizes grow and shrink.
    const Case cases[] = {{8, 300}, {56, 150}, {48, 400}};
    size_t kept = 200;
    for (const Case& c : cases)
    {
        OffsetSystemLayer::s_Offset = c.offset;
        // After the layer's raw copy the data lies at its old distance from the block. In the
        // first case that is 56 + 8 = 64 bytes, while the new padding of 48 puts the pointer at
        // 56, so the data has to be shifted as well.
        p = static_cast<char*>(m_Allocator.Reallocate(p, c.size, 64));
        ASSERT_NE(nullptr, p);
        EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(p) % 64);
        EXPECT_EQ(c.size, m_Allocator.GetPtrSize(p));
        EXPECT_TRUE(m_Allocator.Contains(p));
        // Only bytes that survived the smallest size so far can be compared: 200, then 150, and
        // still 150 after growing to 400.
        kept = std::min(kept, c.size);
        for (size_t i = 0; i < kept; ++i)
            ASSERT_EQ(static_cast<char>(i * 3), p[i]) << "byte " << i;
    }
    // Three moves leave one allocation, counted with its latest size only.
    EXPECT_EQ(1, m_Allocator.GetNumberOfAllocations());
    EXPECT_EQ(400u, m_Allocator.GetAllocatedMemorySize());
    m_Allocator.Deallocate(p);
}

TEST_F(DefaultAllocatorTest, FailedReallocateLeavesBlockRegistered)
{
    char* p = static_cast<char*>(m_Allocator.Allocate(100, 16));
    std::memset(p, 0x42, 100);
    OffsetSystemLayer::s_FailRealloc = true;
    // On failure the caller still owns the old pointer: it stays registered, keeps its size and
    // contents, and has to be freed as usual.
    EXPECT_EQ(nullptr, m_Allocator.Reallocate(p, 5000, 16));
    EXPECT_TRUE(m_Allocator.Contains(p));
    EXPECT_EQ(100u, m_Allocator.GetAllocatedMemorySize());
    EXPECT_EQ(0x42, p[99]);
    m_Allocator.Deallocate(p);
}

TEST_F(DefaultAllocatorTest, ConcurrentUse)
{
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
    {
        threads.emplace_back([this, t] {
            std::vector<void*> live;
            for (int i = 0; i < 3000; ++i)
            {
                // Sizes run from 16 to 515 and alignments through 16, 32 and 64, so threads mix
                // blocks with and without padding.
                live.push_back(m_Allocator.Allocate(16 + (i * 13 + t) % 500, 16 << (i % 3)));
                // One block is freed for every three made, the oldest first, so the number of live
                // blocks grows to 2000 in each thread.
                if (i % 3 == 2)
                {
                    m_Allocator.Deallocate(live.front());
                    live.erase(live.begin());
                }
            }
            for (void* p : live)
                EXPECT_TRUE(m_Allocator.TryDeallocate(p));
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    // Read after the joins, when no update can still be under way.
    EXPECT_EQ(0, m_Allocator.GetNumberOfAllocations());
    EXPECT_EQ(0u, m_Allocator.GetAllocatedMemorySize());
}

// Blocks made on one thread and freed on another, while a third allocates
// and frees its own: every counter comes back exactly.
TEST_F(DefaultAllocatorTest, CrossThreadFreesKeepCountersExact)
{
    const int kBlocks = 2000;
    // One slot per block, written once by the producer and read once by the consumer.
    std::vector<std::atomic<void*>> handOff(kBlocks);
    std::atomic<int> made{0};
    std::atomic<size_t> madeBytes{0};
    std::thread producer([&] {
        for (int i = 0; i < kBlocks; ++i)
        {
            const size_t size = 16 + size_t(i * 7) % 241;
            handOff[size_t(i)] = m_Allocator.Allocate(size, 16);
            madeBytes += size;
            // Raised only after the slot is filled. The consumer waits until `made` exceeds i, so
            // it never reads an empty slot; raising it earlier would let a null through.
            made = i + 1;
        }
    });
    std::thread consumer([&] {
        for (int i = 0; i < kBlocks; ++i)
        {
            while (made.load() <= i)
                std::this_thread::yield();
            void* p = handOff[size_t(i)].load();
            EXPECT_TRUE(m_Allocator.Contains(p));
            // (Contains may be true again at once: another thread can be
            // handed the same address.)
            EXPECT_TRUE(m_Allocator.TryDeallocate(p));
        }
    });
    // Holds at most one block of 64 bytes at a time, which is why the peak below may exceed the
    // produced bytes by 64.
    std::thread bystander([&] {
        for (int i = 0; i < kBlocks; ++i)
            m_Allocator.Deallocate(m_Allocator.Allocate(64, 32));
    });
    producer.join();
    consumer.join();
    bystander.join();
    EXPECT_EQ(0, m_Allocator.GetNumberOfAllocations());
    EXPECT_EQ(0u, m_Allocator.GetAllocatedMemorySize());
    EXPECT_EQ(0u, m_Allocator.GetReservedMemorySize());
    EXPECT_LE(m_Allocator.GetPeakAllocatedMemorySize(), madeBytes.load() + 64);
    EXPECT_GE(m_Allocator.GetPeakAllocatedMemorySize(), size_t(16));
}

// The bitmap only looks at addresses, so any address pattern can be tried.
TEST(AllocationBitmap, RegionsAndSixthRegion)
{
    // Room for five regions, where a region is the set of addresses that share their upper 32
    // bits.
    AllocationBitmap<5> bitmap;
    // The caller owns this count; Set and Clear adjust it as tables and leaves come and go.
    size_t bookKeeping = 0;
    auto address = [](uint64_t upper, uint64_t low) { return reinterpret_cast<const void*>((upper << 32) | low); };

    // Low addresses are a region like any other.
    EXPECT_EQ(AllocationBitmap<5>::kSet, bitmap.Set(address(0, 0x1000), bookKeeping));
    // Uppers 3, 6, 9 and 12 join region 0 and use up the five places, so the sixth, 77, is refused
    // and nothing is recorded for it.
    for (uint64_t upper = 1; upper <= 4; ++upper)
        EXPECT_EQ(AllocationBitmap<5>::kSet, bitmap.Set(address(upper * 3, 0xFFFFFFF0), bookKeeping));
    EXPECT_EQ(AllocationBitmap<5>::kNoRegion, bitmap.Set(address(77, 0x1000), bookKeeping));
    EXPECT_FALSE(bitmap.Test(address(77, 0x1000)));

    EXPECT_TRUE(bitmap.Test(address(0, 0x1000)));
    EXPECT_FALSE(bitmap.Test(address(3, 0x1000)));     // same low bits, other region
    EXPECT_FALSE(bitmap.Test(address(0, 0x1010)));     // next granule
    EXPECT_TRUE(bitmap.Test(address(12, 0xFFFFFFF0)));

    size_t before = bookKeeping;
    // Only the first Clear finds the bit. The second returns false and must not take the leaf off
    // the count again.
    EXPECT_TRUE(bitmap.Clear(address(12, 0xFFFFFFF0), bookKeeping));
    EXPECT_FALSE(bitmap.Clear(address(12, 0xFFFFFFF0), bookKeeping));
    EXPECT_EQ(before - AllocationBitmap<5>::kLeafBytes, bookKeeping);
    EXPECT_FALSE(bitmap.Test(address(12, 0xFFFFFFF0)));
}

TEST(AllocationBitmap, LeafCountsItsBits)
{
    AllocationBitmap<5> bitmap;
    size_t bookKeeping = 0;
    // Granules of one 8 KB leaf.
    std::vector<uintptr_t> addresses;
    // The step of 592 bytes is a whole number of 16-byte granules and puts 14 addresses into the
    // leaf.
    for (uintptr_t a = 0x7f0000002000; a < 0x7f0000004000; a += 16 * 37)
        addresses.push_back(a);
    for (uintptr_t a : addresses)
        bitmap.Set(reinterpret_cast<void*>(a), bookKeeping);
    const size_t full = bookKeeping;
    // The leaf must survive until its last bit is cleared; dropping it sooner would lose the
    // blocks still marked in it.
    for (size_t i = 0; i + 1 < addresses.size(); ++i)
        EXPECT_TRUE(bitmap.Clear(reinterpret_cast<void*>(addresses[i]), bookKeeping));
    EXPECT_EQ(full, bookKeeping);
    EXPECT_TRUE(bitmap.Clear(reinterpret_cast<void*>(addresses.back()), bookKeeping));
    EXPECT_EQ(full - AllocationBitmap<5>::kLeafBytes, bookKeeping);
}

// Blocks of up to 384 bytes over the system layer come from per-thread slabs.
namespace
{
// Over this layer small requests are served from slabs, unlike over OffsetSystemLayer.
typedef VelkoDefaultAllocator<LowLevelAllocator> SystemAllocator;
}

TEST(SmallBlocks, SizesHeadersAndOwnership)
{
    SystemAllocator allocator("small");
    // A second allocator that makes no blocks of its own here. It must neither recognise nor free
    // those of the first.
    SystemAllocator other("other");
    std::vector<void*> blocks;
    for (size_t size = 1; size <= size_t(SmallBlockHeap::kMaxBlockSize); size += 7)
    {
        char* p = static_cast<char*>(allocator.Allocate(size, 16));
        ASSERT_NE(nullptr, p);
        EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(p) % 16);
        EXPECT_EQ(size, allocator.GetPtrSize(p));
        // The shift drops the padding bit, so this holds with or without a slab behind the block.
        EXPECT_EQ(uint64_t(size), HeaderOf(p) >> 1);
        // A slab's blocks need no padding; where the sanitizer replaces the
        // heap there are no slabs, and the system's blocks may carry it.
        if (!VELKO_SANITIZER_HEAP)
        {
            EXPECT_EQ(0u, HeaderOf(p) & 1);
            // Large blocks lie at one place in a cache line (a Transform
            // lays its world pose out by lines).
            if (size > size_t(SmallBlockHeap::kLinePlacedAbove))
            {
                EXPECT_EQ(size_t(SmallBlockHeap::kLinePlacedOffset), reinterpret_cast<uintptr_t>(p) % 64) << size;
            }
        }
        // Writes the whole requested size, so a block shorter than promised would spoil what lies
        // next to it.
        std::memset(p, 0x5A, size);
        EXPECT_TRUE(allocator.Contains(p));
        EXPECT_FALSE(allocator.Contains(p + 16));
        EXPECT_FALSE(other.Contains(p));
        EXPECT_FALSE(other.TryDeallocate(p));
        blocks.push_back(p);
    }
    EXPECT_EQ(int(blocks.size()), allocator.GetNumberOfAllocations());
    for (void* p : blocks)
    {
        EXPECT_TRUE(allocator.TryDeallocate(p));
        EXPECT_FALSE(allocator.Contains(p));
        // A second free of the same block is refused.
        EXPECT_FALSE(allocator.TryDeallocate(p));
    }
    EXPECT_EQ(0, allocator.GetNumberOfAllocations());
    EXPECT_EQ(0u, allocator.GetAllocatedMemorySize());
    EXPECT_EQ(0u, allocator.GetReservedMemorySize());
}

// A thread's blocks come back last freed first through its flushes to the
// shared list and its refills from it: a tree destroyed parent first and
// made again lies in one run through memory, as it did when carved.
TEST(SmallBlocks, FreedBlocksComeBackLastFreedFirst)
{
    // The order checked here comes from the slabs' free lists, which do not exist in this build.
    if (VELKO_SANITIZER_HEAP)
        GTEST_SKIP() << "no slabs under the sanitizer's heap";
    SystemAllocator allocator("small");
    // Several times what a thread keeps of a class.
    const int kCount = 1000;
    std::vector<void*> blocks;
    for (int i = 0; i < kCount; ++i)
        blocks.push_back(allocator.Allocate(300, 16));
    // Freed in the order they were made, so blocks A, B, C come back as C, B, A. Reversing the
    // second list must then give the first one exactly, address for address.
    for (void* p : blocks)
        allocator.Deallocate(p);
    std::vector<void*> again;
    for (int i = 0; i < kCount; ++i)
        again.push_back(allocator.Allocate(300, 16));
    std::reverse(again.begin(), again.end());
    EXPECT_TRUE(again == blocks);
    for (void* p : again)
        allocator.Deallocate(p);
}

TEST(SmallBlocks, CountersAndPeakStayExact)
{
    SystemAllocator allocator("small");
    struct Step
    {
        // An allocating step keeps its block in the slot of its own position in the table; a
        // freeing step names that position in `index`. Totals and peaks are those expected after
        // the step.
        int op; // +1 allocate, -1 free step `index`
        size_t size;
        int index;
        size_t total;
        size_t peak;
    };
    // Small and large blocks together: the peak covers both.
    const Step steps[] = {
        {+1, 100, 0, 100, 100}, {+1, 200, 1, 300, 300},  {-1, 0, 0, 200, 300},   {+1, 50, 3, 250, 300},
        {+1, 100, 4, 350, 350}, {+1, 1000, 5, 1350, 1350}, {-1, 0, 1, 1150, 1350}, {+1, 256, 7, 1406, 1406},
        {-1, 0, 5, 406, 1406},  {+1, 16, 9, 422, 1406},
    };
    void* live[10] = {};
    int count = 0;
    for (const Step& step : steps)
    {
        // The position follows from the element's address, which works because the loop variable
        // is a reference into the array.
        const int index = int(&step - steps);
        SCOPED_TRACE(testing::Message() << "step " << index);
        if (step.op > 0)
        {
            live[index] = allocator.Allocate(step.size, 16);
            ++count;
        }
        else
        {
            EXPECT_TRUE(allocator.TryDeallocate(live[step.index]));
            live[step.index] = nullptr;
            --count;
        }
        EXPECT_EQ(step.total, allocator.GetAllocatedMemorySize());
        EXPECT_EQ(step.peak, allocator.GetPeakAllocatedMemorySize());
        EXPECT_EQ(count, allocator.GetNumberOfAllocations());
    }
    // Slots of freed blocks and of freeing steps are null, so this relies on Deallocate accepting
    // null.
    for (void* p : live)
        allocator.Deallocate(p);
    EXPECT_EQ(0u, allocator.GetAllocatedMemorySize());
    EXPECT_EQ(1406u, allocator.GetPeakAllocatedMemorySize());
}

// Threads taking turns: each one's blocks count towards the others' peak,
// and a thread that ends hands its counters back.
TEST(SmallBlocks, PeakAcrossThreadsTakingTurns)
{
    SystemAllocator allocator("small");
    std::vector<void*> first;
    // Joined at once, so the threads run one after another and the totals between them are exact.
    std::thread([&] {
        for (int i = 0; i < 10; ++i)
            first.push_back(allocator.Allocate(100, 16));
        // Hands this thread's counters back before it ends. The two later threads end without the
        // call, and their blocks must be counted all the same.
        allocator.ThreadCleanup();
    }).join();
    EXPECT_EQ(1000u, allocator.GetAllocatedMemorySize());
    std::vector<void*> second;
    std::thread([&] {
        for (int i = 0; i < 5; ++i)
            second.push_back(allocator.Allocate(100, 16));
    }).join();
    // The 10 blocks of the first thread are still live: 1000 + 5 * 100 = 1500.
    EXPECT_EQ(1500u, allocator.GetPeakAllocatedMemorySize());
    // Freed here, made there.
    for (void* p : first)
        EXPECT_TRUE(allocator.TryDeallocate(p));
    EXPECT_EQ(500u, allocator.GetAllocatedMemorySize());
    // 500 bytes are left from the second thread, so 12 more blocks give 1700, a new peak although
    // this thread made only 1200 of them.
    std::thread([&] {
        for (int i = 0; i < 12; ++i)
            second.push_back(allocator.Allocate(100, 16));
    }).join();
    EXPECT_EQ(1700u, allocator.GetAllocatedMemorySize());
    EXPECT_EQ(1700u, allocator.GetPeakAllocatedMemorySize());
    EXPECT_EQ(17, allocator.GetNumberOfAllocations());
    for (void* p : second)
        allocator.Deallocate(p);
    EXPECT_EQ(0, allocator.GetNumberOfAllocations());
    EXPECT_EQ(0u, allocator.GetAllocatedMemorySize());
}

TEST(SmallBlocks, ConcurrentUseAndCrossThreadFrees)
{
    SystemAllocator allocator("small");
    const int kBlocks = 4000;
    std::vector<std::atomic<void*>> handOff(kBlocks);
    std::atomic<int> made{0};
    std::thread producer([&] {
        for (int i = 0; i < kBlocks; ++i)
        {
            char* p = static_cast<char*>(allocator.Allocate(1 + size_t(i * 7) % 256, 16));
            // Marks the block with the low byte of its number. If the same memory were handed out
            // twice, the consumer would probably find another mark.
            p[0] = char(i);
            handOff[size_t(i)] = p;
            // Comes after the slot is stored, since the consumer takes the count as leave to read
            // it.
            made = i + 1;
        }
    });
    std::thread consumer([&] {
        for (int i = 0; i < kBlocks; ++i)
        {
            while (made.load() <= i)
                std::this_thread::yield();
            char* p = static_cast<char*>(handOff[size_t(i)].load());
            EXPECT_EQ(char(i), p[0]);
            EXPECT_TRUE(allocator.TryDeallocate(p));
        }
    });
    std::vector<std::thread> churn;
    // These two threads keep allocating and freeing in the same size classes while blocks pass
    // from producer to consumer.
    for (int t = 0; t < 2; ++t)
    {
        churn.emplace_back([&allocator, t] {
            std::vector<char*> live;
            for (int i = 0; i < 5000; ++i)
            {
                const size_t size = 1 + size_t(i * 13 + t) % 300;
                char* p = static_cast<char*>(allocator.Allocate(size, 16));
                std::memset(p, t, size);
                live.push_back(p);
                if (i % 3 == 2)
                {
                    // The block was filled with this thread's number, so a different value means
                    // that somebody else wrote to live memory.
                    EXPECT_EQ(char(t), live.front()[0]);
                    allocator.Deallocate(live.front());
                    live.erase(live.begin());
                }
            }
            for (char* p : live)
                EXPECT_TRUE(allocator.TryDeallocate(p));
        });
    }
    producer.join();
    consumer.join();
    for (std::thread& thread : churn)
        thread.join();
    EXPECT_EQ(0, allocator.GetNumberOfAllocations());
    EXPECT_EQ(0u, allocator.GetAllocatedMemorySize());
    EXPECT_EQ(0u, allocator.GetReservedMemorySize());
    // The producer's sizes, 1 + (i * 7) % 256, reach 256 within its 4000 rounds, so the peak
    // cannot be lower than that one block.
    EXPECT_GE(allocator.GetPeakAllocatedMemorySize(), size_t(256));
}

TEST(SmallBlocks, ReallocateMovesAndKeepsData)
{
    SystemAllocator allocator("small");
    char* p = static_cast<char*>(allocator.Allocate(40, 16));
    for (int i = 0; i < 40; ++i)
        p[i] = char(i);
    // Goes from 40 to 200 and 24 within the slabs, to 600 beyond their limit, and back to 100, so
    // the data crosses between slab and system in both directions.
    for (size_t size : {size_t(200), size_t(24), size_t(600), size_t(100)})
    {
        p = static_cast<char*>(allocator.Reallocate(p, size, 16));
        ASSERT_NE(nullptr, p);
        EXPECT_EQ(size, allocator.GetPtrSize(p));
        // 24 is the smallest size on the way; bytes past it are lost in that step and stay
        // undefined after growing again.
        for (size_t i = 0; i < std::min<size_t>(size, 24); ++i)
            ASSERT_EQ(char(i), p[i]);
    }
    EXPECT_EQ(1, allocator.GetNumberOfAllocations());
    EXPECT_EQ(100u, allocator.GetAllocatedMemorySize());
    allocator.Deallocate(p);
    EXPECT_EQ(0, allocator.GetNumberOfAllocations());
}
