#include "Core/Files/AsyncReadManager.h"

#include "Core/Allocator/MemoryManager.h"
#include "Core/Files/FileSystemEntry.h"
#include "Core/Logging/LogAssert.h"

#include <chrono>
#include <sched.h>

namespace
{
AsyncReadManager* s_AsyncReadManager = nullptr;
const size_t kReservedQueueEntries = 16;

// A block read from the page cache takes a few microseconds, far less than
// a sleep and wake-up of a thread (tens of microseconds, milliseconds on a
// busy machine). Both sides of a hand-off therefore poll for about this long
// before they sleep, yielding so that the other side can run on a shared
// processor (spinning instead starves it on a busy machine).
const std::chrono::microseconds kAsyncReadPollTime(50);

template<class Ready>
bool PollBriefly(Ready ready)
{
    const auto deadline = std::chrono::steady_clock::now() + kAsyncReadPollTime;
    for (;;)
    {
        for (int i = 0; i < 8; ++i)
        {
            if (ready())
                return true;
            sched_yield();
        }
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
    }
}
} // namespace

AsyncReadManager::AsyncReadManager()
{
    m_Queue.reserve(kReservedQueueEntries);
    m_Batch.reserve(kReservedQueueEntries);
    m_Thread.SetName("AsyncReadManager");
    m_Thread.Run(&AsyncReadManager::ThreadEntry, this);
}

AsyncReadManager::~AsyncReadManager()
{
    m_Thread.SignalQuit();
    m_Work.Signal();
    m_Thread.WaitForExit();

    // Requests the thread never took: a waiter must not block forever.
    RequestList dropped;
    {
        MutexAutoLock lock(m_Lock);
        dropped.swap(m_Queue);
    }
    for (AsyncReadCommand* request : dropped)
        Complete(*request, kAsyncReadFailed);

    for (int slot = 0; slot < kCachedFileCount; ++slot)
        CloseCachedSlot(slot);
}

void AsyncReadManager::QueueRequest(AsyncReadCommand& request)
{
    // No reader thread could be started: nothing would ever complete it.
    if (!m_Thread.IsRunning())
    {
        Complete(request, kAsyncReadFailed);
        return;
    }
    {
        MutexAutoLock lock(m_Lock);
        request.status.store(kAsyncReadQueued);
        m_Queue.push_back(&request);
        m_QueuedCount.store(uint32_t(m_Queue.size()), std::memory_order_relaxed);
    }
    m_Work.Signal();
}

void AsyncReadManager::WaitForRequest(AsyncReadCommand& request)
{
    if (PollBriefly([&] { return request.status.load() != kAsyncReadQueued; }))
        return;
    m_Lock.Lock();
    if (request.status.load() != kAsyncReadQueued)
    {
        m_Lock.Unlock();
        return;
    }
    request.waiting = true;
    m_Lock.Unlock();
    request.completion.WaitForSignal();
    // The completing side read the flag before it signalled and does not
    // touch the request after the signal, so this needs no lock (and no live
    // manager); the request may be destroyed once this returns.
    request.waiting = false;
}

bool AsyncReadManager::CancelRequest(AsyncReadCommand& request)
{
    MutexAutoLock lock(m_Lock);
    for (size_t i = 0; i < m_Queue.size(); ++i)
    {
        if (m_Queue[i] == &request)
        {
            m_Queue.erase(m_Queue.begin() + ptrdiff_t(i));
            m_QueuedCount.store(uint32_t(m_Queue.size()), std::memory_order_relaxed);
            request.status.store(kAsyncReadNotQueued);
            return true;
        }
    }
    return false;
}

void AsyncReadManager::CloseCachedFile(const char* path)
{
    AsyncReadCommand request;
    request.path = path != nullptr ? path : "";
    request.kind = kAsyncCloseCachedFile;
    QueueRequest(request);
    WaitForRequest(request);
}

std::vector<std::string> AsyncReadManager::GetCachedPaths() const
{
    std::vector<std::string> paths;
    for (int slot = 0; slot < kCachedFileCount; ++slot)
    {
        if (!m_Paths[slot].empty())
            paths.push_back(m_Paths[slot]);
    }
    return paths;
}

void* AsyncReadManager::ThreadEntry(void* self)
{
    static_cast<AsyncReadManager*>(self)->ThreadLoop();
    return nullptr;
}

void AsyncReadManager::ThreadLoop()
{
    RequestList& batch = m_Batch;
    // Polls only after a batch with work in it. Work taken while polling
    // leaves its signals counted; the waits they end find an empty queue and
    // go straight back to sleep.
    bool poll = false;
    for (;;)
    {
        if (!poll || !PollBriefly([&] { return m_QueuedCount.load(std::memory_order_relaxed) != 0 || m_Thread.IsQuitSignaled(); }))
            m_Work.WaitForSignal();
        if (m_Thread.IsQuitSignaled())
            break;
        {
            MutexAutoLock lock(m_Lock);
            batch.swap(m_Queue);
            m_QueuedCount.store(0, std::memory_order_relaxed);
        }
        poll = !batch.empty();
        for (AsyncReadCommand* request : batch)
            Process(*request);
        batch.clear();
    }
}

