#pragma once

#include "Core/Allocator/AllocationBitmap.h"
#include "Core/Allocator/AllocatorLock.h"
#include "Core/Allocator/BaseAllocator.h"

// Serves the global allocation operators straight from the system heap; its
// counters stay 0. The system heap here cannot say safely whether a pointer
// is one of its blocks, so the live blocks are kept in a page bitmap.
class IphoneNewLabelAllocator : public BaseAllocator
{
public:
    explicit IphoneNewLabelAllocator(const char* name);
    ~IphoneNewLabelAllocator() override;

    void* Allocate(size_t size, int align) override;
    void* Reallocate(void* p, size_t size, int align) override;
    void Deallocate(void* p) override;
    bool TryDeallocate(void* p) override;
    bool Contains(const void* p) const override;
    size_t GetPtrSize(const void* p) const override;

private:
    void Track(void* p);
    bool Untrack(void* p);

    mutable AllocatorLock m_Lock;
    AllocationBitmap<> m_Bitmap;
    size_t m_BitmapBytes = 0;
};
