/*
 * Moves a stack or a power between the grid, the bar and the pointer. Picking up empties the place
 * in the model and copies its content into the chosen fields; putting down writes it to the target
 * and sends a displaced stack elsewhere. Until then the chosen fields hold the only record of the
 * stack here, so each path has to place it before they are cleared. Grid and bar changes are saved
 * when the stack is put down, not when it is picked up.
 */
#include "game/menu/InventoryCarry.h"

#include <charconv>

// The whole rest of the name must be a number: after a prefix of 4, "12" gives 12, but "12x" and
// "-1" give 0. Slots count from 1, which leaves 0 free to mean no slot.
int32_t SlotNumberOf(const std::string& name, size_t prefix, int32_t count)
{
    if (name.size() <= prefix)
        return 0;
    int32_t number = 0;
    const char* begin = name.data() + prefix;
    const char* end = name.data() + name.size();
    const auto [last, error] = std::from_chars(begin, end, number);
    if (error != std::errc() || last != end || number < 1 || number > count)
        return 0;
    return number;
}

namespace
{
// 0 is an empty place, and entries from kInventoryPowerEntry on are powers, which have no place in
// the grid.
bool IsItem(int32_t id)
{
    return id >= 1 && id < kInventoryPowerEntry;
}

// A single item shows no number, so 1 is passed on as 0.
int32_t ShownAmount(int32_t amount)
{
    return amount > 1 ? amount : 0;
}
} // namespace

// The model and both views are kept as references and must outlive this object.
InventoryCarry::InventoryCarry(InventoryModel& inventory, InventoryView& slots, View& view, std::function<bool(int32_t)> powerEarned)
    : m_Inventory(inventory), m_Slots(slots), m_View(view), m_PowerEarned(std::move(powerEarned))
{
}

// The model counts from 0 and the view from 1, hence the added 1; BarChanged does the same for the
// bar.
void InventoryCarry::GridChanged(int32_t index)
{
    m_Slots.ItemPicture(index + 1, m_Inventory.slotId[index]);
    m_Slots.ItemAmountText(index + 1, ShownAmount(m_Inventory.slotAmount[index]));
}

void InventoryCarry::BarChanged(int32_t index)
{
    m_Slots.BarPicture(index + 1, m_Inventory.assignId[index]);
    m_Slots.BarAmountText(index + 1, ShownAmount(m_Inventory.assignAmount[index]));
}

bool InventoryCarry::SelectedItem(const std::string& name)
{
    const int32_t slot = SlotNumberOf(name, 4, kInventoryGridSlots);
    if (slot == 0)
        return false;
    // A second pick-up would overwrite the carried stack and lose it. The result is still true, as
    // it only tells whether the name was known.
    if (isSelecting)
        return true;
    const int32_t index = slot - 1;
    if (m_Inventory.slotId[index] == 0)
    {
        isSelecting = false;
        return true;
    }
    chosenSlot = slot;
    chosenId = m_Inventory.slotId[index];
    chosenAmount = m_Inventory.slotAmount[index];
    if (!assigningItem)
    {
        m_Slots.ItemPicture(slot, 0);
        m_Slots.ItemAmountText(slot, 0);
        m_View.MousePicture(chosenId);
        m_View.MouseAmount(ShownAmount(chosenAmount));
    }
    isSelecting = true;
    // Empty in memory until the stack is put down; the keys still hold it.
    m_Inventory.slotId[index] = 0;
    m_Inventory.slotAmount[index] = 0;
    return true;
}

bool InventoryCarry::DroppedItem(const std::string& name)
{
    const int32_t slot = SlotNumberOf(name, 4, kInventoryGridSlots);
    if (slot == 0)
        return false;
    if (!isSelecting)
        return true;
    const int32_t index = slot - 1;
    const int32_t there = m_Inventory.slotId[index];
    // Carrying 5 of item 3 from slot 2 to slot 4 with 7 of item 9 leaves 9 x 7 in slot 2 and 3 x 5
    // in slot 4. The swap has to come first, because the next step overwrites slot 4. The stack's
    // own slot is empty in the model by now, so putting it back there swaps nothing.
    if (there != 0)
    {
        // The stack there swaps into the place the carried one came from.
        if (chosenSlot != 0)
        {
            m_Inventory.slotId[chosenSlot - 1] = there;
            m_Inventory.slotAmount[chosenSlot - 1] = m_Inventory.slotAmount[index];
            GridChanged(chosenSlot - 1);
        }
        else if (IsItem(chosenId) && chosenPower == 0)
        {
            m_Inventory.assignId[chosenAssign] = there;
            m_Inventory.assignAmount[chosenAssign] = m_Inventory.slotAmount[index];
            BarChanged(chosenAssign);
        }
    }
    if (IsItem(chosenId))
    {
        m_Inventory.slotId[index] = chosenId;
        m_Inventory.slotAmount[index] = chosenAmount;
        GridChanged(index);
        chosenId = 0;
    }
    // A carried power cannot go into the grid, so it stays at the pointer and nothing is saved.
    if (chosenPower == 0)
    {
        chosenId = chosenSlot = chosenAmount = 0;
        isSelecting = false;
        m_Inventory.Save();
        m_View.MousePicture(0);
        m_View.MouseAmount(0);
    }
    m_Inventory.UpdateBarSlots();
    return true;
}

