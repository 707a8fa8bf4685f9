#pragma once

#include <atomic>
#include <vector>

#include "Runtime/Objects/AssetLoading/AsyncOperation.h"
#include "Core/Misc/Hook.h"
#include "Core/Threads/Mutex.h"
#include "Core/Threads/Semaphore.h"
#include "Core/Threads/Thread.h"

// What the loading thread asks of the areas above it. The scripting module
// attaches the thread to the script runtime (it reads script objects); the
// textures module uploads the textures read on it. Main thread fills.
struct LoadingThreadServices
{
    // The script runtime's current domain, recorded before the thread starts.
    Hook<void*()> getDomain{"LoadingThreadServices.getDomain"};
    // On the loading thread: joins the domain, and leaves it at the end.
    Hook<void(void* domain)> attachThread{"LoadingThreadServices.attachThread"};
    Hook<void()> detachCurrentThread{"LoadingThreadServices.detachCurrentThread"};
    // Main thread: the device textures of textures the loading thread read.
    Hook<void()> uploadPendingThreadedTextures{"LoadingThreadServices.uploadPendingThreadedTextures"};
    // Procedural materials, when the textures module is there. Loading
    // thread: a load begins (its materials belong to it). Main thread:
    // whether the materials of the current load have their textures, and
    // one update of their generation while they have not.
    Hook<void()> beginProceduralLoad{"LoadingThreadServices.beginProceduralLoad"};
    Hook<bool()> proceduralLoadDone{"LoadingThreadServices.proceduralLoadDone"};
    Hook<void(bool dropQueued)> updateProceduralLoad{"LoadingThreadServices.updateProceduralLoad"};
};

LoadingThreadServices& GetLoadingThreadServices();
// Main thread, each turn of a wait for all operations (null: nothing): the
// shell's launch screen keeps its activity indicator turning meanwhile.
void SetPreloadWaitingCallback(void (*callback)());
// Uploads what the loading thread read, when the textures module is there.
void UploadPendingThreadedTextures();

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
    // The runtime domain the loading thread attaches to; set just before the
    // thread starts, cleared by the thread once attached.
    std::atomic<void*> m_ScriptDomain{nullptr};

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
