#pragma once

#include <cstddef>
#include <new>
#include <vector>

#include "Platform/Trellis/TrellisRuntime.h"

namespace Trellis
{
// Standard-container allocator for native containers that hold script
// pointers: its memory is scanned by the collector (so the objects stay
// alive while the container holds them, wherever the container itself lives)
// and freed by the container.
template <class T> class gc_allocator
{
public:
    typedef T value_type;

    gc_allocator() noexcept = default;
    template <class U> gc_allocator(const gc_allocator<U>&) noexcept {}

    T* allocate(size_t count)
    {
        void* memory = AllocateTraced(count * sizeof(T));
        if (memory == nullptr)
            throw std::bad_alloc();
        return static_cast<T*>(memory);
    }
    void deallocate(T* memory, size_t) noexcept { FreeTraced(memory); }

    template <class U> bool operator==(const gc_allocator<U>&) const noexcept { return true; }
    template <class U> bool operator!=(const gc_allocator<U>&) const noexcept { return false; }
};

template <class T> using gc_vector = std::vector<T, gc_allocator<T>>;
} // namespace Trellis
