#include "Core/Threads/Thread.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <condition_variable>
#include <cstring>
#include <dlfcn.h>
#include <mutex>
#include <sched.h>

#include "Core/Allocator/MemoryManager.h"
#include "Core/Logging/LogAssert.h"

namespace
{
ThreadID s_MainThreadID;
bool s_MainThreadSet = false;

// Linux keeps 15 characters and a terminator.
const size_t kMaxThreadNameLength = 15;

typedef int (*SetThreadNameFunction)(pthread_t thread, const char* name);

// Looked up at run time: not every C library offers it.
SetThreadNameFunction GetSetThreadNameFunction()
{
    static SetThreadNameFunction function = reinterpret_cast<SetThreadNameFunction>(dlsym(RTLD_DEFAULT, "pthread_setname_np"));
    return function;
}

void SetCurrentThreadName(const char* name)
{
    SetThreadNameFunction setName = GetSetThreadNameFunction();
    if (setName == nullptr)
        return;
    // The platform refuses a long name outright; cut it instead.
    char shortName[kMaxThreadNameLength + 1];
    std::strncpy(shortName, name, kMaxThreadNameLength);
    shortName[kMaxThreadNameLength] = '\0';
    setName(pthread_self(), shortName);
}
} // namespace

Thread::Thread() = default;
Thread::~Thread() = default;

namespace
{
// What a new thread starts from; its creator waits until the thread has
// made its own records, so that what a start allocates is allocated once
// Run returns (memory counts taken after a start stay still).
struct ThreadStart
{
    Thread* thread;
    std::mutex lock;
    std::condition_variable started;
    bool ready = false;
};
} // namespace

void* Thread::RunThreadWrapper(void* start)
{
    ThreadStart& from = *static_cast<ThreadStart*>(start);
    Thread* thread = from.thread;
    GetMemoryManager().ThreadInitialize(0);
    if (thread->m_Name != nullptr)
        SetCurrentThreadName(thread->m_Name);
    {
        // The creator's record is gone once it sees this.
        std::lock_guard<std::mutex> hold(from.lock);
        from.ready = true;
        from.started.notify_one();
    }
    void* result = thread->m_EntryPoint(thread->m_UserData);
    // The owner may destroy the Thread as soon as it sees this; nothing of it
    // is touched afterwards.
    thread->m_Running.store(false, std::memory_order_seq_cst);
    GetMemoryManager().ThreadCleanup();
    return result;
}

void Thread::Run(EntryFunction entry, void* userData, uint32_t stackSize, int processorMask)
{
    m_QuitRequested.store(false, std::memory_order_seq_cst);
    m_EntryPoint = entry;
    m_UserData = userData;
    m_ProcessorMask = static_cast<uint32_t>(processorMask);
    m_Running.store(true, std::memory_order_seq_cst);

    pthread_attr_t attr;
    pthread_attr_init(&attr);
    if (stackSize != 0)
        pthread_attr_setstacksize(&attr, stackSize);
    // The C library stores the handle before the new thread starts, so the
    // thread may already compare itself against it.
    ThreadStart start{this, {}, {}, false};
    int result = pthread_create(&m_Thread, &attr, RunThreadWrapper, &start);
    pthread_attr_destroy(&attr);
    if (result != 0)
    {
        // Nothing runs: leave no handle to join and no running flag that
        // would never clear.
        m_Thread = 0;
        m_Running.store(false, std::memory_order_seq_cst);
        char message[256];
        std::snprintf(message, sizeof(message), "Error creating thread '%s': %d", m_Name ? m_Name : "", result);
        ErrorString(message);
        return;
    }
    {
        std::unique_lock<std::mutex> hold(start.lock);
        start.started.wait(hold, [&] { return start.ready; });
    }

    int policy;
    sched_param param;
    m_DefaultPriority = pthread_getschedparam(m_Thread, &policy, &param) == 0 ? param.sched_priority : 0;

    if (m_Priority != kNormalPriority)
        ApplyPriority(m_Priority);
}

