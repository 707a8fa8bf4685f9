#include <atomic>
#include <mutex>
#include <vector>

#include "Platform/Trellis/TrellisInternal.h"
#include "Platform/Trellis/TrellisRuntime.h"

// Pinned handles. The slots live in chunks of uncollectable collector memory,
// so every slot is a root; the collector never moves objects, so pinning is
// keeping alive. Handle h names slot h - 1.
namespace Trellis
{
namespace
{
const uint32_t kChunkShift = 10;
const uint32_t kChunkSize = 1u << kChunkShift;
const uint32_t kMaxChunks = 4096;

typedef std::atomic<ScriptObject*> Slot;

std::atomic<Slot*> s_Chunks[kMaxChunks];
std::mutex s_HandleMutex;
// Native memory is fine here: it holds indices, not objects.
std::vector<uint32_t> s_FreeSlots;
std::vector<bool> s_InUse;
uint32_t s_SlotCount = 0;

Slot* SlotFor(uint32_t handle)
{
    uint32_t index = handle - 1;
    Slot* chunk = s_Chunks[index >> kChunkShift].load(std::memory_order_acquire);
    return chunk != nullptr ? &chunk[index & (kChunkSize - 1)] : nullptr;
}
} // namespace

uint32_t NewPinnedHandle(ScriptObject* object)
{
    std::lock_guard<std::mutex> lock(s_HandleMutex);
    uint32_t index;
    if (!s_FreeSlots.empty())
    {
        index = s_FreeSlots.back();
        s_FreeSlots.pop_back();
    }
    else
    {
        if (s_SlotCount == kChunkSize * kMaxChunks)
            return 0;
        index = s_SlotCount++;
        if ((index & (kChunkSize - 1)) == 0)
        {
            Slot* chunk = static_cast<Slot*>(GC_MALLOC_UNCOLLECTABLE(sizeof(Slot) * kChunkSize));
            for (uint32_t i = 0; i < kChunkSize; ++i)
                new (&chunk[i]) Slot(nullptr);
            s_Chunks[index >> kChunkShift].store(chunk, std::memory_order_release);
        }
        s_InUse.push_back(false);
    }
    s_InUse[index] = true;
    SlotFor(index + 1)->store(object, std::memory_order_release);
    return index + 1;
}

void FreeHandle(uint32_t handle)
{
    if (handle == 0)
        return;
    std::lock_guard<std::mutex> lock(s_HandleMutex);
    uint32_t index = handle - 1;
    if (index >= s_SlotCount || !s_InUse[index])
        return;
    s_InUse[index] = false;
    SlotFor(handle)->store(nullptr, std::memory_order_release);
    s_FreeSlots.push_back(index);
}

ScriptObject* GetHandleTarget(uint32_t handle)
{
    if (handle == 0 || handle > kChunkSize * kMaxChunks)
        return nullptr;
    Slot* slot = SlotFor(handle);
    return slot != nullptr ? slot->load(std::memory_order_acquire) : nullptr;
}
} // namespace Trellis
