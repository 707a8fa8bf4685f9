#pragma once

#include <atomic>
#include <cstdint>

#include "Core/Allocator/BaseAllocator.h"
#include "Core/Threads/Semaphore.h"

class Thread;
struct JobGroup;
struct JobFreeLists;

typedef void (*JobFunc)(void* userData);
typedef void (*JobForEachFunc)(void* userData, unsigned index);

// One entry of a group of different jobs.
struct JobInfo
{
    JobFunc function;
    void* userData;
};

// Handle of a scheduled job group: complete once the group has run. A fence
// must be synced before it is reused; every scheduling call does that itself.
// A fence that is never synced keeps nothing alive.
struct JobFence
{
    JobFence() : group(nullptr), version(0) {}
    JobFence(JobGroup* g, uint32_t v) : group(g), version(v) {}

    bool IsEmpty() const { return group == nullptr; }

    JobGroup* group;
    uint32_t version;
};

enum JobScheduleFlags
{
    // Put the jobs straight on the ready stack instead of the group queue.
    kScheduleJobDirect = 1,
};

enum JobQueueShutdownMode
{
    // Each worker stops after the job in hand.
    kShutdownImmediate = 1,
    // Workers run what is ready or queued and stop when they find nothing.
    kShutdownDrain = 2,
};

// Runs jobs on a pool of worker threads. Scheduling and running take no lock;
// only idle workers sleep. A thread that waits for a fence runs the jobs of
// that fence's group itself, so waiting needs no free worker.
class JobQueue : public NonCopyable
{
public:
    // Worker i may run on processor (firstProcessor + i); -1 means any.
    JobQueue(int workerCount, int firstProcessor, const char* threadName);
    ~JobQueue();

    int GetWorkerCount() const { return m_WorkerCount; }
    void SetThreadPriority(int priority);
    // Stops the workers (a JobQueueShutdownMode); nothing when already stopping.
    void Shutdown(int mode);

    void ScheduleJob(JobFence& fence, JobFunc function, void* userData, int flags = 0);
    void ScheduleJobDepends(JobFence& fence, JobFunc function, void* userData, const JobFence& dependency, int flags = 0);
    void ScheduleJobForEach(JobFence& fence, JobForEachFunc function, void* userData, int count, JobFunc combine, int flags = 0);
    void ScheduleJobForEachDepends(JobFence& fence, JobForEachFunc function, void* userData, int count, const JobFence& dependency,
                                   JobFunc combine, int flags = 0);
    void ScheduleJobGroup(JobFence& fence, const JobInfo* jobs, int count, const JobFence& dependency, int flags = 0);

    // Waits for the fence's group, running its jobs meanwhile, then clears it.
    void SyncFence(JobFence& fence);
    // The same wait without clearing; used for dependencies and fence lists.
    void WaitForFence(const JobFence& fence);
    // Runs one ready job, or moves one queued group to the ready stack and
    // runs its first job; false when there was nothing to do.
    bool ExecuteJobFromQueue();

    // Low level: a group of `count` jobs, filled with SetGroupJobs, then
    // handed to ScheduleGroup.
    JobGroup* CreateGroup(int count, const JobFence& dependency);
    // Fills job i of the group with function(userData), or with
    // forEach(userData, i) when forEach is given.
    void SetGroupJobs(JobGroup* group, JobFunc function, JobForEachFunc forEach, void* userData, JobFunc combine);
    JobFence ScheduleGroup(JobGroup* group, bool direct);

    // A one-job group marked queued from the start and chained after
    // `previous` (may be null); kicked later with KickGroupChain. Returns the
    // group's fence.
    JobFence CreateQueuedJobGroup(JobFunc function, void* userData, const JobFence& dependency, JobGroup* previous);
    // Enqueues the chain first..last at once and wakes workers for its jobs.
    void KickGroupChain(JobGroup* first, JobGroup* last);

private:
    static void* WorkerLoop(void* queue);

    bool RunReadyJob();
    bool ProcessQueuedGroup();
    void MoveQueuedGroupToReady();
    int TakeJobs(JobGroup* group, uint32_t first, uint32_t version, uint32_t decrement);
    bool RunJob(uint32_t nodeIndex, uint32_t completionVersion, uint32_t decrement);
    void RemoveQueuedMark(JobGroup* group);
    uint32_t PopJobOfGroup(JobGroup* group, uint32_t fenceVersion);
    void WakeWorkers(uint32_t count);
    void SleepWorker();

    uint32_t DequeueRecord(JobGroup*& group);
    void EnqueueRecords(uint32_t first, uint32_t last);
    void ReleaseRecord(JobGroup* group);

    JobFreeLists* m_FreeLists = nullptr;
    // Ready stack: {top job node, version}.
    alignas(64) std::atomic<uint64_t> m_ReadyHead{0};
    // Group queue: head {dummy record, version} and tail record.
    alignas(64) std::atomic<uint64_t> m_GroupQueueHead{0};
    alignas(64) std::atomic<uint32_t> m_GroupQueueTail{0};
    alignas(64) std::atomic<int32_t> m_WakeCount{0};
    int32_t m_WakeMaximum = 0;
    std::atomic<int32_t> m_Quit{0};
    int m_WorkerCount = 0;
    Thread** m_Workers = nullptr;
    char* m_ThreadName = nullptr;
    Semaphore m_WakeSemaphore;
};

// The worker count for a device: one processor stays with the main thread.
int CalculateJobQueueWorkerCount(int processorCount);

// The engine's main queue; the free functions below act on it. Without a main
// queue the jobs run at once on the calling thread.
void CreateJobQueue();
void DestroyJobQueue();
JobQueue* GetJobQueue();

void ScheduleJob(JobFence& fence, JobFunc function, void* userData, int flags = 0);
void ScheduleJobDepends(JobFence& fence, JobFunc function, void* userData, const JobFence& dependency, int flags = 0);
void ScheduleJobForEach(JobFence& fence, JobForEachFunc function, void* userData, int count, JobFunc combine, int flags = 0);
void ScheduleJobForEachDepends(JobFence& fence, JobForEachFunc function, void* userData, int count, const JobFence& dependency,
                               JobFunc combine, int flags = 0);
void ScheduleJobGroup(JobFence& fence, const JobInfo* jobs, int count, const JobFence& dependency, int flags = 0);
void ScheduleJobGroupNoDependency(JobFence& fence, const JobInfo* jobs, int count, int flags = 0);
void SyncFence(JobFence& fence);
int GetJobQueueThreadCount();
bool ExecuteJobFromQueue();