bool InventoryCarry::TakeAssign(const std::string& name)
{
    const int32_t slot = SlotNumberOf(name, 6, kInventoryBarSlots);
    if (slot == 0)
        return false;
    if (isSelecting)
        return true;
    const int32_t index = slot - 1;
    const int32_t entry = m_Inventory.assignId[index];
    if (entry == 0)
    {
        isSelecting = false;
        m_Inventory.UpdateBarSlots();
        return true;
    }
    // 0 marks the bar as the origin; the methods that put a stack down then use `chosenAssign` for
    // the way back.
    chosenSlot = 0;
    chosenAssign = index;
    chosenId = entry;
    chosenAmount = m_Inventory.assignAmount[index];
    const bool byKeys = assigningPower || assigningItem;
    if (!byKeys)
    {
        m_Slots.BarPicture(slot, 0);
        m_Slots.BarAmountText(slot, 0);
    }
    // For a power both fields are set: `chosenId` holds the whole entry and `chosenPower` the slot
    // number, so entry 103 is power 3. IsItem is false for that entry, which keeps it out of the
    // item branches.
    if (entry > kInventoryPowerEntry - 1)
        chosenPower = entry - kInventoryPowerEntry;
    if (!byKeys)
        m_View.MousePicture(entry);
    if (!assigningItem)
        m_View.MouseAmount(ShownAmount(chosenAmount));
    isSelecting = true;
    m_Inventory.assignId[index] = 0;
    m_Inventory.assignAmount[index] = 0;
    m_Inventory.UpdateBarSlots();
    return true;
}

// Ends the carry for a known and an unknown name alike; only the result differs. With nothing
// carried it returns true without looking at the name.
bool InventoryCarry::SetAssign(const std::string& name)
{
    if (!isSelecting)
        return true;
    const int32_t slot = SlotNumberOf(name, 6, kInventoryBarSlots);
    const bool known = slot != 0;
    if (slot == 0)
    {
        // No bar slot of that name: the stack goes back where it came from
        // rather than being lost.
        if (IsItem(chosenId) && chosenSlot != 0)
        {
            m_Inventory.slotId[chosenSlot - 1] = chosenId;
            m_Inventory.slotAmount[chosenSlot - 1] = chosenAmount;
            GridChanged(chosenSlot - 1);
        }
        else if (chosenId != 0 && chosenPower == 0)
        {
            m_Inventory.assignId[chosenAssign] = chosenId;
            m_Inventory.assignAmount[chosenAssign] = chosenAmount;
            BarChanged(chosenAssign);
        }
        chosenPower = 0;
        m_View.MousePicture(0);
        m_View.MouseAmount(0);
    }
    else
    {
        const int32_t index = slot - 1;
        const int32_t there = m_Inventory.assignId[index];
        // The entry on the bar moves to where the carried stack came from. Another bar place takes
        // anything, but a grid slot takes only items, so a power is not sent there.
        if (there != 0 && chosenPower == 0)
        {
            if (chosenSlot == 0)
            {
                m_Inventory.assignId[chosenAssign] = there;
                m_Inventory.assignAmount[chosenAssign] = m_Inventory.assignAmount[index];
                BarChanged(chosenAssign);
            }
            else if (IsItem(there))
            {
                m_Inventory.slotId[chosenSlot - 1] = there;
                m_Inventory.slotAmount[chosenSlot - 1] = m_Inventory.assignAmount[index];
                GridChanged(chosenSlot - 1);
            }
        }
        if (chosenPower != 0)
        {
            if (there != 0)
            {
                // Read before the place is cleared, since the whole amount has to go back: placing
                // a power on 12 of item 7 returns all 12.
                const int32_t amount = m_Inventory.assignAmount[index];
                m_Inventory.assignId[index] = 0;
                m_Inventory.assignAmount[index] = 1;
                m_Slots.BarAmountText(slot, 0);
                // A stack pushed off the bar goes back into the inventory whole.
                if (IsItem(there))
                {
                    // The amount is handed over before CheckForExisting, which is given only the
                    // item identifier.
                    m_Inventory.SetReplacedAmount(amount);
                    m_Inventory.CheckForExisting(there);
                }
            }
            m_Inventory.assignId[index] = kInventoryPowerEntry + chosenPower;
            m_Slots.BarPicture(slot, m_Inventory.assignId[index]);
            chosenPower = 0;
            m_View.MousePicture(0);
            m_View.MouseAmount(0);
        }
        if (IsItem(chosenId))
        {
            m_Inventory.assignId[index] = chosenId;
            m_Inventory.assignAmount[index] = chosenAmount;
            BarChanged(index);
            m_View.MousePicture(0);
            m_View.MouseAmount(0);
        }
    }
    chosenId = chosenSlot = chosenAmount = 0;
    isSelecting = false;
    m_Inventory.Save();
    m_Inventory.UpdateBarSlots();
    return known;
}

void InventoryCarry::TakePower(int32_t id)
{
    // An empty function is tested first, because calling one throws; without it no power can be
    // taken.
    if (!m_PowerEarned || !m_PowerEarned(id))
        return;
    isSelecting = true;
    m_View.MousePicture(kInventoryPowerEntry + id);
    chosenPower = id;
}

void InventoryCarry::RemovePower()
{
    // Does nothing for a carried stack, so this cannot discard one.
    if (chosenPower == 0)
        return;
    isSelecting = false;
    m_View.MousePicture(0);
    chosenPower = 0;
}

void InventoryCarry::MouseDrop()
{
    // Only a carried item drops; a power or nothing carried stays.
    if (!IsItem(chosenId) || chosenAmount < 1)
        return;
    // `before` is the amount before this drop. From 3 the pointer shows 2; from 2 one item is left
    // and the number disappears, as in ShownAmount.
    const int32_t before = chosenAmount--;
    m_View.MouseAmount(before > 2 ? chosenAmount : 0);
    m_View.DropItem(chosenId);
    // The carry goes on while items are left. The identifier is cleared only after the last one,
    // since DropItem needs it.
    if (chosenAmount > 0)
        return;
    chosenId = 0;
    chosenAmount = 0;
    m_View.MousePicture(0);
    isSelecting = false;
}
