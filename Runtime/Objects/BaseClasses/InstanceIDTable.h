#pragma once

#include <cstddef>
#include <cstdint>

class Object;

// Instance ID to object: open addressing with linear probing. An erase moves
// the entries after it back into the gap, so the table holds no deleted
// markers: a miss ends at the first empty slot however many objects came and
// went, and the table shrinks again when most of them are gone. ID 0 marks
// an empty slot and is never stored. Not synchronised: the owner locks.
// The home slot is the top bits of the key times 2^64 over the golden ratio:
// one multiply on every lookup, and IDs handed out in steps of two still
// land far apart. The slot order of a walk follows from it, so callers that
// act on the order sort what they collect.
class InstanceIDTable
{
public:
    struct Entry
    {
        int32_t key;
        Object* value;
    };

    explicit InstanceIDTable(size_t minimumCapacity);
    ~InstanceIDTable();
    InstanceIDTable(const InstanceIDTable&) = delete;
    InstanceIDTable& operator=(const InstanceIDTable&) = delete;

    Object* Find(int32_t key) const
    {
        for (size_t slot = Home(key);; slot = (slot + 1) & m_Mask)
        {
            const Entry& entry = m_Entries[slot];
            if (entry.key == key)
                return entry.value;
            if (entry.key == 0)
                return nullptr;
        }
    }

    // Adds the entry and answers null, or answers the object already stored
    // under the key (and stores nothing). False on out of memory.
    bool Insert(int32_t key, Object* value, Object*& existing);
    // Removes the key's entry when it holds `value`; answers whether it did.
    bool EraseIf(int32_t key, const Object* value);

    size_t Size() const { return m_Size; }
    size_t Capacity() const { return m_Mask + 1; }

    // Visits every entry; `visit` must not change the table.
    template <class Visit> void ForEach(Visit visit) const
    {
        for (size_t slot = 0; slot <= m_Mask; ++slot)
        {
            if (m_Entries[slot].key != 0)
                visit(m_Entries[slot].key, m_Entries[slot].value);
        }
    }

private:
    size_t Home(int32_t key) const { return size_t((uint64_t(uint32_t(key)) * 0x9e3779b97f4a7c15ull) >> m_Shift); }
    bool Rehash(size_t capacity);
    void SetCapacity(size_t capacity);

    Entry* m_Entries = nullptr;
    size_t m_Mask = 0;
    // 64 less the capacity's log2: keeps the product's top bits.
    unsigned m_Shift = 64;
    size_t m_Size = 0;
    size_t m_MinimumCapacity;
};
