/*
 * Runs load operations on a background thread and completes them in time slices on the main
 * thread. AddToQueue puts an operation in the queued list; the loading thread moves the one with
 * the highest priority to the processing list and performs it. UpdatePreloadingSingleStep then
 * integrates the front of that list, runs its callback and drops the list's reference. One mutex
 * guards both lists, and a semaphore counts queued operations. Some operations hold the loading
 * thread until they are integrated, so whoever waits for the thread must keep stepping.
 */
#include "Runtime/Objects/AssetLoading/PreloadManager.h"

#include <algorithm>

#include "Runtime/Objects/BaseClasses/BaseObject.h"
#include "Core/Allocator/MemoryManager.h"

// --- AsyncOperation ---

void AsyncOperation::SetCoroutineCallback(CoroutineCallback callback, Object* behaviour, void* userData, CoroutineCleanup cleanup)
{
    // Keeping the ID instead of the pointer lets InvokeCoroutineCallback notice that the behaviour
    // was destroyed in the meantime.
    m_BehaviourInstanceID = behaviour != nullptr ? behaviour->GetInstanceID() : 0;
    m_CoroutineCallback = callback;
    m_CoroutineUserData = userData;
    m_CoroutineCleanup = cleanup;
}

// Runs at most once, as the callback is cleared at the end. If the behaviour is gone the callback
// is skipped, but the cleanup still receives the user data.
void AsyncOperation::InvokeCoroutineCallback()
{
    if (m_CoroutineCallback == nullptr)
        return;
    if (Object* behaviour = InstanceIDToObjectThreadSafe(m_BehaviourInstanceID, false))
        m_CoroutineCallback(behaviour, m_CoroutineUserData);
    if (m_CoroutineCleanup != nullptr)
        m_CoroutineCleanup(m_CoroutineUserData);
    m_CoroutineCallback = nullptr;
}

// For operations dropped before completion: releases the user data without resuming the coroutine.
void AsyncOperation::CleanupCoroutineCallback()
{
    if (m_CoroutineCallback == nullptr)
        return;
    if (m_CoroutineCleanup != nullptr)
        m_CoroutineCleanup(m_CoroutineUserData);
    m_CoroutineCallback = nullptr;
}

void AsyncOperation::Release()
{
    // fetch_sub returns the count before the subtraction, so 1 marks the last reference: from 2,
    // the first release sees 2 and the second sees 1 and deletes.
    if (m_RefCount.fetch_sub(1) == 1)
        delete this;
}

// --- PreloadManager ---

namespace
{
const uint32_t kLoadingThreadStackSize = 128 * 1024;
const size_t kLoadingThreadTempAllocatorSize = 256 * 1024;
PreloadManager* s_PreloadManager = nullptr;
LoadingThreadServices s_LoadingThreadServices;
void (*s_WaitingCallback)() = nullptr;
} // namespace

void SetPreloadWaitingCallback(void (*callback)())
{
    s_WaitingCallback = callback;
}

LoadingThreadServices& GetLoadingThreadServices()
{
    return s_LoadingThreadServices;
}

void UploadPendingThreadedTextures()
{
    GetLoadingThreadServices().uploadPendingThreadedTextures.CallIfFilled();
}

// Starts no thread; that waits until a step finds something queued.
PreloadManager::PreloadManager()
{
    SemaphoreCreate(m_OperationQueued);
    SetName("VelkoPreload");
    SetPriority(kBelowNormalPriority);
}

PreloadManager::~PreloadManager()
{
    Stop();
    SemaphoreDestroy(m_OperationQueued);
}

// Limits one integration step by the manager's thread priority. The steps are uneven: 2 gives 10
// ms, 3 gives 4 and 4 gives 50.
int PreloadManager::GetIntegrationBudgetMilliseconds(int priority)
{
    switch (priority)
    {
        case 0: return 2;
        case 1: return 4;
        case 2: return 10;
        case 3: return 4;
        case 4: return 50;
        default: return 4;
    }
}

