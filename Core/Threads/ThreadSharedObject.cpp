#include "Core/Threads/ThreadSharedObject.h"

#include "Core/Allocator/MemoryManager.h"

void SharedObjectRelease(ThreadSharedObject* object, MemLabelIdentifier label)
{
    if (object == nullptr)
        return;
    // acq_rel: the destroying thread must see every write the other owners
    // made before they let go.
    if (object->m_RefCount.fetch_sub(1, std::memory_order_acq_rel) != 1)
        return;
    // The block starts at the most-derived object, which need not be where
    // this base lies.
    void* block = dynamic_cast<void*>(object);
    object->~ThreadSharedObject();
    FreeWithLabel(block, label);
}
