/*
 * Checks the inventory model by itself: how stacks are saved, filled, pushed back from the bar and
 * used up. Each test puts stacks straight into the model's arrays, calls one operation and then
 * compares the arrays, the saved keys and what the view was told. Places count from 1 in calls and
 * key names but from 0 in the arrays, so place 2 is element 1. The work is done in save slot 3,
 * whose number ends the stack keys.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/menu/InventoryModel.h"
#include "tests/game/world/WorldTestSupport.h"

namespace
{
// Pictures are logged as text in the order they come, so a test can ask for the last one. Amounts
// overwrite each other, leaving the latest for each place.
class RecordingView final : public InventoryView
{
public:
    void ItemPicture(int32_t slot, int32_t id) override { log.push_back("item " + std::to_string(slot) + "=" + std::to_string(id)); }
    void BarPicture(int32_t slot, int32_t entry) override { log.push_back("bar " + std::to_string(slot) + "=" + std::to_string(entry)); }
    void ItemAmountText(int32_t slot, int32_t amount) override { itemText[slot - 1] = amount; }
    void BarAmountText(int32_t slot, int32_t amount) override { barText[slot - 1] = amount; }
    // The index here already counts from 0, unlike the slot numbers of the other calls, so nothing
    // is subtracted.
    void BarSlot(int32_t index, int32_t entry, int32_t amount) override { barSlots[index] = {entry, amount}; }

    std::vector<std::string> log;
    // The arrays start at zero, so a check for 0 also passes when no amount was ever written.
    int32_t itemText[kInventoryGridSlots] = {};
    int32_t barText[kInventoryBarSlots] = {};
    std::pair<int32_t, int32_t> barSlots[kInventoryBarSlots] = {};
};

// Slot 3 with a few stacks already stored.
struct InventoryFixture
{
    // The save slot is set before Load(). No stacks are stored yet, so the model starts empty.
    InventoryFixture()
    {
        preferences.ints["saveNum"] = 3;
        inventory.Load();
    }
    // Writes the arrays only: no key is saved and the view hears nothing. The place counts from 1
    // and is not checked against the size.
    void Put(bool bar, int32_t place, int32_t id, int32_t amount)
    {
        (bar ? inventory.assignId.data() : inventory.slotId.data())[place - 1] = id;
        (bar ? inventory.assignAmount.data() : inventory.slotAmount.data())[place - 1] = amount;
    }

    MemoryPreferences preferences;
    RecordingView view;
    InventoryModel inventory{preferences, &view};
};
} // namespace

TEST(InventoryTest, KeysNameThePlaceAndTheSaveSlot)
{
    InventoryFixture f;
    f.Put(false, 1, 2, 7);
    f.Put(true, 6, 104, 1);
    f.inventory.Save();
    EXPECT_EQ(2, f.preferences.ints["slot1Id3"]);
    EXPECT_EQ(7, f.preferences.ints["slot1Amount3"]);
    EXPECT_EQ(104, f.preferences.ints["assign6Id3"]);
    // Fifteen grid and six bar places with an id and an amount each make 42 keys, empty places
    // included; the one more is saveNum.
    EXPECT_EQ(42u + 1u, f.preferences.ints.size());

    // A second model without a view reads the same preferences, so these values can only have come
    // through the keys.
    InventoryModel loaded(f.preferences);
    loaded.Load();
    EXPECT_EQ(7, loaded.slotAmount[0]);
    EXPECT_EQ(104, loaded.assignId[5]);
}

// A pickup first joins a stack of its item that has room, on the grid or the bar, and opens the
// first empty grid slot only if there is none. A stack at 99 counts as having no room.
TEST(InventoryTest, PickingUpFillsStacksInOrder)
{
    struct Place
    {
        bool bar;
        int32_t place, id, amount;
    };
    struct Case
    {
        const char* name;
        std::vector<Place> before;
        int32_t id;
        bool stored;
        // For a lost item this names a slot that must be unchanged.
        Place after; // where the item went and the stack's new size
    };
    std::vector<Place> fullGrid;
    for (int32_t n = 1; n <= kInventoryGridSlots; ++n)
        fullGrid.push_back({false, n, 5, kInventoryMaxAmount});
    std::vector<Place> fullGridAndBar = fullGrid;
    // Bar slot 4 has the one stack of item 5 with room, so it grows from 10 to 11.
    fullGridAndBar.push_back({true, 4, 5, 10});
    const Case cases[] = {
        {"an empty inventory opens grid slot 1", {}, 2, true, {false, 1, 2, 1}},
        {"joins the grid stack", {{false, 4, 2, 3}}, 2, true, {false, 4, 2, 4}},
        {"a stack only on the bar grows there", {{true, 2, 2, 5}}, 2, true, {true, 2, 2, 6}},
        {"a full stack opens the first empty slot", {{false, 1, 2, 99}, {false, 2, 7, 1}}, 2, true, {false, 3, 2, 1}},
        {"a full grid and no bar room loses it", fullGrid, 2, false, {false, 1, 5, 99}},
        {"a full grid still fills a bar stack", fullGridAndBar, 5, true, {true, 4, 5, 11}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        InventoryFixture f;
        for (const Place& p : c.before)
            f.Put(p.bar, p.place, p.id, p.amount);
        // Counted after the stacks are placed, which writes no keys, and before the pickup, so a
        // difference can come only from the pickup.
        const size_t keysBefore = f.preferences.ints.size();
        EXPECT_EQ(c.stored, f.inventory.CheckForExisting(c.id));
        const int32_t* ids = c.after.bar ? f.inventory.assignId.data() : f.inventory.slotId.data();
        const int32_t* amounts = c.after.bar ? f.inventory.assignAmount.data() : f.inventory.slotAmount.data();
        EXPECT_EQ(c.after.id, ids[c.after.place - 1]);
        EXPECT_EQ(c.after.amount, amounts[c.after.place - 1]);
        if (!c.stored)
            EXPECT_EQ(keysBefore, f.preferences.ints.size()) << "a lost item writes no keys";
        else
            EXPECT_EQ(c.after.amount, f.preferences.ints[(c.after.bar ? "assign" : "slot") + std::to_string(c.after.place) + "Amount3"]);
    }
}

// The replaced amount is how many the next CheckForExisting() stores in place of a single item.
// The call uses it up and sets it back to 0, so it has to be set again before each return.
TEST(InventoryTest, AStackPushedOffTheBarReturnsWhole)
{
    InventoryFixture f;
    f.Put(false, 2, 9, 40);
    // It joins the stack of its item with room and adds to it.
    f.inventory.SetReplacedAmount(30);
    EXPECT_TRUE(f.inventory.CheckForExisting(9));
    EXPECT_EQ(70, f.inventory.slotAmount[1]);
    EXPECT_EQ(0, f.inventory.GetReplacedAmount());
    // What passes the cap opens a new stack instead of being lost.
    f.inventory.SetReplacedAmount(50);
    EXPECT_TRUE(f.inventory.CheckForExisting(9));
    // 70 and 50 make 120: the stack fills to 99 and the other 21 open slot 1, the first empty one.
    EXPECT_EQ(99, f.inventory.slotAmount[1]);
    EXPECT_EQ(9, f.inventory.slotId[0]);
    EXPECT_EQ(21, f.inventory.slotAmount[0]);
    EXPECT_EQ(21, f.view.itemText[0]);
    // Into the first empty slot with its size.
    f.inventory.SetReplacedAmount(12);
    EXPECT_TRUE(f.inventory.CheckForExisting(3));
    // Slots 1 and 2 both hold item 9 by now, so item 3 opens slot 3.
    EXPECT_EQ(3, f.inventory.slotId[2]);
    EXPECT_EQ(12, f.inventory.slotAmount[2]);
}

TEST(InventoryTest, UsingItems)
{
    InventoryFixture f;
    f.Put(true, 2, 6, 2);
    // The fraction is dropped: 2.7 means bar slot 2.
    EXPECT_TRUE(f.inventory.SubtractItem(2.7f));
    EXPECT_EQ(1, f.inventory.assignAmount[1]);
    EXPECT_EQ(1, f.preferences.ints["assign2Amount3"]);
    EXPECT_EQ((std::pair<int32_t, int32_t>{6, 1}), f.view.barSlots[1]);
    // Using the last one clears the id too and blanks the slot's picture, so no empty stack keeps
    // its item.
    EXPECT_TRUE(f.inventory.SubtractItem(2.0f));
    EXPECT_EQ(0, f.inventory.assignId[1]);
    EXPECT_EQ(0, f.view.barText[1]);
    EXPECT_EQ("bar 2=0", f.view.log.back());

    // Outside the bar: nothing changes.
    f.Put(true, 1, 4, 3);
    // The bar's places are 1 to 6, so 0 and 7 are the nearest numbers outside.
    EXPECT_FALSE(f.inventory.SubtractItem(0.0f));
    EXPECT_FALSE(f.inventory.SubtractItem(7.0f));
    EXPECT_EQ(3, f.inventory.assignAmount[0]);

    // In debug mode the use succeeds but costs nothing: the stack stays at 3.
    f.inventory.SetDebug(true);
    EXPECT_TRUE(f.inventory.SubtractItem(1.0f));
    EXPECT_EQ(3, f.inventory.assignAmount[0]);
    f.inventory.SetDebug(false);

    f.Put(false, 15, 8, 2);
    EXPECT_TRUE(f.inventory.SubtractInvItem(15.0f));
    EXPECT_EQ(1, f.inventory.slotAmount[14]);
    // One item is left, yet the recorded count is 0 and not 1.
    EXPECT_EQ(0, f.view.itemText[14]);
    EXPECT_TRUE(f.inventory.SubtractInvItem(15.0f));
    EXPECT_EQ(0, f.inventory.slotId[14]);
    EXPECT_FALSE(f.inventory.SubtractInvItem(16.0f));
}

TEST(InventoryTest, QuestCharactersTakeWitchHazel)
{
    InventoryFixture f;
    f.inventory.CheckForCommon("witchHazel");
    // Asked with count() because reading through [] would create the key. With no Witch Hazel
    // held, none may be written.
    EXPECT_EQ(0u, f.preferences.ints.count("witchHazel3"));

    f.Put(true, 3, kWitchHazelId, 2);
    // A different name leaves the Witch Hazel stack alone.
    f.inventory.CheckForCommon("lotus");
    EXPECT_EQ(2, f.inventory.assignAmount[2]);
    f.inventory.CheckForCommon("witchHazel");
    EXPECT_EQ(1, f.inventory.assignAmount[2]);
    EXPECT_EQ(1, f.preferences.ints["witchHazel3"]);

    // The grid is searched first.
    f.Put(false, 5, kWitchHazelId, 1);
    f.inventory.CheckForCommon("witchHazel");
    // The grid's only one is taken and its slot cleared, while the bar keeps the one it had left.
    EXPECT_EQ(0, f.inventory.slotId[4]);
    EXPECT_EQ(1, f.inventory.assignAmount[2]);
}
