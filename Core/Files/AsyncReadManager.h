#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "Core/Allocator/BaseAllocator.h"
#include "Core/Allocator/STLAllocator.h"
#include "Core/Files/File.h"
#include "Core/Threads/Mutex.h"
#include "Core/Threads/Semaphore.h"
#include "Core/Threads/Thread.h"

// Status of a request.
enum AsyncReadStatus : int32_t
{
    kAsyncReadComplete = 0,
    kAsyncReadQueued = 1, // queued or in progress
    kAsyncReadFailed = 2,
    kAsyncReadNotQueued = 3, // never queued
};

// What a request asks of the reader thread.
enum AsyncReadKind : int32_t
{
    kAsyncReadData = 0,
    kAsyncCloseCachedFile = 1, // close the cached file of the request's path
    kAsyncCloseAllCachedFiles = 2,
};

// One request, owned by the caller, who keeps it alive until it is complete
// (and, when waiting on it, until WaitForRequest has returned). A completed
// request may be filled again and queued again.
struct AsyncReadCommand : public NonCopyable
{
    std::string path;
    void* buffer = nullptr; // where the bytes go
    uint64_t size = 0;
    uint64_t offset = 0;
    // Read by the owner without the lock to see whether the request is done.
    std::atomic<int32_t> status{kAsyncReadNotQueued};
    int32_t kind = kAsyncReadData;
    // A thread is blocked in WaitForRequest; guarded by the manager's lock.
    bool waiting = false;
    Semaphore completion;
};

// Reads byte ranges of files on its own thread ("AsyncReadManager"), in
// arrival order, keeping up to five files open between requests.
class AsyncReadManager : public NonCopyable
{
public:
    enum
    {
        kCachedFileCount = 5
    };

    // Starts the reader thread.
    AsyncReadManager();
    // Stops the thread after the batch it has taken; requests it has not
    // taken complete as failed, so no waiter is left blocked.
    ~AsyncReadManager();

    void QueueRequest(AsyncReadCommand& request);
    // Blocks until the request is no longer queued; at once when it is not.
    void WaitForRequest(AsyncReadCommand& request);
    // Takes back a request the reader thread has not started: true when it
    // did, and the request is then not queued; false once it is taken.
    bool CancelRequest(AsyncReadCommand& request);
    // Makes the thread stop holding the path open; waits for it.
    void CloseCachedFile(const char* path);

    // For diagnostics and tests. Meaningful only while no request is in
    // flight: the cache belongs to the reader thread.
    uint32_t GetFileOpenCount() const { return m_FileOpenCount.load(); }
    std::vector<std::string> GetCachedPaths() const;

private:
    typedef std::vector<AsyncReadCommand*, stl_allocator<AsyncReadCommand*, kMemDynamicArray>> RequestList;

    static void* ThreadEntry(void* self);
    void ThreadLoop();
    void Process(AsyncReadCommand& request);
    void Complete(AsyncReadCommand& request, int32_t status);

    // The cached file for the path, opened when needed; -1 when it cannot be
    // opened.
    int TakeCachedFile(const std::string& path);
    void CloseCachedSlot(int slot);

    RequestList m_Queue;
    // The reader thread's batch, swapped with the queue: reserved with it at
    // start-up, so the thread allocates nothing until work comes.
    RequestList m_Batch;
    // The queue's length, for the reader thread's lock-free poll.
    std::atomic<uint32_t> m_QueuedCount{0};
    Mutex m_Lock;
    Semaphore m_Work;
    Thread m_Thread;

    // File cache: used by the reader thread only.
    File m_Files[kCachedFileCount];
    std::string m_Paths[kCachedFileCount];
    uint32_t m_Stamps[kCachedFileCount] = {};
    // Length of each cached file when it was last looked at.
    uint64_t m_Sizes[kCachedFileCount] = {};
    uint32_t m_UseCounter = 0;
    std::atomic<uint32_t> m_FileOpenCount{0};
};

// The process-wide instance, created by the engine initialisation and
// destroyed by the player clean-up. Creating it twice does nothing.
void CreateAsyncReadManager();
void DestroyAsyncReadManager();
// Null when it does not exist.
AsyncReadManager* GetAsyncReadManagerPtr();
AsyncReadManager& GetAsyncReadManager();
