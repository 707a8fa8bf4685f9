/*
 * Adds and removes entries in a table of groups, pages and slots. Insert and EraseIf split the
 * key's index alike: bits from 19 up pick the group, the next ten the page, the low nine the slot.
 * Insert makes whatever is absent on that path, and EraseIf retires a page once its live count
 * reaches zero.
 */
#include "Runtime/Objects/BaseClasses/RunTimeIDSlots.h"

#include <cstring>

#include "Core/Allocator/MemoryManager.h"

namespace
{
// The zeroing matters: a null pointer marks an absent page or a free slot, and a page's live count
// must start at 0.
void* NewZeroed(size_t bytes)
{
    void* memory = AllocateWithLabel(bytes, 16, kMemSTL, kAllocateOptionsAllowFailure, __FILE__, __LINE__);
    if (memory != nullptr)
        std::memset(memory, 0, bytes);
    return memory;
}
} // namespace

RunTimeIDSlots::~RunTimeIDSlots()
{
    for (uint32_t g = 0; g < kGroupCount; ++g)
    {
        if (m_Groups[g] == nullptr)
            continue;
        for (uint32_t p = 0; p < kGroupPages; ++p)
            FreeWithLabel(m_Groups[g][p], kMemSTL);
        FreeWithLabel(m_Groups[g], kMemSTL);
    }
    FreeWithLabel(m_Spare, kMemSTL);
}

bool RunTimeIDSlots::Insert(int32_t key, Object* value, Object*& existing)
{
    existing = nullptr;
    // Key -1034 gives (1034 - 10) / 2 = 512, which is group 0, page 1, slot 0.
    const uint32_t index = IndexOf(key);
    Page**& group = m_Groups[index >> kGroupShift];
    if (group == nullptr)
    {
        group = static_cast<Page**>(NewZeroed(kGroupPages * sizeof(Page*)));
        if (group == nullptr)
            return false;
    }
    Page*& page = group[(index >> kPageShift) & (kGroupPages - 1)];
    if (page == nullptr)
    {
        // An emptied page holds only nulls already.
        page = m_Spare != nullptr ? m_Spare : static_cast<Page*>(NewZeroed(sizeof(Page)));
        if (page == nullptr)
            return false;
        if (page == m_Spare)
            m_Spare = nullptr;
        ++m_Pages;
    }
    Object*& slot = page->slots[index & (kPageSlots - 1)];
    if (slot != nullptr)
    {
        existing = slot;
        return true;
    }
    slot = value;
    ++page->live;
    ++m_Size;
    return true;
}

bool RunTimeIDSlots::EraseIf(int32_t key, const Object* value)
{
    const uint32_t index = IndexOf(key);
    Page** group = m_Groups[index >> kGroupShift];
    if (group == nullptr)
        return false;
    Page*& page = group[(index >> kPageShift) & (kGroupPages - 1)];
    // Without the null test a free slot would match a null value, and the counts would drop for an
    // entry that never existed.
    if (page == nullptr || page->slots[index & (kPageSlots - 1)] != value || value == nullptr)
        return false;
    page->slots[index & (kPageSlots - 1)] = nullptr;
    --m_Size;
    if (--page->live != 0)
        return true;
    if (m_Spare == nullptr)
        m_Spare = page;
    else
        FreeWithLabel(page, kMemSTL);
    // The reference is to the group's own entry, so this unlinks the page.
    page = nullptr;
    --m_Pages;
    return true;
}
