#include <vector>

#include <gtest/gtest.h>

#include "game/menu/InventoryCarry.h"
#include "tests/game/menu/InventoryTestViews.h"
#include "tests/game/world/WorldTestSupport.h"

namespace
{
struct InventoryCarryTest : testing::Test
{
    MemoryPreferences preferences;
    QuietSlots slots;
    Pointer pointer;
    InventoryModel inventory{preferences, &slots};
    // Power slots 1 to 3 are earned.
    InventoryCarry carry{inventory, slots, pointer, [](int32_t id) { return id >= 1 && id <= 3; }};

    void SetUp() override
    {
        preferences.ints["saveNum"] = 1;
        inventory.Load();
    }
};

TEST_F(InventoryCarryTest, StacksSwapPlaces)
{
    inventory.slotId[1] = 2; // 5 Clover
    inventory.slotAmount[1] = 5;
    inventory.slotId[8] = 1; // 3 Bees
    inventory.slotAmount[8] = 3;
    ASSERT_TRUE(carry.SelectedItem("item2"));
    EXPECT_TRUE(carry.IsSelecting());
    EXPECT_EQ(pointer.picture, 2);
    EXPECT_EQ(inventory.slotId[1], 0);
    ASSERT_TRUE(carry.DroppedItem("item9"));
    EXPECT_FALSE(carry.IsSelecting());
    EXPECT_EQ(inventory.slotId[1], 1);
    EXPECT_EQ(inventory.slotAmount[1], 3);
    EXPECT_EQ(inventory.slotId[8], 2);
    EXPECT_EQ(inventory.slotAmount[8], 5);
    EXPECT_EQ(pointer.picture, 0);
    // Saved when put down.
    EXPECT_EQ(preferences.ints["slot9Id1"], 2);
    EXPECT_EQ(preferences.ints["slot2Amount1"], 3);

    // From the bar onto an occupied grid slot: that stack goes to the bar.
    inventory.assignId[0] = 6; // 4 Lotus
    inventory.assignAmount[0] = 4;
    ASSERT_TRUE(carry.TakeAssign("assign1"));
    ASSERT_TRUE(carry.DroppedItem("item9"));
    EXPECT_EQ(inventory.slotId[8], 6);
    EXPECT_EQ(inventory.slotAmount[8], 4);
    EXPECT_EQ(inventory.assignId[0], 2);
    EXPECT_EQ(inventory.assignAmount[0], 5);
}

TEST_F(InventoryCarryTest, APowerPushesTheBarStackBackWhole)
{
    inventory.slotId[4] = 10; // 2 Toadstools
    inventory.slotAmount[4] = 2;
    inventory.assignId[2] = 10; // 4 Toadstools on the bar
    inventory.assignAmount[2] = 4;
    carry.TakePower(4); // not earned
    EXPECT_FALSE(carry.IsSelecting());
    carry.TakePower(2);
    ASSERT_TRUE(carry.IsSelecting());
    EXPECT_EQ(pointer.picture, 102);
    ASSERT_TRUE(carry.SetAssign("assign3"));
    EXPECT_EQ(inventory.assignId[2], 102);
    EXPECT_EQ(inventory.slotAmount[4], 6);
    EXPECT_EQ(inventory.GetReplacedAmount(), 0);
    EXPECT_EQ(preferences.ints["assign3Id1"], 102);

    // A power can not be put on the grid; let go, it leaves the bar.
    ASSERT_TRUE(carry.TakeAssign("assign3"));
    EXPECT_EQ(carry.ChosenPower(), 2);
    ASSERT_TRUE(carry.DroppedItem("item1"));
    EXPECT_TRUE(carry.IsSelecting());
    EXPECT_EQ(inventory.slotId[0], 0);
    carry.RemovePower();
    EXPECT_FALSE(carry.IsSelecting());
    EXPECT_EQ(inventory.assignId[2], 0);
}

TEST_F(InventoryCarryTest, DroppingIntoTheWorldOneByOne)
{
    inventory.slotId[0] = 7; // 2 Pinecones
    inventory.slotAmount[0] = 2;
    carry.SelectedItem("item1");
    pointer.amounts.clear();
    carry.MouseDrop();
    EXPECT_TRUE(carry.IsSelecting());
    EXPECT_EQ(pointer.amounts, std::vector<int32_t>{0});
    carry.MouseDrop();
    EXPECT_FALSE(carry.IsSelecting());
    EXPECT_EQ(pointer.dropped, (std::vector<int32_t>{7, 7}));
    carry.MouseDrop();
    EXPECT_EQ(pointer.dropped.size(), 2u);
}

TEST_F(InventoryCarryTest, NamesOutOfRangeAndAMissingBarSlot)
{
    EXPECT_FALSE(carry.SelectedItem("item0"));
    EXPECT_FALSE(carry.SelectedItem("item16"));
    EXPECT_FALSE(carry.SelectedItem("item"));
    EXPECT_FALSE(carry.TakeAssign("assign7"));
    EXPECT_FALSE(carry.DroppedItem("itemx1"));
    // A stack put on a bar slot name that does not exist goes back, and
    // the name is reported as unknown.
    inventory.slotId[3] = 5;
    inventory.slotAmount[3] = 9;
    carry.SelectedItem("item4");
    EXPECT_FALSE(carry.SetAssign("assign9"));
    EXPECT_FALSE(carry.IsSelecting());
    EXPECT_EQ(inventory.slotId[3], 5);
    EXPECT_EQ(inventory.slotAmount[3], 9);
}

// The keyboard and controller carry leaves the slot's picture and the
// pointer alone; the pointer's carry takes both.
TEST_F(InventoryCarryTest, AKeyboardCarryLeavesThePicturesAlone)
{
    struct Case
    {
        bool assigningItem;
        bool assigningPower;
        int32_t pointerPicture;   // after picking up the bar's stack
        size_t barPicturesBlanked; // the bar slot's picture taken away
        size_t amountsShown;      // the pointer's count written
    };
    const Case cases[] = {
        {false, false, 6, 1, 1},
        {true, false, 0, 0, 0},
        {false, true, 0, 0, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.assigningItem << c.assigningPower);
        inventory.assignId[0] = 6;
        inventory.assignAmount[0] = 4;
        pointer = Pointer();
        slots.barPictures.clear();
        carry.assigningItem = c.assigningItem;
        carry.assigningPower = c.assigningPower;
        ASSERT_TRUE(carry.TakeAssign("assign1"));
        EXPECT_TRUE(carry.IsSelecting());
        EXPECT_EQ(carry.ChosenId(), 6);
        EXPECT_EQ(pointer.picture, c.pointerPicture);
        size_t blanked = 0;
        for (const auto& [slot, entry] : slots.barPictures)
            blanked += slot == 1 && entry == 0 ? 1 : 0;
        EXPECT_EQ(blanked, c.barPicturesBlanked);
        EXPECT_EQ(pointer.amounts.size(), c.amountsShown);
        ASSERT_TRUE(carry.SetAssign("assign1"));
        EXPECT_EQ(inventory.assignId[0], 6);
        EXPECT_EQ(inventory.assignAmount[0], 4);
    }
    // From the grid by keys: the pointer shows nothing.
    carry.assigningItem = true;
    carry.assigningPower = false;
    inventory.slotId[2] = 3;
    inventory.slotAmount[2] = 2;
    pointer = Pointer();
    ASSERT_TRUE(carry.SelectedItem("item3"));
    EXPECT_EQ(pointer.picture, 0);
    EXPECT_TRUE(pointer.amounts.empty());
    EXPECT_EQ(carry.ChosenAmount(), 2);
}
} // namespace
