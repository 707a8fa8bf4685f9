#pragma once

#include <atomic>
#include <cstdint>
#include <list>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "Core/Threads/Mutex.h"
#include "Core/Threads/Semaphore.h"
#include "Core/Threads/Thread.h"
#include "Runtime/Device/Textures/Procedural/ProceduralMaterial.h"

class ProctexArchive;

// One generation request: the inputs to apply first and, once generated,
// the outputs by texture.
struct ProctexJob
{
    ProceduralMaterial* material = nullptr;
    std::map<std::string, ProctexValue> inputs;
    ProctexOutputList outputs;
};

// The memory budget of a cache level.
uint64_t CacheSizeToBytes(int level);

// Generates the textures of procedural materials on its own worker thread
// and hands them to their textures on the main thread.
class ProctexSystem
{
public:
    ProctexSystem();
    ~ProctexSystem();
    ProctexSystem(const ProctexSystem&) = delete;
    ProctexSystem& operator=(const ProctexSystem&) = delete;

    void QueueProctex(ProceduralMaterial* material);
    void QueueForLinking(ProceduralMaterial* material);
    void QueueInput(ProceduralMaterial* material, const std::string& name, const ProctexValue& value);
    void AddAnimatedMaterial(ProceduralMaterial* material);
    void RemoveMaterial(ProceduralMaterial* material);
    void RemoveTextureMaterial(ProceduralTexture* texture);
    void RemovePackage(ProctexArchive* archive);
    void SetCurrentJobOutputs(const ProctexOutputList& outputs);
    void ApplyBudgetForCurrentJob();
    void ApplyMemoryBudget(ProceduralMaterial* material, bool useWorkingLevel, bool escalate);
    void RegisterInputImageUser(ProctexHandle* handle, ProceduralMaterial* material);
    void ReleaseInputImages(ProctexHandle* handle);
    void Update(bool dropQueued);
    bool IsLoadEpochDone();
    void WaitForLoadEpoch();

    ProctexContext* GetContext() const { return m_Context; }
    int32_t GetLoadEpoch() const { return m_LoadEpoch.load(std::memory_order_relaxed); }
    void IncrementLoadEpoch() { m_LoadEpoch.fetch_add(1, std::memory_order_relaxed); }
    // The output map of the job being generated (worker thread only).
    std::map<uint32_t, ProceduralTexture*>& GetOutputMap() { return m_OutputMap; }
    ProceduralMaterial* GetCurrentJobMaterial();

    // Kit callbacks.
    static void* OnMalloc(size_t size, size_t alignment);
    static void OnFree(void* pointer);
    static void OnInputImage(ProctexContext* context, ProctexHandle* handle, uint32_t inputIndex, void* userData,
                             ProctexInputImageRecord* request);
    static void* OnYield(void* argument);
    static void OnOutOfMemory(ProctexHandle* handle, uint32_t bytes);
    static void OnOutputCompleted(ProctexHandle* handle, uint32_t outputIndex);

private:
    static void* ThreadMain(void* self);
    void ProcessNextJob();
    void DispatchLinkQueue();
    bool HasWork();
    void RemoveJobs(ProceduralMaterial* material, ProctexArchive* archive);
    static void DestroyJob(ProctexJob* job);

    ProctexContext* m_Context = nullptr;
    std::map<uint32_t, ProceduralTexture*> m_OutputMap;
    std::atomic<int32_t> m_LoadEpoch{0};
    std::list<ProctexJob*> m_StagedInputs;
    std::list<ProctexJob*> m_Queue;
    std::list<ProctexJob*> m_Finished;
    std::vector<ProceduralMaterial*> m_LinkQueue;
    Thread m_Thread;
    ProctexJob* m_CurrentJob = nullptr;
    ProceduralMaterial* m_BudgetMaterial = nullptr;
    std::vector<ProceduralMaterial*> m_Animated;
    int32_t m_ProcessorUsage = 1;
    std::atomic<bool> m_Waiting{false};
    Semaphore m_WakeSemaphore;
    // Signalled once the worker runs: start-up waits for it, so a process
    // that ends at once never tears down while the worker is still starting.
    Semaphore m_StartedSemaphore;
    std::atomic<int32_t> m_WakeFlag{0};
    std::map<ProctexHandle*, std::set<ProceduralMaterial*>> m_InputImageUsers;

    Mutex m_StagedLock, m_QueueLock, m_FinishedLock, m_LinkLock, m_CurrentLock, m_BudgetLock, m_AnimatedLock, m_DispatchLock;
};

// The one system of the process; null before the classes start and after
// they are cleaned up.
ProctexSystem* GetProctexSystem();
void SetProctexSystem(ProctexSystem* system);
