/*
 * Checks how preference keys are named by slot, and that resetting one slot rewrites that slot's
 * keys and no other's. The second test fills slots 1 to 3 of an in-memory store, resets the middle
 * one and reads it back by literal key names, so a changed naming scheme fails there too.
 */
#include <gtest/gtest.h>

#include "game/world/SlotKeys.h"
#include "tests/game/world/WorldTestSupport.h"

namespace
{
TEST(SlotKeys, KeysAreNameAndSlot)
{
    // The slot number comes last in both kinds of key; the count by key.back() in the next test
    // relies on that.
    EXPECT_EQ(SlotKey("health", 2), "health2");
    EXPECT_EQ(InventoryKey("slot", 15, "Id", 3), "slot15Id3");
    EXPECT_EQ(InventoryKey("assign", 6, "Amount", 1), "assign6Amount1");
}

TEST(SlotKeys, ResetWritesOneSlotOnly)
{
    MemoryPreferences preferences;
    // The reset must leave all three alone, though two of them end in the number of the slot being
    // reset.
    preferences.SetInt("shadowSet", 1);
    preferences.SetInt("gameMode2", 1);
    preferences.SetInt("clientId2", 9);
    for (int32_t slot : {1, 2, 3})
    {
        preferences.SetInt(SlotKey("playerBlock", slot), 40);
        preferences.SetInt(SlotKey("health", slot), 3);
        preferences.SetFloat(SlotKey("hunger", slot), 2.0f);
        preferences.SetString(SlotKey("currentBiome", slot), "cave");
        // Index 16 is one past the last inventory entry the reset covers, so the 7 has to survive.
        preferences.SetInt(InventoryKey("slot", 16, "Id", slot), 7);
    }
    ResetSlotKeys(preferences, 2);

    EXPECT_EQ(preferences.GetInt("playerBlock2"), -1);
    EXPECT_EQ(preferences.GetInt("health2"), 10);
    EXPECT_EQ(preferences.GetFloat("hunger2"), 10.0f);
    // Nothing above sets energy2, so its 10 shows that the reset also creates absent keys.
    EXPECT_EQ(preferences.GetFloat("energy2"), 10.0f);
    EXPECT_EQ(preferences.GetString("currentBiome2"), "");
    EXPECT_EQ(preferences.ints.count("slot15Id2"), 1u);
    EXPECT_EQ(preferences.ints.count("assign6Amount2"), 1u);
    EXPECT_EQ(preferences.ints.count("assign7Id2"), 0u);
    EXPECT_EQ(preferences.GetInt("slot16Id2"), 7);
    EXPECT_EQ(preferences.GetInt("firstTimeLoaded"), 1);
    EXPECT_EQ(preferences.GetInt("shadowSet"), 1);
    EXPECT_EQ(preferences.GetInt("gameMode2"), 1);
    EXPECT_EQ(preferences.GetInt("clientId2"), 9);
    for (int32_t slot : {1, 3})
    {
        EXPECT_EQ(preferences.GetInt(SlotKey("playerBlock", slot)), 40);
        EXPECT_EQ(preferences.GetInt(SlotKey("health", slot)), 3);
        EXPECT_EQ(preferences.GetString(SlotKey("currentBiome", slot)), "cave");
    }

    // Every key of the slot: the named ones, 42 of the inventory, no other.
    size_t slotKeys = 0;
    for (const auto& [key, value] : preferences.ints)
        slotKeys += key.back() == '2' && key != "gameMode2" && key != "clientId2" && key != "slot16Id2";
    for (const auto& [key, value] : preferences.floats)
        slotKeys += key.back() == '2';
    for (const auto& [key, value] : preferences.strings)
        slotKeys += key.back() == '2';
    // 42 is 21 entries with an Id and an Amount each: 15 slots and 6 assigns.
    EXPECT_EQ(slotKeys, GetSlotResetKeys().size() + 42u);
    EXPECT_EQ(GetSlotResetKeys().size(), 78u);
}
} // namespace
