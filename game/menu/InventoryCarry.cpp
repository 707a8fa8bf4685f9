#include "game/menu/InventoryCarry.h"

#include <charconv>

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
bool IsItem(int32_t id)
{
    return id >= 1 && id < kInventoryPowerEntry;
}

int32_t ShownAmount(int32_t amount)
{
    return amount > 1 ? amount : 0;
}
} // namespace

InventoryCarry::InventoryCarry(InventoryModel& inventory, InventoryView& slots, View& view, std::function<bool(int32_t)> powerEarned)
    : m_Inventory(inventory), m_Slots(slots), m_View(view), m_PowerEarned(std::move(powerEarned))
{
}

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
    if (m_IsSelecting)
        return true;
    const int32_t index = slot - 1;
    if (m_Inventory.slotId[index] == 0)
    {
        m_IsSelecting = false;
        return true;
    }
    m_ChosenSlot = slot;
    m_ChosenId = m_Inventory.slotId[index];
    m_ChosenAmount = m_Inventory.slotAmount[index];
    m_Slots.ItemPicture(slot, 0);
    m_Slots.ItemAmountText(slot, 0);
    m_View.MousePicture(m_ChosenId);
    m_View.MouseAmount(ShownAmount(m_ChosenAmount));
    m_IsSelecting = true;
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
    if (!m_IsSelecting)
        return true;
    const int32_t index = slot - 1;
    const int32_t there = m_Inventory.slotId[index];
    if (there != 0)
    {
        // The stack there swaps into the place the carried one came from.
        if (m_ChosenSlot != 0)
        {
            m_Inventory.slotId[m_ChosenSlot - 1] = there;
            m_Inventory.slotAmount[m_ChosenSlot - 1] = m_Inventory.slotAmount[index];
            GridChanged(m_ChosenSlot - 1);
        }
        else if (IsItem(m_ChosenId) && m_ChosenPower == 0)
        {
            m_Inventory.assignId[m_ChosenAssign] = there;
            m_Inventory.assignAmount[m_ChosenAssign] = m_Inventory.slotAmount[index];
            BarChanged(m_ChosenAssign);
        }
    }
    if (IsItem(m_ChosenId))
    {
        m_Inventory.slotId[index] = m_ChosenId;
        m_Inventory.slotAmount[index] = m_ChosenAmount;
        GridChanged(index);
        m_ChosenId = 0;
    }
    if (m_ChosenPower == 0)
    {
        m_ChosenId = m_ChosenSlot = m_ChosenAmount = 0;
        m_IsSelecting = false;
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
    if (m_IsSelecting)
        return true;
    const int32_t index = slot - 1;
    const int32_t entry = m_Inventory.assignId[index];
    if (entry == 0)
    {
        m_IsSelecting = false;
        m_Inventory.UpdateBarSlots();
        return true;
    }
    m_ChosenSlot = 0;
    m_ChosenAssign = index;
    m_ChosenId = entry;
    m_ChosenAmount = m_Inventory.assignAmount[index];
    m_Slots.BarPicture(slot, 0);
    m_Slots.BarAmountText(slot, 0);
    if (entry > kInventoryPowerEntry - 1)
        m_ChosenPower = entry - kInventoryPowerEntry;
    m_View.MousePicture(entry);
    m_View.MouseAmount(ShownAmount(m_ChosenAmount));
    m_IsSelecting = true;
    m_Inventory.assignId[index] = 0;
    m_Inventory.assignAmount[index] = 0;
    m_Inventory.UpdateBarSlots();
    return true;
}

bool InventoryCarry::SetAssign(const std::string& name)
{
    if (!m_IsSelecting)
        return true;
    const int32_t slot = SlotNumberOf(name, 6, kInventoryBarSlots);
    if (slot == 0)
    {
        // No bar slot of that name: the stack goes back where it came from
        // rather than being lost.
        if (IsItem(m_ChosenId) && m_ChosenSlot != 0)
        {
            m_Inventory.slotId[m_ChosenSlot - 1] = m_ChosenId;
            m_Inventory.slotAmount[m_ChosenSlot - 1] = m_ChosenAmount;
            GridChanged(m_ChosenSlot - 1);
        }
        else if (m_ChosenId != 0 && m_ChosenPower == 0)
        {
            m_Inventory.assignId[m_ChosenAssign] = m_ChosenId;
            m_Inventory.assignAmount[m_ChosenAssign] = m_ChosenAmount;
            BarChanged(m_ChosenAssign);
        }
        m_ChosenPower = 0;
        m_View.MousePicture(0);
        m_View.MouseAmount(0);
    }
    else
    {
        const int32_t index = slot - 1;
        const int32_t there = m_Inventory.assignId[index];
        if (there != 0 && m_ChosenPower == 0)
        {
            if (m_ChosenSlot == 0)
            {
                m_Inventory.assignId[m_ChosenAssign] = there;
                m_Inventory.assignAmount[m_ChosenAssign] = m_Inventory.assignAmount[index];
                BarChanged(m_ChosenAssign);
            }
            else if (IsItem(there))
            {
                m_Inventory.slotId[m_ChosenSlot - 1] = there;
                m_Inventory.slotAmount[m_ChosenSlot - 1] = m_Inventory.assignAmount[index];
                GridChanged(m_ChosenSlot - 1);
            }
        }
        if (m_ChosenPower != 0)
        {
            if (there != 0)
            {
                const int32_t amount = m_Inventory.assignAmount[index];
                m_Inventory.assignId[index] = 0;
                m_Inventory.assignAmount[index] = 1;
                m_Slots.BarAmountText(slot, 0);
                // A stack pushed off the bar goes back into the inventory whole.
                if (IsItem(there))
                {
                    m_Inventory.SetReplacedAmount(amount);
                    m_Inventory.CheckForExisting(there);
                }
            }
            m_Inventory.assignId[index] = kInventoryPowerEntry + m_ChosenPower;
            m_Slots.BarPicture(slot, m_Inventory.assignId[index]);
            m_ChosenPower = 0;
            m_View.MousePicture(0);
            m_View.MouseAmount(0);
        }
        if (IsItem(m_ChosenId))
        {
            m_Inventory.assignId[index] = m_ChosenId;
            m_Inventory.assignAmount[index] = m_ChosenAmount;
            BarChanged(index);
            m_View.MousePicture(0);
            m_View.MouseAmount(0);
        }
    }
    m_ChosenId = m_ChosenSlot = m_ChosenAmount = 0;
    m_IsSelecting = false;
    m_Inventory.Save();
    m_Inventory.UpdateBarSlots();
    return true;
}

void InventoryCarry::TakePower(int32_t id)
{
    if (!m_PowerEarned || !m_PowerEarned(id))
        return;
    m_IsSelecting = true;
    m_View.MousePicture(kInventoryPowerEntry + id);
    m_ChosenPower = id;
}

void InventoryCarry::RemovePower()
{
    if (m_ChosenPower == 0)
        return;
    m_IsSelecting = false;
    m_View.MousePicture(0);
    m_ChosenPower = 0;
}

void InventoryCarry::MouseDrop()
{
    // Only a carried item drops; a power or nothing carried stays.
    if (!IsItem(m_ChosenId) || m_ChosenAmount < 1)
        return;
    const int32_t before = m_ChosenAmount--;
    m_View.MouseAmount(before > 2 ? m_ChosenAmount : 0);
    m_View.DropItem(m_ChosenId);
    if (m_ChosenAmount > 0)
        return;
    m_ChosenId = 0;
    m_ChosenAmount = 0;
    m_View.MousePicture(0);
    m_IsSelecting = false;
}
