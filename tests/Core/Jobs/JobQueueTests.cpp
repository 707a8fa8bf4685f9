/*
 * Exercises the job queue: its worker count, for-each jobs, groups and dependencies, shutdown, and
 * the rule that a thread waiting on a fence runs the work it waits for. The parameterised tests
 * repeat the same checks on private queues with different worker counts and scheduling flags.
 * Others use a queue without workers, or block the main queue's workers, so that it is known which
 * thread must do the work. Jobs report through atomics in objects owned by the test, which syncs
 * the fences before those objects are destroyed.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <dirent.h>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Core/Jobs/JobQueue.h"
#include "Core/Jobs/ProcessorCount.h"
#include "tests/Core/Jobs/JobTestHelpers.h"

namespace
{
void IncrementCounter(void* userData)
{
    static_cast<std::atomic<int>*>(userData)->fetch_add(1);
}

// Has the signature of a for-each job; the index is ignored, so the counter shows how many calls
// were made but not which indices ran.
void IncrementIndexed(void* userData, unsigned)
{
    static_cast<std::atomic<int>*>(userData)->fetch_add(1);
}

TEST(JobQueueWorkerCount, IsProcessorsMinusOneCappedAt128)
{
    struct Case
    {
        int processors;
        int workers;
    };
    // The count is processors - 1, kept between 0 and 128. 129 processors are the first to reach
    // the cap, and 0 processors give 0 workers rather than -1.
    const Case cases[] = {{0, 0}, {1, 0}, {2, 1}, {4, 3}, {8, 7}, {128, 127}, {129, 128}, {1000, 128}};
    for (const Case& c : cases)
        EXPECT_EQ(c.workers, CalculateJobQueueWorkerCount(c.processors)) << c.processors << " processors";
}

TEST(JobQueueWorkerCount, ProcessorCountIsAskedOnceAndPositive)
{
    const int count = GetProcessorCount();
    EXPECT_GE(count, 1);
    EXPECT_EQ(count, GetProcessorCount());
    EXPECT_EQ(count, static_cast<int>(std::thread::hardware_concurrency()));
}

using MainJobQueue = MainJobQueueTest;

TEST_F(MainJobQueue, SizesItsWorkersFromTheProcessorCount)
{
    ASSERT_NE(nullptr, GetJobQueue());
    EXPECT_EQ(CalculateJobQueueWorkerCount(GetProcessorCount()), GetJobQueueThreadCount());
}

// Counts this process's threads by name through Linux's /proc, where each thread has a directory
// whose comm file holds its name. Returns -1 if the directory can't be opened, which never equals
// a thread count. The kernel keeps at most 15 characters of a name, so a longer one would never
// match.
int CountThreadsNamed(const std::string& name)
{
    int count = 0;
    DIR* tasks = opendir("/proc/self/task");
    if (tasks == nullptr)
        return -1;
    while (dirent* entry = readdir(tasks))
    {
        // Skips the "." and ".." entries, which are not threads.
        if (entry->d_name[0] == '.')
            continue;
        std::ifstream comm(std::string("/proc/self/task/") + entry->d_name + "/comm");
        std::string threadName;
        // A thread may end between the directory read and this one; the read then fails and the
        // thread is not counted.
        if (std::getline(comm, threadName) && threadName == name)
            ++count;
    }
    closedir(tasks);
    return count;
}

TEST_F(MainJobQueue, WorkersCarryTheQueuesThreadName)
{
    // Every worker is inside a job, so every worker has named itself.
    BlockedWorkers blocked(*GetJobQueue());
    // Threads of a queue destroyed just before may linger in /proc for a
    // moment after they were joined; look again until they are gone.
    int named = CountThreadsNamed("VelkoWorker");
    // Gives up after 200 waits of 5 ms, about a second, and lets the check below report the last
    // count.
    for (int attempt = 0; attempt < 200 && named != GetJobQueueThreadCount(); ++attempt)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        named = CountThreadsNamed("VelkoWorker");
    }
    EXPECT_EQ(GetJobQueueThreadCount(), named);
}

// ---------------------------------------------------------------------------
// The same behaviour on queues with no, one and several workers, scheduled
// through the group queue and straight onto the ready stack.

struct QueueSetup
{
    int workers;
    // Either 0, to go through the group queue, or kScheduleJobDirect, to go straight onto the
    // ready stack.
    int flags;
};

// Builds names such as 4WorkersDirect. GoogleTest needs them to be unique and free of spaces and
// punctuation.
std::string QueueSetupName(const testing::TestParamInfo<QueueSetup>& info)
{
    return std::to_string(info.param.workers) + "Workers" + (info.param.flags & kScheduleJobDirect ? "Direct" : "Queued");
}

// Gives each test a queue of its own. The queue belongs to the fixture and so outlives the local
// variables of the test body, which is why a test has to finish its jobs before it returns.
class JobQueueSetups : public testing::TestWithParam<QueueSetup>
{
protected:
    void SetUp() override { m_Queue = std::make_unique<JobQueue>(GetParam().workers, -1, "TestJobWorker"); }

    JobQueue& Queue() { return *m_Queue; }
    int Flags() const { return GetParam().flags; }

    std::unique_ptr<JobQueue> m_Queue;
};

// Pairs 0, 1 and 4 workers with both ways of scheduling, so each test below runs six times.
INSTANTIATE_TEST_SUITE_P(Jobs, JobQueueSetups,
                         testing::Values(QueueSetup{0, 0}, QueueSetup{0, kScheduleJobDirect}, QueueSetup{1, 0},
                                         QueueSetup{1, kScheduleJobDirect}, QueueSetup{4, 0}, QueueSetup{4, kScheduleJobDirect}),
                         QueueSetupName);

TEST_P(JobQueueSetups, ForEachRunsEachIndexOnceAndCombinesAfterTheLast)
{
    ForEachRecord record(100);
    JobFence fence;
    Queue().ScheduleJobForEach(fence, ForEachRecord::Run, &record, 100, ForEachRecord::Combine, Flags());
    ASSERT_FALSE(fence.IsEmpty());
    Queue().SyncFence(fence);

    EXPECT_TRUE(fence.IsEmpty());
    EXPECT_TRUE(record.EachRanOnce());
    EXPECT_EQ(1, record.combines.load());
    // The record notes how many jobs had finished when the combine step ran; 100 means that it
    // waited for the last one.
    EXPECT_EQ(100, record.finishedAtCombine.load());
    // Without workers the syncing thread ran every job itself.
    if (GetParam().workers == 0)
    {
        EXPECT_TRUE(record.EachRanOnceOn(std::this_thread::get_id()));
    }
}

TEST_P(JobQueueSetups, EmptyForEachAndEmptyGroupScheduleNothing)
{
    ForEachRecord record(1);
    JobFence fence;
    Queue().ScheduleJobForEach(fence, ForEachRecord::Run, &record, 0, ForEachRecord::Combine, Flags());
    EXPECT_TRUE(fence.IsEmpty());
    // A null job array is accepted here because the count is 0. The fence stays empty, so the sync
    // below has nothing to wait for.
    Queue().ScheduleJobGroup(fence, nullptr, 0, JobFence(), Flags());
    EXPECT_TRUE(fence.IsEmpty());
    Queue().SyncFence(fence);
    EXPECT_EQ(0, record.combines.load());
    EXPECT_EQ(0, record.runs[0].load());
}

TEST_P(JobQueueSetups, SyncingTwiceReturnsAtOnceTheSecondTime)
{
    std::atomic<int> count{0};
    JobFence fence;
    Queue().ScheduleJob(fence, IncrementCounter, &count, Flags());
    Queue().SyncFence(fence);
    // The first sync clears the fence, and that is what lets the second one return without running
    // the job again.
    EXPECT_TRUE(fence.IsEmpty());
    Queue().SyncFence(fence);
    EXPECT_EQ(1, count.load());
}

TEST_P(JobQueueSetups, GroupOfDifferentJobsRunsEachOnce)
{
    // One counter per job, so that a job run twice can't hide another that was skipped.
    std::atomic<int> counts[3] = {};
    const JobInfo jobs[3] = {{IncrementCounter, &counts[0]}, {IncrementCounter, &counts[1]}, {IncrementCounter, &counts[2]}};
    JobFence fence;
    Queue().ScheduleJobGroup(fence, jobs, 3, JobFence(), Flags());
    Queue().SyncFence(fence);
    for (std::atomic<int>& count : counts)
        EXPECT_EQ(1, count.load());
}

// A group that depends on another sees all of the other's work done,
// including its combine step.
struct DependencyCheck
{
    static constexpr int kJobs = 32;
    ForEachRecord first{kJobs};
    std::atomic<int> secondRuns{0};
    std::atomic<int> violations{0};

    static void Second(void* userData, unsigned)
    {
        DependencyCheck* self = static_cast<DependencyCheck*>(userData);
        // All 32 jobs and the single combine step of the first group must be done before any job
        // of the second group starts.
        if (self->first.finished.load() != kJobs || self->first.combines.load() != 1)
            self->violations.fetch_add(1);
        self->secondRuns.fetch_add(1);
    }
};

TEST_P(JobQueueSetups, DependentGroupRunsAfterItsDependency)
{
    // Repeated because an ordering error between threads may show up only with some timings.
    for (int round = 0; round < 50; ++round)
    {
        DependencyCheck check;
        JobFence first;
        JobFence second;
        Queue().ScheduleJobForEach(first, ForEachRecord::Run, &check.first, DependencyCheck::kJobs, ForEachRecord::Combine, Flags());
        Queue().ScheduleJobForEachDepends(second, DependencyCheck::Second, &check, DependencyCheck::kJobs, first, nullptr, Flags());
        // Only the dependent fence is synced: its jobs pull the first group through.
        Queue().SyncFence(second);
        ASSERT_EQ(DependencyCheck::kJobs, check.secondRuns.load());
        ASSERT_EQ(0, check.violations.load()) << "round " << round;
        ASSERT_TRUE(check.first.EachRanOnce());
        // The first group is already done by now, but its fence is still synced before check and
        // the fence go out of scope.
        Queue().SyncFence(first);
    }
}

// Jobs may themselves schedule and sync; a waiting job helps with the group
// it waits for, so this finishes even without workers.
struct NestedWork
{
    JobQueue* queue;
    int flags;
    std::atomic<int> inner{0};

    // Schedules 16 inner jobs and waits for them inside a job. The fence is local, so it has to be
    // synced before the function returns.
    static void Outer(void* userData, unsigned)
    {
        NestedWork* self = static_cast<NestedWork*>(userData);
        JobFence fence;
        self->queue->ScheduleJobForEach(fence, IncrementIndexed, &self->inner, 16, nullptr, self->flags);
        self->queue->SyncFence(fence);
    }
};

TEST_P(JobQueueSetups, JobsScheduleAndSyncFromInsideJobs)
{
    NestedWork work{&Queue(), Flags()};
    JobFence fence;
    Queue().ScheduleJobForEach(fence, NestedWork::Outer, &work, 8, nullptr, Flags());
    Queue().SyncFence(fence);
    // 8 outer jobs with 16 inner ones each make 128 increments.
    EXPECT_EQ(8 * 16, work.inner.load());
}

TEST_P(JobQueueSetups, ManySmallJobsFromSeveralThreads)
{
    const int kThreads = 4;
    const int kJobsPerThread = 400;
    std::atomic<int> count{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
    {
        threads.emplace_back(
            [&, t]
            {
                std::vector<JobFence> fences(kJobsPerThread);
                for (int i = 0; i < kJobsPerThread; ++i)
                {
                    if (i % 3 == 0)
                        Queue().ScheduleJobForEach(fences[i], IncrementIndexed, &count, 2, nullptr, Flags());
                    else
                        Queue().ScheduleJob(fences[i], IncrementCounter, &count, Flags());
                    // Sync some early so that groups are reused while others run.
                    if ((i + t) % 5 == 0)
                        Queue().SyncFence(fences[i / 2]);
                }
                // Some of these fences were synced in the loop above and are empty by now; syncing
                // them again does no harm.
                for (JobFence& fence : fences)
                    Queue().SyncFence(fence);
            });
    }
    for (std::thread& thread : threads)
        thread.join();
    // Every third job is a for-each of two.
    const int perThread = kJobsPerThread + (kJobsPerThread + 2) / 3;
    EXPECT_EQ(kThreads * perThread, count.load());
}

TEST_P(JobQueueSetups, DrainingShutdownRunsEveryQueuedGroup)
{
    std::atomic<int> count{0};
    std::vector<JobFence> fences(50);
    {
        // Holds the workers back so that the groups are still queued when the shutdown starts.
        BlockedWorkers blocked(Queue());
        for (JobFence& fence : fences)
            Queue().ScheduleJob(fence, IncrementCounter, &count, Flags());
        // The workers must leave their blocking jobs before they can drain the queue.
        blocked.Release();
        if (GetParam().workers > 0)
        {
            Queue().Shutdown(kShutdownDrain);
            // Checked before any fence is synced, so the draining shutdown alone must have run all
            // fifty jobs.
            EXPECT_EQ(50, count.load());
        }
    }
    // A second shutdown does nothing; the finished fences sync at once.
    Queue().Shutdown(kShutdownImmediate);
    // With no workers the draining step above was skipped, yet the count must still reach 50 once
    // these fences are synced.
    for (JobFence& fence : fences)
        Queue().SyncFence(fence);
    EXPECT_EQ(50, count.load());
}

// ---------------------------------------------------------------------------
// Waiting threads run the jobs they wait for.

TEST(JobQueueWaiting, ZeroWorkerQueueRunsAJobsDependencyOnTheSyncingThread)
{
    JobQueue queue(0, -1, "TestJobWorker");
    ForEachRecord dependency(10);
    ForEachRecord dependent(1);
    JobFence first;
    JobFence second;
    queue.ScheduleJobForEach(first, ForEachRecord::Run, &dependency, 10, ForEachRecord::Combine);
    queue.ScheduleJobForEachDepends(second, ForEachRecord::Run, &dependent, 1, first, ForEachRecord::Combine);
    // With no workers, scheduling alone runs nothing; the work starts when a thread syncs.
    EXPECT_EQ(0, dependency.finished.load());

    // Only the second fence is synced, so this thread must first run the ten jobs of the
    // dependency and its combine step, then the dependent job.
    queue.SyncFence(second);
    EXPECT_TRUE(dependency.EachRanOnceOn(std::this_thread::get_id()));
    EXPECT_TRUE(dependent.EachRanOnceOn(std::this_thread::get_id()));
    EXPECT_EQ(1, dependency.combines.load());
    queue.SyncFence(first);
    EXPECT_TRUE(dependency.EachRanOnce());
}

TEST(JobQueueWaiting, ExecuteJobFromQueueRunsQueuedWorkOneStepAtATime)
{
    JobQueue queue(0, -1, "TestJobWorker");
    ForEachRecord record(3);
    JobFence fence;
    queue.ScheduleJobForEach(fence, ForEachRecord::Run, &record, 3, nullptr);
    int steps = 0;
    // Three calls succeed and the fourth finds nothing left and ends the loop; taking the group
    // does not cost a step of its own.
    while (queue.ExecuteJobFromQueue())
        ++steps;
    // One step takes the group and runs its first job, then one per job.
    EXPECT_EQ(3, steps);
    EXPECT_TRUE(record.EachRanOnceOn(std::this_thread::get_id()));
    queue.SyncFence(fence);
}

TEST_F(MainJobQueue, SyncRunsTheGroupOnTheWaitingThreadWhileWorkersAreBusy)
{
    // Covers both routes, because the waiting thread has to find its jobs in the group queue as
    // well as on the ready stack.
    const int flagSets[] = {0, kScheduleJobDirect};
    for (int flags : flagSets)
    {
        BlockedWorkers blocked(*GetJobQueue());
        ForEachRecord record(100);
        JobFence fence;
        ScheduleJobForEach(fence, ForEachRecord::Run, &record, 100, ForEachRecord::Combine, flags);
        SyncFence(fence);
        EXPECT_TRUE(record.EachRanOnceOn(std::this_thread::get_id())) << "flags " << flags;
        EXPECT_EQ(100, record.finishedAtCombine.load());
    }
}

TEST_F(MainJobQueue, JobWaitingForAnUnstartedGroupRunsItOnItsOwnThread)
{
    BlockedWorkers blocked(*GetJobQueue());
    ForEachRecord dependency(20);
    ForEachRecord dependent(1);
    JobFence first;
    JobFence second;
    ScheduleJobForEach(first, ForEachRecord::Run, &dependency, 20, nullptr);
    ScheduleJobForEachDepends(second, ForEachRecord::Run, &dependent, 1, first, nullptr);
    // Neither group has started and no worker is free, so waiting for the second makes this thread
    // run the first as well.
    SyncFence(second);
    EXPECT_TRUE(dependency.EachRanOnceOn(std::this_thread::get_id()));
    EXPECT_TRUE(dependent.EachRanOnceOn(std::this_thread::get_id()));
    SyncFence(first);
}

TEST_F(MainJobQueue, WaiterDoesNotRunOtherGroupsJobs)
{
    BlockedWorkers blocked(*GetJobQueue());
    ForEachRecord other(50);
    ForEachRecord mine(50);
    JobFence otherFence;
    JobFence mineFence;
    // The other group's jobs lie on top of the ready stack.
    ScheduleJobForEach(mineFence, ForEachRecord::Run, &mine, 50, nullptr, kScheduleJobDirect);
    // Scheduled second on purpose: a waiter that simply took the top of the stack would run these
    // jobs before its own.
    ScheduleJobForEach(otherFence, ForEachRecord::Run, &other, 50, nullptr, kScheduleJobDirect);
    SyncFence(mineFence);
    EXPECT_TRUE(mine.EachRanOnce());
    // Zero is a firm expectation, since the blocked workers can't have run any of these jobs
    // either.
    EXPECT_EQ(0, other.finished.load());
    blocked.Release();
    SyncFence(otherFence);
    // Checks only that each index ran once and not on which thread, because the released workers
    // may have taken some of the jobs.
    EXPECT_TRUE(other.EachRanOnce());
}

// ---------------------------------------------------------------------------
// Versions

TEST(JobQueueVersions, FenceOfAReusedGroupIsComplete)
{
    // Without workers, only this thread touches the groups, so which group is handed out next is
    // predictable.
    JobQueue queue(0, -1, "TestJobWorker");
    std::atomic<int> first{0};
    std::atomic<int> second{0};
    JobFence fence;
    queue.ScheduleJob(fence, IncrementCounter, &first, kScheduleJobDirect);
    // Copied before the sync, because SyncFence empties the fence it is given.
    const JobFence stale = fence;
    queue.SyncFence(fence);

    // The finished group is the next one handed out.
    JobFence next;
    queue.ScheduleJob(next, IncrementCounter, &second, kScheduleJobDirect);
    // The rest of the test depends on both fences naming the same group and differing only in
    // version.
    ASSERT_EQ(stale.group, next.group);
    EXPECT_NE(stale.version, next.version);

    JobFence copy = stale;
    // The group has moved on to another version, so the old fence counts as complete: it is
    // cleared without waiting and without running the new job.
    queue.SyncFence(copy);
    EXPECT_TRUE(copy.IsEmpty());
    EXPECT_EQ(0, second.load()) << "syncing the stale fence ran the new schedule";
    queue.SyncFence(next);
    EXPECT_EQ(1, first.load());
    EXPECT_EQ(1, second.load());
}

// ---------------------------------------------------------------------------
// Without a main queue the free functions run the jobs at once.

TEST(JobQueueAbsent, FreeFunctionsRunJobsOnTheCallingThread)
{
    // The free functions use the main queue when there is one, so their fallback can be tested
    // only without it.
    if (GetJobQueue() != nullptr)
        GTEST_SKIP() << "a main queue exists";
    EXPECT_EQ(0, GetJobQueueThreadCount());
    EXPECT_FALSE(ExecuteJobFromQueue());

    ForEachRecord record(5);
    JobFence fence;
    ScheduleJobForEach(fence, ForEachRecord::Run, &record, 5, ForEachRecord::Combine);
    // The fence is already empty before any sync, because the jobs and the combine step ran inside
    // the scheduling call.
    EXPECT_TRUE(fence.IsEmpty());
    EXPECT_TRUE(record.EachRanOnceOn(std::this_thread::get_id()));
    EXPECT_EQ(5, record.finishedAtCombine.load());

    std::atomic<int> count{0};
    ScheduleJob(fence, IncrementCounter, &count);
    const JobInfo jobs[2] = {{IncrementCounter, &count}, {IncrementCounter, &count}};
    ScheduleJobGroupNoDependency(fence, jobs, 2);
    SyncFence(fence);
    // One single job and a group of two add up to 3, all counted on the calling thread.
    EXPECT_EQ(3, count.load());
}
} // namespace
