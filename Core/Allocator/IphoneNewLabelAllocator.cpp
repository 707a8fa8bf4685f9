#include "Core/Allocator/IphoneNewLabelAllocator.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <malloc.h>

#include "Core/Logging/LogAssert.h"

namespace
{
// The system heap's own alignment; larger ones need the aligned call.
const size_t kSystemAlignment = alignof(max_align_t);

void* SystemAllocate(size_t size, size_t align)
{
    if (align <= kSystemAlignment)
        return std::malloc(size);
    void* p = nullptr;
    if (posix_memalign(&p, align, size) != 0)
        return nullptr;
    return p;
}
}

IphoneNewLabelAllocator::IphoneNewLabelAllocator(const char* name)
    : BaseAllocator(name)
{
}

IphoneNewLabelAllocator::~IphoneNewLabelAllocator()
{
    AllocatorLockScope lock(m_Lock);
    m_Bitmap.Release();
}

// A block the bitmap cannot take stays untracked: Contains denies it and the
// memory manager frees it as a system block, which it is.
void IphoneNewLabelAllocator::Track(void* p)
{
    bool tracked;
    {
        AllocatorLockScope lock(m_Lock);
        tracked = m_Bitmap.Set(p, m_BitmapBytes) == AllocationBitmap<>::kSet;
    }
    if (!tracked)
        ErrorString("Using memoryadresses from more that 16GB of memory");
}

bool IphoneNewLabelAllocator::Untrack(void* p)
{
    AllocatorLockScope lock(m_Lock);
    return m_Bitmap.Clear(p, m_BitmapBytes);
}

void* IphoneNewLabelAllocator::Allocate(size_t size, int align)
{
    void* p = SystemAllocate(size, static_cast<size_t>(align));
    if (p != nullptr)
        Track(p);
    return p;
}

void* IphoneNewLabelAllocator::Reallocate(void* p, size_t size, int align)
{
    if (p == nullptr)
        return Allocate(size, align);
    if (static_cast<size_t>(align) > kSystemAlignment && size != 0)
    {
        void* result = SystemAllocate(size, static_cast<size_t>(align));
        if (result == nullptr)
            return nullptr;
        Track(result);
        std::memcpy(result, p, std::min(size, malloc_usable_size(p)));
        Deallocate(p);
        return result;
    }
    // Untracked first: once the system moves the block its address may be
    // handed out again by another thread.
    bool wasTracked = Untrack(p);
    void* result = std::realloc(p, size);
    if (result == nullptr)
    {
        if (wasTracked)
            Track(p);
        return nullptr;
    }
    Track(result);
    return result;
}

void IphoneNewLabelAllocator::Deallocate(void* p)
{
    if (p == nullptr)
        return;
    Untrack(p);
    std::free(p);
}

bool IphoneNewLabelAllocator::TryDeallocate(void* p)
{
    if (p == nullptr)
        return true;
    if (!Untrack(p))
        return false;
    std::free(p);
    return true;
}

bool IphoneNewLabelAllocator::Contains(const void* p) const
{
    if (p == nullptr)
        return false;
    AllocatorLockScope lock(m_Lock);
    return m_Bitmap.Test(p);
}

size_t IphoneNewLabelAllocator::GetPtrSize(const void* p) const
{
    return malloc_usable_size(const_cast<void*>(p));
}
