#pragma once

#include <cstdint>
#include <vector>

#include "Platform/GIKit/GIKit.h"

class Semaphore;
class Thread;

// The update manager of our GI kit with the engine's one decision: every
// system object it makes is an AtlasedSystem.
class HLRTManager : public GIKit::MultithreadCpuUpdateManager
{
public:
    explicit HLRTManager(const GIKit::UpdateManagerProperties& properties) : GIKit::MultithreadCpuUpdateManager(properties, nullptr) {}
    ~HLRTManager() override = default;
    void Update() override { GIKit::MultithreadCpuUpdateManager::Update(); }
    GIKit::CpuSystem* CreateSystemObject() override;
};

// The kit's thread group: a fixed number of "GIWorker" threads that each
// take one task record a phase, woken and waited for through semaphores.
class HLRTThreadGroup : public GIKit::IThreadGroup
{
public:
    struct WorkerRecord
    {
        Thread* thread = nullptr;
        GIKit::TaskRecord* task = nullptr;
        Semaphore* start = nullptr;
        Semaphore* done = nullptr;
    };

    explicit HLRTThreadGroup(int32_t threadCount);
    ~HLRTThreadGroup() override;
    void Destroy() override;
    void PrepareThreads() override;
    void ShutdownThreads() override;
    int32_t ThreadCount() const override { return m_ThreadCount; }
    void RunOnAllThreads(GIKit::TaskRecord* tasks, const char* label) override;
    // Threads started and not yet joined.
    int32_t RunningThreadCount() const;

private:
    int32_t m_ThreadCount = 1;
    std::vector<Thread*> m_Threads;
    std::vector<WorkerRecord*> m_Records;
};

// Threads for a processor count and the lightmap settings' CPU usage
// (percent; 25 without settings): P x usage, at least 1, at most P.
int32_t ComputeWorkerThreadCount(int32_t processorCount, int32_t runtimeCPUUsage);
int32_t ComputeWorkerThreadCount(int32_t processorCount);

HLRTManager* CreateHLRTManager(const GIKit::UpdateManagerProperties& properties);
HLRTThreadGroup* CreateHLRTThreadGroup(int32_t threadCount);
