#pragma once

#include "Core/Allocator/BaseAllocator.h"
#include "Core/Jobs/JobQueue.h"

// Collects single jobs for the main queue and hands them over in one step, so
// the queue is touched and workers are woken once per batch. Belongs to one
// thread. A job of a batch may depend on jobs of this or earlier batches.
class JobBatchDispatcher : public NonCopyable
{
public:
    enum
    {
        // Maximum meaning "the main queue's worker count".
        kMaxJobsWorkerCount = -2,
        kMaxJobsUnlimited = -1,
    };

    // Kicks on its own once `maximumJobs` jobs are pending. The flags are
    // accepted for callers and have no effect.
    explicit JobBatchDispatcher(int flags = 0, int maximumJobs = kMaxJobsUnlimited);
    ~JobBatchDispatcher();

    // Adds one job; the fence (synced first if it holds a group) receives the
    // job's fence. The job is not visible to the workers before the kick.
    void ScheduleJobDepends(JobFence& fence, JobFunc function, void* userData, const JobFence& dependency);
    void KickJobs();

private:
    JobGroup* m_FirstGroup = nullptr;
    JobGroup* m_LastGroup = nullptr;
    int m_MaximumJobs = kMaxJobsUnlimited;
    int m_PendingJobs = 0;
};

// A fence list gathers the fences of several for-each groups into one fence.
// While it is filled the list belongs to the filling thread and its fence
// holds the list; SyncFenceListAsJob turns it into a job fence.

// Syncs the fence, then gives it an empty list with room for `capacity` fences.
void CreateJobFenceList(JobFence& listFence, int capacity);
// Schedules a for-each group (as ScheduleJobForEachDepends) and adds its fence.
void JobFenceListAddForEach(JobFence& listFence, JobForEachFunc function, void* userData, int count, const JobFence& dependency,
                            JobFunc combine, int flags = 0);
// Schedules one job that syncs every fence of the list and frees it; the fence
// then refers to that job.
void SyncFenceListAsJob(JobFence& listFence, int flags = 0);

// Used by the job queue when a fence that still holds a list is synced or
// named as a dependency.
bool IsJobFenceList(const JobFence& fence);
void WaitForJobFenceList(const JobFence& listFence);
void SyncJobFenceList(JobFence& listFence);
