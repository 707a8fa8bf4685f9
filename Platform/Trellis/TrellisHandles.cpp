#include <atomic>
#include <mutex>

#include "Platform/Trellis/TrellisInternal.h"
#include "Platform/Trellis/TrellisRuntime.h"

// Pinned handles. The slots live in chunks of uncollectable collector memory,
// so every slot is a root; the collector never moves objects, so pinning is
// keeping alive. Handle h names slot h - 1. The free list and the in-use
// marks live in the chunks too: nothing of the table is on the native heap,
// which the runtime's memory manager may have closed before static
// destructors would free it.
namespace Trellis
{
namespace
{
const uint32_t kChunkShift = 10;
const uint32_t kChunkSize = 1u << kChunkShift;
const uint32_t kMaxChunks = 4096;

typedef std::atomic<ScriptObject*> Slot;

struct Chunk
{
    Slot slots[kChunkSize];
    // Index + 1 of the next free slot, 0 at the end of the list.
    uint32_t nextFree[kChunkSize];
    bool inUse[kChunkSize];
};

std::atomic<Chunk*> s_Chunks[kMaxChunks];
std::mutex s_HandleMutex;
uint32_t s_FreeHead = 0;
uint32_t s_SlotCount = 0;

Chunk* ChunkFor(uint32_t index)
{
    return s_Chunks[index >> kChunkShift].load(std::memory_order_acquire);
}

Slot* SlotFor(uint32_t handle)
{
    uint32_t index = handle - 1;
    Chunk* chunk = ChunkFor(index);
    return chunk != nullptr ? &chunk->slots[index & (kChunkSize - 1)] : nullptr;
}
} // namespace

uint32_t NewPinnedHandle(ScriptObject* object)
{
    std::lock_guard<std::mutex> lock(s_HandleMutex);
    uint32_t index;
    if (s_FreeHead != 0)
    {
        index = s_FreeHead - 1;
        s_FreeHead = ChunkFor(index)->nextFree[index & (kChunkSize - 1)];
    }
    else
    {
        if (s_SlotCount == kChunkSize * kMaxChunks)
            return 0;
        index = s_SlotCount++;
        if ((index & (kChunkSize - 1)) == 0)
        {
            Chunk* chunk = static_cast<Chunk*>(GC_MALLOC_UNCOLLECTABLE(sizeof(Chunk)));
            for (uint32_t i = 0; i < kChunkSize; ++i)
            {
                new (&chunk->slots[i]) Slot(nullptr);
                chunk->nextFree[i] = 0;
                chunk->inUse[i] = false;
            }
            s_Chunks[index >> kChunkShift].store(chunk, std::memory_order_release);
        }
    }
    ChunkFor(index)->inUse[index & (kChunkSize - 1)] = true;
    SlotFor(index + 1)->store(object, std::memory_order_release);
    return index + 1;
}

void FreeHandle(uint32_t handle)
{
    if (handle == 0)
        return;
    std::lock_guard<std::mutex> lock(s_HandleMutex);
    uint32_t index = handle - 1;
    if (index >= s_SlotCount)
        return;
    Chunk* chunk = ChunkFor(index);
    const uint32_t offset = index & (kChunkSize - 1);
    if (!chunk->inUse[offset])
        return;
    chunk->inUse[offset] = false;
    chunk->slots[offset].store(nullptr, std::memory_order_release);
    chunk->nextFree[offset] = s_FreeHead;
    s_FreeHead = index + 1;
}

ScriptObject* GetHandleTarget(uint32_t handle)
{
    if (handle == 0 || handle > kChunkSize * kMaxChunks)
        return nullptr;
    Slot* slot = SlotFor(handle);
    return slot != nullptr ? slot->load(std::memory_order_acquire) : nullptr;
}
} // namespace Trellis
