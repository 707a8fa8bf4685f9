#include "Runtime/Simulation/Physics/PhysicsJobDispatch.h"

#include <new>
#include <thread>

#include "Platform/PhysicsKit/PhysicsKit.h"
#include "Core/Allocator/MemoryLabels.h"
#include "Core/Allocator/MemoryManager.h"
#include "Core/Jobs/JobQueue.h"
#include "Core/Logging/LogAssert.h"

namespace
{
// The kit's callbacks are never destroyed: meshes cached by other files are
// freed through the allocator by static destructors that may run after this
// file's would have.
template <class T> T& ImmortalCallback()
{
    alignas(T) static unsigned char storage[sizeof(T)];
    static T* const object = new (storage) T();
    return *object;
}
} // namespace

void RunPhysicsKitTask(void* userData)
{
    PhysicsKit::BaseTask* task = static_cast<PhysicsKit::BaseTask*>(userData);
    task->run();
    task->release();
}

void PhysicsKitJobDispatcher::submitTask(PhysicsKit::BaseTask& task)
{
    // The fence is dropped: the kit follows its tasks through their references.
    JobFence fence;
    ScheduleJob(fence, &RunPhysicsKitTask, &task, kScheduleJobDirect);
}

uint32_t PhysicsKitJobDispatcher::getWorkerCount() const
{
    return static_cast<uint32_t>(GetJobQueueThreadCount());
}

void* NovodexAllocator::allocate(size_t size, const char*, const char*, int)
{
    return AllocateWithLabel(size, 16, kMemPhysics, kAllocateOptionsNone, __FILE__, __LINE__);
}

void NovodexAllocator::deallocate(void* pointer)
{
    FreeWithLabel(pointer, kMemPhysics);
}

void ErrorStream::reportError(PhysicsKit::ErrorCode code, const char* message, const char* file, int line)
{
    switch (code)
    {
    case PhysicsKit::ErrorCode::DebugWarning:
    case PhysicsKit::ErrorCode::PerfWarning:
        return;
    case PhysicsKit::ErrorCode::DebugInfo:
        ReportMessage(message, 0, "", 0, kLogMode, 0);
        return;
    default:
        ReportMessage(message, 0, file != nullptr ? file : "", line, kErrorMode, 0);
        return;
    }
}

void CompletionTask::Prepare(PhysicsKit::Scene& scene)
{
    m_Scene = &scene;
    m_Done.store(false, std::memory_order_release);
    setContinuation(*scene.GetTaskManager(), nullptr);
}

PhysicsKitJobDispatcher& GetPhysicsKitJobDispatcher()
{
    return ImmortalCallback<PhysicsKitJobDispatcher>();
}

NovodexAllocator& GetNovodexAllocator()
{
    return ImmortalCallback<NovodexAllocator>();
}

ErrorStream& GetPhysicsErrorStream()
{
    return ImmortalCallback<ErrorStream>();
}

void SimulateAndFetch(PhysicsKit::Scene& scene, CompletionTask& completion, float dt)
{
    completion.Prepare(scene);
    scene.Simulate(dt, &completion);
    completion.removeReference();
    // Help the queue rather than sleep, so the step also ends with no workers.
    while (!completion.IsDone())
        if (!ExecuteJobFromQueue())
            std::this_thread::yield();
    scene.FetchResults();
}
