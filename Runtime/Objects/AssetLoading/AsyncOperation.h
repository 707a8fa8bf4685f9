#pragma once

#include <atomic>
#include <cstdint>

#include "Core/Allocator/BaseAllocator.h"

class Object;

// Work done for scripts in the background, polled (progress, done) or
// waited on by a coroutine. Reference-counted: the creator holds the first
// reference; every list and script wrapper holding it adds its own.
class AsyncOperation : public NonCopyable
{
public:
    typedef void (*CoroutineCallback)(Object* behaviour, void* userData);
    typedef void (*CoroutineCleanup)(void* userData);

    AsyncOperation() = default;
    virtual ~AsyncOperation() = default;

    virtual bool IsDone() = 0;
    virtual float GetProgress() = 0;
    virtual int32_t GetPriority() { return 0; }
    virtual void SetPriority(int32_t) {}
    virtual bool GetAllowSceneActivation() { return true; }
    virtual void SetAllowSceneActivation(bool) {}

    // The waiting behaviour is remembered by instance ID, so one destroyed
    // meanwhile is simply not called back. Nulls detach the waiter.
    void SetCoroutineCallback(CoroutineCallback callback, Object* behaviour, void* userData, CoroutineCleanup cleanup);
    // Calls the waiter when it still exists, then the clean-up; once.
    void InvokeCoroutineCallback();
    // The clean-up without the call.
    void CleanupCoroutineCallback();
    bool HasCoroutineCallback() const { return m_CoroutineCallback != nullptr; }

    void Retain() { m_RefCount.fetch_add(1); }
    // Deletes the operation with the last reference.
    void Release();
    int32_t GetRefCount() const { return m_RefCount.load(); }

private:
    std::atomic<int32_t> m_RefCount{1};
    CoroutineCallback m_CoroutineCallback = nullptr;
    CoroutineCleanup m_CoroutineCleanup = nullptr;
    void* m_CoroutineUserData = nullptr;
    int32_t m_BehaviourInstanceID = 0;
};

// An operation run by the loading thread: Perform there, then time-sliced
// integration and completion on the main thread.
class PreloadManagerOperation : public AsyncOperation
{
public:
    enum State
    {
        kQueued = 0,
        kPerformed = 1,
        kComplete = 2,
    };

    bool IsDone() override { return m_State.load() == kComplete; }
    float GetProgress() override { return m_Progress.load(); }
    int32_t GetPriority() override { return m_Priority.load(); }
    void SetPriority(int32_t priority) override { m_Priority.store(priority); }

    // Loading thread only.
    virtual void Perform() = 0;
    // Part of the main-thread work within the budget; true when none is left.
    virtual bool IntegrateTimeSliced(int32_t /*budgetMilliseconds*/) { return true; }
    // Main thread, once, when the operation completes.
    virtual void IntegrateMainThread() {}
    // True makes the next frame block until every operation is complete.
    virtual bool MustCompleteNextFrame() { return false; }
    // False makes the loading thread wait after Perform until the main
    // thread has completed this operation.
    virtual bool AllowLoadingThreadToContinue() { return true; }

    State GetState() const { return State(m_State.load()); }
    void SetState(State state) { m_State.store(state); }

protected:
    void SetProgress(float progress) { m_Progress.store(progress); }
    std::atomic<float>& ProgressTarget() { return m_Progress; }

private:
    std::atomic<int32_t> m_State{kQueued};
    std::atomic<int32_t> m_Priority{0};
    std::atomic<float> m_Progress{0.0f};
};
