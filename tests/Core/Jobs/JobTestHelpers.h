#pragma once

#include <atomic>
#include <thread>
#include <vector>

#include "Core/Jobs/JobQueue.h"

// Occupies every worker of a queue with a job that waits for Release, so that
// what the test thread sees in the queue is only what it put there.
class BlockedWorkers
{
public:
    explicit BlockedWorkers(JobQueue& queue) : m_Queue(queue), m_Fences(queue.GetWorkerCount())
    {
        for (JobFence& fence : m_Fences)
            m_Queue.ScheduleJob(fence, Block, this, kScheduleJobDirect);
        // Each blocker sits on its own worker once all have started.
        while (m_Started.load() < static_cast<int>(m_Fences.size()))
            std::this_thread::yield();
        // Groups that earlier waiters finished may still sit in the group
        // queue; take them out now.
        while (m_Queue.ExecuteJobFromQueue())
        {
        }
    }

    ~BlockedWorkers() { Release(); }

    void Release()
    {
        m_Released.store(true);
        for (JobFence& fence : m_Fences)
            m_Queue.SyncFence(fence);
    }

private:
    static void Block(void* userData)
    {
        BlockedWorkers* self = static_cast<BlockedWorkers*>(userData);
        self->m_Started.fetch_add(1);
        while (!self->m_Released.load())
            std::this_thread::yield();
    }

    JobQueue& m_Queue;
    std::vector<JobFence> m_Fences;
    std::atomic<int> m_Started{0};
    std::atomic<bool> m_Released{false};
};

// Records, per index, how often it ran and on which thread.
struct ForEachRecord
{
    explicit ForEachRecord(int count) : runs(count), threads(count) {}

    static void Run(void* userData, unsigned index)
    {
        ForEachRecord* self = static_cast<ForEachRecord*>(userData);
        self->runs[index].fetch_add(1);
        self->threads[index] = std::this_thread::get_id();
        self->finished.fetch_add(1);
    }

    // Runs after the last job: every job must have finished by then.
    static void Combine(void* userData)
    {
        ForEachRecord* self = static_cast<ForEachRecord*>(userData);
        self->finishedAtCombine.store(self->finished.load());
        self->combines.fetch_add(1);
    }

    bool EachRanOnceOn(std::thread::id thread) const
    {
        for (size_t i = 0; i < runs.size(); ++i)
        {
            if (runs[i].load() != 1 || threads[i] != thread)
                return false;
        }
        return true;
    }

    bool EachRanOnce() const
    {
        for (const std::atomic<int>& count : runs)
        {
            if (count.load() != 1)
                return false;
        }
        return true;
    }

    std::vector<std::atomic<int>> runs;
    std::vector<std::thread::id> threads;
    std::atomic<int> finished{0};
    std::atomic<int> finishedAtCombine{-1};
    std::atomic<int> combines{0};
};

// The main queue exists for the tests of a suite deriving from this.
class MainJobQueueTest : public testing::Test
{
protected:
    static void SetUpTestSuite() { CreateJobQueue(); }
    static void TearDownTestSuite() { DestroyJobQueue(); }
};
