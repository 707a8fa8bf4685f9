/*
 * Starts the runtime and takes it down again, with one flag that makes a second start, or a stop
 * without a start, return at once.
 */
#include "Runtime/Core/Misc/RuntimeInitialize.h"

#include "Runtime/Core/Allocator/MemoryManager.h"
#include "Runtime/Core/Files/FileSystem.h"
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
    // Recorded first because the default temporary stack size depends on it: 1 MB on the main
    // thread, 64 KB elsewhere.
    CurrentThread::SetMainThreadID(Thread::GetCurrentThreadID());
    MemoryManager::ThreadInitializeDefault();
    ExecuteStaticInitializers();
    CreateFileSystem();
}

void RuntimeCleanup()
{
    if (!s_RuntimeInitialized)
        return;
    s_RuntimeInitialized = false;
    ExecuteStaticCleanup();
    if (FileSystem* fileSystem = GetFileSystemPtr())
        fileSystem->SetCurrentDirectory("");
    DestroyFileSystem();
    GetMemoryManager().FrameMaintenance(true);
    MemoryManager::ThreadCleanupDefault();
}
