#include "Core/Jobs/JobQueue.h"

#include <algorithm>
#include <cstring>
#include <sched.h>

#include "Core/Allocator/MemoryManager.h"
#include "Core/Jobs/JobBatchDispatcher.h"
#include "Core/Jobs/LockFreeNodes.h"
#include "Core/Jobs/ProcessorCount.h"
#include "Core/Threads/Mutex.h"
#include "Core/Threads/Thread.h"

using namespace JobQueueDetail;

namespace
{
// Bit 31 of a group's pending count: its record may still sit in the group queue.
const uint32_t kQueuedMark = 0x80000000u;
// Bit 31 of a job's index: the function takes the index.
const uint32_t kIndexValid = 0x80000000u;
const int kMaxWorkerThreads = 128;
const char* const kMainQueueThreadName = "VelkoWorker";

// A group's state packs {first job not yet taken (0: none), version} into one
// word, so that taking a group's jobs is a single compare-and-swap.
inline uint64_t MakeState(uint32_t firstJob, uint32_t version)
{
    return (static_cast<uint64_t>(version) << 32) | firstJob;
}

inline uint32_t StateFirstJob(uint64_t state)
{
    return static_cast<uint32_t>(state);
}

inline uint32_t StateVersion(uint64_t state)
{
    return static_cast<uint32_t>(state >> 32);
}

inline void CpuRelax()
{
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#elif defined(__aarch64__)
    asm volatile("yield");
#endif
}

// Short waits spin with a processor hint; longer ones give the processor away.
inline void YieldWhileWaiting(unsigned& spins)
{
    if (++spins < 64)
        CpuRelax();
    else
        sched_yield();
}
} // namespace

struct JobNode
{
    std::atomic<uint32_t> next{0};
    // Bit 31 set: `forEach` is called with bits 0-30, else `function`.
    uint32_t index = 0;
    union
    {
        JobFunc function = nullptr;
        JobForEachFunc forEach;
    };
    void* userData = nullptr;
    JobGroup* group = nullptr;
};

struct JobGroup
{
    std::atomic<uint64_t> state{0};
    std::atomic<uint32_t> pending{0};
    uint32_t lastJob = 0;
    JobFunc combine = nullptr;
    void* combineUserData = nullptr;
    std::atomic<uint32_t> record{0};
    JobGroup* dependencyGroup = nullptr;
    uint32_t dependencyVersion = 0;
};

// Carries a group through the group queue, a batch chain and the free list.
// The group queue hands out a different record than the one enqueued, so a
// group's record changes over its life; the group always knows its current one.
struct GroupRecord
{
    std::atomic<uint32_t> next{0};
    std::atomic<JobGroup*> group{nullptr};
};

// Shared by every queue of the process: created with the first queue and
// destroyed with the last, so memory is only given back at shutdown.
struct JobFreeLists
{
    NodePool<JobNode> nodes;
    NodePool<GroupRecord> records;
    NodePool<JobGroup> groups;
    IndexStack<JobNode> freeNodes;
    IndexStack<GroupRecord> freeRecords;
};

namespace
{
JobFreeLists* s_FreeLists = nullptr;
int s_FreeListUsers = 0;
std::atomic<JobQueue*> s_MainQueue{nullptr};

// Only queue construction and destruction take this lock.
Mutex& FreeListLifetimeMutex()
{
    static Mutex s_Mutex;
    return s_Mutex;
}

JobFreeLists* AcquireFreeLists()
{
    MutexAutoLock lock(FreeListLifetimeMutex());
    if (s_FreeListUsers++ == 0)
        s_FreeLists = VELKO_NEW(JobFreeLists, kMemThread)();
    return s_FreeLists;
}

void ReleaseFreeLists()
{
    MutexAutoLock lock(FreeListLifetimeMutex());
    if (--s_FreeListUsers == 0)
        VELKO_DELETE(s_FreeLists, kMemThread);
}

void CallJob(const JobNode* node)
{
    if (node->index & kIndexValid)
        node->forEach(node->userData, node->index & ~kIndexValid);
    else
        node->function(node->userData);
}

bool IsFenceComplete(const JobFence& fence)
{
    const uint32_t version = StateVersion(fence.group->state.load(std::memory_order_seq_cst));
    return version != fence.version - 2 && version != fence.version - 1;
}

// Waiting without a queue to help on: the jobs belong to another queue's workers.
void WaitForFenceWithoutQueue(const JobFence& fence)
{
    if (fence.group == nullptr)
        return;
    if (IsJobFenceList(fence))
    {
        WaitForJobFenceList(fence);
        return;
    }
    unsigned spins = 0;
    while (!IsFenceComplete(fence))
        YieldWhileWaiting(spins);
}

// Without a main queue the jobs run at once on the calling thread.
void RunJobsInline(JobFunc function, JobForEachFunc forEach, const JobInfo* jobs, void* userData, int count, const JobFence& dependency,
                   JobFunc combine)
{
    WaitForFenceWithoutQueue(dependency);
    for (int i = 0; i < count; ++i)
    {
        if (jobs != nullptr)
            jobs[i].function(jobs[i].userData);
        else if (forEach != nullptr)
            forEach(userData, static_cast<unsigned>(i));
        else
            function(userData);
    }
    if (combine != nullptr && count > 0)
        combine(userData);
}
} // namespace

