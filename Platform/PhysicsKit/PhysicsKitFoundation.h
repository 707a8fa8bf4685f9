#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

// What the kit asks of its host: memory, a place for its errors, and threads
// to run its tasks on. The host hands the first two over once, when it makes
// the foundation, and a dispatcher to each scene it makes.
namespace PhysicsKit
{
enum class ErrorCode : int32_t
{
    NoError = 0,
    DebugInfo = 1,
    DebugWarning = 2,
    InvalidParameter = 4,
    InvalidOperation = 8,
    OutOfMemory = 16,
    InternalError = 32,
    Abort = 64,
    PerfWarning = 128,
};

class ErrorCallback
{
public:
    virtual ~ErrorCallback() = default;
    virtual void reportError(ErrorCode code, const char* message, const char* file, int line) = 0;
};

class AllocatorCallback
{
public:
    virtual ~AllocatorCallback() = default;
    // 16-byte aligned blocks.
    virtual void* allocate(size_t size, const char* typeName, const char* file, int line) = 0;
    virtual void deallocate(void* pointer) = 0;
};

// Installs the host's allocator and error callback; either may be null (the
// kit then takes memory under the physics label and keeps its errors to
// itself). Blocks made before the change are freed by the allocator that
// made them as long as both take from the same place.
// One foundation at a time: false (and nothing changes) while another one
// is in place.
bool CreateFoundation(AllocatorCallback* allocator, ErrorCallback* errors);
void ReleaseFoundation();
ErrorCallback* GetErrorCallback();
AllocatorCallback* GetAllocatorCallback();
// Formats the message and hands it to the error callback, if any.
void ReportError(ErrorCode code, const char* file, int line, const char* format, ...) __attribute__((format(printf, 4, 5)));

class TaskManager;

// A unit of kit work: run once, then released once, by whoever runs it.
class BaseTask
{
public:
    virtual ~BaseTask() = default;
    virtual void run() = 0;
    virtual const char* getName() const = 0;
    virtual void addReference() = 0;
    virtual void removeReference() = 0;
    virtual int32_t getReference() const = 0;
    virtual void release() = 0;
    TaskManager* getTaskManager() const { return mTm; }

protected:
    TaskManager* mTm = nullptr;
};

// Runs kit tasks on the host's threads. submitTask must not block.
class CpuDispatcher
{
public:
    virtual ~CpuDispatcher() = default;
    virtual void submitTask(BaseTask& task) = 0;
    virtual uint32_t getWorkerCount() const = 0;
};

// Hands runnable tasks to a dispatcher; without one, runs them at once on
// the calling thread.
class TaskManager
{
public:
    explicit TaskManager(CpuDispatcher* dispatcher) : m_Dispatcher(dispatcher) {}
    CpuDispatcher* getCpuDispatcher() const { return m_Dispatcher; }
    void submit(BaseTask& task);

private:
    CpuDispatcher* m_Dispatcher;
};

// A task that becomes runnable when its reference count drops to zero, and
// on release lets go of one reference of its continuation.
class LightCpuTask : public BaseTask
{
public:
    ~LightCpuTask() override { mTm = nullptr; }
    // Sets the manager and continuation (adding a reference to it) and
    // starts the count at one.
    void setContinuation(TaskManager& manager, BaseTask* continuation);
    BaseTask* getContinuation() const { return mCont; }

    void addReference() override;
    void removeReference() override;
    int32_t getReference() const override { return mRefCount.load(std::memory_order_acquire); }
    void release() override;

protected:
    BaseTask* mCont = nullptr;
    std::atomic<int32_t> mRefCount{0};
};
} // namespace PhysicsKit
