/*
 * Gathers single jobs into a chain of groups that reaches the job queue in one step, and gathers
 * the fences of for-each groups in a growing list. The dispatcher remembers the first and last
 * group of its chain until KickJobs publishes it. A fence list lives in one heap block, which
 * SyncFenceListJob waits on and frees, either as a job or called directly.
 */
#include "Core/Jobs/JobBatchDispatcher.h"

#include <cstdint>
#include <new>

#include "Core/Allocator/MemoryManager.h"

// ---------------------------------------------------------------------------
// Batches

JobBatchDispatcher::JobBatchDispatcher(int /*flags*/, int maximumJobs) : m_MaximumJobs(maximumJobs)
{
    if (m_MaximumJobs == kMaxJobsWorkerCount)
    {
        const int workers = GetJobQueueThreadCount();
        // Without workers the maximum becomes 1, so each job is kicked as soon as it is added.
        m_MaximumJobs = workers > 0 ? workers : 1;
    }
}

JobBatchDispatcher::~JobBatchDispatcher()
{
    // Jobs still pending are handed over here, as nothing else would publish their chain.
    KickJobs();
}

void JobBatchDispatcher::ScheduleJobDepends(JobFence& fence, JobFunc function, void* userData, const JobFence& dependency)
{
    SyncFence(fence);
    JobQueue* queue = GetJobQueue();
    if (queue == nullptr)
    {
        ::ScheduleJobDepends(fence, function, userData, dependency);
        return;
    }
    // The new group is linked behind m_LastGroup, so the chain follows the order of the calls.
    fence = queue->CreateQueuedJobGroup(function, userData, dependency, m_LastGroup);
    if (m_FirstGroup == nullptr)
        m_FirstGroup = fence.group;
    m_LastGroup = fence.group;
    ++m_PendingJobs;
    // A negative maximum never kicks here; 0 and 1 both kick after every job.
    if (m_MaximumJobs >= 0 && m_PendingJobs >= m_MaximumJobs)
        KickJobs();
}

void JobBatchDispatcher::KickJobs()
{
    if (m_PendingJobs > 0 && m_FirstGroup != nullptr)
    {
        if (JobQueue* queue = GetJobQueue())
            queue->KickGroupChain(m_FirstGroup, m_LastGroup);
    }
    // Once kicked, the groups may finish and be reused at any moment, so the next job must start a
    // new chain instead of linking to them.
    m_FirstGroup = nullptr;
    m_LastGroup = nullptr;
    m_PendingJobs = 0;
}

// ---------------------------------------------------------------------------
// Fence lists. The owning fence holds the list's address with bit 0 set, so a
// list is never mistaken for a group.

namespace
{
struct JobFenceList
{
    int32_t capacity;
    int32_t count;
    int32_t scheduled;
    int32_t padding;

    // The fences follow the header in the same block; its four 32-bit fields put them at offset
    // 16.
    JobFence* Entries() { return reinterpret_cast<JobFence*>(this + 1); }
};

JobFenceList* GetList(const JobFence& fence)
{
    return reinterpret_cast<JobFenceList*>(reinterpret_cast<uintptr_t>(fence.group) & ~uintptr_t(1));
}

void HoldList(JobFence& fence, JobFenceList* list)
{
    fence.group = reinterpret_cast<JobGroup*>(reinterpret_cast<uintptr_t>(list) | 1);
    fence.version = 0;
}

void WaitForEntries(JobFenceList* list)
{
    for (int32_t i = 0; i < list->count; ++i)
    {
        // Syncing resets a fence, so a copy is synced. The list stays intact and can be waited on
        // again.
        JobFence entry = list->Entries()[i];
        SyncFence(entry);
    }
}

void SyncFenceListJob(void* userData)
{
    JobFenceList* list = static_cast<JobFenceList*>(userData);
    WaitForEntries(list);
    VELKO_FREE(kMemTempJobAlloc, list);
}
} // namespace

bool IsJobFenceList(const JobFence& fence)
{
    return (reinterpret_cast<uintptr_t>(fence.group) & 1) != 0;
}

void WaitForJobFenceList(const JobFence& listFence)
{
    if (IsJobFenceList(listFence))
        WaitForEntries(GetList(listFence));
}

void SyncJobFenceList(JobFence& listFence)
{
    if (!IsJobFenceList(listFence))
        return;
    JobFenceList* list = GetList(listFence);
    // The fence lets go of the list before the list is freed.
    listFence = JobFence();
    SyncFenceListJob(list);
}

void CreateJobFenceList(JobFence& listFence, int capacity)
{
    SyncFence(listFence);
    // A negative capacity would turn into a huge size in the multiplication below.
    if (capacity < 0)
        capacity = 0;
    JobFenceList* list = static_cast<JobFenceList*>(VELKO_MALLOC(kMemTempJobAlloc, sizeof(JobFenceList) + sizeof(JobFence) * capacity));
    list->capacity = capacity;
    list->count = 0;
    list->scheduled = 0;
    list->padding = 0;
    HoldList(listFence, list);
}

void JobFenceListAddForEach(JobFence& listFence, JobForEachFunc function, void* userData, int count, const JobFence& dependency,
                            JobFunc combine, int flags)
{
    if (!IsJobFenceList(listFence))
        CreateJobFenceList(listFence, 1);
    JobFenceList* list = GetList(listFence);
    if (list->count >= list->capacity)
    {
        // More groups than the list was made for: grow it rather than write
        // past its end.
        const int32_t capacity = list->capacity < 2 ? 4 : list->capacity * 2;
        list = static_cast<JobFenceList*>(VELKO_REALLOC(kMemTempJobAlloc, list, sizeof(JobFenceList) + sizeof(JobFence) * capacity));
        list->capacity = capacity;
        // Reallocation may move the block, so the fence must take the new address. Capacities 0
        // and 1 grow to 4, then 4 to 8.
        HoldList(listFence, list);
    }
    // The memory is raw, and scheduling syncs the fence it is given, so an empty fence must be
    // built there first.
    JobFence* entry = new (&list->Entries()[list->count]) JobFence();
    ScheduleJobForEachDepends(*entry, function, userData, count, dependency, combine, flags);
    ++list->count;
}

void SyncFenceListAsJob(JobFence& listFence, int flags)
{
    if (!IsJobFenceList(listFence))
        return;
    JobFenceList* list = GetList(listFence);
    // ScheduleJob syncs this fence first. If it still held the list, the list would be waited on
    // and freed here, before the job that needs it.
    listFence = JobFence();
    list->scheduled = 1;
    ScheduleJob(listFence, SyncFenceListJob, list, flags);
}
