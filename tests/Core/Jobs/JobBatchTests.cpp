/*
 * Checks how work is split into batches and block ranges, when a batch dispatcher hands its jobs
 * to the main queue, and how a list of for-each groups is waited for through one fence. The
 * arithmetic tests compare pure functions with tables. The dispatcher tests block the workers and
 * then drain the queue on the test thread, so the number of steps shows which jobs have been
 * kicked. Job data and counters live on the test's stack, so fences are synced before those
 * objects go out of scope.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "Core/Jobs/BlockRange.h"
#include "Core/Jobs/JobBatchDispatcher.h"
#include "Core/Jobs/JobQueue.h"
#include "tests/Core/Jobs/JobTestHelpers.h"

namespace
{
void Increment(void* userData)
{
    static_cast<std::atomic<int>*>(userData)->fetch_add(1);
}

// Runs what the main thread can see in the queue; the workers are blocked.
int RunVisibleJobs()
{
    // Each step stands for one job here, because the tests that check the result schedule single
    // jobs; a return of 0 means nothing has been kicked yet.
    int steps = 0;
    while (ExecuteJobFromQueue())
        ++steps;
    return steps;
}

// ---------------------------------------------------------------------------
// Batch counts and block ranges

TEST(JobBatchCount, FollowsWorkersAndMinimumSize)
{
    struct Case
    {
        int items;
        int minimum;
        int workers;
        int batches;
    };
    // The result is the smallest of ceil(items / minimum), 2 * workers + 2 and 16. With 7 workers,
    // 1000 items give min(100, 16, 16) = 16, while 25 items give min(3, 16, 16) = 3. Zero workers
    // is a case of its own: the formula would give 2, but one batch is expected.
    const Case cases[] = {
        {1000, 10, 3, 8},                                         // 2 * 3 + 2
        {1000, 10, 15, 16},                                       // capped at 16
        {1000, 10, 0, 1},                                         // no workers
        {1000, 10, 7, 16},       {25, 10, 7, 3},                  // ceil(25 / 10)
        {5, 10, 3, 1},           {0, 10, 3, 0},  {1000, 0, 3, 8}, // a zero minimum counts as 1
        {1000, 10, 1000000, 16},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.batches, CalculateJobBatchCountForWorkers(c.items, c.minimum, c.workers))
            << c.items << " items, minimum " << c.minimum << ", " << c.workers << " workers";
    }
}

TEST(BlockRanges, SplitAsGiven)
{
    struct Case
    {
        int items;
        int batches;
        std::vector<BlockRange> ranges;
    };
    // Each range is start, size and total. The size is ceil(items / batches) and the last range
    // takes what remains: 10 items in 3 batches give 4, 4 and 2. The total is the number of ranges
    // produced, not the number asked for, so 3 items in 16 batches carry a total of 3.
    const Case cases[] = {
        {10, 3, {{0, 4, 3}, {4, 4, 3}, {8, 2, 3}}},
        {9, 3, {{0, 3, 3}, {3, 3, 3}, {6, 3, 3}}},
        {3, 16, {{0, 1, 3}, {1, 1, 3}, {2, 1, 3}}},
        {7, 1, {{0, 7, 1}}},
        // ceil(10 / 4) = 3 per range leaves only 4 ranges.
        {10, 4, {{0, 3, 4}, {3, 3, 4}, {6, 3, 4}, {9, 1, 4}}},
        {0, 3, {}},
        {10, 0, {}},
    };
    for (const Case& c : cases)
    {
        BlockRange ranges[kMaxJobBatchCount] = {};
        const int count = ConfigureBlockRanges(ranges, c.items, c.batches);
        // This has to stop the test on a mismatch, since the loop below indexes the expected
        // vector up to count.
        ASSERT_EQ(static_cast<int>(c.ranges.size()), count) << c.items << " items in " << c.batches;
        for (int i = 0; i < count; ++i)
        {
            EXPECT_EQ(c.ranges[i].startIndex, ranges[i].startIndex) << c.items << "/" << c.batches << " range " << i;
            EXPECT_EQ(c.ranges[i].rangeSize, ranges[i].rangeSize) << c.items << "/" << c.batches << " range " << i;
            EXPECT_EQ(c.ranges[i].rangesTotal, ranges[i].rangesTotal) << c.items << "/" << c.batches << " range " << i;
        }
    }
}

// Walks the ranges with a running end position. Each range must start where the previous one
// stopped and must not be empty, which rules out gaps and overlaps; the final position must equal
// the item count.
TEST(BlockRanges, CoverEveryItemOnceInAtMostTheBatchCount)
{
    for (int items = 1; items <= 300; ++items)
    {
        for (int batches = 1; batches <= kMaxJobBatchCount; ++batches)
        {
            BlockRange ranges[kMaxJobBatchCount];
            const int count = ConfigureBlockRanges(ranges, items, batches);
            ASSERT_GE(count, 1);
            // Rounding the size up can use up the items early, so fewer ranges than batches is a
            // valid result.
            ASSERT_LE(count, batches);
            size_t next = 0;
            for (int i = 0; i < count; ++i)
            {
                ASSERT_EQ(next, ranges[i].startIndex);
                ASSERT_GT(ranges[i].rangeSize, 0u);
                ASSERT_EQ(static_cast<size_t>(count), ranges[i].rangesTotal);
                next += ranges[i].rangeSize;
            }
            ASSERT_EQ(static_cast<size_t>(items), next) << items << " items in " << batches;
        }
    }
}

using JobBatches = MainJobQueueTest;

// The variants without a worker argument must agree with the explicit one when it is given the
// main queue's thread count.
TEST_F(JobBatches, RangesWithMinimumFollowTheMainQueue)
{
    const int workers = GetJobQueueThreadCount();
    EXPECT_EQ(CalculateJobBatchCountForWorkers(1000, 10, workers), CalculateJobBatchCount(1000, 10));
    BlockRange ranges[kMaxJobBatchCount];
    // The two counts are comparable because 1000 items fill every range for any batch count up to
    // 16. At 16 the size is 63, and 15 * 63 = 945 still leaves items for the last range.
    EXPECT_EQ(CalculateJobBatchCount(1000, 10), ConfigureBlockRangesWithMinIndices(ranges, 1000, 10));
}

// ---------------------------------------------------------------------------
// Dispatcher: with every worker blocked, the main thread sees exactly what
// has been kicked.

TEST_F(JobBatches, DispatcherKicksWhenTheMaximumIsReached)
{
    BlockedWorkers blocked(*GetJobQueue());
    std::atomic<int> count{0};
    JobFence fences[2];
    // The second argument is the maximum: the first job is held back, and the second one reaches
    // the limit and kicks both without a call to KickJobs.
    JobBatchDispatcher dispatcher(0, 2);
    dispatcher.ScheduleJobDepends(fences[0], Increment, &count, JobFence());
    EXPECT_EQ(0, RunVisibleJobs()) << "a job was visible before the kick";
    dispatcher.ScheduleJobDepends(fences[1], Increment, &count, JobFence());
    EXPECT_EQ(2, RunVisibleJobs());
    EXPECT_EQ(2, count.load());
    SyncFence(fences[0]);
    SyncFence(fences[1]);
}

TEST_F(JobBatches, DispatcherDestructorKicksABatchOfOne)
{
    BlockedWorkers blocked(*GetJobQueue());
    std::atomic<int> count{0};
    JobFence fence;
    {
        // The inner scope ends the dispatcher's life with one job pending, below its maximum of
        // two, so only the destructor can have made that job visible.
        JobBatchDispatcher dispatcher(0, 2);
        dispatcher.ScheduleJobDepends(fence, Increment, &count, JobFence());
        EXPECT_EQ(0, RunVisibleJobs());
    }
    EXPECT_EQ(1, RunVisibleJobs());
    EXPECT_EQ(1, count.load());
    SyncFence(fence);
}

TEST_F(JobBatches, UnlimitedDispatcherKicksOnlyWhenAsked)
{
    BlockedWorkers blocked(*GetJobQueue());
    std::atomic<int> count{0};
    // Forty jobs is well above the limits used in the other dispatcher tests, and none of them may
    // become visible before KickJobs.
    std::vector<JobFence> fences(40);
    JobBatchDispatcher dispatcher(0, JobBatchDispatcher::kMaxJobsUnlimited);
    for (JobFence& fence : fences)
        dispatcher.ScheduleJobDepends(fence, Increment, &count, JobFence());
    EXPECT_EQ(0, RunVisibleJobs());
    dispatcher.KickJobs();
    EXPECT_EQ(40, RunVisibleJobs());
    EXPECT_EQ(40, count.load());
    for (JobFence& fence : fences)
        SyncFence(fence);
}

TEST_F(JobBatches, WorkerCountMaximumKicksAfterThatManyJobs)
{
    BlockedWorkers blocked(*GetJobQueue());
    // Without workers the limit is expected to be 1, not 0, so a single job already triggers the
    // kick.
    const int maximum = GetJobQueueThreadCount() > 0 ? GetJobQueueThreadCount() : 1;
    std::atomic<int> count{0};
    std::vector<JobFence> fences(maximum);
    JobBatchDispatcher dispatcher(0, JobBatchDispatcher::kMaxJobsWorkerCount);
    for (int i = 0; i < maximum; ++i)
    {
        // Checked before each schedule call: as long as fewer than maximum jobs are pending,
        // nothing may have reached the queue.
        EXPECT_EQ(0, RunVisibleJobs());
        dispatcher.ScheduleJobDepends(fences[i], Increment, &count, JobFence());
    }
    EXPECT_EQ(maximum, RunVisibleJobs());
    for (JobFence& fence : fences)
        SyncFence(fence);
}

TEST_F(JobBatches, SyncingABatchJobBeforeTheKickRunsItOnceOnTheCaller)
{
    BlockedWorkers blocked(*GetJobQueue());
    std::atomic<int> count{0};
    JobFence fences[3];
    JobBatchDispatcher dispatcher;
    for (JobFence& fence : fences)
        dispatcher.ScheduleJobDepends(fence, Increment, &count, JobFence());
    // The job has not been kicked and the workers are blocked, so the sync itself has to run it on
    // this thread. The count of 1 shows that it leaves the other two jobs of the batch alone.
    SyncFence(fences[1]);
    EXPECT_EQ(1, count.load());
    dispatcher.KickJobs();
    // The group queue still carries the finished group; taking it runs nothing.
    RunVisibleJobs();
    // A total of 3 rather than 4 shows that the kick did not run the synced job a second time.
    EXPECT_EQ(3, count.load());
    SyncFence(fences[0]);
    SyncFence(fences[2]);
}

// A chain of batch jobs, each depending on the one before, some across
// batches: every job sees its predecessor done.
struct ChainStep
{
    // Number of steps finished so far, shared by the whole chain; it equals the position of the
    // step that may run next.
    std::atomic<int>* progress;
    int position;
    std::atomic<int>* violations;

    static void Run(void* userData)
    {
        ChainStep* step = static_cast<ChainStep*>(userData);
        // The step at position 3 must find progress at 3 and leaves it at 4. Any other value means
        // that it ran before its predecessor or more than once.
        if (step->progress->load() != step->position)
            step->violations->fetch_add(1);
        // A plain store is enough, because the dependencies let only one step of the chain run at
        // a time.
        step->progress->store(step->position + 1);
    }
};

TEST_F(JobBatches, BatchJobsRunAfterTheirDependencies)
{
    const int kSteps = 200;
    for (int round = 0; round < 10; ++round)
    {
        std::atomic<int> progress{0};
        std::atomic<int> violations{0};
        // Sized up front so that the addresses handed to the jobs stay valid while the loop fills
        // the elements.
        std::vector<ChainStep> steps(kSteps);
        std::vector<JobFence> fences(kSteps);
        {
            // With a maximum of 7, 200 steps make 28 full batches and 4 jobs left over, which the
            // destructor kicks at the end of this scope. A dependency crosses a batch boundary at
            // every seventh step.
            JobBatchDispatcher dispatcher(0, 7);
            for (int i = 0; i < kSteps; ++i)
            {
                steps[i] = ChainStep{&progress, i, &violations};
                dispatcher.ScheduleJobDepends(fences[i], ChainStep::Run, &steps[i], i > 0 ? fences[i - 1] : JobFence());
            }
        }
        // Syncing the last fence must pull the whole chain through, so progress is checked before
        // the other fences are touched.
        SyncFence(fences[kSteps - 1]);
        EXPECT_EQ(kSteps, progress.load());
        EXPECT_EQ(0, violations.load());
        for (JobFence& fence : fences)
            SyncFence(fence);
    }
}

TEST_F(JobBatches, ManyBatchesFromSeveralThreads)
{
    const int kThreads = 4;
    const int kJobs = 500;
    std::atomic<int> count{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
    {
        // Each thread owns its dispatcher and fences; only the counter and the main queue are
        // shared.
        threads.emplace_back(
            [&]
            {
                std::vector<JobFence> fences(kJobs);
                JobBatchDispatcher dispatcher(0, 16);
                for (JobFence& fence : fences)
                    dispatcher.ScheduleJobDepends(fence, Increment, &count, JobFence());
                // 500 jobs make 31 batches of 16 and leave 4 pending, which this call sends off
                // before the fences are synced.
                dispatcher.KickJobs();
                for (JobFence& fence : fences)
                    SyncFence(fence);
            });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(kThreads * kJobs, count.load());
}

// ---------------------------------------------------------------------------
// Fence lists

struct ListWork
{
    static constexpr int kGroups = 3;
    static constexpr int kJobs = 40;
    ForEachRecord groups[kGroups] = {ForEachRecord(kJobs), ForEachRecord(kJobs), ForEachRecord(kJobs)};
    std::atomic<int> afterRuns{0};
    std::atomic<int> violations{0};

    // True only when every index of every group ran exactly once and each group's combine step ran
    // exactly once, so it catches missing and repeated work alike.
    bool AllDone() const
    {
        for (const ForEachRecord& group : groups)
        {
            if (!group.EachRanOnce() || group.combines.load() != 1)
                return false;
        }
        return true;
    }

    // Runs as the job that depends on the list; finding any group unfinished at this point counts
    // as a violation.
    static void After(void* userData)
    {
        ListWork* self = static_cast<ListWork*>(userData);
        if (!self->AllDone())
            self->violations.fetch_add(1);
        self->afterRuns.fetch_add(1);
    }

    // Expects a fence prepared by CreateJobFenceList. The jobs get pointers into this object, so
    // it must outlive the sync of the list.
    void Fill(JobFence& listFence)
    {
        for (ForEachRecord& group : groups)
            JobFenceListAddForEach(listFence, ForEachRecord::Run, &group, kJobs, JobFence(), ForEachRecord::Combine);
    }
};

TEST_F(JobBatches, FenceListCompletesAfterAllItsGroups)
{
    for (int round = 0; round < 20; ++round)
    {
        ListWork work;
        JobFence list;
        CreateJobFenceList(list, ListWork::kGroups);
        work.Fill(list);
        // Does not empty the fence: afterwards it stands for all the groups together and can be
        // given to another job as its dependency.
        SyncFenceListAsJob(list);
        ASSERT_FALSE(list.IsEmpty());
        JobFence after;
        ScheduleJobDepends(after, ListWork::After, &work, list);
        SyncFence(after);
        EXPECT_EQ(1, work.afterRuns.load());
        EXPECT_EQ(0, work.violations.load()) << "round " << round;
        SyncFence(list);
        EXPECT_TRUE(work.AllDone());
    }
}

TEST_F(JobBatches, FenceListSyncedWhileWorkersAreBusyRunsOnTheCaller)
{
    BlockedWorkers blocked(*GetJobQueue());
    ListWork work;
    JobFence list;
    CreateJobFenceList(list, ListWork::kGroups);
    work.Fill(list);
    SyncFenceListAsJob(list);
    SyncFence(list);
    EXPECT_TRUE(work.AllDone());
    // The workers are blocked, so every index must have run on the thread that called SyncFence.
    for (const ForEachRecord& group : work.groups)
        EXPECT_TRUE(group.EachRanOnceOn(std::this_thread::get_id()));
}

TEST_F(JobBatches, FenceListGrowsPastItsCapacity)
{
    const int kGroups = 9;
    std::vector<std::unique_ptr<ForEachRecord>> groups;
    JobFence list;
    // Created for one group but given nine, so the list has to grow without losing the groups
    // already added.
    CreateJobFenceList(list, 1);
    for (int i = 0; i < kGroups; ++i)
    {
        // The records are allocated one by one because the vector moves its elements as it grows,
        // while queued jobs keep pointers to the records.
        groups.push_back(std::make_unique<ForEachRecord>(5));
        JobFenceListAddForEach(list, ForEachRecord::Run, groups.back().get(), 5, JobFence(), ForEachRecord::Combine);
    }
    SyncFenceListAsJob(list);
    SyncFence(list);
    for (const std::unique_ptr<ForEachRecord>& group : groups)
    {
        EXPECT_TRUE(group->EachRanOnce());
        EXPECT_EQ(1, group->combines.load());
    }
}

// A fence still holding an unscheduled list: syncing it, reusing it or
// depending on it waits for the list's groups (and frees the list).
TEST_F(JobBatches, UnscheduledFenceListIsWaitedForWhereverTheFenceIsUsed)
{
    {
        ListWork work;
        JobFence list;
        CreateJobFenceList(list, ListWork::kGroups);
        work.Fill(list);
        SyncFence(list);
        EXPECT_TRUE(list.IsEmpty());
        EXPECT_TRUE(work.AllDone());
    }
    {
        ListWork work;
        JobFence list;
        CreateJobFenceList(list, ListWork::kGroups);
        work.Fill(list);
        // Creating a new list on a fence that still holds one must finish the old groups first, so
        // the work is checked before any sync.
        CreateJobFenceList(list, 2);
        EXPECT_TRUE(work.AllDone());
        SyncFence(list);
    }
    {
        ListWork work;
        JobFence list;
        CreateJobFenceList(list, ListWork::kGroups);
        work.Fill(list);
        JobFence after;
        // The list was never turned into a job here, yet the dependent job must still find all of
        // its groups done.
        ScheduleJobDepends(after, ListWork::After, &work, list);
        SyncFence(after);
        EXPECT_EQ(0, work.violations.load());
        EXPECT_EQ(1, work.afterRuns.load());
        SyncFenceListAsJob(list);
        SyncFence(list);
    }
}
} // namespace