int CalculateJobQueueWorkerCount(int processorCount)
{
    return std::clamp(processorCount - 1, 0, kMaxWorkerThreads);
}

// ---------------------------------------------------------------------------
// Construction and shutdown

JobQueue::JobQueue(int workerCount, int firstProcessor, const char* threadName)
{
    m_FreeLists = AcquireFreeLists();
    m_WorkerCount = std::max(workerCount, 0);
    m_WakeMaximum = m_WorkerCount;

    // The group queue always holds one dummy record.
    const uint32_t dummy = m_FreeLists->records.Allocate();
    m_GroupQueueHead.store(MakeHead(dummy, 0));
    m_GroupQueueTail.store(dummy);

    // The threads keep a pointer to the name; the queue owns the copy.
    const char* name = threadName != nullptr ? threadName : kMainQueueThreadName;
    const size_t length = strlen(name);
    m_ThreadName = static_cast<char*>(VELKO_MALLOC(kMemThread, length + 1));
    memcpy(m_ThreadName, name, length + 1);

    if (m_WorkerCount == 0)
        return;
    m_Workers = static_cast<Thread**>(VELKO_MALLOC(kMemThread, sizeof(Thread*) * m_WorkerCount));
    for (int i = 0; i < m_WorkerCount; ++i)
    {
        m_Workers[i] = VELKO_NEW(Thread, kMemThread)();
        m_Workers[i]->SetName(m_ThreadName);
        const int processor = firstProcessor + i;
        const int mask = (firstProcessor < 0 || processor >= 31) ? -1 : (1 << processor);
        m_Workers[i]->Run(WorkerLoop, this, 0, mask);
    }
}

JobQueue::~JobQueue()
{
    Shutdown(kShutdownImmediate);
    VELKO_FREE(kMemThread, m_ThreadName);
    // Records, groups and nodes still in this queue stay in the shared pools
    // and are freed with them.
    ReleaseFreeLists();
}

void JobQueue::Shutdown(int mode)
{
    // Any mode but draining stops at once; 0 would leave the workers running.
    if (mode != kShutdownDrain)
        mode = kShutdownImmediate;
    int32_t expected = 0;
    if (!m_Quit.compare_exchange_strong(expected, mode))
        return;
    WakeWorkers(static_cast<uint32_t>(m_WorkerCount));
    if (m_Workers == nullptr)
        return;
    for (int i = 0; i < m_WorkerCount; ++i)
        m_Workers[i]->WaitForExit(true);
    for (int i = m_WorkerCount - 1; i >= 0; --i)
        VELKO_DELETE(m_Workers[i], kMemThread);
    VELKO_FREE(kMemThread, m_Workers);
    m_Workers = nullptr;
}

void JobQueue::SetThreadPriority(int priority)
{
    if (m_Workers == nullptr)
        return;
    for (int i = 0; i < m_WorkerCount; ++i)
        m_Workers[i]->SetPriority(priority);
}

// ---------------------------------------------------------------------------
// Sleeping and waking workers. A positive wake count is a number of stored
// wake-ups, a negative one the number of sleeping workers.

