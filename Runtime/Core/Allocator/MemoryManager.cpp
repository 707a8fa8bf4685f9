// Minimal stand-in: every label is served by the system heap. Replaced by
// the labelled allocators of the memory manager.
#include "Runtime/Core/Allocator/MemoryManager.h"

#include "Runtime/Core/Allocator/BaseAllocator.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace
{
// Sits directly before each pointer handed out, so that freeing and resizing need nothing but the
// pointer.
struct StubHeader
{
    void* block;
    size_t size;
};

size_t RoundAlignment(size_t alignment)
{
    // Rounds up to a multiple of 16: 1 gives (0 | 15) + 1 = 16, and 32 gives (31 | 15) + 1 = 32. A
    // power of two stays one, which the address mask in AllocateWithLabel relies on.
    return ((alignment - 1) | 15) + 1;
}
}

void* SystemMalloc(size_t size) { return std::malloc(size); }
void* SystemCalloc(size_t count, size_t size) { return std::calloc(count, size); }
void* SystemRealloc(void* ptr, size_t size) { return std::realloc(ptr, size); }
void SystemFree(void* ptr) { if (ptr) std::free(ptr); }

void* AllocateWithLabel(size_t size, size_t alignment, MemLabelIdentifier, int, const char*, int)
{
    // An empty request still gets a pointer of its own, and its header records 1 byte.
    if (size == 0)
        size = 1;
    alignment = RoundAlignment(alignment == 0 ? 1 : alignment);
    char* block = static_cast<char*>(std::malloc(size + alignment + sizeof(StubHeader)));
    if (!block)
        return nullptr;
    // Leaves room for the header, then rounds up. With a 16-byte header, alignment 32 and a block
    // at 0x1010, the sum 0x103F is masked to 0x1020 and the header lands at 0x1010.
    uintptr_t p = (reinterpret_cast<uintptr_t>(block) + sizeof(StubHeader) + alignment - 1) & ~(uintptr_t)(alignment - 1);
    StubHeader* h = reinterpret_cast<StubHeader*>(p) - 1;
    h->block = block;
    h->size = size;
    return reinterpret_cast<void*>(p);
}

void* AllocateWithLabelDefaultOptions(size_t size, MemLabelIdentifier label, bool, size_t alignment, const char* file, int line)
{
    return AllocateWithLabel(size, alignment, label, kAllocateOptionsNone, file, line);
}

void FreeWithLabel(void* ptr, MemLabelIdentifier)
{
    if (!ptr)
        return;
    // The pointer lies past the start of the malloc block, so the block's address must come from
    // the header.
    std::free((static_cast<StubHeader*>(ptr) - 1)->block);
}

void FreeWithLabelNoThrow(void* ptr, MemLabelIdentifier label) noexcept
{
    FreeWithLabel(ptr, label);
}

void* ReallocateWithLabel(void* ptr, size_t size, size_t alignment, MemLabelIdentifier label, int options, const char* file, int line)
{
    if (!ptr)
        return AllocateWithLabel(size, alignment, label, options, file, line);
    // Size 0 frees here and returns null, unlike an allocation of size 0.
    if (size == 0)
    {
        FreeWithLabel(ptr, label);
        return nullptr;
    }
    // Resizing always moves to a new block. If that fails, the old one is untouched and still the
    // caller's.
    void* result = AllocateWithLabel(size, alignment, label, options, file, line);
    if (!result)
        return nullptr;
    size_t old = (static_cast<StubHeader*>(ptr) - 1)->size;
    // Copies the smaller size: shrinking 100 bytes to 40 copies 40, and after growing, the added
    // bytes are uninitialized.
    std::memcpy(result, ptr, old < size ? old : size);
    FreeWithLabel(ptr, label);
    return result;
}

// Set once by the main thread before any other thread starts; later
// threads only read it.
void MemoryManager::ThreadInitialize(size_t) { if (!m_Initialized) m_Initialized = true; }
void MemoryManager::ThreadCleanup() {}
void MemoryManager::ThreadInitializeDefault() { GetMemoryManager().ThreadInitialize(0); }
void MemoryManager::ThreadCleanupDefault() { GetMemoryManager().ThreadCleanup(); }
void MemoryManager::FrameMaintenance(bool) {}
void MemoryManager::ThreadTempAllocatorFrameMaintenance() {}
void MemoryManager::SetTempAllocatorSize(size_t) {}
namespace
{
// Serves every label through the entry points above, so that allocators
// which overflow into another label's allocator work with this stand-in.
class StubSystemAllocator : public BaseAllocator
{
public:
    StubSystemAllocator() : BaseAllocator("ALLOC_STUB") {}
    void* Allocate(size_t size, int align) override { return AllocateWithLabel(size, align, kMemDefault, 0, __FILE__, __LINE__); }
    void* Reallocate(void* p, size_t size, int align) override { return ReallocateWithLabel(p, size, align, kMemDefault, 0, __FILE__, __LINE__); }
    void Deallocate(void* p) override { FreeWithLabel(p, kMemDefault); }
    // Claims every pointer but null without looking at where it came from.
    bool Contains(const void* p) const override { return p != nullptr; }
    // Reads the header, so the pointer must come from AllocateWithLabel or ReallocateWithLabel.
    size_t GetPtrSize(const void* p) const override { return (static_cast<const StubHeader*>(p) - 1)->size; }
};

StubSystemAllocator& GetStubAllocator()
{
    // Constructed on the first call, so static initializers elsewhere can already use it.
    static StubSystemAllocator allocator;
    return allocator;
}
}

BaseAllocator* MemoryManager::GetAllocator(MemLabelIdentifier) { return &GetStubAllocator(); }
BaseAllocator* MemoryManager::GetAllocatorContainingPtr(const void* p) { return p ? &GetStubAllocator() : nullptr; }
void MemoryManager::GetMemoryOverview(TempString&) {}

MemoryManager& GetMemoryManager()
{
    static MemoryManager manager;
    return manager;
}

void* operator new(size_t size, MemLabelIdentifier label, bool flag, size_t alignment, const char* file, int line)
{
    return AllocateWithLabelDefaultOptions(size, label, flag, alignment, file, line);
}

// Pairs with the labelled operator new: the language calls it with the same arguments when a
// constructor throws, which gives the memory back.
void operator delete(void* ptr, MemLabelIdentifier label, bool, size_t, const char*, int) noexcept
{
    FreeWithLabel(ptr, label);
}
