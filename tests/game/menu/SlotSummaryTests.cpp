#include <gtest/gtest.h>

#include "game/menu/SlotSummary.h"
#include "tests/game/world/WorldTestSupport.h"

TEST(SlotSummaryTest, PanelTextsFromTheSlotKeys)
{
    struct Case
    {
        int32_t block, choseHuman, deerType, finished, questNum, days, gameMode;
        bool unreadable;
        const char* name;
        const char* growth; // null: unchanged
        const char* progress;
        const char* daysText;
        const char* mode; // null: unchanged
    };
    const Case cases[] = {
        {0, 0, 2, 0, 5, 3, 1, false, "Empty", "", "", "", ""},
        {-1, 0, 2, 0, 5, 3, 1, false, "Empty", "", "", "", ""},
        {7, 1, 2, 0, 5, 3, 1, false, "Empty", "", "", "", ""},
        {7, 0, 0, 0, 0, 0, 1, false, "Save 2", "Fawn", "0% Complete", "0 Days", "Normal Mode"},
        {7, 0, 1, 0, 1, 1, 0, false, "Save 2", "Young Teen", "0% Complete", "1 Day", "Hardcore Mode"},
        {7, 0, 3, 0, 2, 2, 1, false, "Save 2", "Young Adult", "8% Complete", "2 Days", "Normal Mode"},
        {7, 0, 5, 0, 14, 40, 1, false, "Save 2", "Elder", "100% Complete", "40 Days", "Normal Mode"},
        {7, 0, 4, 0, 16, 9, 1, false, "Save 2", "Adult", "115% Complete", "9 Days", "Normal Mode"},
        {7, 0, 9, 1, 3, 9, 4, false, "Save 2", nullptr, "100% Complete", "9 Days", nullptr},
        // A slot the damaged preferences lost says so, with or without what
        // was left of it.
        {0, 0, 2, 0, 5, 3, 1, true, "Save 2", "", "Could not be read", "", ""},
        {7, 0, 1, 0, 1, 1, 0, true, "Save 2", "Young Teen", "Could not be read", "1 Day", "Hardcore Mode"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "block " << c.block << " type " << c.deerType << " quest " << c.questNum);
        MemoryPreferences preferences;
        preferences.ints["playerBlock2"] = c.block;
        preferences.ints["choseHuman2"] = c.choseHuman;
        preferences.ints["deerType2"] = c.deerType;
        preferences.ints["gameFinished2"] = c.finished;
        preferences.ints["questNum2"] = c.questNum;
        preferences.ints["days2"] = c.days;
        preferences.ints["gameMode2"] = c.gameMode;
        if (c.unreadable)
            preferences.unreadable.insert(2);
        const SlotSummary summary = DescribeSaveSlot(preferences, 2, "Save 2");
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
