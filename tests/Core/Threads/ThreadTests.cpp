/*
 * Checks sleep intervals, priority mapping and the life of an engine thread from start through
 * quit and join to reuse. The first two are computed by plain functions and tested from tables;
 * the rest runs real threads. Semaphores bring a thread to a known point before its state is read,
 * and atomics carry what it saw back to the test. Self-joining runs in a child process, and the
 * real-time test is skipped where such a thread cannot be created.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <pthread.h>
#include <sched.h>
#include <string>

#include "Core/Allocator/BaseAllocator.h"
#include "Core/Allocator/MemoryManager.h"
#include "Core/Threads/Semaphore.h"
#include "Core/Threads/Thread.h"
#include "tests/Core/Threads/ThreadTestUtilities.h"

namespace
{
struct SleepCase
{
    double seconds;
    time_t expectedSeconds;
    long expectedNanoseconds;
};

TEST(ThreadSleep, IntervalKeepsWholeSecondsAndWholeMicroseconds)
{
    // clang-format off
    const SleepCase cases[] = {
        {1.5, 1, 500000000},
        {0.0000015, 0, 1000},  // 1.5 microseconds: the half is dropped
        {0.0000009, 0, 0},     // below a microsecond
        {2.0, 2, 0},
        {0.25, 0, 250000000},
        {0.99999999, 1, 0},    // single precision rounds up to 1: no negative rest
        {0.0, 0, 0},
        {-1.0, 0, 0},
    };
    // clang-format on
    for (const SleepCase& c : cases)
    {
        // The fraction is reduced to whole microseconds before it becomes nanoseconds, so tv_nsec
        // is a multiple of 1000: 1.5 microseconds become 1, then 1000. A negative time gives an
        // empty interval.
        timespec interval = GetThreadSleepInterval(c.seconds);
        EXPECT_EQ(interval.tv_sec, c.expectedSeconds) << c.seconds;
        EXPECT_EQ(interval.tv_nsec, c.expectedNanoseconds) << c.seconds;
    }
}

// The policy range and the default are inputs here, so the mapping can be checked without a thread
// or any privilege.
struct PriorityCase
{
    int priority;
    int policyMin;
    int policyMax;
    int defaultPriority;
    int expected;
};

TEST(ThreadPriority, SchedulingPriorityFollowsPolicyRange)
{
    // Below normal is the minimum plus half the distance to the default: 1 + (10 - 1) / 2 = 5 in
    // integer arithmetic. With a default of 1 the distance is 0 and the minimum remains.
    const PriorityCase cases[] = {
        {kHighPriority, 1, 99, 10, 99},
        {kNormalPriority, 1, 99, 10, 10},
        {kBelowNormalPriority, 1, 99, 10, 5}, // halfway from the minimum, rounded down
        {kBelowNormalPriority, 1, 99, 1, 1},
        {kLowPriority, 1, 99, 10, 1},
        {3, 1, 99, 10, 1}, // not a priority: acts as 0
        {7, 1, 99, 10, 1},
        // A time-sharing policy has the single priority 0.
        {kHighPriority, 0, 0, 0, 0},
        {kBelowNormalPriority, 0, 0, 0, 0},
    };
    for (const PriorityCase& c : cases)
        EXPECT_EQ(GetThreadSchedulingPriority(c.priority, c.policyMin, c.policyMax, c.defaultPriority), c.expected)
            << "priority " << c.priority << " default " << c.defaultPriority;
}

TEST(Thread, NewThreadIsIdleWithNormalPriority)
{
    Thread thread;
    EXPECT_FALSE(thread.IsRunning());
    EXPECT_FALSE(thread.IsQuitSignaled());
    EXPECT_EQ(thread.GetPriority(), kNormalPriority);
    // A thread without a name reports null, not an empty text, so callers must check before they
    // print it.
    EXPECT_EQ(thread.GetName(), nullptr);
}

TEST(Thread, WaitForExitOnThreadThatNeverRanDoesNothing)
{
    // Neither form may block or leave a quit request behind, since no thread exists to answer it.
    for (bool signalQuit : {false, true})
    {
        Thread thread;
        thread.WaitForExit(signalQuit);
        EXPECT_FALSE(thread.IsRunning());
        // Quit is only raised for a running thread.
        EXPECT_FALSE(thread.IsQuitSignaled());
    }
}

TEST(Thread, WaitForExitWithoutQuitWaitsForEntryToReturn)
{
    Thread thread;
    Semaphore started;
    Semaphore release;
    std::atomic<bool> returned{false};
    // Starts as true, the opposite of what is expected, so the check fails if the entry never
    // stores its reading.
    std::atomic<bool> sawQuit{true};
    auto entry = [&]
    {
        started.Signal();
        release.WaitForSignal();
        sawQuit = thread.IsQuitSignaled();
        returned = true;
    };
    RunOnThread(thread, entry);
    // From here until release is signaled the entry cannot return, so IsRunning has a definite
    // answer.
    started.WaitForSignal();
    EXPECT_TRUE(thread.IsRunning());

    // Released from elsewhere, most likely while the owner is in the join.
    Thread releaser;
    auto releaseLater = [&]
    {
        Thread::Sleep(0.02);
        release.Signal();
    };
    RunOnThread(releaser, releaseLater);
    // Passing false joins without asking the thread to quit. The entry reads the flag only after
    // its release, most likely during this join, and must still find it clear.
    thread.WaitForExit(false);
    EXPECT_TRUE(returned);
    EXPECT_FALSE(sawQuit);
    EXPECT_FALSE(thread.IsRunning());
    EXPECT_FALSE(thread.IsQuitSignaled());
    releaser.WaitForExit();
}

// Run returns once the new thread has made its own records: a memory count
// taken then stays still while the thread goes on into its entry point.
TEST(Thread, RunReturnsOnceTheThreadHasMadeItsOwnRecords)
{
    BaseAllocator* heap = GetMemoryManager().GetAllocator(kMemManager);
    ASSERT_NE(heap, nullptr);
    // Repeated because the outcome depends on timing: a late allocation could slip past the check
    // in a single round.
    for (int round = 0; round < 20; ++round)
    {
        Thread thread;
        Semaphore entered;
        Semaphore release;
        auto entry = [&]
        {
            entered.Signal();
            release.WaitForSignal();
        };
        RunOnThread(thread, entry);
        // Read straight after Run, when the thread may not have reached its entry yet. An
        // allocation it made on the way there would show up in the second reading.
        const size_t started = heap->GetAllocatedMemorySize();
        entered.WaitForSignal();
        EXPECT_EQ(heap->GetAllocatedMemorySize(), started) << "round " << round;
        // The thread is held until after the comparison, so nothing that happens at its exit can
        // change the count.
        release.Signal();
        thread.WaitForExit();
    }
}

TEST(Thread, WaitForExitSignalsQuitToPollingEntry)
{
    Thread thread;
    std::atomic<int> polls{0};
    auto entry = [&]
    {
        // Only the quit flag ends this loop, so WaitForExit without an argument has to raise it
        // before joining; otherwise the test would hang.
        while (!thread.IsQuitSignaled())
        {
            ++polls;
            Thread::Sleep(0.001);
        }
    };
    RunOnThread(thread, entry);
    thread.WaitForExit();
    // The join does not clear the request; it stays readable until the thread is run again.
    EXPECT_TRUE(thread.IsQuitSignaled());
    EXPECT_FALSE(thread.IsRunning());
}

TEST(Thread, RunsAgainAfterJoinWithQuitCleared)
{
    Thread thread;
    std::atomic<int> runs{0};
    std::atomic<bool> quitAtStart{true};
    Semaphore started;
    auto entry = [&]
    {
        quitAtStart = thread.IsQuitSignaled();
        ++runs;
        started.Signal();
    };
    for (int i = 0; i < 3; ++i)
    {
        // From the second round on, the flag is still raised from the round before. Run has to
        // clear it before the entry takes its reading.
        RunOnThread(thread, entry);
        // The entry signals after it has read the flag, so the quit request below cannot reach
        // that reading.
        started.WaitForSignal();
        thread.SignalQuit();
        thread.WaitForExit(false);
        EXPECT_TRUE(thread.IsQuitSignaled());
        EXPECT_FALSE(quitAtStart) << "run " << i;
    }
    EXPECT_EQ(runs, 3);
}

TEST(Thread, EntryRunsOffTheMainThreadWithItsOwnIdentity)
{
    // A precondition: if the test body were not on the main thread, the comparisons below would
    // prove nothing.
    ASSERT_TRUE(CurrentThread::IsMainThread());
    Thread thread;
    std::atomic<bool> isMain{true};
    std::atomic<bool> equalsSelf{false};
    // Taken here on the main thread and compared inside the other one, where it must not match.
    ThreadID mainID = Thread::GetCurrentThreadID();
    std::atomic<bool> equalsMain{true};
    auto entry = [&]
    {
        isMain = CurrentThread::IsMainThread();
        equalsSelf = Thread::EqualsCurrentThreadID(Thread::GetCurrentThreadID());
        equalsMain = Thread::EqualsCurrentThreadID(mainID);
    };
    RunOnThread(thread, entry);
    thread.WaitForExit();
    EXPECT_FALSE(isMain);
    EXPECT_TRUE(equalsSelf);
    EXPECT_FALSE(equalsMain);
}

struct NameCase
{
    const char* name;
    const char* expected;
};

TEST(Thread, NameIsVisibleToThePlatformAndCutToFifteenCharacters)
{
    // Linux limits a thread name to 16 bytes with its terminator, which leaves 15 characters.
    // "AsyncReadManager" has 16 and loses its last letter.
    const NameCase cases[] = {
        {"BatchDeleteObjects", "BatchDeleteObje"},
        {"AsyncReadManager", "AsyncReadManage"}, // one character too many
        {"Exactly15Chars_", "Exactly15Chars_"},
        {"Worker", "Worker"},
    };
    for (const NameCase& c : cases)
    {
        Thread thread;
        // Set before Run, so the thread must already carry the name when its entry asks for it.
        thread.SetName(c.name);
        char seen[64] = {};
        int result = -1;
        // The buffer and the result are plain variables; they are read only after the join.
        auto entry = [&] { result = pthread_getname_np(pthread_self(), seen, sizeof(seen)); };
        RunOnThread(thread, entry);
        thread.WaitForExit();
        ASSERT_EQ(result, 0);
        EXPECT_STREQ(seen, c.expected);
        // Only the platform's copy is shortened. The thread object still reports the full name.
        EXPECT_STREQ(thread.GetName(), c.name);
    }
}

// The self-joining thread detaches and finishes on its own, possibly after
// the test ends; run it in a child process so it cannot outlive the runtime.
void JoinItselfScenario()
{
    // Static, and the process leaves through _Exit, so no destructor runs on it while the detached
    // thread may still be finishing. The local semaphores are covered too, since this function
    // never returns.
    static Thread thread;
    thread.SetName("SelfJoiner");
    Semaphore go;
    Semaphore done;
    std::atomic<bool> returned{false};
    auto entry = [&]
    {
        // Holds the entry back until Run has returned, so it does not try to join itself while it
        // is still being started.
        go.WaitForSignal();
        thread.WaitForExit(false);
        returned = true;
        done.Signal();
    };
    // Capturing begins before the thread starts, so its message cannot be missed. It is read back
    // only after done, when the message has been written.
    testing::internal::CaptureStdout();
    RunOnThread(thread, entry);
    go.Signal();
    done.WaitForSignal();
    std::string output = testing::internal::GetCapturedStdout();
    // The report must name the thread, and the general join error must be absent: the case has to
    // be recognized before a real join is tried and fails.
    bool ok = returned && output.find("***Thread 'SelfJoiner' tried to join itself!***") != std::string::npos &&
              output.find("Error joining threads") == std::string::npos;
    // The handle was given up: the owner's join has nothing left to do.
    thread.WaitForExit(false);
    ok = ok && !thread.IsRunning();
    // Written to stderr because the exit check matches its pattern against that stream of the
    // child. The success text has no placeholder, so the extra argument is ignored.
    std::fprintf(stderr, ok ? "self-join handled\n" : "self-join mishandled: %s\n", output.c_str());
    std::_Exit(ok ? 0 : 1);
}

TEST(Thread, JoiningItselfIsReportedAndDoesNotHang)
{
    // In this style the child starts the test binary afresh up to this statement, rather than
    // going on from a bare fork, which would carry over only the calling thread.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(JoinItselfScenario(), testing::ExitedWithCode(0), "self-join handled");
}

// Scheduling priority of a live thread, read from outside.
int GetSchedulingPriority(pthread_t handle)
{
    // The call fills in the policy as well; only the priority is passed on.
    int policy;
    sched_param param;
    EXPECT_EQ(pthread_getschedparam(handle, &policy, &param), 0);
    return param.sched_priority;
}

// A thread that parks until released, exposing its handle.
struct ParkedThread
{
    Thread thread;
    Semaphore parked;
    Semaphore release;
    std::atomic<pthread_t> handle{0};
    std::atomic<int> policy{-1};

    // Returns once the thread is parked. By then handle and policy are stored, so the caller can
    // use both at once.
    void Start()
    {
        thread.Run(
            [](void* self) -> void*
            {
                ParkedThread* parked = static_cast<ParkedThread*>(self);
                int policy;
                sched_param param;
                pthread_getschedparam(pthread_self(), &policy, &param);
                parked->policy = policy;
                // Stored before the signal below; the other way round, Start could return while
                // the handle is still 0.
                parked->handle = pthread_self();
                parked->parked.Signal();
                parked->release.WaitForSignal();
                return nullptr;
            },
            this);
        parked.WaitForSignal();
    }

    // The release must come before the join, or the entry would wait forever. Call it before the
    // object is destroyed, since the thread uses its members until the end.
    void Stop()
    {
        release.Signal();
        thread.WaitForExit();
    }
};

TEST(ThreadPriority, HighRunsAtPolicyMaximumAndNormalRestoresCreationPriority)
{
    // Under the default time-sharing policy both ends of the range are 0, so
    // this holds with or without privileges.
    int creatorPolicy;
    sched_param creatorParam;
    ASSERT_EQ(pthread_getschedparam(pthread_self(), &creatorPolicy, &creatorParam), 0);

    ParkedThread parked;
    // No thread exists yet, so the priority has to be remembered and applied when the thread is
    // started.
    parked.thread.SetPriority(kHighPriority);
    parked.Start();
    EXPECT_EQ(GetSchedulingPriority(parked.handle), sched_get_priority_max(parked.policy));
    parked.thread.SetPriority(kNormalPriority);
    EXPECT_EQ(parked.thread.GetPriority(), kNormalPriority);
    // Normal is not a fixed number: it restores the priority the thread was created with, here the
    // one inherited from this thread.
    EXPECT_EQ(GetSchedulingPriority(parked.handle), creatorParam.sched_priority);
    parked.Stop();
}

// Carries the readings from the real-time thread to the test. A value of -1 means that the step
// was never reached.
struct RealTimeResult
{
    bool started = false;
    int policy = -1;
    int high = -1;
    int normal = -1;
    int belowNormal = -1;
    int low = -1;
    int unused = -1;
};

void* RunRealTimeScenario(void* userData)
{
    RealTimeResult* result = static_cast<RealTimeResult*>(userData);
    // Created from a real-time thread, the engine thread inherits its policy
    // and its priority 10 becomes the default.
    ParkedThread parked;
    parked.thread.SetPriority(kHighPriority);
    parked.Start();
    result->started = true;
    result->policy = parked.policy;
    result->high = GetSchedulingPriority(parked.handle);
    parked.thread.SetPriority(kNormalPriority);
    result->normal = GetSchedulingPriority(parked.handle);
    parked.thread.SetPriority(kBelowNormalPriority);
    result->belowNormal = GetSchedulingPriority(parked.handle);
    parked.thread.SetPriority(kLowPriority);
    result->low = GetSchedulingPriority(parked.handle);
    // This value is none of the named priorities. The request must still take effect, as the
    // lowest level, instead of leaving the previous one in place.
    parked.thread.SetPriority(3);
    result->unused = GetSchedulingPriority(parked.handle);
    parked.Stop();
    return nullptr;
}

TEST(ThreadPriority, RealTimePolicyUsesTheWholeRange)
{
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    // Without this, the new thread would inherit the policy of its creator, and the policy and
    // priority set on the attributes would be ignored.
    pthread_attr_setinheritsched(&attr, PTHREAD_EXPLICIT_SCHED);
    pthread_attr_setschedpolicy(&attr, SCHED_FIFO);
    sched_param param;
    param.sched_priority = 10;
    pthread_attr_setschedparam(&attr, &param);
    RealTimeResult result;
    pthread_t creator;
    int created = pthread_create(&creator, &attr, RunRealTimeScenario, &result);
    pthread_attr_destroy(&attr);
    // Creation usually fails here for lack of permission, which says nothing about the code under
    // test, so the test is skipped rather than failed.
    if (created != 0)
        GTEST_SKIP() << "no privilege for real-time threads (" << created << ")";
    // The result lives on this stack and is filled by the other thread, so it may only be read
    // after this join.
    pthread_join(creator, nullptr);

    ASSERT_TRUE(result.started);
    EXPECT_EQ(result.policy, SCHED_FIFO);
    EXPECT_EQ(result.high, sched_get_priority_max(SCHED_FIFO));
    EXPECT_EQ(result.normal, 10);
    const int minimum = sched_get_priority_min(SCHED_FIFO);
    // The same formula as in the table test, now read from a live thread: with the Linux minimum
    // of 1 it gives 5.
    EXPECT_EQ(result.belowNormal, minimum + (10 - minimum) / 2);
    EXPECT_EQ(result.low, minimum);
    EXPECT_EQ(result.unused, minimum);
}
} // namespace