void AsyncReadManager::Process(AsyncReadCommand& request)
{
    switch (request.kind)
    {
    case kAsyncCloseAllCachedFiles:
        for (int slot = 0; slot < kCachedFileCount; ++slot)
            CloseCachedSlot(slot);
        Complete(request, kAsyncReadComplete);
        return;

    case kAsyncCloseCachedFile:
        for (int slot = 0; slot < kCachedFileCount; ++slot)
        {
            if (!m_Paths[slot].empty() && m_Paths[slot] == request.path)
            {
                CloseCachedSlot(slot);
                break;
            }
        }
        Complete(request, kAsyncReadComplete);
        return;

    case kAsyncReadData:
    {
        const int slot = TakeCachedFile(request.path);
        if (slot < 0)
        {
            Complete(request, kAsyncReadFailed);
            return;
        }
        // The range comes from the caller: check it against the file's
        // real length before anything is read. A file may have grown
        // since it was opened, so a range past the known end looks again.
        if (request.buffer == nullptr && request.size != 0)
        {
            Complete(request, kAsyncReadFailed);
            return;
        }
        if (request.offset > m_Sizes[slot] || request.size > m_Sizes[slot] - request.offset)
        {
            FileSystemEntry entry(request.path.c_str());
            m_Sizes[slot] = entry.Size();
            if (request.offset > m_Sizes[slot] || request.size > m_Sizes[slot] - request.offset)
            {
                Complete(request, kAsyncReadFailed);
                return;
            }
        }
        const uint64_t count = request.size != 0 ? m_Files[slot].ReadAt(request.offset, request.buffer, request.size) : 0;
        Complete(request, count == request.size ? kAsyncReadComplete : kAsyncReadFailed);
        return;
    }

    default:
        Complete(request, kAsyncReadFailed);
        return;
    }
}

void AsyncReadManager::Complete(AsyncReadCommand& request, int32_t status)
{
    MutexAutoLock lock(m_Lock);
    // Read the flag before publishing the status: once the status is out, an
    // owner that does not wait may destroy the request at any moment. A
    // waiter cannot, since it takes this lock before it returns.
    const bool wake = request.waiting;
    request.status.store(status);
    if (wake)
        request.completion.Signal();
}

int AsyncReadManager::TakeCachedFile(const std::string& path)
{
    ++m_UseCounter;
    for (int slot = 0; slot < kCachedFileCount; ++slot)
    {
        if (m_Files[slot].IsOpen() && m_Paths[slot] == path)
        {
            m_Stamps[slot] = m_UseCounter;
            return slot;
        }
    }

    // Least recently used; free slots have stamp 0 and go first.
    int chosen = 0;
    for (int slot = 1; slot < kCachedFileCount; ++slot)
    {
        if (m_Stamps[slot] < m_Stamps[chosen])
            chosen = slot;
    }
    if (m_Files[chosen].IsOpen())
        m_Files[chosen].Close();
    if (!m_Files[chosen].Open(path.c_str(), kFileOpenRead, kFileOpenNoRetry))
    {
        ErrorString(("Could not open file " + path + " for read").c_str());
        m_Stamps[chosen] = 0;
        m_Paths[chosen].clear();
        m_Sizes[chosen] = 0;
        return -1;
    }
    m_FileOpenCount.fetch_add(1);
    m_Stamps[chosen] = m_UseCounter;
    m_Paths[chosen] = path;
    FileSystemEntry entry(path.c_str());
    m_Sizes[chosen] = entry.Size();
    return chosen;
}

void AsyncReadManager::CloseCachedSlot(int slot)
{
    m_Files[slot].Close();
    m_Paths[slot].clear();
    m_Stamps[slot] = 0;
    m_Sizes[slot] = 0;
}

void CreateAsyncReadManager()
{
    if (s_AsyncReadManager == nullptr)
        s_AsyncReadManager = VELKO_NEW(AsyncReadManager, kMemFile)();
}

void DestroyAsyncReadManager()
{
    AsyncReadManager* manager = s_AsyncReadManager;
    s_AsyncReadManager = nullptr;
    VELKO_DELETE(manager, kMemFile);
}

AsyncReadManager* GetAsyncReadManagerPtr()
{
    return s_AsyncReadManager;
}

AsyncReadManager& GetAsyncReadManager()
{
    return *s_AsyncReadManager;
}