void JobQueue::WakeWorkers(uint32_t count)
{
    for (uint32_t i = 0; i < count; ++i)
    {
        int32_t value = m_WakeCount.load();
        do
        {
            if (value >= m_WakeMaximum)
                return;
        } while (!m_WakeCount.compare_exchange_weak(value, value + 1));
        if (value < 0)
            m_WakeSemaphore.Signal();
    }
}

void JobQueue::SleepWorker()
{
    int32_t value = m_WakeCount.load();
    while (!m_WakeCount.compare_exchange_weak(value, value > -2147483647 ? value - 1 : value))
    {
    }
    if (value <= 0)
        m_WakeSemaphore.WaitForSignal();
}

void* JobQueue::WorkerLoop(void* userData)
{
    JobQueue* queue = static_cast<JobQueue*>(userData);
    for (;;)
    {
        // Read before looking for work: a thread waiting on a fence holds the
        // ready jobs it passes over for a moment, so an empty look taken
        // before the drain was asked for proves nothing about the jobs left.
        const int32_t quit = queue->m_Quit.load();
        if (quit == kShutdownImmediate)
            break;
        if (queue->RunReadyJob())
            continue;
        if (queue->ProcessQueuedGroup())
            continue;
        if (quit == kShutdownDrain)
            break;
        queue->SleepWorker();
    }
    return nullptr;
}

// ---------------------------------------------------------------------------
// The group queue: Michael-Scott style with one dummy record, the tail moved
// by exchange so that a whole chain enqueues in one step.

void JobQueue::EnqueueRecords(uint32_t first, uint32_t last)
{
    NodePool<GroupRecord>& records = m_FreeLists->records;
    records.Get(last)->next.store(0, std::memory_order_release);
    const uint32_t previous = m_GroupQueueTail.exchange(last);
    records.Get(previous)->next.store(first);
}

// Returns the record now carrying the dequeued group (0 when empty). That is
// the old dummy, not the record that was enqueued: the enqueued one becomes
// the new dummy.
uint32_t JobQueue::DequeueRecord(JobGroup*& group)
{
    NodePool<GroupRecord>& records = m_FreeLists->records;
    uint64_t head = m_GroupQueueHead.load();
    for (;;)
    {
        const uint32_t dummy = HeadIndex(head);
        const uint32_t next = records.Get(dummy)->next.load();
        if (next == 0)
        {
            // Empty only if the dummy was still the head when its link was read.
            const uint64_t again = m_GroupQueueHead.load();
            if (again == head)
                return 0;
            head = again;
            continue;
        }
        // Read before the swing: once the head moves on, another dequeuer
        // may overwrite it.
        JobGroup* payload = records.Get(next)->group.load(std::memory_order_relaxed);
        if (m_GroupQueueHead.compare_exchange_weak(head, MakeHead(next, head)))
        {
            records.Get(dummy)->group.store(payload, std::memory_order_relaxed);
            group = payload;
            return dummy;
        }
    }
}

void JobQueue::ReleaseRecord(JobGroup* group)
{
    m_FreeLists->freeRecords.Push(m_FreeLists->records, group->record.load(std::memory_order_relaxed));
}

// ---------------------------------------------------------------------------
// Creating and scheduling groups

