#pragma once

#include <atomic>

#include "Platform/PhysicsKit/PhysicsKitFoundation.h"

namespace PhysicsKit
{
class Scene;
}

// Runs the kit's tasks on the engine job queue.
class PhysicsKitJobDispatcher : public PhysicsKit::CpuDispatcher
{
public:
    void submitTask(PhysicsKit::BaseTask& task) override;
    uint32_t getWorkerCount() const override;
};

// The kit's memory, from the engine memory manager under the Physics label.
class NovodexAllocator : public PhysicsKit::AllocatorCallback
{
public:
    void* allocate(size_t size, const char* typeName, const char* file, int line) override;
    void deallocate(void* pointer) override;
};

// The kit's error reports as engine messages.
class ErrorStream : public PhysicsKit::ErrorCallback
{
public:
    void reportError(PhysicsKit::ErrorCode code, const char* message, const char* file, int line) override;
};

// Marks the end of a scene's step.
class CompletionTask : public PhysicsKit::LightCpuTask
{
public:
    void run() override {}
    // Done only once the task has let go of itself: the caller may prepare
    // it again as soon as it sees the flag.
    void release() override
    {
        PhysicsKit::LightCpuTask::release();
        m_Done.store(true, std::memory_order_release);
    }
    const char* getName() const override { return "Completion Task"; }
    void Prepare(PhysicsKit::Scene& scene);
    bool IsDone() const { return m_Done.load(std::memory_order_acquire); }
    PhysicsKit::Scene* GetScene() const { return m_Scene; }

private:
    PhysicsKit::Scene* m_Scene = nullptr;
    std::atomic<bool> m_Done{false};
};

// The job that carries one kit task: run, then release.
void RunPhysicsKitTask(void* task);

PhysicsKitJobDispatcher& GetPhysicsKitJobDispatcher();
NovodexAllocator& GetNovodexAllocator();
ErrorStream& GetPhysicsErrorStream();

// One step of the scene: simulate with the scene's completion task, help the
// job queue until it has run, then fetch the results.
void SimulateAndFetch(PhysicsKit::Scene& scene, CompletionTask& completion, float dt);
