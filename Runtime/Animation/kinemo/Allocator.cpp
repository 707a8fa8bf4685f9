#include "Runtime/Animation/kinemo/Allocator.h"

namespace kinemo
{
namespace
{
thread_local memory::Allocator* t_BlobTransferAllocator = nullptr;
} // namespace

memory::Allocator* GetBlobTransferAllocator()
{
    if (t_BlobTransferAllocator != nullptr)
        return t_BlobTransferAllocator;
    // A blob read with no owner's allocator in place: records go to the heap
    // and live as long as the process.
    static memory::KinemoAllocator s_Fallback;
    return &s_Fallback;
}

BlobTransferAllocatorScope::BlobTransferAllocatorScope(memory::Allocator* allocator) : m_Previous(t_BlobTransferAllocator)
{
    t_BlobTransferAllocator = allocator;
}

BlobTransferAllocatorScope::~BlobTransferAllocatorScope()
{
    t_BlobTransferAllocator = m_Previous;
}
} // namespace kinemo
