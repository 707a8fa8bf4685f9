#pragma once

#include <array>
#include <cstdint>
#include <string>

class SlotPreferences;

inline constexpr int32_t kInventoryGridSlots = 15;
inline constexpr int32_t kInventoryBarSlots = 6;
// The power slots on the antlers.
inline constexpr int32_t kInventoryPowerSlots = 10;
// Picking up never grows a stack past this.
inline constexpr int32_t kInventoryMaxAmount = 99;
// Bar entries from here on are powers: 100 + power slot.
inline constexpr int32_t kInventoryPowerEntry = 100;
inline constexpr int32_t kWitchHazelId = 11;

// What the inventory screen and the HUD's item bar show; the inventory
// component draws it, tests record it. Slots count from 1, bar indices of
// BarSlot from 0. An amount text of 0 is hidden.
class InventoryView
{
public:
    virtual ~InventoryView() = default;
    virtual void ItemPicture(int32_t slot, int32_t id) = 0;
    virtual void BarPicture(int32_t slot, int32_t entry) = 0;
    virtual void ItemAmountText(int32_t slot, int32_t amount) = 0;
    virtual void BarAmountText(int32_t slot, int32_t amount) = 0;
    // "updateSlotId" to the item bar.
    virtual void BarSlot(int32_t index, int32_t entry, int32_t amount) = 0;
    // A pickup counter reached its achievement (reported once).
    virtual void CompletedAchievement(const std::string&) {}
};

// The deer's stacks: 15 grid slots and 6 bar slots, loaded from and saved to
// the save slot's 42 preference keys. Saved after every change that settles
// (a stack joined or opened, an item used, a quest item taken).
class InventoryModel
{
public:
    InventoryModel(SlotPreferences& preferences, InventoryView* view = nullptr);

    // Reads "saveNum" and the slot's keys; a missing key is an empty place.
    void Load();
    // Writes the 42 keys: grid places, then bar places, id before amount.
    void Save();

    // An item picked up: joins the first stack of it with room, grid before
    // bar, else opens a stack in the first empty grid slot. False when it
    // found no place (the item is lost and nothing is saved).
    bool CheckForExisting(int32_t id);
    bool FillEmpty(int32_t id);
    // A bar (or grid) item used; `place` counts from 1 and is cut toward
    // zero. False, with nothing changed, for a place outside the range.
    bool SubtractItem(float place);
    bool SubtractInvItem(float place);
    // A quest character asks for an item by name: only "witchHazel" exists.
    void CheckForCommon(const std::string& itemName);
    // Takes one of the item, grid first; sets the quest key when it did.
    bool ScanSlotsForItem(int32_t id);

    void SetDebug(bool debug) { m_Debug = debug; }
    void SetSaveNum(int32_t saveNum) { m_SaveNum = saveNum; }
    int32_t GetSaveNum() const { return m_SaveNum; }
    // The size of a bar stack pushed off by a power, handed to the stack
    // that takes it back.
    void SetReplacedAmount(int32_t amount) { replacedAmount = amount; }
    int32_t GetReplacedAmount() const { return replacedAmount; }

    // Completes a pickup achievement ("eggCollector", "farmerJoe",
    // "stinkyFeet") the first time only.
    void CheckAchievement(const char* achievement);

    // Tells the item bar what each bar slot holds.
    void UpdateBarSlots();

    std::array<int32_t, kInventoryGridSlots> slotId{};
    std::array<int32_t, kInventoryGridSlots> slotAmount{};
    std::array<int32_t, kInventoryBarSlots> assignId{};
    std::array<int32_t, kInventoryBarSlots> assignAmount{};

private:
    // The egg, turnip and cabbage counters and their achievements.
    void CountPickup(int32_t id);
    void UpdateItemGraphic(int32_t slot, int32_t id);
    void UpdateAssignGraphic(int32_t slot, int32_t id);
    // Adds the handed-back amount, or one item, to a stack; what does not
    // fit under the cap opens a new stack.
    void GrowStack(int32_t& amount, int32_t id);
    void ItemText(int32_t slot, int32_t amount);
    void BarText(int32_t slot, int32_t amount);

    SlotPreferences& m_Preferences;
    InventoryView* m_View;
    std::string m_TempCommonName;
    int32_t m_SaveNum = 0;
    int32_t replacedAmount = 0;
    bool m_Debug = false;
};
