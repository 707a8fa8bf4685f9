/*
 * Free slots form a list threaded through m_Slots: the top 8 bits of each word keep the slot's
 * generation, and the low 24 bits hold the slot's own index while it is in use or the next free
 * index otherwise. Allocate pops m_FreeHead and ReleaseSlot pushes onto it, so the slot freed last
 * is reused first. A head equal to m_SlotCount means the list is empty, and the next Allocate
 * appends a slot.
 */
#include "Core/Containers/HandleAllocator.h"

#include "Core/Allocator/MemoryManager.h"
#include "Core/Logging/LogAssert.h"

HandleAllocator::HandleAllocator(MemLabelIdentifier label)
    : m_Slots(nullptr), m_SlotCount(0), m_SlotCapacity(0), m_Label(label), m_FreeHead(0)
{
    // Slot 0 is reserved so that handle 0 never names a live slot.
    AppendSlot(kIndexMask);
    m_FreeHead = 1;
}

HandleAllocator::~HandleAllocator()
{
    VELKO_FREE(m_Label, m_Slots);
    m_Slots = nullptr;
    m_SlotCount = 0;
    m_SlotCapacity = 0;
    m_FreeHead = 0xFFFFFFFFu;
}

void HandleAllocator::AppendSlot(uint32_t value)
{
    if (m_SlotCount == m_SlotCapacity)
    {
        uint32_t capacity = m_SlotCapacity == 0 ? 1 : m_SlotCapacity * 2;
        m_Slots = static_cast<uint32_t*>(VELKO_REALLOC(m_Label, m_Slots, capacity * sizeof(uint32_t)));
        m_SlotCapacity = capacity;
    }
    m_Slots[m_SlotCount++] = value;
}

uint32_t HandleAllocator::Allocate()
{
    uint32_t index = m_FreeHead;
    if (index == m_SlotCount)
    {
        if (m_SlotCount >= kMaxSlotCount)
        {
            ErrorString("HandleAllocator: all handle indices are in use");
            return 0;
        }
        // The new slot links to the index after it, which equals the new slot count, so the list
        // ends there again.
        AppendSlot((index + 1) & kIndexMask);
    }

    uint32_t word = m_Slots[index];
    m_FreeHead = word & kIndexMask;
    // A fresh slot 1 gives handle 0x01000001; freed and allocated again it gives 0x02000001. After
    // 255 the generation wraps to 0, and the handle is still non-zero because its index is.
    uint32_t generation = ((word >> kGenerationShift) + 1) & 0xFFu;
    uint32_t handle = index | (generation << kGenerationShift);
    m_Slots[index] = handle;
    return handle;
}

void HandleAllocator::ReleaseSlot(uint32_t index)
{
    // The generation stays; the next Allocate of this slot bumps it.
    m_Slots[index] = (m_Slots[index] & ~static_cast<uint32_t>(kIndexMask)) | m_FreeHead;
    m_FreeHead = index;
}

void HandleAllocator::Free(uint32_t handle)
{
    if (!IsValid(handle))
    {
        ErrorString("HandleAllocator: freeing a handle that is not in use");
        return;
    }
    ReleaseSlot(GetIndex(handle));
}

void HandleAllocator::FreeIndex(uint32_t index)
{
    if (!IsIndexInUse(index))
    {
        ErrorString("HandleAllocator: freeing an index that is not in use");
        return;
    }
    ReleaseSlot(index);
}

void HandleAllocator::FreeAll()
{
    for (uint32_t index = 1; index < m_SlotCount; ++index)
    {
        // A free slot holds an index other than its own, so it is skipped and not linked twice.
        if ((m_Slots[index] & kIndexMask) == index)
            ReleaseSlot(index);
    }
}

bool HandleAllocator::IsValid(uint32_t handle) const
{
    uint32_t index = GetIndex(handle);
    return index < m_SlotCount && m_Slots[index] == handle;
}
