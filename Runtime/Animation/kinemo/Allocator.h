#pragma once

#include "Runtime/Core/Allocator/KinemoAllocator.h"

namespace kinemo
{
// The allocator that blob transfers create records in, set by the blob's
// owner around its transfer (the clip's muscle-clip allocator, the avatar's).
memory::Allocator* GetBlobTransferAllocator();

class BlobTransferAllocatorScope
{
public:
    explicit BlobTransferAllocatorScope(memory::Allocator* allocator);
    ~BlobTransferAllocatorScope();
    BlobTransferAllocatorScope(const BlobTransferAllocatorScope&) = delete;
    BlobTransferAllocatorScope& operator=(const BlobTransferAllocatorScope&) = delete;

private:
    memory::Allocator* m_Previous;
};
} // namespace kinemo
