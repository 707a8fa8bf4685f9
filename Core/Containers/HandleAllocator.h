#pragma once

#include <cstdint>

#include "Core/Allocator/BaseAllocator.h"
#include "Core/Allocator/MemoryLabels.h"

// Hands out 32-bit handles: a 24-bit slot index and an 8-bit generation that
// changes each time the slot is handed out again, so a handle kept past its
// Free is recognised as stale. Handle 0 is never valid. Not thread-safe.
class HandleAllocator : public NonCopyable
{
public:
    enum : uint32_t
    {
        kIndexMask = 0x00FFFFFFu,
        kGenerationShift = 24,
        // Free slots link through their index bits, and the list ends at
        // the slot count, so the count itself must fit in 24 bits.
        kMaxSlotCount = kIndexMask,
    };

    explicit HandleAllocator(MemLabelIdentifier label);
    ~HandleAllocator();

    // Returns 0 (never a valid handle) when all indices are in use.
    uint32_t Allocate();
    uint32_t AllocateIndex() { return Allocate() & kIndexMask; }

    // Freeing a handle that is not in use (stale, already freed, out of
    // range) is refused: it would put a slot on the free list twice.
    void Free(uint32_t handle);
    void FreeIndex(uint32_t index);
    void FreeAll();

    bool IsValid(uint32_t handle) const;

    static uint32_t GetIndex(uint32_t handle) { return handle & kIndexMask; }
    static uint32_t GetGeneration(uint32_t handle) { return handle >> kGenerationShift; }

    uint32_t GetSlotCount() const { return m_SlotCount; }
    uint32_t GetFreeHead() const { return m_FreeHead; }

private:
    bool IsIndexInUse(uint32_t index) const { return index != 0 && index < m_SlotCount && (m_Slots[index] & kIndexMask) == index; }
    void ReleaseSlot(uint32_t index);
    void AppendSlot(uint32_t value);

    uint32_t* m_Slots;
    uint32_t m_SlotCount;
    uint32_t m_SlotCapacity;
    MemLabelIdentifier m_Label;
    uint32_t m_FreeHead;
};
