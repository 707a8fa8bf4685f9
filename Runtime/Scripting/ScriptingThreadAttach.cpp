/*
 * Counts script runtime attachments per native thread, so nested users can attach and detach
 * without cutting each other off. A mutex guards one shared table, in which a thread has an entry
 * from its first counted attach until its count returns to zero. The scope class wraps the pair
 * for use on threads other than the main one.
 */
#include "Runtime/Scripting/ScriptingThreadAttach.h"

#include <algorithm>
#include <vector>

#include "Runtime/Core/Threads/Mutex.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Scripting/ScriptingBackend.h"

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
    // Allocated once and never deleted, so threads still detaching during static destruction find
    // a valid mutex and table.
    static AttachTable* table = new AttachTable();
    return *table;
}

std::vector<AttachEntry>::iterator FindEntry(std::vector<AttachEntry>& entries, ThreadID thread)
{
    return std::find_if(entries.begin(), entries.end(), [thread](const AttachEntry& entry) { return pthread_equal(entry.thread, thread); });
}
} // namespace

ScriptingThreadPtr ScriptingThreadAttachCounted()
{
    AttachTable& table = GetAttachTable();
    const ThreadID self = Thread::GetCurrentThreadID();
    MutexAutoLock lock(table.mutex);
    auto entry = FindEntry(table.entries, self);
    if (entry != table.entries.end())
    {
        ++entry->count;
        return entry->handle;
    }
    // Must be read before the attach below, after which the thread would look attached in either
    // case.
    const bool alreadyAttached = ScriptingThreadCurrent() != nullptr;
    ScriptingThreadPtr handle = ScriptingThreadAttach(ScriptingDomainGet());
    table.entries.push_back(AttachEntry{self, handle, 1, !alreadyAttached});
    return handle;
}

bool ScriptingThreadDetachCounted()
{
    AttachTable& table = GetAttachTable();
    MutexAutoLock lock(table.mutex);
    auto entry = FindEntry(table.entries, Thread::GetCurrentThreadID());
    if (entry == table.entries.end())
        return false;
    // Two nested attaches take the count to 2; the first detach leaves 1 and keeps the entry, the
    // second reaches 0 and removes it.
    if (--entry->count == 0)
    {
        if (entry->detachAtZero)
            ScriptingThreadDetach(entry->handle);
        // Comes last because erasing invalidates the iterator that supplied the handle.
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
    // Detaches only what this scope attached, keeping the count balanced. The lookup uses the
    // current thread, so the scope must end on the thread that created it.
    if (m_Attached)
        ScriptingThreadDetachCounted();
}
