#pragma once

#include <atomic>
#include <cstdint>

#include "Core/Allocator/BaseAllocator.h"
#include "Core/Allocator/MemoryLabels.h"

// Base of objects shared between threads by reference count. The count
// starts at 1 (the creator's reference); the last release destroys the
// object and frees it under the label it was allocated with.
class ThreadSharedObject : public NonCopyable
{
public:
    ThreadSharedObject() : m_RefCount(1) {}
    virtual ~ThreadSharedObject() {}

    void AddRef() const { m_RefCount.fetch_add(1, std::memory_order_relaxed); }
    int32_t GetRefCount() const { return m_RefCount.load(std::memory_order_acquire); }

private:
    friend void SharedObjectRelease(ThreadSharedObject* object, MemLabelIdentifier label);

    mutable std::atomic<int32_t> m_RefCount;
};

// Drops one reference; at zero runs the object's destructor and frees its
// memory with `label`. A null object is ignored.
void SharedObjectRelease(ThreadSharedObject* object, MemLabelIdentifier label);
