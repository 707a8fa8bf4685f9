/*
 * Keeps one string behind a mutex, created and deleted by callbacks registered with the runtime.
 * Before creation a read gives an empty string and a write is dropped.
 */
#include "Core/Utilities/SystemCopyBuffer.h"

#include "Core/Allocator/MemoryManager.h"
#include "Core/Misc/StaticInitialize.h"
#include "Core/Threads/Mutex.h"

namespace
{
struct SystemCopyBuffer
{
    Mutex mutex;
    std::string text;
};

SystemCopyBuffer* s_CopyBuffer = nullptr;

void InitializeSystemCopyBuffer(void*)
{
    s_CopyBuffer = VELKO_NEW(SystemCopyBuffer, kMemUtility);
}

void CleanupSystemCopyBuffer(void*)
{
    VELKO_DELETE(s_CopyBuffer, kMemUtility);
}

[[maybe_unused]] const bool s_CopyBufferRegistered =
    RegisterStaticInitCallback(true, InitializeSystemCopyBuffer, CleanupSystemCopyBuffer, 0, nullptr);
} // namespace

std::string GetSystemCopyBuffer()
{
    if (s_CopyBuffer == nullptr)
        return std::string();
    MutexAutoLock lock(s_CopyBuffer->mutex);
    // The returned copy is made before the lock is released, so a concurrent write cannot change
    // it halfway.
    return s_CopyBuffer->text;
}

void SetSystemCopyBuffer(const std::string& text)
{
    if (s_CopyBuffer == nullptr)
        return;
    MutexAutoLock lock(s_CopyBuffer->mutex);
    s_CopyBuffer->text = text;
}
