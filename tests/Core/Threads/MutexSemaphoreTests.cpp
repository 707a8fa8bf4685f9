/*
 * Checks that the mutex is recursive and excludes other threads, and that the semaphore counts
 * signals, can drop them and hands control between threads. Contention needs a second thread, so
 * the tests start engine threads on lambdas that capture locals by reference. Those locals must
 * outlive the thread, which is why each test joins its threads before it returns.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "Core/Threads/Mutex.h"
#include "Core/Threads/Semaphore.h"
#include "Core/Threads/Thread.h"
#include "tests/Core/Threads/ThreadTestUtilities.h"

namespace
{
// Whether another thread can take the mutex right now.
bool IsFreeForOtherThread(Mutex& mutex)
{
    // The probe needs its own thread: the owner of a recursive mutex would succeed with TryLock
    // and learn nothing.
    Thread other;
    bool taken = false;
    auto entry = [&]
    {
        taken = mutex.TryLock();
        // Released by the thread that took it, so the probe leaves the mutex as it found it.
        if (taken)
            mutex.Unlock();
    };
    RunOnThread(other, entry);
    // The join makes the write to the plain bool visible here.
    other.WaitForExit();
    return taken;
}

struct RecursionCase
{
    int locks;
    int unlocks;
    bool freeAfterwards;
};

TEST(Mutex, RecursiveLockIsFreeOnlyAfterEveryUnlock)
{
    const RecursionCase cases[] = {
        {1, 1, true},
        {2, 2, true},
        {2, 1, false},
        {3, 2, false},
    };
    for (const RecursionCase& c : cases)
    {
        Mutex mutex;
        for (int i = 0; i < c.locks; ++i)
            mutex.Lock();
        for (int i = 0; i < c.unlocks; ++i)
            mutex.Unlock();
        EXPECT_EQ(IsFreeForOtherThread(mutex), c.freeAfterwards) << c.locks << " locks, " << c.unlocks << " unlocks";
        // Gives back the locks still held, one for {3, 2}, so that the mutex is not destroyed
        // while locked.
        for (int i = c.unlocks; i < c.locks; ++i)
            mutex.Unlock();
    }
}

TEST(Mutex, TryLockOnOwningThreadSucceeds)
{
    Mutex mutex;
    MutexAutoLock lock(mutex);
    ASSERT_TRUE(mutex.TryLock());
    // Undoes only the level added by TryLock. The scoped lock still holds the first one, so
    // another thread must be refused.
    mutex.Unlock();
    EXPECT_FALSE(IsFreeForOtherThread(mutex));
}

TEST(Mutex, ScopedLockExcludesOtherThreads)
{
    Mutex mutex;
    int counter = 0; // plain: the thread sanitizer checks the exclusion
    const int kThreads = 4;
    const int kIncrements = 2000;
    auto entry = [&]
    {
        for (int i = 0; i < kIncrements; ++i)
        {
            MutexAutoLock lock(mutex);
            ++counter;
        }
    };
    Thread threads[kThreads];
    for (Thread& thread : threads)
        RunOnThread(thread, entry);
    for (Thread& thread : threads)
        thread.WaitForExit();
    EXPECT_EQ(counter, kThreads * kIncrements);
    EXPECT_TRUE(IsFreeForOtherThread(mutex));
}

TEST(Semaphore, CreateStartsAtZeroAndDestroyClearsHolder)
{
    PlatformSemaphore* semaphore = nullptr;
    SemaphoreCreate(semaphore);
    ASSERT_NE(semaphore, nullptr);
    // Signals are counted: each wait consumes one.
    SemaphoreSignal(semaphore);
    SemaphoreSignal(semaphore);
    // Neither wait may block. If two signals were merged into one, the second wait would hang.
    SemaphoreWait(semaphore);
    SemaphoreWait(semaphore);
    SemaphoreDestroy(semaphore);
    EXPECT_EQ(semaphore, nullptr);
    SemaphoreDestroy(semaphore); // nothing left to release
}

TEST(Semaphore, ResetDropsPendingSignals)
{
    Semaphore semaphore;
    semaphore.Signal();
    semaphore.Signal();
    semaphore.Reset();
    std::atomic<bool> woke{false};
    auto entry = [&]
    {
        semaphore.WaitForSignal();
        woke = true;
    };
    Thread thread;
    RunOnThread(thread, entry);
    // With the two old signals kept, the thread would be through already.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(woke);
    // Needed before the join as well: the thread is still parked in its wait and would never exit.
    semaphore.Signal();
    thread.WaitForExit();
    EXPECT_TRUE(woke);
}

TEST(Semaphore, WakesThreadsInTurn)
{
    Semaphore ping;
    Semaphore pong;
    const int kRounds = 500;
    int shared = 0; // handed over by the semaphores alone
    auto entry = [&]
    {
        for (int i = 0; i < kRounds; ++i)
        {
            ping.WaitForSignal();
            shared += 1;
            pong.Signal();
        }
    };
    Thread thread;
    RunOnThread(thread, entry);
    for (int i = 0; i < kRounds; ++i)
    {
        // Each side adds only while the other waits: this one before the ping, the thread between
        // ping and pong. A plain int is therefore enough, and 500 rounds end at 1000.
        shared += 1;
        ping.Signal();
        pong.WaitForSignal();
    }
    thread.WaitForExit();
    EXPECT_EQ(shared, 2 * kRounds);
}
} // namespace
