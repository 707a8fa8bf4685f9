#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include <sys/resource.h>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "Core/Misc/SanitizerBuild.h"
#include "Runtime/Device/Settings/FrameHeap.h"

namespace FrameHeapTestsFile {

namespace
{
#if defined(__GLIBC__)
// A frame's worth of blocks under the mapping size, written and given back:
// the heap keeps their room for the next frame instead of returning it.
TEST(FrameHeapTest, FreedFrameMemoryStaysWithTheProcess)
{
    if (VELKO_SANITIZER_HEAP)
        GTEST_SKIP() << "the sanitizer's heap replaces the C library's, whose settings and counts this test reads";
    ASSERT_TRUE(KeepHeapForFrames());
    constexpr size_t kBlock = 64 * 1024, kFrameBytes = 4 * 1024 * 1024;
    // Past the free room earlier tests left, so the last blocks grow the heap.
    const size_t blockCount = (mallinfo2().fordblks + kFrameBytes) / kBlock + 1;
    std::vector<void*> blocks;
    for (size_t i = 0; i < blockCount; ++i)
    {
        void* block = std::malloc(kBlock);
        ASSERT_NE(nullptr, block);
        std::memset(block, int(i), kBlock);
        blocks.push_back(block);
    }
    for (auto it = blocks.rbegin(); it != blocks.rend(); ++it)
        std::free(*it);
    const struct mallinfo2 after = mallinfo2();
    EXPECT_GE(after.keepcost, kFrameBytes);
}

long PageFaultsSoFar()
{
    struct rusage usage = {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

// A large array made again after it was freed (a fresh memory cache, a
// driver's staging copy) takes the pages of the last one, not new mappings.
TEST(FrameHeapTest, ALargeBlockMadeAgainReusesItsPages)
{
    if (VELKO_SANITIZER_HEAP)
        GTEST_SKIP() << "the sanitizer's heap replaces the C library's, whose settings and counts this test reads";
    ASSERT_TRUE(KeepHeapForFrames());
    constexpr size_t kLarge = 16 * 1024 * 1024;
    constexpr size_t kPages = kLarge / 4096;
    for (int warm = 0; warm < 2; ++warm)
    {
        void* block = std::malloc(kLarge);
        ASSERT_NE(nullptr, block);
        std::memset(block, 1, kLarge);
        std::free(block);
    }
    const long before = PageFaultsSoFar();
    void* block = std::malloc(kLarge);
    ASSERT_NE(nullptr, block);
    std::memset(block, 2, kLarge);
    std::free(block);
    EXPECT_LT(PageFaultsSoFar() - before, long(kPages / 16));
}
#endif
} // namespace
} // namespace FrameHeapTestsFile
