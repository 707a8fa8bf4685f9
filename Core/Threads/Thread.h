#pragma once

#include <atomic>
#include <cstdint>
#include <ctime>
#include <pthread.h>

#include "Core/Allocator/BaseAllocator.h"

enum ThreadPriority
{
    kLowPriority = 0,
    kBelowNormalPriority = 1,
    kNormalPriority = 2,
    kHighPriority = 4,
};

typedef pthread_t ThreadID;

// An engine thread: it initialises its thread memory first, cleans it up
// last, and carries a name visible to debuggers.
class Thread : public NonCopyable
{
public:
    typedef void* (*EntryFunction)(void* userData);

    Thread();
    // Does not join: the owner calls WaitForExit first.
    ~Thread();

    // stackSize 0 is the platform default; processorMask -1 is any processor
    // (recorded only, this platform does not pin threads).
    void Run(EntryFunction entry, void* userData, uint32_t stackSize = 0, int processorMask = -1);
    // Joins the thread; with signalQuit the quit flag is raised first so a
    // polling entry function can return.
    void WaitForExit(bool signalQuit = true);
    void SignalQuit();
    bool IsRunning() const;
    bool IsQuitSignaled() const;

    // Applied at once when the thread is running, else by Run.
    void SetPriority(int priority);
    int GetPriority() const { return m_Priority; }

    // Not owned; must outlive the thread. Set before Run. Names longer than
    // the platform allows (15 characters) are cut, never refused.
    void SetName(const char* name) { m_Name = name; }
    const char* GetName() const { return m_Name; }

    // Sleeps with microsecond precision.
    static void Sleep(double seconds);
    static ThreadID GetCurrentThreadID();
    static bool EqualsCurrentThreadID(ThreadID id);

private:
    static void* RunThreadWrapper(void* self);
    void ApplyPriority(int priority);

    ThreadID m_Thread = 0;
    int m_DefaultPriority = 0;
    uint32_t m_ProcessorMask = 0;
    void* m_UserData = nullptr;
    EntryFunction m_EntryPoint = nullptr;
    // Written by one side, read by the other; sequentially consistent.
    std::atomic<bool> m_Running{false};
    std::atomic<bool> m_QuitRequested{false};
    int m_Priority = kNormalPriority;
    const char* m_Name = nullptr;
};

// The scheduling priority a thread priority maps to under a policy whose
// range is [policyMin, policyMax]; defaultPriority is what the thread had
// when it was created. 3 is not a priority and maps like 0.
int GetThreadSchedulingPriority(int priority, int policyMin, int policyMax, int defaultPriority);

// The interval Thread::Sleep asks the system for: whole seconds rounded down
// through single precision, the rest as whole microseconds.
timespec GetThreadSleepInterval(double seconds);

// Main thread identity, recorded once by start-up before anything else.
namespace CurrentThread
{
void SetMainThreadID(ThreadID id);
ThreadID GetMainThreadID();
bool IsMainThread();
} // namespace CurrentThread
