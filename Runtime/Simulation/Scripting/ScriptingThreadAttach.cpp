#include "Runtime/Simulation/Scripting/ScriptingThreadAttach.h"

#include <algorithm>
#include <vector>

#include "Core/Threads/Mutex.h"
#include "Core/Threads/Thread.h"
#include "Runtime/Simulation/Scripting/ScriptingBackend.h"

namespace
{
struct AttachEntry
{
    ThreadID thread;
    ScriptingThreadPtr handle;
    int count;
    // False when the thread was attached before it first asked: it stays.
    bool detachAtZero;
};

// The table grows with the threads that ask: a fixed size would leave the
// extra threads unregistered, their stacks unscanned by the collector.
struct AttachTable
{
    Mutex mutex;
    std::vector<AttachEntry> entries;
};

AttachTable& GetAttachTable()
{
    static AttachTable* table = new AttachTable();
    return *table;
}

// The calling thread's entry. A thread that ends attached leaves its entry
// behind (the runtime detaches it as it ends); a later thread may get the
// same identifier, so an entry whose record is not the caller's is dropped.
std::vector<AttachEntry>::iterator FindOwnEntry(std::vector<AttachEntry>& entries)
{
    const ThreadID self = Thread::GetCurrentThreadID();
    auto entry = std::find_if(entries.begin(), entries.end(), [self](const AttachEntry& e) { return pthread_equal(e.thread, self); });
    if (entry != entries.end() && entry->handle != ScriptingThreadCurrent())
    {
        entries.erase(entry);
        return entries.end();
    }
    return entry;
}
} // namespace

ScriptingThreadPtr ScriptingThreadAttachCounted()
{
    AttachTable& table = GetAttachTable();
    MutexAutoLock lock(table.mutex);
    auto entry = FindOwnEntry(table.entries);
    if (entry != table.entries.end())
    {
        ++entry->count;
        return entry->handle;
    }
    const bool alreadyAttached = ScriptingThreadCurrent() != nullptr;
    ScriptingThreadPtr handle = ScriptingThreadAttach(ScriptingDomainGet());
    table.entries.push_back(AttachEntry{Thread::GetCurrentThreadID(), handle, 1, !alreadyAttached});
    return handle;
}

bool ScriptingThreadDetachCounted()
{
    AttachTable& table = GetAttachTable();
    MutexAutoLock lock(table.mutex);
    auto entry = FindOwnEntry(table.entries);
    if (entry == table.entries.end())
        return false;
    if (--entry->count == 0)
    {
        if (entry->detachAtZero)
            ScriptingThreadDetach(entry->handle);
        table.entries.erase(entry);
    }
    return true;
}

int GetScriptingCountedThreadCount()
{
    AttachTable& table = GetAttachTable();
    MutexAutoLock lock(table.mutex);
    return int(table.entries.size());
}

ScriptingThreadAttachScope::ScriptingThreadAttachScope()
{
    if (!CurrentThread::IsMainThread())
        m_Attached = ScriptingThreadAttachCounted() != nullptr;
}

ScriptingThreadAttachScope::~ScriptingThreadAttachScope()
{
    if (m_Attached)
        ScriptingThreadDetachCounted();
}
