/*
 * Keeps one save slot's item stacks as ids beside amounts, and passes changes on to the
 * preferences and to an optional view. A pickup enters through CheckForExisting, which looks for a
 * stack with room and falls back to FillEmpty; both leave the adding to GrowStack, which calls
 * FillEmpty again for whatever passes the cap. Items leave through the two Subtract methods and
 * ScanSlotsForItem, which zero id and amount together when a stack runs out. The save number set
 * by Load or SetSaveNum is part of the keys, so it must be right before anything is saved.
 */
#include "game/menu/InventoryModel.h"

#include <algorithm>

#include "game/player/GrowthStages.h"
#include "game/world/SlotKeys.h"

InventoryModel::InventoryModel(SlotPreferences& preferences, InventoryView* view) : m_Preferences(preferences), m_View(view)
{
}

void InventoryModel::Load()
{
    // Read first, since the keys below are built from it.
    m_SaveNum = m_Preferences.GetInt(kSaveNumKey);
    for (int32_t n = 1; n <= kInventoryGridSlots; ++n)
    {
        slotId[n - 1] = m_Preferences.GetInt(InventoryKey("slot", n, "Id", m_SaveNum));
        slotAmount[n - 1] = m_Preferences.GetInt(InventoryKey("slot", n, "Amount", m_SaveNum));
        UpdateItemGraphic(n, slotId[n - 1]);
    }
    for (int32_t n = 1; n <= kInventoryBarSlots; ++n)
    {
        assignId[n - 1] = m_Preferences.GetInt(InventoryKey("assign", n, "Id", m_SaveNum));
        assignAmount[n - 1] = m_Preferences.GetInt(InventoryKey("assign", n, "Amount", m_SaveNum));
        // This also resends the whole bar, so until the loop is through the view still gets the
        // old values of the slots not yet read.
        UpdateAssignGraphic(n, assignId[n - 1]);
    }
    UpdateBarSlots();
}

void InventoryModel::Save()
{
    for (int32_t n = 1; n <= kInventoryGridSlots; ++n)
    {
        m_Preferences.SetInt(InventoryKey("slot", n, "Id", m_SaveNum), slotId[n - 1]);
        m_Preferences.SetInt(InventoryKey("slot", n, "Amount", m_SaveNum), slotAmount[n - 1]);
    }
    for (int32_t n = 1; n <= kInventoryBarSlots; ++n)
    {
        m_Preferences.SetInt(InventoryKey("assign", n, "Id", m_SaveNum), assignId[n - 1]);
        m_Preferences.SetInt(InventoryKey("assign", n, "Amount", m_SaveNum), assignAmount[n - 1]);
    }
}

// Works on the caller's array element in place. With 60 in the stack and 50 handed back, the total
// is 110: the stack becomes 99 and the other 11 go to FillEmpty, which calls back here for the new
// slot.
void InventoryModel::GrowStack(int32_t& amount, int32_t id)
{
    if (replacedAmount == 0)
    {
        ++amount;
        return;
    }
    // A stack handed back joins the one that takes it; what does not fit
    // under the cap opens a stack of its own rather than being lost.
    const int32_t total = amount + replacedAmount;
    // The handed-back amount is used up once; if it stayed set, the next pickup would add it again
    // instead of one item.
    replacedAmount = 0;
    // The capped amount must be stored before FillEmpty runs, because FillEmpty saves all the
    // slots.
    amount = std::min(total, kInventoryMaxAmount);
    if (total > kInventoryMaxAmount)
    {
        // FillEmpty takes no amount, so the remainder travels to the nested GrowStack call through
        // this member.
        replacedAmount = total - kInventoryMaxAmount;
        FillEmpty(id);
    }
}

void InventoryModel::CountPickup(int32_t id)
{
    struct Counter
    {
        int32_t first, second;
        const char* key;
        // The count must exceed this: 24 means the 25th egg earns the achievement, 9 means the
        // tenth turnip or cabbage.
        int32_t above;
        const char* achievement;
    };
    static const Counter kCounters[] = {
        {12, 13, "eggCount", 24, "eggCollector"},
        {19, 19, "turnipCount", 9, "farmerJoe"},
        {9, 9, "cabbageCount", 9, "stinkyFeet"},
    };
    for (const Counter& counter : kCounters)
    {
        if (id != counter.first && id != counter.second)
            continue;
        const std::string key = SlotKey(counter.key, m_SaveNum);
        const int32_t count = m_Preferences.GetInt(key) + 1;
        m_Preferences.SetInt(key, count);
        // Stays true for later pickups too, so the claim itself has to tell the first time from
        // the rest.
        if (count > counter.above)
            CheckAchievement(counter.achievement);
    }
}

void InventoryModel::CheckAchievement(const char* achievement)
{
    // The claim stands on the left so that it is made even when there is no view to report it to.
    if (GrowthStages::ClaimAchievement(m_Preferences, achievement) && m_View != nullptr)
        m_View->CompletedAchievement(achievement);
}

// The id must not be 0, because 0 marks an empty place and would match one in the search.
bool InventoryModel::CheckForExisting(int32_t id)
{
    // Counted before a place is sought, so a pickup that finds no room still counts. A handed-back
    // stack counts as one.
    CountPickup(id);
    bool stored = false;
    for (int32_t i = 0; i < kInventoryGridSlots && !stored; ++i)
        if (slotId[i] == id && slotAmount[i] < kInventoryMaxAmount)
        {
            GrowStack(slotAmount[i], id);
            ItemText(i + 1, slotAmount[i]);
            stored = true;
        }
    for (int32_t i = 0; i < kInventoryBarSlots && !stored; ++i)
        if (assignId[i] == id && assignAmount[i] < kInventoryMaxAmount)
        {
            GrowStack(assignAmount[i], id);
            BarText(i + 1, assignAmount[i]);
            stored = true;
        }
    // FillEmpty saves by itself, so only the joining path has to save here.
    if (stored)
        Save();
    else
        stored = FillEmpty(id);
    UpdateBarSlots();
    return stored;
}

