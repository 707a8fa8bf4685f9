#include <optional>

#include <gtest/gtest.h>

#include "game/menu/SlotSummary.h"
#include "tests/game/world/WorldTestSupport.h"

TEST(SlotSummaryTest, PanelTextsFromTheSlotKeys)
{
    struct Case
    {
        // Absent: the slot never held a key.
        std::optional<int32_t> block;
        int32_t choseHuman, deerType, finished, questNum, days, gameMode;
        bool unreadable;
        // The slot's world file holds more than a fresh world.
        bool world;
        const char* name;
        const char* growth; // null: unchanged
        const char* progress;
        const char* daysText;
        const char* mode; // null: unchanged
    };
    const Case cases[] = {
        {std::nullopt, 0, 0, 0, 0, 0, 0, false, false, "Empty", "", "", "", ""},
        {-1, 0, 2, 0, 5, 3, 1, false, false, "Empty", "", "", "", ""},
        {7, 1, 2, 0, 5, 3, 1, false, false, "Empty", "", "", "", ""},
        // A finished game (the deer became human) beside its world.
        {7, 1, 2, 0, 5, 3, 1, false, true, "Empty", "", "", "", ""},
        // The deer in the world's first block holds its game.
        {0, 0, 2, 0, 5, 3, 1, false, false, "Save 2", "Teen", "31% Complete", "3 Days", "Normal Mode"},
        {7, 0, 0, 0, 0, 0, 1, false, false, "Save 2", "Fawn", "0% Complete", "0 Days", "Normal Mode"},
        {7, 0, 1, 0, 1, 1, 0, false, false, "Save 2", "Young Teen", "0% Complete", "1 Day", "Hardcore Mode"},
        {7, 0, 3, 0, 2, 2, 1, false, false, "Save 2", "Young Adult", "8% Complete", "2 Days", "Normal Mode"},
        {7, 0, 5, 0, 14, 40, 1, false, false, "Save 2", "Elder", "100% Complete", "40 Days", "Normal Mode"},
        {7, 0, 4, 0, 16, 9, 1, false, false, "Save 2", "Adult", "115% Complete", "9 Days", "Normal Mode"},
        {7, 0, 9, 1, 3, 9, 4, false, false, "Save 2", nullptr, "100% Complete", "9 Days", nullptr},
        // A slot the damaged preferences lost says so, with or without what
        // was left of it.
        {-1, 0, 2, 0, 5, 3, 1, true, false, "Save 2", "", "Could not be read", "", ""},
        {7, 0, 1, 0, 1, 1, 0, true, false, "Save 2", "Young Teen", "Could not be read", "1 Day", "Hardcore Mode"},
        // Keys that say no block was ever entered, or none at all, beside a
        // world that grew: never "Empty".
        {-1, 0, 0, 0, 0, 0, 1, false, true, "Save 2", "", "Could not be read", "", ""},
        {std::nullopt, 0, 0, 0, 0, 0, 0, false, true, "Save 2", "", "Could not be read", "", ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "block " << c.block.value_or(-99) << " type " << c.deerType << " quest " << c.questNum
                                        << " world " << c.world);
        MemoryPreferences preferences;
        if (c.block)
        {
            preferences.ints["playerBlock2"] = *c.block;
            preferences.ints["choseHuman2"] = c.choseHuman;
            preferences.ints["deerType2"] = c.deerType;
            preferences.ints["gameFinished2"] = c.finished;
            preferences.ints["questNum2"] = c.questNum;
            preferences.ints["days2"] = c.days;
            preferences.ints["gameMode2"] = c.gameMode;
        }
        if (c.unreadable)
            preferences.unreadable.insert(2);
        const SlotSummary summary = DescribeSaveSlot(preferences, 2, "Save 2", DescribeSlotCondition(preferences, 2, c.world ? SlotWorld::kGrown : SlotWorld::kNone));
        EXPECT_EQ(c.name, summary.name);
        EXPECT_EQ(c.growth == nullptr, !summary.growth.has_value());
        if (c.growth != nullptr && summary.growth)
        {
            EXPECT_EQ(c.growth, *summary.growth);
        }
        EXPECT_EQ(c.progress, summary.progress);
        EXPECT_EQ(c.daysText, summary.days);
        EXPECT_EQ(c.mode == nullptr, !summary.mode.has_value());
        if (c.mode != nullptr && summary.mode)
        {
            EXPECT_EQ(c.mode, *summary.mode);
        }
    }
}

// What a slot holds decides what the title may do with it: continue a game,
// read one from its world, or ask before a new game replaces anything.
TEST(SlotSummaryTest, WhatASlotHolds)
{
    constexpr SlotWorld kNone = SlotWorld::kNone, kFresh = SlotWorld::kFresh, kGrown = SlotWorld::kGrown;
    struct Case
    {
        // Absent: the key holds nothing.
        std::optional<int32_t> block, choseHuman;
        bool lost;
        SlotWorld world;
        bool game, unreadable, olderThanWorld, worldOnly, holdsAnything;
    };
    const Case cases[] = {
        {std::nullopt, std::nullopt, false, kNone, false, false, false, false, false},
        {-1, 0, false, kNone, false, false, false, false, false},
        {-1, 0, false, kFresh, false, false, false, false, false},
        {0, 0, false, kFresh, true, false, false, false, true},
        {5, 0, false, kGrown, true, false, false, false, true},
        {5, 1, false, kGrown, false, false, false, false, true},
        {-1, 0, false, kGrown, false, true, true, true, true},
        // No block key beside a world that grew: unreadable, though no key
        // says the slot is older than its world.
        {std::nullopt, std::nullopt, false, kGrown, false, true, false, true, true},
        {5, 0, true, kGrown, true, true, false, false, true},
        {std::nullopt, 0, true, kNone, false, true, false, false, true},
        {std::nullopt, std::nullopt, true, kGrown, false, true, false, true, true},
        {std::nullopt, std::nullopt, true, kFresh, false, true, false, false, true},
        // Damaged preferences lost every key of a slot that never had a
        // game (no key, no world): nothing to read.
        {std::nullopt, std::nullopt, true, kNone, false, false, false, false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "block " << c.block.value_or(-99) << " human " << c.choseHuman.value_or(-99) << " lost "
                                        << c.lost << " world " << int(c.world));
        MemoryPreferences preferences;
        if (c.block)
            preferences.ints["playerBlock1"] = *c.block;
        if (c.choseHuman)
            preferences.ints["choseHuman1"] = *c.choseHuman;
        if (c.lost)
            preferences.unreadable.insert(1);
        const SlotCondition condition = DescribeSlotCondition(preferences, 1, c.world);
        EXPECT_EQ(c.game, condition.game);
        EXPECT_EQ(c.unreadable, condition.unreadable);
        EXPECT_EQ(c.olderThanWorld, condition.olderThanWorld);
        EXPECT_EQ(c.worldOnly, condition.worldOnly);
        EXPECT_EQ(c.holdsAnything, condition.holdsAnything);
    }
    // A fresh slot's block that the damage left from an older backup says
    // nothing of the slot's age: what else survived of the keys counts.
    MemoryPreferences preferences;
    preferences.ints["playerBlock1"] = -1;
    preferences.lost.insert("playerBlock1");
    preferences.unreadable.insert(1);
    const SlotCondition condition = DescribeSlotCondition(preferences, 1, kGrown);
    EXPECT_TRUE(condition.unreadable);
    EXPECT_FALSE(condition.olderThanWorld);
    EXPECT_TRUE(condition.worldOnly);
}
