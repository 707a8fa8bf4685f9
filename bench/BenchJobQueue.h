#pragma once

#include "Core/Jobs/JobQueue.h"

// The engine's job queue for the length of one benchmark run, as the player
// has it (the benchmark program makes none of its own).
class BenchJobQueueScope
{
public:
    BenchJobQueueScope()
    {
        m_Created = GetJobQueue() == nullptr;
        CreateJobQueue();
    }
    ~BenchJobQueueScope()
    {
        if (m_Created)
            DestroyJobQueue();
    }
    BenchJobQueueScope(const BenchJobQueueScope&) = delete;
    BenchJobQueueScope& operator=(const BenchJobQueueScope&) = delete;

private:
    bool m_Created = false;
};
