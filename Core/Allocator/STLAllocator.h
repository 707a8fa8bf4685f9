/*
 * Lets standard containers take their memory through the memory manager, with label and alignment
 * fixed in the type, so the allocator itself holds no state.
 */
#pragma once

#include <cstddef>

#include "Core/Allocator/MemoryManager.h"

// Standard-container allocator that takes its memory from one label.
template<class T, MemLabelIdentifier Label = kMemSTL, size_t Align = 16>
class stl_allocator
{
public:
    typedef T value_type;

    template<class U>
    struct rebind
    {
        // Written out because allocator_traits cannot rebind a template with non-type parameters
        // by itself.
        typedef stl_allocator<U, Label, Align> other;
    };

    stl_allocator() noexcept = default;
    template<class U>
    stl_allocator(const stl_allocator<U, Label, Align>&) noexcept {}

    T* allocate(size_t count)
    {
        // The larger alignment wins: with Align 16, a 64-byte-aligned T gets 64.
        return static_cast<T*>(AllocateWithLabel(count * sizeof(T), Align > alignof(T) ? Align : alignof(T), Label,
                                                 kAllocateOptionsNone, __FILE__, __LINE__));
    }

    void deallocate(T* ptr, size_t) noexcept { FreeWithLabelNoThrow(ptr, Label); }

    template<class U>
    bool operator==(const stl_allocator<U, Label, Align>&) const noexcept { return true; }
    template<class U>
    bool operator!=(const stl_allocator<U, Label, Align>&) const noexcept { return false; }
};
