#include "Core/Misc/RuntimeInitialize.h"

#include "Core/Allocator/MemoryManager.h"
#include "Core/Files/FileSystem.h"
#include "Core/Misc/StaticInitialize.h"
#include "Core/Threads/Thread.h"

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