void Thread::WaitForExit(bool signalQuit)
{
    if (signalQuit && m_Running.load(std::memory_order_seq_cst))
        SignalQuit();

    if (m_Thread != 0)
    {
        if (pthread_equal(m_Thread, pthread_self()))
        {
            char message[256];
            std::snprintf(message, sizeof(message), "***Thread '%s' tried to join itself!***", m_Name ? m_Name : "");
            ErrorString(message);
            // A thread cannot join itself; let it release its own resources
            // when it ends instead of leaking them.
            pthread_detach(m_Thread);
        }
        else
        {
            int result = pthread_join(m_Thread, nullptr);
            if (result != 0)
            {
                char message[64];
                std::snprintf(message, sizeof(message), "Error joining threads: %d", result);
                ErrorString(message);
            }
        }
        m_Thread = 0;
    }
    m_Running.store(false, std::memory_order_seq_cst);
}

void Thread::SignalQuit()
{
    m_QuitRequested.store(true, std::memory_order_seq_cst);
}

bool Thread::IsRunning() const
{
    return m_Running.load(std::memory_order_seq_cst);
}

bool Thread::IsQuitSignaled() const
{
    return m_QuitRequested.load(std::memory_order_seq_cst);
}

void Thread::SetPriority(int priority)
{
    if (priority == m_Priority)
        return;
    m_Priority = priority;
    if (IsRunning())
        ApplyPriority(priority);
}

int GetThreadSchedulingPriority(int priority, int policyMin, int policyMax, int defaultPriority)
{
    switch (priority)
    {
    case kHighPriority:
        return policyMax;
    case kNormalPriority:
        return defaultPriority;
    case kBelowNormalPriority:
        return policyMin + (defaultPriority - policyMin) / 2;
    default:
        return policyMin;
    }
}

void Thread::ApplyPriority(int priority)
{
    if (m_Thread == 0)
        return;
    int policy;
    sched_param param;
    if (pthread_getschedparam(m_Thread, &policy, &param) != 0)
        return;
    int target = GetThreadSchedulingPriority(priority, sched_get_priority_min(policy), sched_get_priority_max(policy), m_DefaultPriority);
    if (target == param.sched_priority)
        return;
    param.sched_priority = target;
    // A refused change (no privilege) leaves the thread as it is.
    pthread_setschedparam(m_Thread, policy, &param);
}

timespec GetThreadSleepInterval(double seconds)
{
    timespec interval = {0, 0};
    if (!(seconds > 0.0))
        return interval;
    // Far beyond any sensible sleep; keeps the conversions defined.
    const double kMaxSeconds = 1e12;
    if (seconds > kMaxSeconds)
        seconds = kMaxSeconds;
    double whole = std::floor(static_cast<double>(static_cast<float>(seconds)));
    double rest = seconds - whole;
    // Single precision may round the whole part up past the value.
    if (rest < 0.0)
        rest = 0.0;
    long microseconds = static_cast<long>(rest * 1000000.0);
    interval.tv_sec = static_cast<time_t>(whole) + microseconds / 1000000;
    interval.tv_nsec = (microseconds % 1000000) * 1000;
    return interval;
}

void Thread::Sleep(double seconds)
{
    timespec interval = GetThreadSleepInterval(seconds);
    timespec remaining;
    while (nanosleep(&interval, &remaining) == -1 && errno == EINTR)
        interval = remaining;
}

ThreadID Thread::GetCurrentThreadID()
{
    return pthread_self();
}

bool Thread::EqualsCurrentThreadID(ThreadID id)
{
    return pthread_equal(id, pthread_self()) != 0;
}

namespace CurrentThread
{
void SetMainThreadID(ThreadID id)
{
    s_MainThreadID = id;
    s_MainThreadSet = true;
}

ThreadID GetMainThreadID()
{
    return s_MainThreadID;
}

bool IsMainThread()
{
    return s_MainThreadSet && pthread_equal(s_MainThreadID, pthread_self()) != 0;
}
} // namespace CurrentThread
