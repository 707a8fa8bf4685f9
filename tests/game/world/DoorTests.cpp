/*
 * Checks the rules a door follows: when its latch arms, which taps use it, which weather notices
 * it sends and when it stores a save point. Each rule is called directly with plain values or an
 * in-memory key store, so time passes only through the values given to Update.
 */
#include <gtest/gtest.h>

#include "game/world/mechanisms/Doors.h"
#include "tests/game/world/WorldTestSupport.h"

TEST(DoorTest, TheLatchArmsHalfASecondAfterStartAndAfterEachReset)
{
    DoorLatch latch;
    EXPECT_FALSE(latch.Armed());
    // Exactly half a second is not yet enough: the counter must pass it.
    latch.Update(0.25f);
    // 0.25 + 0.25 is exactly 0.5 in binary floating point, so this truly tests the boundary.
    latch.Update(0.25f);
    EXPECT_FALSE(latch.Armed());
    latch.Update(0.01f);
    EXPECT_TRUE(latch.Armed());
    // Armed, the counter keeps its value.
    latch.Update(3.0f);
    EXPECT_NEAR(latch.Counter(), 0.51f, 1e-5f);

    latch.Reset();
    EXPECT_FALSE(latch.Armed());
    EXPECT_EQ(latch.Counter(), 0.0f);
    // If the reset had kept the old 0.51, this step would leave the latch armed.
    latch.Update(0.4f);
    EXPECT_FALSE(latch.Armed());
    latch.Update(0.2f);
    EXPECT_TRUE(latch.Armed());
}

TEST(DoorTest, OnlyALiftedFingerInTheMiddleThirdUsesTheDoor)
{
    // For a width of 1920 the middle runs from 640 to 1280 with both edges left out. For 1000 it
    // ends at 2 * 333 = 666, so 666.0 is outside although two exact thirds would be 666.67.
    const struct
    {
        float x;
        int32_t width;
        bool lifted, used;
    } taps[] = {
        {960.0f, 1920, true, true},
        {960.0f, 1920, false, false},
        {640.0f, 1920, true, false},
        {641.0f, 1920, true, true},
        {1279.0f, 1920, true, true},
        {1280.0f, 1920, true, false},
        {100.0f, 1920, true, false},
        {1800.0f, 1920, true, false},
        // The thirds are whole pixels: 1000 / 3 is 333.
        {333.5f, 1000, true, true},
        {666.0f, 1000, true, false},
    };
    for (const auto& tap : taps)
        EXPECT_EQ(IsDoorTap(tap.x, tap.width, tap.lifted), tap.used) << tap.x << " of " << tap.width << (tap.lifted ? " lifted" : " held");
}

TEST(DoorTest, TheWeatherHearsOutOfAnInsideDoorBeforeIntoAnOutsideOne)
{
    using Notices = std::vector<std::string>;
    auto notices = [](bool inside, bool outside)
    {
        // Copied into strings so that the comparison is by text and not by pointer; the vector
        // also holds the order to account.
        Notices names;
        for (const char* name : DoorWeatherNotices(inside, outside))
            names.emplace_back(name);
        return names;
    };
    EXPECT_EQ(notices(false, false), Notices{});
    EXPECT_EQ(notices(true, false), Notices{"wentOutdoors"});
    EXPECT_EQ(notices(false, true), Notices{"wentIndoors"});
    EXPECT_EQ(notices(true, true), (Notices{"wentOutdoors", "wentIndoors"}));
}

TEST(DoorTest, AnOutsideDoorIsASavePointInTheNormalModeOnly)
{
    for (const int32_t mode : {1, 0})
    {
        SCOPED_TRACE(mode);
        MemoryPreferences keys;
        keys.ints["gameMode2"] = mode;
        // The player's values differ from the saved ones, so a copy shows. "saveY2" is left
        // unwritten and reads 0 when nothing is stored.
        keys.floats["playerX2"] = 12.5f;
        keys.floats["playerY2"] = 1.25f;
        keys.ints["playerBlock2"] = 7;
        keys.floats["saveX2"] = 3.0f;
        keys.ints["saveBlock2"] = 1;
        EXPECT_EQ(StoreDoorCheckpoint(keys, 2), mode == 1);
        EXPECT_EQ(keys.GetFloat("saveX2"), mode == 1 ? 12.5f : 3.0f);
        EXPECT_EQ(keys.GetFloat("saveY2"), mode == 1 ? 1.25f : 0.0f);
        EXPECT_EQ(keys.GetInt("saveBlock2"), mode == 1 ? 7 : 1);
        // Another slot is left alone.
        EXPECT_EQ(keys.GetInt("saveBlock1"), 0);
    }
}
