/*
 * Tests the process-wide memory manager: a label selects an allocator for each request, and a free
 * finds the owning allocator by address when the label does not match. The tests share that one
 * manager with the rest of the process, so they mostly compare counts with values read just before
 * instead of expecting absolute figures. Temporary labels add per-thread state: a thread's stack
 * is set up by ThreadInitialize, resized by SetTempAllocatorSize and released by ThreadCleanup,
 * each on the thread itself. Shutdown cannot be undone for later tests, so it is run in a child
 * process.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstring>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "Core/Allocator/BaseAllocator.h"
#include "Core/Allocator/MemoryManager.h"
#include "Core/Allocator/StackAllocator.h"
#include "Core/Allocator/TLSAllocator.h"
#include "Core/Strings/TempString.h"

namespace
{
// Made by static constructors, before the runtime initialises the manager.
struct EarlyAllocations
{
    void* labelled;
    std::string* viaNew;
    EarlyAllocations()
    {
        labelled = VELKO_MALLOC(kMemTexture, 200);
        std::memset(labelled, 0x5A, 200);
        // 100 characters are too many for the string's internal buffer, so this makes two
        // allocations: the string object and its text. With the labelled block that is the three
        // the first test counts.
        viaNew = new std::string(100, 'x');
    }
};
EarlyAllocations s_Early;

// 2^62 bytes is more than any system can supply, yet leaves room in a 64-bit size_t for adding
// headers or alignment without wrapping round.
const size_t kHugeSize = size_t(1) << 62;
// Tests that depend on the main thread's temporary stack set this size first, and restore it when
// they have caused it to change.
const size_t kMainThreadTempBlockSize = 1048576;

MemoryManager& MM()
{
    return GetMemoryManager();
}

bool IsAligned(const void* p, size_t alignment)
{
    return reinterpret_cast<uintptr_t>(p) % alignment == 0;
}
}

TEST(MemoryManager, StaticConstructorAllocationsComeFromFallbackAndStayFreeable)
{
    BaseAllocator* fallback = MM().GetFallbackAllocator();
    // The allocations exist once; a repeated run has freed them already.
    if (s_Early.labelled == nullptr)
        GTEST_SKIP() << "checked by the first run";
    ASSERT_TRUE(fallback->Contains(s_Early.labelled));
    ASSERT_TRUE(fallback->Contains(s_Early.viaNew));
    EXPECT_EQ(std::string(100, 'x'), *s_Early.viaNew);

    // Freed under their own labels after initialisation: the ownership search
    // finds the fallback.
    int count = fallback->GetNumberOfAllocations();
    // kMemTexture stands for ALLOC_GFX by now, but the block was made before that allocator was in
    // place.
    FreeWithLabel(s_Early.labelled, kMemTexture);
    delete s_Early.viaNew;
    EXPECT_EQ(count - 3, fallback->GetNumberOfAllocations()); // the string's buffer too
    EXPECT_TRUE(fallback->CheckIntegrity());
    // Makes a repeat in the same process take the skip above instead of reading freed memory.
    s_Early.labelled = nullptr;
    s_Early.viaNew = nullptr;
}

TEST(MemoryManager, IsInitializedWithStandardAllocators)
{
    EXPECT_TRUE(MM().IsInitialized());
    std::vector<std::string> names;
    for (int i = 0; i < MM().GetRegisteredAllocatorCount(); ++i)
        names.push_back(MM().GetRegisteredAllocator(i)->GetName());
    // The comparison covers order and number as well as names. ALLOC_TEMP_THREAD is not in this
    // list, although GetAllocator returns it for kMemTempAlloc.
    std::vector<std::string> expected = {"ALLOC_DEFAULT",    "ALLOC_TEMP_JOB", "IOS new_delete",
                                         "ALLOC_GAMEOBJECT", "ALLOC_GFX",      "ALLOC_PROFILER"};
    EXPECT_EQ(expected, names);
}

TEST(MemoryManager, LabelsMapToTheirAllocators)
{
    struct Case
    {
        MemLabelIdentifier label;
        const char* allocator;
    };
    // Several labels may share one allocator: six of them lead to ALLOC_GFX. kMemTempOverflow has
    // no allocator of its own but uses ALLOC_DEFAULT, so its counts include ordinary default
    // blocks.
    const Case cases[] = {
        {kMemDefault, "ALLOC_DEFAULT"},       {kMemNewDelete, "IOS new_delete"},    {kMemBaseObject, "ALLOC_GAMEOBJECT"},
        {kMemDynamicGeometry, "ALLOC_GFX"},   {kMemVertexData, "ALLOC_GFX"},        {kMemImmediateGeometry, "ALLOC_GFX"},
        {kMemGeometry, "ALLOC_GFX"},          {kMemBatchedGeometry, "ALLOC_GFX"},   {kMemTexture, "ALLOC_GFX"},
        {kMemParticles, "ALLOC_DEFAULT"},     {kMemProfiler, "ALLOC_PROFILER"},     {kMemMemoryProfiler, "ALLOC_PROFILER"},
        {kMemMemoryProfilerString, "ALLOC_PROFILER"},
        {kMemTempAlloc, "ALLOC_TEMP_THREAD"}, {kMemTempJobAlloc, "ALLOC_TEMP_JOB"},
        {kMemTempOverflow, "ALLOC_DEFAULT"},  {kMemString, "ALLOC_DEFAULT"},        {kMemSketchUp, "ALLOC_DEFAULT"},
        // A custom label without an allocator is served like "Default".
        {static_cast<MemLabelIdentifier>(kMemLabelCount + 5), "ALLOC_DEFAULT"},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(c.allocator, MM().GetAllocator(c.label)->GetName()) << "label " << c.label;
}

TEST(MemoryManager, AllocationCases)
{
    struct Case
    {
        size_t size;
        size_t alignment;
        MemLabelIdentifier label;
        size_t expectedAlignment;
        // What GetPtrSize must report: the requested bytes without rounding, except that a request
        // for 0 counts as 1.
        size_t expectedSize;
    };
    // Alignments below 16 are raised to 16, and others go up to a power of two, so 24 becomes 32.
    // The sizes stay as asked: 10 bytes are reported as 10, not 16.
    const Case cases[] = {
        {0, 16, kMemDefault, 16, 1},          {1, 1, kMemDefault, 16, 1},       {10, 4, kMemDefault, 16, 10},
        {10, 8, kMemString, 16, 10},          {100, 24, kMemDefault, 32, 100},  {100, 32, kMemTexture, 32, 100},
        {100, 64, kMemProfiler, 64, 100},     {4096, 16, kMemBaseObject, 16, 4096},
        {300000, 64, kMemDefault, 64, 300000},
        {static_cast<size_t>(7), 16, static_cast<MemLabelIdentifier>(kMemLabelCount + 1), 16, 7},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "size " << c.size << " alignment " << c.alignment << " label " << c.label);
        BaseAllocator* allocator = MM().GetAllocator(c.label);
        // Read per case, because the allocators also hold blocks that belong to the rest of the
        // process.
        int before = allocator->GetNumberOfAllocations();
        void* p = AllocateWithLabel(c.size, c.alignment, c.label, kAllocateOptionsNone, __FILE__, __LINE__);
        ASSERT_NE(nullptr, p);
        EXPECT_TRUE(IsAligned(p, c.expectedAlignment));
        EXPECT_EQ(allocator, MM().GetAllocatorContainingPtr(p));
        EXPECT_EQ(c.expectedSize, allocator->GetPtrSize(p));
        EXPECT_EQ(before + 1, allocator->GetNumberOfAllocations());
        // Uses the expected size, so the single byte behind a zero-sized request is written too.
        std::memset(p, 0xCD, c.expectedSize);
        FreeWithLabel(p, c.label);
        EXPECT_EQ(before, allocator->GetNumberOfAllocations());
    }
}

TEST(MemoryManager, ZeroSizedAllocationsAreDistinct)
{
    void* a = VELKO_MALLOC(kMemDefault, 0);
    void* b = VELKO_MALLOC(kMemDefault, 0);
    ASSERT_NE(nullptr, a);
    ASSERT_NE(nullptr, b);
    // Both blocks are still live here; after a free the same address could come back.
    EXPECT_NE(a, b);
    VELKO_FREE(kMemDefault, a);
    VELKO_FREE(kMemDefault, b);

    // The C++ standard requires operator new(0) to return a distinct non-null pointer. These
    // blocks have at least 4 bytes, where a zero-sized request under kMemDefault has 1.
    void* c = ::operator new(0);
    void* d = ::operator new(0);
    EXPECT_NE(c, d);
    EXPECT_GE(MM().GetAllocatorContainingPtr(c)->GetPtrSize(c), 4u);
    ::operator delete(c);
    ::operator delete(d);
}

TEST(MemoryManager, CountsPerAllocator)
{
    // Looked up through kMemTexture while the blocks are made under kMemVertexData; the figures
    // match because both labels lead to the same allocator.
    BaseAllocator* gfx = MM().GetAllocator(kMemTexture);
    size_t usedBefore = gfx->GetAllocatedMemorySize();
    int countBefore = gfx->GetNumberOfAllocations();
    void* blocks[3];
    const size_t sizes[3] = {100, 2000, 30000};
    for (int i = 0; i < 3; ++i)
        blocks[i] = VELKO_MALLOC(kMemVertexData, sizes[i]);
    EXPECT_EQ(countBefore + 3, gfx->GetNumberOfAllocations());
    // 100 + 2000 + 30000 = 32100: usage grows by the requested bytes alone, with no overhead
    // counted.
    EXPECT_EQ(usedBefore + 32100, gfx->GetAllocatedMemorySize());
    // An earlier test may have pushed the peak higher, so only a lower bound can be checked.
    EXPECT_GE(gfx->GetPeakAllocatedMemorySize(), usedBefore + 32100);
    EXPECT_GE(gfx->GetReservedMemorySize(), gfx->GetAllocatedMemorySize());
    for (int i = 0; i < 3; ++i)
        VELKO_FREE(kMemVertexData, blocks[i]);
    EXPECT_EQ(countBefore, gfx->GetNumberOfAllocations());
    EXPECT_EQ(usedBefore, gfx->GetAllocatedMemorySize());
}

TEST(MemoryManager, FreeUnderWrongLabelFreesThroughOwner)
{
    struct Case
    {
        MemLabelIdentifier allocLabel;
        MemLabelIdentifier freeLabel;
    };
    // In each pair the two labels differ, and the last one frees under a custom label that has no
    // allocator.
    const Case cases[] = {
        {kMemTexture, kMemDefault},   {kMemDefault, kMemTexture},    {kMemBaseObject, kMemNewDelete},
        {kMemNewDelete, kMemProfiler}, {kMemProfiler, kMemBaseObject},
        {kMemDefault, static_cast<MemLabelIdentifier>(kMemLabelCount + 3)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "allocated " << c.allocLabel << " freed " << c.freeLabel);
        BaseAllocator* owner = MM().GetAllocator(c.allocLabel);
        void* p = VELKO_MALLOC(c.allocLabel, 256);
        ASSERT_TRUE(owner->Contains(p));
        VELKO_FREE(c.freeLabel, p);
        // The pointer is dead here and serves only as an address to look up. If the block had been
        // freed through the wrong allocator, its owner would still claim it.
        EXPECT_FALSE(owner->Contains(p));
        EXPECT_EQ(nullptr, MM().GetAllocatorContainingPtr(p));
    }
}

// There is nothing to compare: the test passes if every call returns, for heap labels, temporary
// labels and a bare number alike.
TEST(MemoryManager, FreeingNullDoesNothing)
{
    for (MemLabelIdentifier label : {kMemDefault, kMemNewDelete, kMemTempAlloc, kMemTempJobAlloc, kMemTempOverflow,
                                     static_cast<MemLabelIdentifier>(300)})
        FreeWithLabel(nullptr, label);
    ::operator delete(nullptr);
}

TEST(MemoryManager, ReallocateCases)
{
    // Null allocates.
    char* p = static_cast<char*>(VELKO_REALLOC(kMemDefault, nullptr, 40));
    ASSERT_NE(nullptr, p);
    EXPECT_TRUE(MM().GetAllocator(kMemDefault)->Contains(p));
    for (int i = 0; i < 40; ++i)
        p[i] = static_cast<char>(i);

    // Growing keeps the data.
    p = static_cast<char*>(VELKO_REALLOC(kMemDefault, p, 100000));
    ASSERT_NE(nullptr, p);
    for (int i = 0; i < 40; ++i)
        ASSERT_EQ(static_cast<char>(i), p[i]);

    // Under another label the block moves to that label's allocator.
    BaseAllocator* gfx = MM().GetAllocator(kMemTexture);
    // 64 bytes are fewer than the block had but more than the 40 that were filled, so the whole
    // pattern must survive the copy between allocators.
    char* moved = static_cast<char*>(VELKO_REALLOC_ALIGNED(kMemTexture, p, 64, 64));
    ASSERT_NE(nullptr, moved);
    EXPECT_TRUE(IsAligned(moved, 64));
    EXPECT_TRUE(gfx->Contains(moved));
    // `p` is stale after the move and is used only as an address.
    EXPECT_FALSE(MM().GetAllocator(kMemDefault)->Contains(p));
    for (int i = 0; i < 40; ++i)
        ASSERT_EQ(static_cast<char>(i), moved[i]);

    // Size 0 frees and returns null.
    int count = gfx->GetNumberOfAllocations();
    // The call frees the block itself, so no VELKO_FREE follows.
    EXPECT_EQ(nullptr, VELKO_REALLOC(kMemTexture, moved, 0));
    EXPECT_EQ(count - 1, gfx->GetNumberOfAllocations());
    EXPECT_FALSE(gfx->Contains(moved));
}

TEST(MemoryManager, AllowFailureReturnsNullAndPrintsNothing)
{
    testing::internal::CaptureStdout();
    void* p = AllocateWithLabel(kHugeSize, 16, kMemDefault, kAllocateOptionsAllowFailure, __FILE__, __LINE__);
    // Made while output is captured, so that the failing reallocation has a valid block to leave
    // alone.
    void* old = VELKO_MALLOC(kMemDefault, 32);
    std::memset(old, 7, 32);
    void* q = ReallocateWithLabel(old, kHugeSize, 16, kMemDefault, kAllocateOptionsAllowFailure, __FILE__, __LINE__);
    // Ends the capture before the first check, otherwise gtest's own failure messages would be
    // swallowed.
    std::string output = testing::internal::GetCapturedStdout();
    EXPECT_EQ(nullptr, p);
    EXPECT_EQ(nullptr, q);
    EXPECT_EQ("", output);
    // A failed reallocation leaves the old block valid.
    EXPECT_EQ(7, static_cast<char*>(old)[31]);
    VELKO_FREE(kMemDefault, old);
}

TEST(MemoryManager, OutOfMemoryReport)
{
    struct Case
    {
        MemLabelIdentifier label;
        size_t alignment;
        const char* labelName;
        // The alignment the report prints, which is the one after rounding: 24 shows as 32 and 1
        // as 16.
        int roundedAlignment;
    };
    // A label beyond the built-in ones has no name of its own and is reported as "Custom".
    const Case cases[] = {
        {kMemTexture, 24, "Texture", 32},
        {kMemDefault, 1, "Default", 16},
        {static_cast<MemLabelIdentifier>(kMemLabelCount + 2), 64, "Custom", 64},
    };
    for (const Case& c : cases)
    {
        testing::internal::CaptureStdout();
        // Without the allow-failure option the call still returns null, but prints the report
        // first. The file name and line are made up so that the expected text is fixed.
        void* p = AllocateWithLabel(kHugeSize, c.alignment, c.label, kAllocateOptionsNone, "SomeFile.cpp", 123);
        std::string output = testing::internal::GetCapturedStdout();
        EXPECT_EQ(nullptr, p);
        std::string expected = std::string("Could not allocate memory: System out of memory!\n") +
                               "Trying to allocate: " + std::to_string(kHugeSize) + "B with " +
                               std::to_string(c.roundedAlignment) + " alignment. MemoryLabel: " + c.labelName + "\n" +
                               "Allocation happend at: Line:123 in SomeFile.cpp\n" + "Memory overview\n\n" +
                               "[ ALLOC_DEFAULT ] used: ";
        // Only the start is compared, because the figures after "used: " depend on what the
        // process has allocated so far.
        EXPECT_EQ(expected, output.substr(0, expected.size()));
        for (int i = 0; i < MM().GetRegisteredAllocatorCount(); ++i)
            EXPECT_NE(std::string::npos, output.find(std::string("[ ") + MM().GetRegisteredAllocator(i)->GetName() + " ]"));
    }
}

TEST(MemoryManager, MemoryOverviewLines)
{
    TempString overview;
    overview.reserve(4096); // no allocation while the figures are read
    // A stack buffer filled by snprintf, so that building the expected text does not change the
    // figures it records.
    char expected[4096];
    int length = std::snprintf(expected, sizeof(expected), "Memory overview\n\n");
    for (int i = 0; i < MM().GetRegisteredAllocatorCount(); ++i)
    {
        BaseAllocator* a = MM().GetRegisteredAllocator(i);
        // `length` is both the text length so far and the offset of the next line, so each call
        // overwrites the previous terminating zero.
        length += std::snprintf(expected + length, sizeof(expected) - length,
                                "[ %s ] used: %zuB | peak: %zuB | reserved: %zuB \n", a->GetName(),
                                a->GetAllocatedMemorySize(), a->GetPeakAllocatedMemorySize(),
                                a->GetReservedMemorySize());
    }
    MM().GetMemoryOverview(overview);
    // The std::string copies may allocate, which does no harm once both texts are complete.
    EXPECT_EQ(std::string(expected), std::string(overview.c_str()));
}

TEST(MemoryManager, GlobalNewUsesNewDeleteLabel)
{
    BaseAllocator* newDelete = MM().GetAllocator(kMemNewDelete);
    int* single = new int(5);
    int* array = new int[10];
    // An alignment of 64 is above what plain operator new guarantees, so this type goes through
    // the aligned form of the operator.
    struct alignas(64) Wide
    {
        char bytes[64];
    };
    Wide* wide = new Wide;
    int* nothrow = new (std::nothrow) int(3);
    for (void* p : {static_cast<void*>(single), static_cast<void*>(array), static_cast<void*>(wide),
                    static_cast<void*>(nothrow)})
    {
        EXPECT_TRUE(newDelete->Contains(p));
        EXPECT_TRUE(IsAligned(p, 16));
    }
    EXPECT_TRUE(IsAligned(wide, 64));
    // Four blocks are live, yet the count is 0: this allocator does not count its allocations.
    // Ownership has to be tested with Contains, not with counts as for the other allocators.
    EXPECT_EQ(0, newDelete->GetNumberOfAllocations());
    delete single;
    delete[] array;
    delete wide;
    delete nothrow;
    EXPECT_FALSE(newDelete->Contains(single));
}

// Has no expectations; it passes if both calls return while the manager is in normal use.
TEST(MemoryManager, FrameMaintenanceRuns)
{
    MM().FrameMaintenance(false);
    MM().ThreadTempAllocatorFrameMaintenance();
}

TEST(MemoryManager, TemporaryLabelsUseTheTemporaryAllocators)
{
    BaseAllocator* temp = MM().GetAllocator(kMemTempAlloc);
    void* a = VELKO_MALLOC(kMemTempAlloc, 100);
    void* b = VELKO_MALLOC_ALIGNED(kMemTempAlloc, 10, 64);
    EXPECT_TRUE(IsAligned(b, 64));
    EXPECT_EQ(temp, MM().GetAllocatorContainingPtr(b));
    // Reports the 100 bytes asked for, even with another block already on top of `a` in the stack.
    EXPECT_EQ(100u, temp->GetPtrSize(a));
    // Out of order: the stack keeps working.
    VELKO_FREE(kMemTempAlloc, a);
    VELKO_FREE(kMemTempAlloc, b);

    BaseAllocator* job = MM().GetAllocator(kMemTempJobAlloc);
    void* c = VELKO_MALLOC(kMemTempJobAlloc, 1000);
    EXPECT_TRUE(job->Contains(c));
    // Growing under the same label must keep the block with the job allocator.
    c = VELKO_REALLOC(kMemTempJobAlloc, c, 3000);
    EXPECT_TRUE(job->Contains(c));
    VELKO_FREE(kMemTempJobAlloc, c);

    // A block that does not fit a job block overflows into "TempOverflow".
    BaseAllocator* overflow = MM().GetAllocator(kMemTempOverflow);
    // This allocator is also ALLOC_DEFAULT, so nothing else may allocate there between the reading
    // and the checks.
    int count = overflow->GetNumberOfAllocations();
    void* d = VELKO_MALLOC(kMemTempJobAlloc, 300000);
    EXPECT_EQ(count + 1, overflow->GetNumberOfAllocations());
    // Freed under the label it was requested with; the overflow count shows that it reached the
    // allocator that really holds it.
    VELKO_FREE(kMemTempJobAlloc, d);
    EXPECT_EQ(count, overflow->GetNumberOfAllocations());
}

TEST(MemoryManager, ThreadStackSizes)
{
    struct Case
    {
        size_t requested;
        size_t resized;
        // The stack size right after ThreadInitialize. A request of 0 gives the default of 65536,
        // while 4096 is taken as it is.
        size_t expectedStart;
    };
    // Gives the main thread a known size, so that the last check can tell whether a worker changed
    // it.
    MM().SetTempAllocatorSize(kMainThreadTempBlockSize);
    const Case cases[] = {{0, 262144, 65536}, {4096, 0, 4096}};
    for (const Case& c : cases)
    {
        size_t start = 0;
        size_t after = 0;
        bool ownTemp = false;
        // Captures by reference are fine because the results are read only after the join, which
        // also makes the worker's writes visible.
        std::thread worker([&] {
            MM().ThreadInitialize(c.requested);
            // The manager returns one shared object, and GetCurrentAllocator picks the stack of
            // the calling thread. The same expression therefore gives the worker's stack here and
            // the main thread's after the loop. The cast relies on kMemTempAlloc being served by
            // this type.
            TLSAllocator<StackAllocator>* temp = static_cast<TLSAllocator<StackAllocator>*>(MM().GetAllocator(kMemTempAlloc));
            start = temp->GetCurrentAllocator()->GetBlockSize();
            if (c.resized)
                MM().SetTempAllocatorSize(c.resized);
            after = temp->GetCurrentAllocator()->GetBlockSize();
            // 64 bytes fit even the 4096-byte stack, so the block must come from the worker's own
            // stack. It is freed before ThreadCleanup takes that stack away.
            void* p = VELKO_MALLOC(kMemTempAlloc, 64);
            ownTemp = temp->Contains(p);
            VELKO_FREE(kMemTempAlloc, p);
            MM().ThreadCleanup();
        });
        worker.join();
        EXPECT_EQ(c.expectedStart, start);
        // A `resized` of 0 means that no resize was made, so the starting size must still hold.
        EXPECT_EQ(c.resized ? c.resized : c.expectedStart, after);
        EXPECT_TRUE(ownTemp);
    }
    TLSAllocator<StackAllocator>* temp = static_cast<TLSAllocator<StackAllocator>*>(MM().GetAllocator(kMemTempAlloc));
    EXPECT_EQ(kMainThreadTempBlockSize, temp->GetCurrentAllocator()->GetBlockSize()) << "the workers' sizes leave the main thread's alone";
}

TEST(MemoryManager, ThreadWithoutThreadInitializeGetsDefaultForTempLabel)
{
    void* p = nullptr;
    bool ownedByDefault = false;
    std::thread worker([&] {
        p = VELKO_MALLOC(kMemTempAlloc, 64);
        // Ownership is asked on the worker while the block is live; the main thread then only
        // looks at the stored results.
        ownedByDefault = MM().GetAllocator(kMemDefault)->Contains(p);
        VELKO_FREE(kMemTempAlloc, p);
    });
    worker.join();
    EXPECT_NE(nullptr, p);
    EXPECT_TRUE(ownedByDefault);
}

TEST(MemoryManager, ThreadsAllocateAndFreeAcrossLabels)
{
    // Labels without the direct-free flag: any of them may free any block.
    const MemLabelIdentifier labels[] = {kMemDefault, kMemTexture, kMemNewDelete, kMemBaseObject, kMemProfiler,
                                         kMemFile, kMemString};
    const int kThreads = 4;
    const int kRounds = 2000;
    std::vector<std::thread> threads;
    // The workers only count failures, and the main thread checks the sum after joining them.
    std::atomic<int> failures{0};
    // Each thread frees the blocks of the previous round under a shifted
    // label, so wrong-label frees run concurrently with allocations.
    for (int t = 0; t < kThreads; ++t)
    {
        // `t` is copied because the loop goes on changing it; the other captures outlive the
        // threads, which are joined below.
        threads.emplace_back([&, t] {
            // Starts out all null, so the first round has nothing to free.
            void* held[7] = {};
            for (int round = 0; round < kRounds; ++round)
            {
                for (int i = 0; i < 7; ++i)
                {
                    const MemLabelIdentifier label = labels[(i + round + t) % 7];
                    // The label for freeing is two places after the one used for allocating, so
                    // with seven labels the two differ. With i = 0 and t = 0, round 0 allocates
                    // under labels[0], kMemDefault, and round 1 frees that block under labels[2],
                    // kMemNewDelete.
                    if (held[i] != nullptr)
                        VELKO_FREE(labels[(i + round + t + 1) % 7], held[i]);
                    // Sizes run from 16 to 255 bytes.
                    held[i] = VELKO_MALLOC(label, 16 + (round * 7 + i) % 240);
                    if (held[i] == nullptr || !IsAligned(held[i], 16))
                        failures++;
                    static_cast<char*>(held[i])[0] = static_cast<char>(round);
                }
            }
            // The last round's blocks have mixed owners and are all freed under kMemDefault, which
            // forces the ownership search for the others.
            for (void* p : held)
                VELKO_FREE(kMemDefault, p);
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(0, failures.load());
}

TEST(MemoryManagerDeathTest, AfterMainThreadCleanupTheFallbackServes)
{
    // In this style the child runs the test binary again from the start of this test, so it makes
    // its own copies of the three blocks below before it shuts the manager down.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    void* beforeCleanup = VELKO_MALLOC(kMemDefault, 64);
    int* viaNew = new int(1);
    void* systemBlock = VELKO_MALLOC(kMemNewDelete, 64);
    // gtest expectations that fail in the child are not reported by the parent, so the results are
    // gathered in `ok` and passed on as the exit code. _exit ends the child without running static
    // destructors, which would otherwise work on a manager that has been shut down.
    EXPECT_EXIT(
        {
            MemoryManager::ThreadCleanupDefault();
            bool ok = !MM().IsInitialized() && MM().GetRegisteredAllocatorCount() == 0;
            // The global operators' blocks are still known, so static
            // destructors that free them after shutdown give them back.
            BaseAllocator* systemHeap = MM().GetAllocatorContainingPtr(viaNew);
            ok = ok && systemHeap != nullptr && systemHeap != MM().GetFallbackAllocator();
            systemBlock = VELKO_REALLOC(kMemNewDelete, systemBlock, 100000);
            ok = ok && systemBlock != nullptr && systemHeap->Contains(systemBlock);
            VELKO_FREE(kMemNewDelete, systemBlock);
            ok = ok && !systemHeap->Contains(systemBlock);
            void* p = VELKO_MALLOC(kMemTexture, 100);
            ok = ok && p != nullptr && MM().GetFallbackAllocator()->Contains(p);
            p = VELKO_REALLOC(kMemTexture, p, 5000);
            ok = ok && p != nullptr && MM().GetFallbackAllocator()->Contains(p);
            int count = MM().GetFallbackAllocator()->GetNumberOfAllocations();
            VELKO_FREE(kMemTexture, p);
            ok = ok && MM().GetFallbackAllocator()->GetNumberOfAllocations() == count - 1;
            int* late = new int(2);
            ok = ok && MM().GetFallbackAllocator()->Contains(late);
            delete late;
            // The other standard allocators' blocks are given back too: the
            // script collector's last finalizers free them after shutdown.
            BaseAllocator* defaultOwner = MM().GetAllocatorContainingPtr(beforeCleanup);
            ok = ok && defaultOwner != nullptr && defaultOwner != MM().GetFallbackAllocator() && defaultOwner != systemHeap;
            // Asked by address, kept where the compiler cannot follow it: the
            // pointer itself is dead once freed or deleted.
            volatile uintptr_t beforeCleanupAddress = reinterpret_cast<uintptr_t>(beforeCleanup);
            VELKO_FREE(kMemDefault, beforeCleanup);
            ok = ok && defaultOwner != nullptr && !defaultOwner->Contains(reinterpret_cast<const void*>(beforeCleanupAddress));
            volatile uintptr_t viaNewAddress = reinterpret_cast<uintptr_t>(viaNew);
            delete viaNew;
            ok = ok && !systemHeap->Contains(reinterpret_cast<const void*>(viaNewAddress));
            _exit(ok ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
    // The parent's manager was not shut down and its blocks were not touched by the child, so they
    // are freed here in the usual way.
    VELKO_FREE(kMemDefault, beforeCleanup);
    delete viaNew;
    VELKO_FREE(kMemNewDelete, systemBlock);
}

// A temporary block too large for both the thread stack and a job block ends
// up in "TempOverflow"; it must still be found and freed through label 94.
TEST(MemoryManager, TemporaryBlockSpillingToOverflowIsFreedThroughItsLabel)
{
    // From the main thread's own block size, whatever ran before.
    MM().SetTempAllocatorSize(kMainThreadTempBlockSize);
    BaseAllocator* job = MM().GetAllocator(kMemTempJobAlloc);
    // 4 MB cannot fit the 1 MB thread stack set above.
    void* p = VELKO_MALLOC(kMemTempAlloc, 4 * 1024 * 1024);
    ASSERT_NE(nullptr, p);
    std::memset(p, 0x5A, 4 * 1024 * 1024);
    // The job allocator answers for blocks it passed on to the overflow, and the search by address
    // names it as the owner too. The free through kMemTempAlloc relies on that.
    EXPECT_TRUE(job->Contains(p));
    EXPECT_EQ(job, MM().GetAllocatorContainingPtr(p));
    VELKO_FREE(kMemTempAlloc, p);
    EXPECT_FALSE(job->Contains(p));
    // The overflow would grow the block at the next frame: let it, then give
    // the later tests the block they expect.
    MM().ThreadTempAllocatorFrameMaintenance();
    MM().SetTempAllocatorSize(kMainThreadTempBlockSize);
}

TEST(MemoryManager, AnimationDataSetsHaveTheirOwnAllocatorFreedUnderAnyLabel)
{
    struct Case
    {
        size_t size;
        size_t alignment;
        MemLabelIdentifier freeLabel;
    };
    // Sizes go from 16 bytes to 3 MB. Two cases free under another label, so the block must find
    // its way back to its owner by address.
    const Case cases[] = {
        {16, 16, kMemAnimationDataSets},      {16424, 16, kMemAnimationDataSets}, {16424, 64, kMemDefault},
        {300000, 64, kMemAnimationDataSets}, {3u << 20, 16, kMemAnimation},
    };
    BaseAllocator* owner = MM().GetAllocator(kMemAnimationDataSets);
    ASSERT_NE(nullptr, owner);
    EXPECT_STREQ("ALLOC_ANIMATION_DATA_SETS", owner->GetName());
    // The label has no name of its own and reads "Custom", but unlike a custom label without an
    // allocator it is not served by ALLOC_DEFAULT.
    EXPECT_STREQ("Custom", GetMemLabelName(kMemAnimationDataSets));
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "size " << c.size << " alignment " << c.alignment << " freed " << c.freeLabel);
        const int before = owner->GetNumberOfAllocations();
        void* p = AllocateWithLabel(c.size, c.alignment, kMemAnimationDataSets, kAllocateOptionsNone, __FILE__, __LINE__);
        ASSERT_NE(nullptr, p);
        EXPECT_TRUE(IsAligned(p, c.alignment));
        // The search by address must find this allocator although it is not among the standard
        // ones listed in the initialisation test.
        EXPECT_EQ(owner, MM().GetAllocatorContainingPtr(p));
        EXPECT_EQ(before + 1, owner->GetNumberOfAllocations());
        std::memset(p, 0xCD, c.size);
        FreeWithLabel(p, c.freeLabel);
        EXPECT_EQ(before, owner->GetNumberOfAllocations());
    }
}