JobGroup* JobQueue::CreateGroup(int count, const JobFence& dependency)
{
    JobFreeLists& lists = *m_FreeLists;

    // A list still being filled cannot be waited for by a job; wait for its
    // fences now instead.
    JobFence resolved = dependency;
    if (IsJobFenceList(resolved))
    {
        WaitForJobFenceList(resolved);
        resolved = JobFence();
    }

    JobGroup* group;
    uint32_t record = lists.freeRecords.Pop(lists.records);
    if (record != 0)
    {
        group = lists.records.Get(record)->group.load(std::memory_order_relaxed);
    }
    else
    {
        record = lists.records.Allocate();
        group = lists.groups.Get(lists.groups.Allocate());
        lists.records.Get(record)->group.store(group, std::memory_order_relaxed);
    }
    group->record.store(record, std::memory_order_relaxed);
    lists.records.Get(record)->next.store(0, std::memory_order_release);

    group->dependencyGroup = resolved.group;
    group->dependencyVersion = resolved.version;
    group->combine = nullptr;
    group->combineUserData = nullptr;
    // The version survives reuse, so stale fences of this group stay complete.
    const uint32_t version = StateVersion(group->state.load(std::memory_order_relaxed));

    if (count <= 0)
    {
        group->pending.store(0, std::memory_order_relaxed);
        group->lastJob = 0;
        group->state.store(MakeState(0, version));
        return group;
    }

    uint32_t first = 0;
    uint32_t previous = 0;
    for (int i = 0; i < count; ++i)
    {
        uint32_t index = lists.freeNodes.Pop(lists.nodes);
        if (index == 0)
            index = lists.nodes.Allocate();
        JobNode* node = lists.nodes.Get(index);
        node->group = group;
        node->next.store(0, std::memory_order_release);
        if (previous != 0)
            lists.nodes.Get(previous)->next.store(index, std::memory_order_release);
        else
            first = index;
        previous = index;
    }
    group->pending.store(static_cast<uint32_t>(count), std::memory_order_relaxed);
    group->lastJob = previous;
    group->state.store(MakeState(first, version));
    return group;
}

void JobQueue::SetGroupJobs(JobGroup* group, JobFunc function, JobForEachFunc forEach, void* userData, JobFunc combine)
{
    NodePool<JobNode>& nodes = m_FreeLists->nodes;
    uint32_t index = StateFirstJob(group->state.load(std::memory_order_relaxed));
    for (uint32_t i = 0; index != 0; ++i)
    {
        JobNode* node = nodes.Get(index);
        if (forEach != nullptr)
        {
            node->forEach = forEach;
            node->index = i | kIndexValid;
        }
        else
        {
            node->function = function;
            node->index = 0;
        }
        node->userData = userData;
        if (index == group->lastJob)
            break;
        index = node->next.load(std::memory_order_acquire);
    }
    group->combine = combine;
    group->combineUserData = userData;
}

JobFence JobQueue::ScheduleGroup(JobGroup* group, bool direct)
{
    const uint64_t state = group->state.load();
    const uint32_t first = StateFirstJob(state);
    if (first == 0)
    {
        // Nothing to run: the group goes straight back to the free list.
        ReleaseRecord(group);
        return JobFence();
    }
    // Read before publishing: the group may finish and be reused at once.
    const uint32_t version = StateVersion(state);
    const uint32_t pending = group->pending.load() & ~kQueuedMark;
    if (direct)
    {
        group->state.store(MakeState(0, version + 1));
        StackPushChain(m_ReadyHead, m_FreeLists->nodes, first, group->lastJob);
    }
    else
    {
        group->pending.fetch_or(kQueuedMark);
        const uint32_t record = group->record.load(std::memory_order_relaxed);
        EnqueueRecords(record, record);
    }
    WakeWorkers(std::min<uint32_t>(pending, static_cast<uint32_t>(m_WorkerCount)));
    return JobFence(group, version + 2);
}

JobFence JobQueue::CreateQueuedJobGroup(JobFunc function, void* userData, const JobFence& dependency, JobGroup* previous)
{
    JobGroup* group = CreateGroup(1, dependency);
    SetGroupJobs(group, function, nullptr, userData, nullptr);
    group->pending.fetch_or(kQueuedMark);
    if (previous != nullptr)
    {
        NodePool<GroupRecord>& records = m_FreeLists->records;
        const uint32_t previousRecord = previous->record.load(std::memory_order_relaxed);
        records.Get(previousRecord)->next.store(group->record.load(std::memory_order_relaxed), std::memory_order_release);
    }
    return JobFence(group, StateVersion(group->state.load(std::memory_order_relaxed)) + 2);
}

void JobQueue::KickGroupChain(JobGroup* first, JobGroup* last)
{
    NodePool<GroupRecord>& records = m_FreeLists->records;
    uint32_t jobs = 0;
    for (JobGroup* group = first;;)
    {
        jobs += group->pending.load() & ~kQueuedMark;
        if (group == last)
            break;
        const uint32_t record = group->record.load(std::memory_order_relaxed);
        const uint32_t next = records.Get(record)->next.load(std::memory_order_acquire);
        group = records.Get(next)->group.load(std::memory_order_relaxed);
    }
    EnqueueRecords(first->record.load(std::memory_order_relaxed), last->record.load(std::memory_order_relaxed));
    WakeWorkers(std::min<uint32_t>(jobs, static_cast<uint32_t>(m_WorkerCount)));
}

