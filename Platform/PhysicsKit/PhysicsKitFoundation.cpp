/*
 * Keeps the host's allocator and error callback in two process-wide atomics, and moves kit tasks
 * along by reference count. A task whose count falls to zero goes through TaskManager::submit to
 * be run and released. Its release drops one reference of its continuation, which may in turn
 * become runnable.
 */
#include "Platform/PhysicsKit/PhysicsKitFoundation.h"

#include <cstdarg>
#include <cstdio>

namespace PhysicsKit
{
namespace
{
std::atomic<AllocatorCallback*> s_KitAllocator{nullptr};
std::atomic<ErrorCallback*> s_KitErrors{nullptr};
} // namespace

bool CreateFoundation(AllocatorCallback* allocator, ErrorCallback* errors)
{
    if (s_KitAllocator.load(std::memory_order_acquire) != nullptr || s_KitErrors.load(std::memory_order_acquire) != nullptr)
        return false;
    s_KitAllocator.store(allocator, std::memory_order_release);
    s_KitErrors.store(errors, std::memory_order_release);
    return true;
}

void ReleaseFoundation()
{
    s_KitAllocator.store(nullptr, std::memory_order_release);
    s_KitErrors.store(nullptr, std::memory_order_release);
}

ErrorCallback* GetErrorCallback()
{
    return s_KitErrors.load(std::memory_order_acquire);
}

AllocatorCallback* GetAllocatorCallback()
{
    return s_KitAllocator.load(std::memory_order_acquire);
}

void ReportError(ErrorCode code, const char* file, int line, const char* format, ...)
{
    ErrorCallback* errors = GetErrorCallback();
    if (errors == nullptr)
        return;
    // A message over 511 characters is cut there by vsnprintf, which still ends it with a zero.
    char message[512];
    va_list args;
    va_start(args, format);
    vsnprintf(message, sizeof(message), format, args);
    va_end(args);
    errors->reportError(code, message, file, line);
}

void TaskManager::submit(BaseTask& task)
{
    if (m_Dispatcher != nullptr)
    {
        m_Dispatcher->submitTask(task);
        return;
    }
    // Without a dispatcher, release may submit the continuation from here, so a whole chain runs
    // nested inside the first submit.
    task.run();
    task.release();
}

void LightCpuTask::setContinuation(TaskManager& manager, BaseTask* continuation)
{
    mTm = &manager;
    mCont = continuation;
    mRefCount.store(1, std::memory_order_release);
    if (continuation != nullptr)
        continuation->addReference();
}

void LightCpuTask::addReference()
{
    mRefCount.fetch_add(1, std::memory_order_acq_rel);
}

void LightCpuTask::removeReference()
{
    // fetch_sub gives the old count, so 1 means this call dropped the last reference and only one
    // caller submits the task.
    if (mRefCount.fetch_sub(1, std::memory_order_acq_rel) == 1 && mTm != nullptr)
        mTm->submit(*this);
}

void LightCpuTask::release()
{
    BaseTask* continuation = mCont;
    mCont = nullptr;
    if (continuation != nullptr)
        continuation->removeReference();
}
} // namespace PhysicsKit
