#pragma once

#include <cstdint>
#include <pthread.h>

#include "Runtime/Core/Allocator/BaseAllocator.h"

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
    ~Thread();

    void Run(EntryFunction entry, void* userData, uint32_t stackSize = 0, int processorMask = -1);
    void WaitForExit(bool signalQuit = true);
    void SignalQuit();
    bool IsRunning() const;
    bool IsQuitSignaled() const;

    void SetPriority(int priority);
    int GetPriority() const { return m_Priority; }

    // Not owned; must outlive the thread. Set before Run.
    void SetName(const char* name) { m_Name = name; }
    const char* GetName() const { return m_Name; }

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
    volatile bool m_Running = false;
    volatile bool m_QuitRequested = false;
    int m_Priority = kNormalPriority;
    const char* m_Name = nullptr;
};

// Main thread identity, recorded once by start-up before anything else.
namespace CurrentThread
{
void SetMainThreadID(ThreadID id);
ThreadID GetMainThreadID();
bool IsMainThread();
}