// ---------------------------------------------------------------------------
// Running jobs

// Runs one job; returns whether it was the group's last.
bool JobQueue::RunJob(uint32_t nodeIndex, uint32_t completionVersion, uint32_t decrement)
{
    JobNode* node = m_FreeLists->nodes.Get(nodeIndex);
    JobGroup* group = node->group;
    // Once this job is counted off, the group may be finished and reused by
    // another thread: everything needed later is read now.
    const JobFunc combine = group->combine;
    void* const combineUserData = group->combineUserData;

    if (group->dependencyGroup != nullptr)
        WaitForFence(JobFence(group->dependencyGroup, group->dependencyVersion));

    CallJob(node);

    const uint32_t remaining = group->pending.fetch_sub(decrement) - decrement;
    bool finished = false;
    if ((remaining & ~kQueuedMark) == 0)
    {
        if (combine != nullptr)
            combine(combineUserData);
        group->state.store(MakeState(0, completionVersion));
        // Still queued: whoever removes the mark returns the record.
        if (remaining == 0)
            ReleaseRecord(group);
        finished = true;
    }
    m_FreeLists->freeNodes.Push(m_FreeLists->nodes, nodeIndex);
    return finished;
}

// Takes the untaken jobs of a group at `version`: the rest go on the ready
// stack, the first runs here. Returns 1 when the group had one job (now run),
// -1 when more were pushed, 0 when another thread took them first.
int JobQueue::TakeJobs(JobGroup* group, uint32_t first, uint32_t version, uint32_t decrement)
{
    uint64_t expected = MakeState(first, version);
    if (!group->state.compare_exchange_strong(expected, MakeState(0, version + 1)))
    {
        if (decrement & kQueuedMark)
            RemoveQueuedMark(group);
        return 0;
    }
    int result = 1;
    const uint32_t last = group->lastJob;
    if (first != last)
    {
        NodePool<JobNode>& nodes = m_FreeLists->nodes;
        const uint32_t second = nodes.Get(first)->next.load(std::memory_order_acquire);
        const uint32_t others = (group->pending.load() & ~kQueuedMark) - 1;
        StackPushChain(m_ReadyHead, nodes, second, last);
        WakeWorkers(std::min<uint32_t>(others, static_cast<uint32_t>(m_WorkerCount)));
        result = -1;
    }
    RunJob(first, version + 2, decrement);
    return result;
}

void JobQueue::RemoveQueuedMark(JobGroup* group)
{
    const uint32_t remaining = group->pending.fetch_add(kQueuedMark) + kQueuedMark;
    if (remaining != 0)
        return;
    // The last job may still be between its count and its version store.
    unsigned spins = 0;
    while (StateVersion(group->state.load()) & 1)
        YieldWhileWaiting(spins);
    ReleaseRecord(group);
}

bool JobQueue::RunReadyJob()
{
    const uint32_t index = StackPop(m_ReadyHead, m_FreeLists->nodes);
    if (index == 0)
        return false;
    JobGroup* group = m_FreeLists->nodes.Get(index)->group;
    RunJob(index, StateVersion(group->state.load()) + 1, 1);
    return true;
}

bool JobQueue::ProcessQueuedGroup()
{
    JobGroup* group = nullptr;
    const uint32_t record = DequeueRecord(group);
    if (record == 0)
        return false;
    group->record.store(record, std::memory_order_relaxed);
    const uint64_t state = group->state.load();
    if (StateFirstJob(state) != 0)
        TakeJobs(group, StateFirstJob(state), StateVersion(state), kQueuedMark | 1);
    else
        RemoveQueuedMark(group);
    return true;
}

bool JobQueue::ExecuteJobFromQueue()
{
    return RunReadyJob() || ProcessQueuedGroup();
}