bool InventoryModel::FillEmpty(int32_t id)
{
    for (int32_t i = 0; i < kInventoryGridSlots; ++i)
    {
        if (slotId[i] != 0)
            continue;
        // The slot is claimed before its amount grows. An empty slot holds amount 0, so GrowStack
        // leaves it with 1, or with the handed-back amount.
        slotId[i] = id;
        GrowStack(slotAmount[i], id);
        ItemText(i + 1, slotAmount[i]);
        UpdateItemGraphic(i + 1, id);
        Save();
        return true;
    }
    // With the grid full the handed-back amount is dropped, so that it can't swell a later,
    // unrelated pickup.
    replacedAmount = 0;
    return false;
}

bool InventoryModel::SubtractItem(float place)
{
    // In debug mode use succeeds without costing anything, and the place isn't even checked.
    if (m_Debug)
        return true;
    // 1.9 is cut to 1 and gives index 0; 0.5 is cut to 0, gives -1 and is refused below.
    const int32_t k = int32_t(place) - 1;
    if (k < 0 || k >= kInventoryBarSlots)
        return false;
    // Using an empty place takes the amount to -1, which this branch sets back to 0.
    if (--assignAmount[k] < 1)
    {
        assignId[k] = 0;
        assignAmount[k] = 0;
        UpdateAssignGraphic(k + 1, 0);
        BarText(k + 1, 0);
    }
    else if (assignAmount[k] > 1)
        BarText(k + 1, assignAmount[k]);
    UpdateBarSlots();
    Save();
    return true;
}

bool InventoryModel::SubtractInvItem(float place)
{
    if (m_Debug)
        return true;
    const int32_t k = int32_t(place) - 1;
    if (k < 0 || k >= kInventoryGridSlots)
        return false;
    if (--slotAmount[k] < 1)
    {
        slotId[k] = 0;
        slotAmount[k] = 0;
        UpdateItemGraphic(k + 1, 0);
    }
    ItemText(k + 1, slotAmount[k]);
    UpdateBarSlots();
    Save();
    return true;
}

void InventoryModel::CheckForCommon(const std::string& itemName)
{
    if (itemName != "witchHazel")
        return;
    // Has to be set before the scan, which uses this name as the quest key when it takes an item.
    m_TempCommonName = itemName;
    ScanSlotsForItem(kWitchHazelId);
}

bool InventoryModel::ScanSlotsForItem(int32_t id)
{
    bool taken = false;
    for (int32_t i = 0; i < kInventoryGridSlots && !taken; ++i)
        if (slotId[i] == id)
        {
            if (--slotAmount[i] < 1)
            {
                slotId[i] = 0;
                slotAmount[i] = 0;
                UpdateItemGraphic(i + 1, 0);
            }
            else if (m_View != nullptr)
                m_View->ItemAmountText(i + 1, slotAmount[i]);
            // Ends this loop and keeps the bar loop from running, so one call takes at most one
            // item.
            taken = true;
        }
    for (int32_t i = 0; i < kInventoryBarSlots && !taken; ++i)
        if (assignId[i] == id)
        {
            if (--assignAmount[i] < 1)
            {
                assignId[i] = 0;
                assignAmount[i] = 0;
                UpdateAssignGraphic(i + 1, 0);
            }
            else if (m_View != nullptr)
                m_View->BarAmountText(i + 1, assignAmount[i]);
            UpdateBarSlots();
            taken = true;
        }
    if (!taken)
        return false;
    Save();
    // Reached only after an item was really taken, so the quest key can't be set for free.
    m_Preferences.SetInt(SlotKey(m_TempCommonName.c_str(), m_SaveNum), 1);
    return true;
}

void InventoryModel::UpdateItemGraphic(int32_t slot, int32_t id)
{
    // Only item identifiers have pictures; 0 clears the place.
    if (m_View != nullptr && id >= 0 && id < kInventoryPowerEntry)
        m_View->ItemPicture(slot, id);
}

void InventoryModel::UpdateAssignGraphic(int32_t slot, int32_t id)
{
    // Entry 100 itself names no power, as powers start at 101, so it gets no picture. Id 0 clears
    // a slot, but not for slot 0, since bar slots count from 1.
    if (m_View != nullptr && id != kInventoryPowerEntry && (id != 0 || slot != 0))
        m_View->BarPicture(slot, id);
    UpdateBarSlots();
}

void InventoryModel::UpdateBarSlots()
{
    if (m_View == nullptr)
        return;
    for (int32_t i = 0; i < kInventoryBarSlots; ++i)
        m_View->BarSlot(i, assignId[i], assignAmount[i]);
}

void InventoryModel::ItemText(int32_t slot, int32_t amount)
{
    // A single item shows no number: 1 is passed on as 0, which the view hides.
    if (m_View != nullptr)
        m_View->ItemAmountText(slot, amount > 1 ? amount : 0);
}

void InventoryModel::BarText(int32_t slot, int32_t amount)
{
    if (m_View != nullptr)
        m_View->BarAmountText(slot, amount > 1 ? amount : 0);
}
