/*
 * Checks that blocks from kMappedFrom bytes up come from mapped regions and smaller ones do not,
 * and that blocks of both kinds are 16-byte aligned, writable to the last byte and freed by the
 * same call.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "Core/Allocator/LargePageSystemLayer.h"

TEST(LargePageSystemLayer, BigBlocksLieInRegionsOn2MBBoundariesAndSmallOnesOnTheHeap)
{
    struct Case
    {
        size_t size;
        bool mapped;
    };
    const size_t MB = size_t(1) << 20;
    // The sizes sit on both sides of the threshold, which itself is mapped. With the header added,
    // the fourth case fills exactly 4 MB.
    const Case cases[] = {
        {1, false},
        {LargePageSystemLayer::kMappedFrom - 1, false},
        {LargePageSystemLayer::kMappedFrom, true},
        {4 * MB - LargePageSystemLayer::kHeaderBytes, true},
        {5 * MB, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "size " << c.size);
        void* p = LargePageSystemLayer::Malloc(c.size);
        ASSERT_NE(nullptr, p);
        EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(p) % 16);
        EXPECT_EQ(c.mapped, LargePageSystemLayer::IsMapped(p));
        if (c.mapped)
        {
            EXPECT_EQ(LargePageSystemLayer::kHeaderBytes, reinterpret_cast<uintptr_t>(p) % LargePageSystemLayer::kLargePageBytes);
        }
        // Every byte is the caller's.
        std::memset(p, 0x5A, c.size);
        EXPECT_EQ(0x5A, static_cast<unsigned char*>(p)[c.size - 1]);
        LargePageSystemLayer::Free(p);
    }
    LargePageSystemLayer::Free(nullptr);
}