// A queue without workers: nobody else would ever take the oldest queued
// group, so a sync moves it onto the ready stack.
void JobQueue::MoveQueuedGroupToReady()
{
    JobGroup* group = nullptr;
    const uint32_t record = DequeueRecord(group);
    if (record == 0)
        return;
    group->record.store(record, std::memory_order_relaxed);
    uint64_t state = group->state.load();
    const uint32_t first = StateFirstJob(state);
    if (first != 0 && group->state.compare_exchange_strong(state, MakeState(0, StateVersion(state) + 1)))
        StackPushChain(m_ReadyHead, m_FreeLists->nodes, first, group->lastJob);
    RemoveQueuedMark(group);
}

// ---------------------------------------------------------------------------
// Waiting

// Pops ready jobs until one of `group` at version fenceVersion - 1 turns up;
// the others go back on the stack in their order.
uint32_t JobQueue::PopJobOfGroup(JobGroup* group, uint32_t fenceVersion)
{
    NodePool<JobNode>& nodes = m_FreeLists->nodes;
    uint32_t asideFirst = 0;
    uint32_t asideLast = 0;
    uint32_t asideCount = 0;
    uint32_t found = 0;
    while (uint32_t index = StackPop(m_ReadyHead, nodes))
    {
        JobNode* node = nodes.Get(index);
        if (node->group == group && StateVersion(group->state.load()) == fenceVersion - 1)
        {
            found = index;
            break;
        }
        if (asideLast != 0)
            nodes.Get(asideLast)->next.store(index, std::memory_order_release);
        else
            asideFirst = index;
        asideLast = index;
        ++asideCount;
    }
    if (asideFirst != 0)
    {
        StackPushChain(m_ReadyHead, nodes, asideFirst, asideLast);
        WakeWorkers(asideCount);
    }
    return found;
}

void JobQueue::WaitForFence(const JobFence& fence)
{
    JobGroup* group = fence.group;
    if (group == nullptr)
        return;
    if (IsJobFenceList(fence))
    {
        WaitForJobFenceList(fence);
        return;
    }
    const uint32_t target = fence.version;
    unsigned spins = 0;
    for (;;)
    {
        const uint64_t state = group->state.load();
        const uint32_t version = StateVersion(state);
        if (version == target - 2)
        {
            // Not started: take the jobs and run them here.
            const uint32_t first = StateFirstJob(state);
            if (first != 0)
            {
                if (TakeJobs(group, first, version, 1) == 1)
                    return;
                continue;
            }
        }
        else if (version == target - 1)
        {
            // Running: help with the jobs still on the ready stack.
            const uint32_t index = PopJobOfGroup(group, target);
            if (index != 0)
            {
                if (RunJob(index, target, 1))
                    return;
                continue;
            }
        }
        else
        {
            return;
        }
        YieldWhileWaiting(spins);
    }
}

void JobQueue::SyncFence(JobFence& fence)
{
    if (fence.group == nullptr)
        return;
    if (IsJobFenceList(fence))
    {
        SyncJobFenceList(fence);
        return;
    }
    WaitForFence(fence);
    if (m_WorkerCount == 0)
        MoveQueuedGroupToReady();
    fence = JobFence();
}

// ---------------------------------------------------------------------------
// Scheduling helpers

void JobQueue::ScheduleJob(JobFence& fence, JobFunc function, void* userData, int flags)
{
    ScheduleJobDepends(fence, function, userData, JobFence(), flags);
}

void JobQueue::ScheduleJobDepends(JobFence& fence, JobFunc function, void* userData, const JobFence& dependency, int flags)
{
    SyncFence(fence);
    JobGroup* group = CreateGroup(1, dependency);
    SetGroupJobs(group, function, nullptr, userData, nullptr);
    fence = ScheduleGroup(group, (flags & kScheduleJobDirect) != 0);
}

void JobQueue::ScheduleJobForEach(JobFence& fence, JobForEachFunc function, void* userData, int count, JobFunc combine, int flags)
{
    ScheduleJobForEachDepends(fence, function, userData, count, JobFence(), combine, flags);
}

void JobQueue::ScheduleJobForEachDepends(JobFence& fence, JobForEachFunc function, void* userData, int count, const JobFence& dependency,
                                         JobFunc combine, int flags)
{
    SyncFence(fence);
    if (count <= 0)
        return;
    JobGroup* group = CreateGroup(count, dependency);
    SetGroupJobs(group, nullptr, function, userData, combine);
    fence = ScheduleGroup(group, (flags & kScheduleJobDirect) != 0);
}

