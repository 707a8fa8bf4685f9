// Minimal stand-in; replaced by the full thread layer.
#include "Runtime/Core/Threads/Thread.h"

#include <atomic>
#include <time.h>

#include "Runtime/Core/Allocator/MemoryManager.h"

namespace
{
ThreadID s_MainThreadID;
// Needed because pthread_t has no portable "no thread" value; until it is set, IsMainThread
// answers false on every thread.
bool s_MainThreadSet = false;
}

Thread::Thread() = default;
Thread::~Thread() = default;

void* Thread::RunThreadWrapper(void* self)
{
    Thread* thread = static_cast<Thread*>(self);
    // Comes before the entry function so that the function finds its thread's temporary allocator
    // ready.
    GetMemoryManager().ThreadInitialize(0);
    void* result = thread->m_EntryPoint(thread->m_UserData);
    // Cleared before the thread memory is cleaned up, so IsRunning can be false while the thread
    // is still finishing. Only the join in WaitForExit shows that it has ended.
    thread->m_Running = false;
    std::atomic_thread_fence(std::memory_order_seq_cst);
    GetMemoryManager().ThreadCleanup();
    return result;
}

void Thread::Run(EntryFunction entry, void* userData, uint32_t, int)
{
    m_QuitRequested = false;
    m_EntryPoint = entry;
    m_UserData = userData;
    // Set with the other fields before the thread is created, so IsRunning is already true when
    // Run returns, unless the entry function has finished by then.
    m_Running = true;
    pthread_create(&m_Thread, nullptr, RunThreadWrapper, this);
}

void Thread::WaitForExit(bool signalQuit)
{
    // Quitting is cooperative: the entry function has to poll IsQuitSignaled and return, or the
    // join below keeps waiting.
    if (signalQuit && m_Running)
        SignalQuit();
    if (m_Thread)
    {
        pthread_join(m_Thread, nullptr);
        // A pthread may be joined only once; the zero makes a second WaitForExit skip the join.
        m_Thread = 0;
    }
    m_Running = false;
}

void Thread::SignalQuit()
{
    m_QuitRequested = true;
    std::atomic_thread_fence(std::memory_order_seq_cst);
}

bool Thread::IsRunning() const { return m_Running; }
bool Thread::IsQuitSignaled() const { return m_QuitRequested; }
void Thread::SetPriority(int priority) { m_Priority = priority; }
void Thread::ApplyPriority(int) {}

void Thread::Sleep(double seconds)
{
    timespec ts;
    ts.tv_sec = static_cast<time_t>(seconds);
    // The fraction becomes nanoseconds: 1.25 seconds gives tv_sec 1 and tv_nsec 250000000.
    ts.tv_nsec = static_cast<long>((seconds - ts.tv_sec) * 1e9);
    nanosleep(&ts, nullptr);
}

ThreadID Thread::GetCurrentThreadID() { return pthread_self(); }
bool Thread::EqualsCurrentThreadID(ThreadID id) { return pthread_equal(id, pthread_self()) != 0; }

namespace CurrentThread
{
void SetMainThreadID(ThreadID id)
{
    s_MainThreadID = id;
    s_MainThreadSet = true;
}

ThreadID GetMainThreadID() { return s_MainThreadID; }

bool IsMainThread()
{
    return s_MainThreadSet && pthread_equal(s_MainThreadID, pthread_self()) != 0;
}
}