void PreloadManager::AddToQueue(PreloadManagerOperation* operation)
{
    MutexAutoLock lock(m_QueueMutex);
    // This reference belongs to the lists and passes from one to the other, until the final step
    // or Stop releases it.
    operation->Retain();
    m_QueuedOperations.push_back(operation);
    SemaphoreSignal(m_OperationQueued);
}

void* PreloadManager::LoadingThreadEntry(void* self)
{
    static_cast<PreloadManager*>(self)->RunLoadingThread();
    return nullptr;
}

void PreloadManager::RunLoadingThread()
{
    GetMemoryManager().SetTempAllocatorSize(kLoadingThreadTempAllocatorSize);
    // The thread reads script objects: the collector must scan its stack.
    LoadingThreadServices& services = GetLoadingThreadServices();
    if (services.attachThread)
        services.attachThread(m_ScriptDomain.load());
    m_ScriptDomain.store(nullptr);
    for (;;)
    {
        SemaphoreWait(m_OperationQueued);
        // Tested after each wake, since Stop signals the semaphore with no operation behind it.
        // Operations still queued are left for Stop to release.
        if (IsQuitSignaled())
        {
            services.detachCurrentThread.CallIfFilled();
            return;
        }
        ProcessSingleOperation();
        GetMemoryManager().ThreadTempAllocatorFrameMaintenance();
    }
}

// Takes one operation through its background part. The comparison is strict, so the earliest of
// equals wins: priorities {1, 3, 3} select index 1.
bool PreloadManager::ProcessSingleOperation()
{
    PreloadManagerOperation* operation = nullptr;
    {
        MutexAutoLock lock(m_QueueMutex);
        if (m_QueuedOperations.empty())
            return false;
        size_t best = 0;
        for (size_t i = 1; i < m_QueuedOperations.size(); ++i)
        {
            if (m_QueuedOperations[i]->GetPriority() > m_QueuedOperations[best]->GetPriority())
                best = i;
        }
        operation = m_QueuedOperations[best];
        m_QueuedOperations.erase(m_QueuedOperations.begin() + std::ptrdiff_t(best));
        // Done under the same lock as the removal, so HasPendingOperations cannot find the
        // operation in neither list.
        m_ProcessingOperations.push_back(operation);
    }
    operation->Perform();
    // Asked before kPerformed is set: after that the main thread may complete and delete the
    // operation.
    const bool mayContinue = operation->AllowLoadingThreadToContinue();
    // The list's reference keeps the operation alive until the main thread
    // completes it, which needs this state first.
    operation->SetState(PreloadManagerOperation::kPerformed);
    if (!mayContinue)
        m_IntegrationDone.WaitForSignal();
    return true;
}

void PreloadManager::StartThreadIfNeeded(int flags)
{
    if (IsRunning() || (flags & kStepShuttingDown) != 0)
        return;
    {
        MutexAutoLock lock(m_QueueMutex);
        if (m_QueuedOperations.empty())
            return;
    }
    // Stored before the thread starts, because the thread reads it to attach itself.
    m_ScriptDomain.store(GetLoadingThreadServices().getDomain.CallOr<void*>(nullptr));
    Run(&LoadingThreadEntry, this, kLoadingThreadStackSize, 1);
}

// Advances the front operation by one slice and completes it when possible; later ones wait behind
// it. Nonzero flags override a withheld scene activation, without which a wait or shutdown might
// never end.
void PreloadManager::UpdatePreloadingSingleStep(int flags)
{
    StartThreadIfNeeded(flags);
    UploadPendingThreadedTextures();
    LoadingThreadServices& services = GetLoadingThreadServices();
    if (!services.proceduralLoadDone.CallOr(true))
        services.updateProceduralLoad.CallIfFilled((flags & kStepShuttingDown) != 0);
    PreloadManagerOperation* operation = GetFrontProcessingOperation();
    if (operation == nullptr)
        return;
    // Read before the slice: if the thread finishes during it, completion waits for another step,
    // which integrates whatever was added last.
    const PreloadManagerOperation::State state = operation->GetState();
    if (!operation->IntegrateTimeSliced(GetIntegrationBudgetMilliseconds(GetPriority())))
        return;
    const bool allowActivation = operation->GetAllowSceneActivation();
    if (state != PreloadManagerOperation::kPerformed || !(flags != 0 || allowActivation))
        return;

    {
        // Removed before the final integration, so a nested step started from there does not
        // process the operation again.
        MutexAutoLock lock(m_QueueMutex);
        m_ProcessingOperations.erase(m_ProcessingOperations.begin());
    }
    operation->IntegrateMainThread();
    if (!operation->AllowLoadingThreadToContinue())
        m_IntegrationDone.Signal();
    operation->SetState(PreloadManagerOperation::kComplete);
    operation->InvokeCoroutineCallback();
    operation->Release();
}

