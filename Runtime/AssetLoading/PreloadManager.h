#pragma once

#include <vector>

#include "Runtime/AssetLoading/AsyncOperation.h"
#include "Runtime/Core/Threads/Mutex.h"
#include "Runtime/Core/Threads/Semaphore.h"
#include "Runtime/Core/Threads/Thread.h"

// Owns the loading thread "VelkoPreload", the operations waiting for it and
// those it has picked. The loading thread performs one operation at a time,
// the highest priority first (ties: the oldest); the main thread integrates
// and completes them once per frame in the order they were picked.
class PreloadManager : public Thread
{
public:
    enum StepFlags
    {
        kStepShuttingDown = 1,
        kStepWaitingForAll = 2,
    };

    PreloadManager();
    // Stops the loading thread first.
    ~PreloadManager();

    // The manager takes its own reference.
    void AddToQueue(PreloadManagerOperation* operation);
    // Once per frame from the player loop.
    void UpdatePreloading();
    void UpdatePreloadingSingleStep(int flags);
    // Blocks the main thread until no operation is queued or processing.
    void WaitForAllOperations();
    bool HasPendingOperations();
    PreloadManagerOperation* GetFrontProcessingOperation();
    // Stops the thread; operations never picked are released unperformed.
    void Stop();

    // The main thread's time budget for integration at a loading-thread priority.
    static int GetIntegrationBudgetMilliseconds(int priority);

private:
    static void* LoadingThreadEntry(void* self);
    void RunLoadingThread();
    void StartThreadIfNeeded(int flags);
    // Picks and performs one queued operation; false when none was queued.
    bool ProcessSingleOperation();
    void RecreateOperationQueuedSemaphore();

    PlatformSemaphore* m_OperationQueued = nullptr;
    Semaphore m_IntegrationDone;
    Mutex m_QueueMutex;
    std::vector<PreloadManagerOperation*> m_QueuedOperations;
    std::vector<PreloadManagerOperation*> m_ProcessingOperations;
};

// Created on first use.
PreloadManager& GetPreloadManager();
PreloadManager* GetPreloadManagerPtr();
// Destroys the manager (stopping its thread); at player clean-up.
void ReleasePreloadManager();
