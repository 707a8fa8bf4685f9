/*
 * Keeps one temporary allocator per thread and forwards allocation calls to the one in the calling
 * thread's slot, without locking on that path. ThreadInitialize fills the slot and enters the
 * allocator in a process-wide table; ThreadCleanup undoes both and destroys the allocator. The
 * table exists only for the memory totals, which read other threads' allocators and so take the
 * mutex. A thread must therefore call ThreadInitialize before its temporary allocations can
 * succeed here, and ThreadCleanup after its last one.
 */
#include "Core/Allocator/TLSAllocator.h"

#include <new>

#include "Core/Allocator/MemoryManager.h"
#include "Core/Allocator/StackAllocator.h"
#include "Core/Logging/LogAssert.h"
#include "Core/Threads/Mutex.h"

namespace
{
// One slot for the whole process, whatever the number of instances.
thread_local BaseAllocator* t_ThreadTempAllocator = nullptr;

std::atomic<int> s_InstanceCount{0};

// The registered threads' allocators, guarded by the table mutex.
BaseAllocator* s_ThreadTempAllocators[TLSAllocator<StackAllocator>::kMaxThreadTempAllocators] = {};

// Guards the tables of registered threads. Never destroyed, so that threads
// ending during process exit can still take it.
Mutex& GetTableMutex()
{
    // Placement new into static storage means no destructor is registered for exit. The
    // function-local static is still initialised once, even when several threads arrive together.
    alignas(Mutex) static unsigned char storage[sizeof(Mutex)];
    static Mutex* mutex = new (storage) Mutex();
    return *mutex;
}
} // namespace

template <class T> TLSAllocator<T>::TLSAllocator(const char* name) : BaseAllocator(name)
{
    // fetch_add returns the count before this instance: the first constructor sees 0, a second one
    // sees 1 and reports the error.
    if (s_InstanceCount.fetch_add(1) > 0)
        ErrorString("Only one instance of the TLS allocator is allowed because of TLS implementation");
}

template <class T> TLSAllocator<T>::~TLSAllocator()
{
    s_InstanceCount.fetch_sub(1);
}

template <class T> T* TLSAllocator<T>::GetCurrentAllocator()
{
    // The cast is unchecked, so ThreadInitialize must be given an allocator whose real type is T.
    return static_cast<T*>(t_ThreadTempAllocator);
}

template <class T> void* TLSAllocator<T>::Allocate(size_t size, int align)
{
    T* allocator = GetCurrentAllocator();
    return allocator != nullptr ? allocator->Allocate(size, align) : nullptr;
}

template <class T> void* TLSAllocator<T>::Reallocate(void* p, size_t size, int align)
{
    T* allocator = GetCurrentAllocator();
    return allocator != nullptr ? allocator->Reallocate(p, size, align) : nullptr;
}

template <class T> void TLSAllocator<T>::Deallocate(void* p)
{
    // A pointer that the thread's allocator does not own is ignored here, since TryDeallocate's
    // result is dropped. Callers who need to know use TryDeallocate.
    T* allocator = GetCurrentAllocator();
    if (allocator != nullptr)
        allocator->TryDeallocate(p);
}

template <class T> bool TLSAllocator<T>::TryDeallocate(void* p)
{
    T* allocator = GetCurrentAllocator();
    return allocator != nullptr && allocator->TryDeallocate(p);
}

template <class T> bool TLSAllocator<T>::Contains(const void* p) const
{
    // Reads the slot directly because GetCurrentAllocator is not const.
    const T* allocator = static_cast<const T*>(t_ThreadTempAllocator);
    return allocator != nullptr && allocator->Contains(p);
}

template <class T> size_t TLSAllocator<T>::GetPtrSize(const void* p) const
{
    const T* allocator = static_cast<const T*>(t_ThreadTempAllocator);
    return allocator != nullptr ? allocator->GetPtrSize(p) : 0;
}

template <class T> bool TLSAllocator<T>::IsActive() const
{
    return t_ThreadTempAllocator != nullptr;
}

// The sums hold the mutex so that a thread ending meanwhile cannot destroy
// the allocator being read.
template <class T> size_t TLSAllocator<T>::GetAllocatedMemorySize() const
{
    MutexAutoLock lock(GetTableMutex());
    size_t total = 0;
    for (const BaseAllocator* allocator : s_ThreadTempAllocators)
        total += allocator != nullptr ? allocator->GetAllocatedMemorySize() : 0;
    return total;
}

template <class T> size_t TLSAllocator<T>::GetReservedMemorySize() const
{
    MutexAutoLock lock(GetTableMutex());
    size_t total = 0;
    for (const BaseAllocator* allocator : s_ThreadTempAllocators)
        total += allocator != nullptr ? allocator->GetReservedMemorySize() : 0;
    return total;
}

template <class T> size_t TLSAllocator<T>::GetBookKeepingMemorySize() const
{
    MutexAutoLock lock(GetTableMutex());
    size_t total = 0;
    for (const BaseAllocator* allocator : s_ThreadTempAllocators)
        total += allocator != nullptr ? allocator->GetBookKeepingMemorySize() : 0;
    return total;
}

template <class T> void TLSAllocator<T>::ThreadInitialize(BaseAllocator* allocator)
{
    // The slot needs no lock, as only this thread can see it; the table below is shared and does.
    t_ThreadTempAllocator = allocator;

    // With every entry taken the allocator still serves its thread; it is
    // only left out of the statistics.
    MutexAutoLock lock(GetTableMutex());
    for (BaseAllocator*& entry : s_ThreadTempAllocators)
    {
        if (entry == nullptr)
        {
            entry = allocator;
            // Stops after one entry. ThreadCleanup clears only the first match, so a second entry
            // would outlive the allocator.
            break;
        }
    }
}

template <class T> void TLSAllocator<T>::ThreadCleanup()
{
    T* allocator = static_cast<T*>(t_ThreadTempAllocator);
    // Emptied before the allocator is destroyed, so a temporary request made on this thread from
    // here on gets null instead of a dying allocator.
    t_ThreadTempAllocator = nullptr;
    if (allocator == nullptr)
        return;

    // The entry goes before the allocator does, both under the lock, so a running sum either
    // finishes first or no longer finds it. An allocator that found no free entry matches nothing
    // in the loop and is still deleted.
    MutexAutoLock lock(GetTableMutex());
    for (BaseAllocator*& entry : s_ThreadTempAllocators)
    {
        if (entry == allocator)
        {
            entry = nullptr;
            break;
        }
    }
    DeleteWithLabel(allocator, kMemManager);
}

template <class T> void TLSAllocator<T>::FrameMaintenance(bool cleanup)
{
    T* allocator = GetCurrentAllocator();
    if (allocator != nullptr)
        allocator->FrameMaintenance(cleanup);
}

// The member definitions are visible only in this source file, so the instantiation that other
// files link against has to be made here.
template class TLSAllocator<StackAllocator>;
