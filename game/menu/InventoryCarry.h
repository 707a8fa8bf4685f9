#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "game/menu/InventoryModel.h"

// Picking a stack or a power up on the inventory screen and putting it down
// on another slot: a stack put on an occupied slot swaps places with the
// stack there; a power put on the bar pushes the bar's stack back into the
// inventory.
class InventoryCarry
{
public:
    // What the carry shows besides the slots: the picture at the pointer
    // (an item identifier, 100 + power slot, or 0 for none) and its count.
    class View
    {
    public:
        virtual ~View() = default;
        virtual void MousePicture(int32_t entry) = 0;
        virtual void MouseAmount(int32_t amount) = 0;
        // One item of the carried stack goes into the world.
        virtual void DropItem(int32_t id) = 0;
    };

    // `powerEarned` tells whether power slot 1 to 10 may be taken.
    InventoryCarry(InventoryModel& inventory, InventoryView& slots, View& view, std::function<bool(int32_t)> powerEarned);

    // Slot names: a grid slot's is four characters and its number, a bar
    // slot's six characters and its number. False for a name out of range.
    bool SelectedItem(const std::string& name);
    bool DroppedItem(const std::string& name);
    bool TakeAssign(const std::string& name);
    bool SetAssign(const std::string& name);
    void TakePower(int32_t id);
    void RemovePower();
    void MouseDrop();

    bool IsSelecting() const { return isSelecting; }
    int32_t ChosenId() const { return chosenId; }
    int32_t ChosenAmount() const { return chosenAmount; }
    int32_t ChosenPower() const { return chosenPower; }

    // Set by the keyboard and controller path before it calls: the slot
    // keeps its picture and the pointer shows nothing.
    bool assigningItem = false;
    bool assigningPower = false;

private:
    void BarChanged(int32_t index);
    void GridChanged(int32_t index);

    InventoryModel& m_Inventory;
    InventoryView& m_Slots;
    View& m_View;
    std::function<bool(int32_t)> m_PowerEarned;
    // What is carried: a stack from grid slot `chosenSlot` (1 to 15) or bar
    // slot `chosenAssign` (0 to 5), or power slot `chosenPower`.
    bool isSelecting = false;
    int32_t chosenSlot = 0;
    int32_t chosenAssign = 0;
    int32_t chosenId = 0;
    int32_t chosenAmount = 0;
    int32_t chosenPower = 0;
};

// The number after `prefix` characters of a slot's name, or 0 when there is
// none in 1..`count`.
int32_t SlotNumberOf(const std::string& name, size_t prefix, int32_t count);
