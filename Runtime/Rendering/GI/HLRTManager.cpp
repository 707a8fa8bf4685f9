/*
 * Supplies the GI kit with the engine's system objects and worker threads. The thread group starts
 * its threads in PrepareThreads, hands each one task record in RunOnAllThreads and blocks until
 * all have answered, and joins them in ShutdownThreads. Each worker has a start and a done
 * semaphore, and the task pointer in its record changes hands only through these two.
 * PrepareThreads must therefore come before the first run, and runs must not overlap.
 */
#include "Runtime/Rendering/GI/HLRTManager.h"

#include <algorithm>
#include <new>

#include "Core/Allocator/MemoryManager.h"
#include "Core/Logging/LogAssert.h"
#include "Core/Threads/Semaphore.h"
#include "Core/Threads/Thread.h"
#include "Runtime/Rendering/GI/GIAtlases.h"
#include "Runtime/Rendering/GI/GISceneAccess.h"

GIKit::CpuSystem* HLRTManager::CreateSystemObject()
{
    // The object is built in memory from the kit's allocator. A failed allocation gives null
    // instead of an exception.
    void* memory = GIKit::KitAllocate(sizeof(AtlasedSystem), 8, "AtlasedSystem");
    return memory != nullptr ? new (memory) AtlasedSystem() : nullptr;
}

HLRTManager* CreateHLRTManager(const GIKit::UpdateManagerProperties& properties)
{
    void* memory = GIKit::KitAllocate(sizeof(HLRTManager), 8, "HLRTManager");
    return memory != nullptr ? new (memory) HLRTManager(properties) : nullptr;
}

HLRTThreadGroup* CreateHLRTThreadGroup(int32_t threadCount)
{
    return VELKO_NEW_ALIGNED(HLRTThreadGroup, kMemDefault, 16)(threadCount);
}

int32_t ComputeWorkerThreadCount(int32_t processorCount, int32_t runtimeCPUUsage)
{
    // Usage is clamped to 0 to 100 percent, and the product is cut, not rounded: 16 processors at
    // 30 percent give 4.8 and so 4 threads. Anything below 2, even with zero processors, gives 1.
    const float share = std::clamp(float(runtimeCPUUsage) / 100.0f, 0.0f, 1.0f);
    int32_t count = int32_t(float(processorCount) * share);
    count = std::min(count, processorCount);
    return count < 2 ? 1 : count;
}

int32_t ComputeWorkerThreadCount(int32_t processorCount)
{
    const GIRuntimeSettings settings = ReadGIRuntimeSettings();
    return ComputeWorkerThreadCount(processorCount, settings.hasLightmapSettings ? settings.runtimeCPUUsage : 25);
}

HLRTThreadGroup::HLRTThreadGroup(int32_t threadCount)
{
    m_ThreadCount = 1;
    m_ThreadCount = threadCount;
}

HLRTThreadGroup::~HLRTThreadGroup()
{
    ShutdownThreads();
}

void HLRTThreadGroup::Destroy()
{
    HLRTThreadGroup* self = this;
    VELKO_DELETE(self, kMemDefault);
}

namespace
{
void* HLRTWorkerEntry(void* userData)
{
    HLRTThreadGroup::WorkerRecord& record = *static_cast<HLRTThreadGroup::WorkerRecord*>(userData);
    // Below the engine's own threads: halfway to the scheduler's minimum.
    record.thread->SetPriority(1);
    PrintConsole("  Thread -> id: %lx -> priority: %d \n", static_cast<unsigned long>(Thread::GetCurrentThreadID()),
                 record.thread->GetPriority());
    while (!record.thread->IsQuitSignaled())
    {
        record.start->WaitForSignal();
        // ShutdownThreads also signals start to wake a sleeping worker, so the quit flag is tested
        // again before the record is touched.
        if (record.thread->IsQuitSignaled())
            break;
        // A wake without a task still signals done below, so a waiting caller is not left hanging.
        if (GIKit::TaskRecord* task = record.task)
        {
            // The stop flag is asked only after an item has run, so an item is never broken off
            // halfway.
            while (GIKit::ExecuteNextWorkItem(task->worker, task->index) == 1)
                if (task->stop != nullptr && task->stop->ShouldStop())
                    break;
        }
        // The task is cleared and start is reset before done is signalled. Once done is up, the
        // caller may fill the record and signal start again, and a later reset would wipe out that
        // new signal.
        record.task = nullptr;
        // A stray signal never starts a second pass.
        record.start->Reset();
        record.done->Signal();
    }
    return nullptr;
}
} // namespace

void HLRTThreadGroup::PrepareThreads()
{
    // Joins the threads of an earlier call before their slots are used again.
    ShutdownThreads();
    m_Threads.resize(size_t(std::max(m_ThreadCount, 0)), nullptr);
    m_Records.resize(m_Threads.size(), nullptr);
    for (size_t i = 0; i < m_Threads.size(); ++i)
    {
        m_Threads[i] = VELKO_NEW(Thread, kMemDefault)();
        WorkerRecord* record = VELKO_NEW_ALIGNED(WorkerRecord, kMemDefault, 16)();
        record->start = VELKO_NEW(Semaphore, kMemDefault)();
        record->done = VELKO_NEW(Semaphore, kMemDefault)();
        m_Records[i] = record;
    }
    PrintConsole("Setting up %d worker threads for realtime GI.\n", m_ThreadCount);
    for (size_t i = 0; i < m_Threads.size(); ++i)
    {
        WorkerRecord& record = *m_Records[i];
        record.task = nullptr;
        record.thread = m_Threads[i];
        record.start->Reset();
        m_Threads[i]->SetName("GIWorker");
        m_Threads[i]->Run(&HLRTWorkerEntry, &record, 0, -1);
    }
}

void HLRTThreadGroup::ShutdownThreads()
{
    for (size_t i = 0; i < m_Threads.size(); ++i)
    {
        if (m_Threads[i] == nullptr)
            continue;
        // The quit flag goes up before start is signalled; the other way round, the worker could
        // wake, miss the flag and go back to sleep, and the join would never return.
        m_Threads[i]->SignalQuit();
        if (i < m_Records.size() && m_Records[i] != nullptr)
            m_Records[i]->start->Signal();
        m_Threads[i]->WaitForExit(true);
        VELKO_DELETE(m_Threads[i], kMemDefault);
    }
    // The semaphores go only after every thread has been joined, since workers use them up to
    // their last loop.
    for (WorkerRecord*& record : m_Records)
    {
        if (record == nullptr)
            continue;
        VELKO_DELETE(record->start, kMemDefault);
        VELKO_DELETE(record->done, kMemDefault);
        VELKO_DELETE(record, kMemDefault);
    }
}

int32_t HLRTThreadGroup::RunningThreadCount() const
{
    return int32_t(std::count_if(m_Threads.begin(), m_Threads.end(), [](const Thread* t) { return t != nullptr && t->IsRunning(); }));
}

void HLRTThreadGroup::RunOnAllThreads(GIKit::TaskRecord* tasks, const char*)
{
    // The caller's array needs one task for each thread, as worker i takes tasks[i].
    const size_t count = std::min(m_Records.size(), size_t(std::max(m_ThreadCount, 0)));
    for (size_t i = 0; i < count; ++i)
    {
        m_Records[i]->task = &tasks[i];
        // Reset before start is signalled, or a quick worker's answer could be wiped out and the
        // wait below would not end.
        m_Records[i]->done->Reset();
        m_Records[i]->start->Signal();
    }
    for (size_t i = 0; i < count; ++i)
        m_Records[i]->done->WaitForSignal();
}
