#pragma once

#include <cstddef>
#include <cstdint>

class Object;

// Objects under the IDs of the run-time counter's form (even, -10 and
// below), each in the slot its ID indexes. The counter hands IDs out in
// order, so a new object's slot lies beside the one before and a destroyed
// one's was touched when it was made: neither walks or misses across the
// table, however many objects are alive. Slots come in pages, made when the
// first object of a page arrives and freed when its last goes; pages are
// found through groups, a fixed top array covering every ID of the form.
// A page outlives its objects only while one of them is alive: the cost of a
// long-lived object among short-lived ones is at most a page. Groups stay
// once made (8 KB for every 524,288 IDs handed out). Not synchronised: the
// owner locks.
class RunTimeIDSlots
{
public:
    enum : int32_t
    {
        kFirstID = -10,
    };
    static bool Holds(int32_t key) { return key <= kFirstID && (key & 1) == 0; }

    RunTimeIDSlots() = default;
    ~RunTimeIDSlots();
    RunTimeIDSlots(const RunTimeIDSlots&) = delete;
    RunTimeIDSlots& operator=(const RunTimeIDSlots&) = delete;

    // `key` must be one the table holds (`Holds`).
    Object* Find(int32_t key) const
    {
        const uint32_t index = IndexOf(key);
        Page* const* group = m_Groups[index >> kGroupShift];
        if (group == nullptr)
            return nullptr;
        const Page* page = group[(index >> kPageShift) & (kGroupPages - 1)];
        return page != nullptr ? page->slots[index & (kPageSlots - 1)] : nullptr;
    }

    // As the hash table's: adds the entry and answers null, or answers the
    // object already stored under the key. False on out of memory.
    bool Insert(int32_t key, Object* value, Object*& existing);
    // Removes the key's entry when it holds `value`; answers whether it did.
    bool EraseIf(int32_t key, const Object* value);

    size_t Size() const { return m_Size; }
    size_t PageCount() const { return m_Pages; }

    // Visits every entry, from -10 down; `visit` must not change the table.
    template <class Visit> void ForEach(Visit visit) const
    {
        for (uint32_t g = 0; g < kGroupCount; ++g)
        {
            if (m_Groups[g] == nullptr)
                continue;
            for (uint32_t p = 0; p < kGroupPages; ++p)
            {
                const Page* page = m_Groups[g][p];
                if (page == nullptr)
                    continue;
                const uint32_t base = (g << kGroupShift) | (p << kPageShift);
                for (uint32_t s = 0; s < kPageSlots; ++s)
                {
                    if (page->slots[s] != nullptr)
                        visit(KeyOf(base | s), page->slots[s]);
                }
            }
        }
    }

private:
    enum : uint32_t
    {
        kPageShift = 9,
        kPageSlots = 1u << kPageShift,
        kGroupPagesShift = 10,
        kGroupPages = 1u << kGroupPagesShift,
        kGroupShift = kPageShift + kGroupPagesShift,
        // Indices run to (2^31 + kFirstID) / 2, below 2^30.
        kGroupCount = (1u << 30) >> kGroupShift,
    };
    struct Page
    {
        Object* slots[kPageSlots];
        uint32_t live;
        uint32_t unused;
    };

    static uint32_t IndexOf(int32_t key) { return (uint32_t(kFirstID) - uint32_t(key)) >> 1; }
    static int32_t KeyOf(uint32_t index) { return int32_t(uint32_t(kFirstID) - (index << 1)); }

    Page** m_Groups[kGroupCount] = {};
    // One emptied page kept, so a frontier that empties and fills again
    // allocates nothing.
    Page* m_Spare = nullptr;
    size_t m_Size = 0;
    size_t m_Pages = 0;
};
