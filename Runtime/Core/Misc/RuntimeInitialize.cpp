#include "Runtime/Core/Misc/RuntimeInitialize.h"

#include "Runtime/Core/Allocator/MemoryManager.h"
#include "Runtime/Core/Misc/StaticInitialize.h"
#include "Runtime/Core/Threads/Thread.h"

namespace
{
bool s_RuntimeInitialized = false;
}

void RuntimeInitialize()
{
    if (s_RuntimeInitialized)
        return;
    s_RuntimeInitialized = true;
    CurrentThread::SetMainThreadID(Thread::GetCurrentThreadID());
    MemoryManager::ThreadInitializeDefault();
    ExecuteStaticInitializers();
}

void RuntimeCleanup()
{
    if (!s_RuntimeInitialized)
        return;
    s_RuntimeInitialized = false;
    ExecuteStaticCleanup();
    GetMemoryManager().FrameMaintenance(true);
    MemoryManager::ThreadCleanupDefault();
}
