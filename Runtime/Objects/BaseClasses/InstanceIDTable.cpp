#include "Runtime/Objects/BaseClasses/InstanceIDTable.h"

#include <cstring>

#include "Core/Allocator/MemoryManager.h"

namespace
{
InstanceIDTable::Entry* NewEntries(size_t capacity)
{
    const size_t bytes = capacity * sizeof(InstanceIDTable::Entry);
    void* memory = AllocateWithLabel(bytes, alignof(InstanceIDTable::Entry), kMemSTL, kAllocateOptionsAllowFailure, __FILE__, __LINE__);
    if (memory != nullptr)
        std::memset(memory, 0, bytes);
    return static_cast<InstanceIDTable::Entry*>(memory);
}

size_t RoundUpToPowerOfTwo(size_t value)
{
    size_t result = 16;
    while (result < value)
        result *= 2;
    return result;
}
} // namespace

InstanceIDTable::InstanceIDTable(size_t minimumCapacity) : m_MinimumCapacity(RoundUpToPowerOfTwo(minimumCapacity))
{
    m_Entries = NewEntries(m_MinimumCapacity);
    // Without even the first table nothing can be registered.
    if (m_Entries == nullptr)
        __builtin_trap();
    SetCapacity(m_MinimumCapacity);
}

void InstanceIDTable::SetCapacity(size_t capacity)
{
    m_Mask = capacity - 1;
    m_Shift = 64u - unsigned(__builtin_ctzll(uint64_t(capacity)));
}

InstanceIDTable::~InstanceIDTable()
{
    FreeWithLabel(m_Entries, kMemSTL);
}

bool InstanceIDTable::Rehash(size_t capacity)
{
    Entry* entries = NewEntries(capacity);
    if (entries == nullptr)
        return false;
    Entry* old = m_Entries;
    const size_t oldCapacity = m_Mask + 1;
    m_Entries = entries;
    SetCapacity(capacity);
    for (size_t i = 0; i < oldCapacity; ++i)
    {
        if (old[i].key == 0)
            continue;
        size_t slot = Home(old[i].key);
        while (m_Entries[slot].key != 0)
            slot = (slot + 1) & m_Mask;
        m_Entries[slot] = old[i];
    }
    FreeWithLabel(old, kMemSTL);
    return true;
}

bool InstanceIDTable::Insert(int32_t key, Object* value, Object*& existing)
{
    existing = nullptr;
    // At most half full, so probes stay short.
    if ((m_Size + 1) * 2 > Capacity() && !Rehash(Capacity() * 2))
        return false;
    size_t slot = Home(key);
    for (; m_Entries[slot].key != 0; slot = (slot + 1) & m_Mask)
    {
        if (m_Entries[slot].key == key)
        {
            existing = m_Entries[slot].value;
            return true;
        }
    }
    m_Entries[slot] = Entry{key, value};
    ++m_Size;
    return true;
}

bool InstanceIDTable::EraseIf(int32_t key, const Object* value)
{
    size_t gap = Home(key);
    for (;; gap = (gap + 1) & m_Mask)
    {
        if (m_Entries[gap].key == 0)
            return false;
        if (m_Entries[gap].key == key)
            break;
    }
    if (m_Entries[gap].value != value)
        return false;
    // Moves back every later entry of the run whose home does not lie
    // between the gap and its slot, so each stays reachable from its home.
    for (size_t slot = (gap + 1) & m_Mask; m_Entries[slot].key != 0; slot = (slot + 1) & m_Mask)
    {
        const size_t home = Home(m_Entries[slot].key);
        const bool reachable = gap <= slot ? (gap < home && home <= slot) : (gap < home || home <= slot);
        if (reachable)
            continue;
        m_Entries[gap] = m_Entries[slot];
        gap = slot;
    }
    m_Entries[gap] = Entry{0, nullptr};
    --m_Size;
    // Under an eighth used: back to a quarter full, not below the floor. A
    // failed shrink keeps the larger table.
    if (Capacity() > m_MinimumCapacity && m_Size * 8 < Capacity())
    {
        size_t capacity = m_MinimumCapacity;
        while (capacity < m_Size * 4)
            capacity *= 2;
        Rehash(capacity);
    }
    return true;
}
