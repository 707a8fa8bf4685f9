/*
 * Tests the default allocator's block layout, counters, pointer lookup and use from several
 * threads, and then the address bitmap by itself. The allocator runs on a fake system layer: a
 * test sets the layer's static offset or failure switch before a call and reads the last block
 * handed out or freed after it. The fixture resets the switches, as they outlive a single test,
 * and gives each test an allocator of its own.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "Runtime/Core/Allocator/AllocationBitmap.h"
#include "Runtime/Core/Allocator/DefaultAllocatorImpl.h"

namespace
{
// System layer whose blocks start at a chosen offset from a 64-byte boundary,
// so that every padding case can be produced. It remembers the blocks it
// handed out and took back.
struct OffsetSystemLayer
{
    static size_t s_Offset;
    static bool s_FailRealloc;
    // Atomic because the threaded tests enter this layer from several threads at once. With one
    // thread it names the block of the call just made.
    static std::atomic<void*> s_LastBlock;
    static std::atomic<void*> s_LastFreed;

    // The block starts 64 + s_Offset bytes into an aligned allocation that is 128 bytes larger
    // than asked, so offsets up to 64 fit. With offset 40 it starts at byte 104 and ends 24 bytes
    // before the end. The 16 bytes before the block hold its size and the base pointer, which
    // Realloc and Free read back.
    static void* Malloc(size_t size)
    {
        void* base = nullptr;
        if (posix_memalign(&base, 64, size + 128) != 0)
            return nullptr;
        char* block = static_cast<char*>(base) + 64 + s_Offset;
        std::memcpy(block - 8, &base, sizeof(base));
        std::memcpy(block - 16, &size, sizeof(size));
        s_LastBlock = block;
        return block;
    }
    // The block moves on each success and takes the offset set at that moment, which is how a test
    // changes the padding between two calls. The failure path returns before the old block is
    // touched, as the C realloc does.
    static void* Realloc(void* ptr, size_t size)
    {
        if (s_FailRealloc)
            return nullptr;
        void* block = Malloc(size);
        size_t oldSize;
        std::memcpy(&oldSize, static_cast<char*>(ptr) - 16, sizeof(oldSize));
        std::memcpy(block, ptr, std::min(oldSize, size));
        Free(ptr);
        return block;
    }
    // Null is ignored and not recorded. The base is read from the 8 bytes before the block, since
    // the block itself is not what posix_memalign returned.
    static void Free(void* ptr)
    {
        if (ptr == nullptr)
            return;
        void* base;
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

// The header is the 8 bytes just before the user pointer: the size shifted left by one, with the
// lowest bit set if there is padding. A block of 100 bytes reads 200 without padding and 201 with
// it.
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
        // A test that ends with s_FailRealloc still set would otherwise make the reallocations of
        // the next test fail.
        OffsetSystemLayer::s_Offset = 0;
        OffsetSystemLayer::s_FailRealloc = false;
    }
    TestAllocator m_Allocator{"test"};
};
}

TEST_F(DefaultAllocatorTest, PaddingAndHeader)
{
    struct Case
    {
        size_t offset; // of the system block from a 64-byte boundary
        int align;
        size_t padding;
    };
    // The padding brings the address after the 8-byte header to the alignment. For offset 16 and
    // alignment 64, 16 + 8 = 24 lacks 40 bytes; for offset 24 and alignment 32, 24 + 8 = 32
    // already fits and nothing is added.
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
        EXPECT_EQ((uint64_t(100) << 1) | (c.padding ? 1 : 0), HeaderOf(p));
        if (c.padding)
        {
            // The last 4 bytes of the padding hold its length and the rest is filled with 0xAA.
            // With padding 40, bytes 0 to 35 are filler, 36 to 39 the length, 40 to 47 the header,
            // and the user data starts at 48.
            uint32_t length;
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
    // This address lies inside the 64-byte block, but just the start of a block counts as a live
    // pointer.
    EXPECT_FALSE(m_Allocator.Contains(p + 16));
    EXPECT_FALSE(m_Allocator.Contains(p - 16));
    int onStack = 0;
    EXPECT_FALSE(m_Allocator.Contains(&onStack));
    // A refused pointer leaves the block as it was, so freeing it by its true start still works on
    // the next line.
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
    // The 23 bytes above the asked 1000 equal the 8-byte header plus 15, one less than the
    // alignment of 16.
    EXPECT_EQ(1023u, m_Allocator.GetReservedMemorySize());
    EXPECT_EQ(23u + tables + AllocationBitmap<>::kLeafBytes, m_Allocator.GetBookKeepingMemorySize());
    m_Allocator.Deallocate(p);
    EXPECT_EQ(0, m_Allocator.GetNumberOfAllocations());
    EXPECT_EQ(0u, m_Allocator.GetAllocatedMemorySize());
    EXPECT_EQ(0u, m_Allocator.GetReservedMemorySize());
    // The emptied leaf is gone; the tables above it stay.
    EXPECT_EQ(tables, m_Allocator.GetBookKeepingMemorySize());

    void* a = m_Allocator.Allocate(700, 16);
    void* b = m_Allocator.Allocate(500, 16);
    m_Allocator.Deallocate(a);
    m_Allocator.Deallocate(b);
    // Both blocks were live together, so the peak is 700 + 500 and exceeds the earlier single
    // block of 1000. It does not fall when they are freed.
    EXPECT_EQ(1200u, m_Allocator.GetPeakAllocatedMemorySize());
    EXPECT_EQ(0u, m_Allocator.GetAllocatedMemorySize());
}

TEST_F(DefaultAllocatorTest, ReallocateThatChangesPaddingKeepsData)
{
    OffsetSystemLayer::s_Offset = 0;
    char* p = static_cast<char*>(m_Allocator.Allocate(200, 64));
    ASSERT_EQ(1u, HeaderOf(p) & 1);
    // Steps of 3 give 200 different byte values modulo 256, so data that lands at a wrong distance
    // is noticed.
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
        // The layer copies raw bytes, which keep their old distance from the block start, while
        // the aligned pointer moves. In the first round the data lies 56 + 8 = 64 bytes in but
        // belongs at 48 + 8 = 56, so it has to be shifted within the new block.
        OffsetSystemLayer::s_Offset = c.offset;
        p = static_cast<char*>(m_Allocator.Reallocate(p, c.size, 64));
        ASSERT_NE(nullptr, p);
        EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(p) % 64);
        EXPECT_EQ(c.size, m_Allocator.GetPtrSize(p));
        EXPECT_TRUE(m_Allocator.Contains(p));
        // Holds the smallest size so far: 200, then 150, then still 150. Bytes cut off by
        // shrinking are undefined after the block grows to 400.
        kept = std::min(kept, c.size);
        for (size_t i = 0; i < kept; ++i)
            ASSERT_EQ(static_cast<char>(i * 3), p[i]) << "byte " << i;
    }
    EXPECT_EQ(1, m_Allocator.GetNumberOfAllocations());
    EXPECT_EQ(400u, m_Allocator.GetAllocatedMemorySize());
    m_Allocator.Deallocate(p);
}

TEST_F(DefaultAllocatorTest, FailedReallocateLeavesBlockRegistered)
{
    char* p = static_cast<char*>(m_Allocator.Allocate(100, 16));
    std::memset(p, 0x42, 100);
    OffsetSystemLayer::s_FailRealloc = true;
    EXPECT_EQ(nullptr, m_Allocator.Reallocate(p, 5000, 16));
    // As with the C realloc, a null result leaves the old pointer valid, so it must still be
    // registered, counted and freed by the caller.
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
                // Sizes run from 16 to 515 bytes and the alignment cycles through 16, 32 and 64.
                live.push_back(m_Allocator.Allocate(16 + (i * 13 + t) % 500, 16 << (i % 3)));
                // Every third step frees the thread's oldest block, so 1000 of its 3000 blocks go
                // here and the loop below frees the other 2000.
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
    EXPECT_EQ(0, m_Allocator.GetNumberOfAllocations());
    EXPECT_EQ(0u, m_Allocator.GetAllocatedMemorySize());
}

// Blocks made on one thread and freed on another, while a third allocates
// and frees its own: every counter comes back exactly.
TEST_F(DefaultAllocatorTest, CrossThreadFreesKeepCountersExact)
{
    const int kBlocks = 2000;
    // Sized once and never grown, since atomics can be neither copied nor moved.
    std::vector<std::atomic<void*>> handOff(kBlocks);
    std::atomic<int> made{0};
    std::atomic<size_t> madeBytes{0};
    std::thread producer([&] {
        for (int i = 0; i < kBlocks; ++i)
        {
            // Gives sizes from 16 to 256 bytes, as the remainder is at most 240.
            const size_t size = 16 + size_t(i * 7) % 241;
            handOff[size_t(i)] = m_Allocator.Allocate(size, 16);
            madeBytes += size;
            // Stored after the pointer, so a consumer that sees made above i also finds slot i
            // filled. The other order would let it read an empty slot.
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
    // At most everything the producer made is live at once, plus one 64-byte block of the
    // bystander. The lower bound is the smallest block made.
    EXPECT_LE(m_Allocator.GetPeakAllocatedMemorySize(), madeBytes.load() + 64);
    EXPECT_GE(m_Allocator.GetPeakAllocatedMemorySize(), size_t(16));
}

// The bitmap only looks at addresses, so any address pattern can be tried.
TEST(AllocationBitmap, RegionsAndSixthRegion)
{
    // Five regions are allowed, each told apart by the upper 32 bits of the address. The zero
    // region and the upper values 3, 6, 9 and 12 use them up, so 77 is turned away.
    AllocationBitmap<5> bitmap;
    size_t bookKeeping = 0;
    auto address = [](uint64_t upper, uint64_t low) { return reinterpret_cast<const void*>((upper << 32) | low); };

    // Low addresses are a region like any other.
    EXPECT_EQ(AllocationBitmap<5>::kSet, bitmap.Set(address(0, 0x1000), bookKeeping));
    for (uint64_t upper = 1; upper <= 4; ++upper)
        EXPECT_EQ(AllocationBitmap<5>::kSet, bitmap.Set(address(upper * 3, 0xFFFFFFF0), bookKeeping));
    EXPECT_EQ(AllocationBitmap<5>::kNoRegion, bitmap.Set(address(77, 0x1000), bookKeeping));
    EXPECT_FALSE(bitmap.Test(address(77, 0x1000)));

    EXPECT_TRUE(bitmap.Test(address(0, 0x1000)));
    EXPECT_FALSE(bitmap.Test(address(3, 0x1000)));     // same low bits, other region
    EXPECT_FALSE(bitmap.Test(address(0, 0x1010)));     // next granule
    EXPECT_TRUE(bitmap.Test(address(12, 0xFFFFFFF0)));

    size_t before = bookKeeping;
    // This was the one bit set in its leaf, so the leaf is released at once and its bytes leave
    // the count. Clearing the same bit again reports false and changes nothing.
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
    // The range is one aligned stretch of 8192 bytes, or 512 granules of 16. Steps of 592 bytes
    // give 14 addresses in it.
    for (uintptr_t a = 0x7f0000002000; a < 0x7f0000004000; a += 16 * 37)
        addresses.push_back(a);
    for (uintptr_t a : addresses)
        bitmap.Set(reinterpret_cast<void*>(a), bookKeeping);
    const size_t full = bookKeeping;
    // Clears 13 of the 14 bits. The leaf must stay until the last one goes, otherwise the
    // remaining bit would be lost with it.
    for (size_t i = 0; i + 1 < addresses.size(); ++i)
        EXPECT_TRUE(bitmap.Clear(reinterpret_cast<void*>(addresses[i]), bookKeeping));
    EXPECT_EQ(full, bookKeeping);
    EXPECT_TRUE(bitmap.Clear(reinterpret_cast<void*>(addresses.back()), bookKeeping));
    EXPECT_EQ(full - AllocationBitmap<5>::kLeafBytes, bookKeeping);
}