void JobQueue::ScheduleJobGroup(JobFence& fence, const JobInfo* jobs, int count, const JobFence& dependency, int flags)
{
    SyncFence(fence);
    if (count <= 0)
        return;
    JobGroup* group = CreateGroup(count, dependency);
    NodePool<JobNode>& nodes = m_FreeLists->nodes;
    uint32_t index = StateFirstJob(group->state.load(std::memory_order_relaxed));
    for (int i = 0; i < count; ++i)
    {
        JobNode* node = nodes.Get(index);
        node->function = jobs[i].function;
        node->userData = jobs[i].userData;
        node->index = 0;
        index = node->next.load(std::memory_order_acquire);
    }
    fence = ScheduleGroup(group, (flags & kScheduleJobDirect) != 0);
}

// ---------------------------------------------------------------------------
// The main queue

void CreateJobQueue()
{
    if (s_MainQueue.load() != nullptr)
        return;
    const int workers = CalculateJobQueueWorkerCount(GetProcessorCount());
    s_MainQueue.store(VELKO_NEW(JobQueue, kMemThread)(workers, -1, kMainQueueThreadName));
}

void DestroyJobQueue()
{
    JobQueue* queue = s_MainQueue.load();
    if (queue == nullptr)
        return;
    // Jobs in hand still see the queue while the workers stop.
    queue->Shutdown(kShutdownImmediate);
    s_MainQueue.store(nullptr);
    VELKO_DELETE(queue, kMemThread);
}

JobQueue* GetJobQueue()
{
    return s_MainQueue.load(std::memory_order_acquire);
}

void ScheduleJob(JobFence& fence, JobFunc function, void* userData, int flags)
{
    ScheduleJobDepends(fence, function, userData, JobFence(), flags);
}

void ScheduleJobDepends(JobFence& fence, JobFunc function, void* userData, const JobFence& dependency, int flags)
{
    if (JobQueue* queue = GetJobQueue())
        return queue->ScheduleJobDepends(fence, function, userData, dependency, flags);
    SyncFence(fence);
    RunJobsInline(function, nullptr, nullptr, userData, 1, dependency, nullptr);
}

void ScheduleJobForEach(JobFence& fence, JobForEachFunc function, void* userData, int count, JobFunc combine, int flags)
{
    ScheduleJobForEachDepends(fence, function, userData, count, JobFence(), combine, flags);
}

void ScheduleJobForEachDepends(JobFence& fence, JobForEachFunc function, void* userData, int count, const JobFence& dependency,
                               JobFunc combine, int flags)
{
    if (JobQueue* queue = GetJobQueue())
        return queue->ScheduleJobForEachDepends(fence, function, userData, count, dependency, combine, flags);
    SyncFence(fence);
    RunJobsInline(nullptr, function, nullptr, userData, count, dependency, combine);
}

void ScheduleJobGroup(JobFence& fence, const JobInfo* jobs, int count, const JobFence& dependency, int flags)
{
    if (JobQueue* queue = GetJobQueue())
        return queue->ScheduleJobGroup(fence, jobs, count, dependency, flags);
    SyncFence(fence);
    RunJobsInline(nullptr, nullptr, jobs, nullptr, count, dependency, nullptr);
}

void ScheduleJobGroupNoDependency(JobFence& fence, const JobInfo* jobs, int count, int flags)
{
    ScheduleJobGroup(fence, jobs, count, JobFence(), flags);
}

void SyncFence(JobFence& fence)
{
    if (fence.group == nullptr)
        return;
    if (JobQueue* queue = GetJobQueue())
        return queue->SyncFence(fence);
    if (IsJobFenceList(fence))
        return SyncJobFenceList(fence);
    WaitForFenceWithoutQueue(fence);
    fence = JobFence();
}

int GetJobQueueThreadCount()
{
    JobQueue* queue = GetJobQueue();
    return queue != nullptr ? queue->GetWorkerCount() : 0;
}

bool ExecuteJobFromQueue()
{
    JobQueue* queue = GetJobQueue();
    return queue != nullptr && queue->ExecuteJobFromQueue();
}