void PreloadManager::UpdatePreloading()
{
    bool mustComplete = false;
    {
        MutexAutoLock lock(m_QueueMutex);
        for (PreloadManagerOperation* operation : m_QueuedOperations)
            mustComplete = mustComplete || operation->MustCompleteNextFrame();
        for (PreloadManagerOperation* operation : m_ProcessingOperations)
            mustComplete = mustComplete || operation->MustCompleteNextFrame();
    }
    // One urgent operation makes all of them complete now. The mutex is already released, since
    // the wait locks it again.
    if (mustComplete)
        WaitForAllOperations();
    else
        UpdatePreloadingSingleStep(0);
}

// Raising the priority affects both the loading thread and the slice budget, which is taken from
// it at each step.
void PreloadManager::WaitForAllOperations()
{
    const int previousPriority = GetPriority();
    SetPriority(kHighPriority);
    while (HasPendingOperations())
    {
        UpdatePreloadingSingleStep(kStepWaitingForAll);
        if (s_WaitingCallback != nullptr)
            s_WaitingCallback();
        Thread::Sleep(0.010);
        Thread::Sleep(0.001);
    }
    SetPriority(previousPriority);
}

bool PreloadManager::HasPendingOperations()
{
    MutexAutoLock lock(m_QueueMutex);
    return !m_QueuedOperations.empty() || !m_ProcessingOperations.empty();
}

PreloadManagerOperation* PreloadManager::GetFrontProcessingOperation()
{
    MutexAutoLock lock(m_QueueMutex);
    return m_ProcessingOperations.empty() ? nullptr : m_ProcessingOperations.front();
}

// Discards leftover signals, such as Stop's own and those of operations never taken, which would
// wake a later thread for nothing. The loading thread must have exited.
void PreloadManager::RecreateOperationQueuedSemaphore()
{
    SemaphoreDestroy(m_OperationQueued);
    SemaphoreCreate(m_OperationQueued);
}

// Quit is set before the semaphore is signalled, so the woken thread sees it. Stepping continues
// because the thread may be waiting for an integration. Operations already taken are completed;
// those still queued are dropped without their callbacks.
void PreloadManager::Stop()
{
    SignalQuit();
    SemaphoreSignal(m_OperationQueued);
    while (IsRunning() || GetFrontProcessingOperation() != nullptr)
    {
        UpdatePreloadingSingleStep(kStepShuttingDown);
        Thread::Sleep(0.010);
    }
    WaitForExit(false);
    RecreateOperationQueuedSemaphore();

    MutexAutoLock lock(m_QueueMutex);
    for (PreloadManagerOperation* operation : m_QueuedOperations)
    {
        operation->CleanupCoroutineCallback();
        operation->Release();
    }
    m_QueuedOperations.clear();
    m_ScriptDomain.store(nullptr);
}

PreloadManager& GetPreloadManager()
{
    if (s_PreloadManager == nullptr)
        s_PreloadManager = VELKO_NEW(PreloadManager, kMemManager)();
    return *s_PreloadManager;
}

// Null if the manager was never requested; unlike GetPreloadManager, this does not create it.
PreloadManager* GetPreloadManagerPtr()
{
    return s_PreloadManager;
}

// The destructor calls Stop, so operations already taken may still be integrated during this call.
void ReleasePreloadManager()
{
    if (s_PreloadManager != nullptr)
        VELKO_DELETE(s_PreloadManager, kMemManager);
}
