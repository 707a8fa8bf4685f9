// The global allocation operators, routed through the memory manager with
// label "NewDelete", so that libraries' own allocations, including those made
// by static constructors before the runtime starts, share one heap with the
// engine.
#include <new>

#include "Core/Allocator/MemoryManager.h"

// Named by the core library's link options: asking for it pulls this file into
// every executable, ahead of any other definition of the operators (a
// sanitizer runtime brings its own).
extern "C" void VelkoLinkGlobalNewDelete()
{
}

namespace
{
inline void* NewWithLabel(size_t size, size_t alignment, const char* file)
{
    return AllocateWithLabel(size, alignment, kMemNewDelete, kAllocateOptionsNone, file, 0);
}
}

// Failure is reported by the manager; the operators do not throw.
void* operator new(size_t size)
{
    return NewWithLabel(size == 0 ? 4 : size, 16, "Overloaded New");
}

void* operator new[](size_t size)
{
    return NewWithLabel(size == 0 ? 4 : size, 16, "Overloaded New[]");
}

void* operator new(size_t size, const std::nothrow_t&) noexcept
{
    return NewWithLabel(size, 16, "Overloaded New");
}

void* operator new[](size_t size, const std::nothrow_t&) noexcept
{
    return NewWithLabel(size, 16, "Overloaded New[]");
}

void* operator new(size_t size, std::align_val_t alignment)
{
    return NewWithLabel(size == 0 ? 4 : size, static_cast<size_t>(alignment), "Overloaded New");
}

void* operator new[](size_t size, std::align_val_t alignment)
{
    return NewWithLabel(size == 0 ? 4 : size, static_cast<size_t>(alignment), "Overloaded New[]");
}

void* operator new(size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    return NewWithLabel(size, static_cast<size_t>(alignment), "Overloaded New");
}

void* operator new[](size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    return NewWithLabel(size, static_cast<size_t>(alignment), "Overloaded New[]");
}

void operator delete(void* ptr) noexcept
{
    FreeWithLabelNoThrow(ptr, kMemNewDelete);
}

void operator delete[](void* ptr) noexcept
{
    FreeWithLabelNoThrow(ptr, kMemNewDelete);
}

void operator delete(void* ptr, size_t) noexcept
{
    FreeWithLabelNoThrow(ptr, kMemNewDelete);
}

void operator delete[](void* ptr, size_t) noexcept
{
    FreeWithLabelNoThrow(ptr, kMemNewDelete);
}

void operator delete(void* ptr, const std::nothrow_t&) noexcept
{
    FreeWithLabelNoThrow(ptr, kMemNewDelete);
}

void operator delete[](void* ptr, const std::nothrow_t&) noexcept
{
    FreeWithLabelNoThrow(ptr, kMemNewDelete);
}

void operator delete(void* ptr, std::align_val_t) noexcept
{
    FreeWithLabelNoThrow(ptr, kMemNewDelete);
}

void operator delete[](void* ptr, std::align_val_t) noexcept
{
    FreeWithLabelNoThrow(ptr, kMemNewDelete);
}

void operator delete(void* ptr, size_t, std::align_val_t) noexcept
{
    FreeWithLabelNoThrow(ptr, kMemNewDelete);
}

void operator delete[](void* ptr, size_t, std::align_val_t) noexcept
{
    FreeWithLabelNoThrow(ptr, kMemNewDelete);
}

void operator delete(void* ptr, std::align_val_t, const std::nothrow_t&) noexcept
{
    FreeWithLabelNoThrow(ptr, kMemNewDelete);
}

void operator delete[](void* ptr, std::align_val_t, const std::nothrow_t&) noexcept
{
    FreeWithLabelNoThrow(ptr, kMemNewDelete);
}
