#include <algorithm>
#include <atomic>
#include <cstring>
#include <new>

#include "Platform/AudioKit/AudioKit.h"
#include "Platform/AudioKit/AudioKitOutput.h"

namespace AudioKit
{
namespace
{
// Every block starts with this record, so a block goes back to the memory it
// came from whatever callbacks were given since, and reallocating standard
// memory knows what to copy.
struct alignas(16) BlockHeader
{
    // Null: standard memory.
    MemoryFreeCallback free;
    uint32_t size;
    uint32_t type;
};
static_assert(sizeof(BlockHeader) == 16, "blocks stay 16-byte aligned");

constexpr std::align_val_t kBlockAlign{16};

struct Callbacks
{
    MemoryAllocCallback alloc = nullptr;
    MemoryReallocCallback realloc = nullptr;
    MemoryFreeCallback free = nullptr;
    unsigned int types = 0;
    // Every set given stays reachable: blocks made through it may outlive it.
    const Callbacks* previous = nullptr;
};

// Written only while no system exists; read by every thread that allocates.
std::atomic<const Callbacks*> s_Callbacks{nullptr};
std::atomic<int> s_Systems{0};

// The callbacks that serve `type`, or null for standard memory.
const Callbacks* CallbacksFor(MemoryType type)
{
    const Callbacks* callbacks = s_Callbacks.load(std::memory_order_acquire);
    if (callbacks == nullptr)
        return nullptr;
    if (type != kMemoryNormal && (callbacks->types & type) == 0)
        return nullptr;
    return callbacks;
}

void* AsBlock(void* raw, MemoryFreeCallback free, size_t size, MemoryType type)
{
    if (raw == nullptr)
        return nullptr;
    BlockHeader* header = static_cast<BlockHeader*>(raw);
    *header = BlockHeader{free, uint32_t(size), uint32_t(type)};
    return header + 1;
}

BlockHeader* HeaderOf(void* block)
{
    return static_cast<BlockHeader*>(block) - 1;
}
} // namespace

void KitSystemMade()
{
    s_Systems.fetch_add(1, std::memory_order_relaxed);
}

void KitSystemGone()
{
    s_Systems.fetch_sub(1, std::memory_order_relaxed);
}

Result Memory_Initialize(void* poolMemory, int poolLength, MemoryAllocCallback alloc, MemoryReallocCallback realloc,
                         MemoryFreeCallback free, unsigned int memoryTypes)
{
    if (s_Systems.load(std::memory_order_relaxed) > 0)
        return kErrInitialized;
    if (poolMemory != nullptr || poolLength != 0)
        return kErrUnsupported;
    const bool none = alloc == nullptr && realloc == nullptr && free == nullptr;
    if (!none && (alloc == nullptr || realloc == nullptr || free == nullptr))
        return kErrInvalidParam;
    if (none)
    {
        s_Callbacks.store(nullptr, std::memory_order_release);
        return kOK;
    }
    static const Callbacks* s_Given = nullptr;
    const Callbacks* set = s_Given;
    while (set != nullptr && !(set->alloc == alloc && set->realloc == realloc && set->free == free && set->types == memoryTypes))
        set = set->previous;
    if (set == nullptr)
        set = s_Given = new Callbacks{alloc, realloc, free, memoryTypes, s_Given};
    s_Callbacks.store(set, std::memory_order_release);
    return kOK;
}

void* MemoryAlloc(size_t size, MemoryType type, const char* source)
{
    if (size > 0xffffffffu - sizeof(BlockHeader))
        return nullptr;
    const size_t total = size + sizeof(BlockHeader);
    if (const Callbacks* callbacks = CallbacksFor(type))
        return AsBlock(callbacks->alloc(unsigned(total), type, source), callbacks->free, size, type);
    return AsBlock(::operator new(total, kBlockAlign, std::nothrow), nullptr, size, type);
}

void* MemoryRealloc(void* ptr, size_t size, MemoryType type, const char* source)
{
    if (ptr == nullptr)
        return MemoryAlloc(size, type, source);
    if (size > 0xffffffffu - sizeof(BlockHeader))
        return nullptr;
    BlockHeader* header = HeaderOf(ptr);
    const Callbacks* callbacks = CallbacksFor(type);
    if (callbacks != nullptr && header->free == callbacks->free)
        return AsBlock(callbacks->realloc(header, unsigned(size + sizeof(BlockHeader)), type, source), callbacks->free,
                       size, type);
    // Another memory made the block: move it over.
    void* moved = MemoryAlloc(size, type, source);
    if (moved == nullptr)
        return nullptr;
    std::memcpy(moved, ptr, std::min<size_t>(size, header->size));
    MemoryFree(ptr, type, source);
    return moved;
}

// Out of line: inlined into the kit objects' own delete, it shows the compiler
// a raw aligned delete of what the objects' new returned, and it cannot see
// that the block came from the raw aligned new.
[[gnu::noinline]] void MemoryFree(void* ptr, MemoryType type, const char* source)
{
    if (ptr == nullptr)
        return;
    BlockHeader* header = HeaderOf(ptr);
    if (header->free != nullptr)
        header->free(header, MemoryType(header->type), source);
    else
        ::operator delete(header, kBlockAlign);
    (void)type;
}

void* KitObject::operator new(size_t size)
{
    if (void* block = MemoryAlloc(size, kMemoryNormal, "object"))
        return block;
    throw std::bad_alloc();
}

void KitObject::operator delete(void* block) noexcept
{
    MemoryFree(block, kMemoryNormal, "object");
}
} // namespace AudioKit
