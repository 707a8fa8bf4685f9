#pragma once

#include <cstddef>
#include <vector>

#include <gc/gc.h>

// Runs now, once, what the collector would run when it frees `object`, and
// takes it off the collector's list. A test of what a script object lets go
// of when collected then waits on no collection: the scan is conservative,
// so a stale word on a stack may keep any one object for an unknown while.
// False when the object has nothing to run.
inline bool RunCollectorFinalizerNow(void* object)
{
    GC_finalization_proc finalizer = nullptr;
    void* data = nullptr;
    GC_register_finalizer_no_order(object, nullptr, nullptr, &finalizer, &data);
    if (finalizer == nullptr)
        return false;
    finalizer(object, data);
    return true;
}

// Overwrites dead stack so that stale copies of pointers do not keep objects
// alive in a conservative scan.
__attribute__((noinline)) inline void ClearCollectorStack()
{
    volatile char buffer[32768];
    for (size_t i = 0; i < sizeof(buffer); ++i)
        buffer[i] = 0;
}

// Full collections with their finalisers until `done` holds, a bounded number
// of times: a stale word in a register or on a stack may keep an object for a
// few collections on a busy machine.
template <class Done> void CollectUntil(Done done)
{
    for (int attempt = 0; attempt < 64 && !done(); ++attempt)
    {
        ClearCollectorStack();
        GC_gcollect();
        GC_invoke_finalizers();
    }
}

// Weak references to script objects: a slot clears when the collector finds
// its object unreachable. The slots live outside the collected heap, so they
// keep nothing alive; a test lets go of the survivors through them.
class CollectorWatch
{
public:
    explicit CollectorWatch(size_t count) : m_Slots(count, nullptr) {}
    ~CollectorWatch()
    {
        for (void*& slot : m_Slots)
            GC_unregister_disappearing_link(&slot);
    }
    CollectorWatch(const CollectorWatch&) = delete;
    CollectorWatch& operator=(const CollectorWatch&) = delete;

    void Watch(size_t index, void* object)
    {
        m_Slots[index] = object;
        GC_general_register_disappearing_link(&m_Slots[index], object);
    }
    // The object, or null once it was found unreachable.
    void* Get(size_t index)
    {
        Read read{&m_Slots[index], nullptr};
        GC_call_with_alloc_lock(&ReadSlot, &read);
        return read.object;
    }
    size_t Size() const { return m_Slots.size(); }

private:
    struct Read
    {
        void** slot;
        void* object;
    };
    static void* ReadSlot(void* data)
    {
        Read* read = static_cast<Read*>(data);
        read->object = *read->slot;
        return nullptr;
    }
    std::vector<void*> m_Slots;
};
