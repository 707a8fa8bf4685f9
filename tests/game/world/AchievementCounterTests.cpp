/*
 * Drives the counters over an in-memory key store and reads the keys back after each call. A check
 * returns true only on the call that earns its flag; later calls may still raise the count but
 * return false. The keys hold the state, so the tests seed them directly to stand for earlier
 * play.
 */
#include <gtest/gtest.h>

#include "game/world/saves/AchievementCounters.h"
#include "tests/game/world/WorldTestSupport.h"

TEST(AchievementCounterTest, TheFifteenthDayWithoutAKillSetsTheFlagOnceForItsSlotOnly)
{
    MemoryPreferences keys;
    // Seeds slot 3 so that the end of the test can show slot 2's counting and reset leave it at 9.
    keys.ints["daysWithoutKilling3"] = 9;
    AchievementCounters slot2(keys, 2);
    slot2.ResetDays();
    for (int day = 1; day <= 14; ++day)
        EXPECT_FALSE(slot2.CheckDays()) << day;
    EXPECT_EQ(keys.GetInt("goodyTwoShoes"), 0);
    EXPECT_TRUE(slot2.CheckDays());
    EXPECT_EQ(keys.GetInt("goodyTwoShoes"), 1);
    EXPECT_FALSE(slot2.CheckDays());
    EXPECT_EQ(keys.GetInt("daysWithoutKilling2"), 16);
    slot2.ResetDays();
    EXPECT_EQ(keys.GetInt("daysWithoutKilling2"), 0);
    EXPECT_EQ(keys.GetInt("daysWithoutKilling3"), 9);
}

TEST(AchievementCounterTest, AllFiveBossesAndThreeNewFormsEachSetTheirFlagOnce)
{
    MemoryPreferences keys;
    AchievementCounters counters(keys, 1);
    for (const char* boss : {"turtleDefeated", "cobraDefeated", "wolverineDefeated", "toadDefeated"})
        keys.ints[boss] = 1;
    EXPECT_FALSE(counters.CheckBosses());
    keys.ints["eagleEye"] = 1;
    EXPECT_TRUE(counters.CheckBosses());
    EXPECT_FALSE(counters.CheckBosses());
    EXPECT_EQ(keys.GetInt("deerBoss"), 1);

    // The form it already was (0 when never written) counts nothing.
    EXPECT_FALSE(counters.CheckReincarnation(0));
    EXPECT_EQ(keys.GetInt("reincarnationCount"), 0);
    keys.ints["lastReincarnationType"] = 2;
    EXPECT_FALSE(counters.CheckReincarnation(1));
    EXPECT_FALSE(counters.CheckReincarnation(3));
    EXPECT_FALSE(counters.CheckReincarnation(2));
    // The checks leave "lastReincarnationType" at 2, so forms 1, 3, 4 and 5 count and form 2 does
    // not. Form 4 is the third counted and earns the flag; form 5 raises the count to 4 without
    // earning it again.
    EXPECT_TRUE(counters.CheckReincarnation(4));
    EXPECT_FALSE(counters.CheckReincarnation(5));
    EXPECT_EQ(keys.GetInt("reincarnationCount"), 4);
    EXPECT_EQ(keys.GetInt("reincarnationist"), 1);
}

TEST(AchievementCounterTest, TheTrainRideAndTheTestPanel)
{
    EXPECT_TRUE(TrainRideEarned(3.1f, 3.0f));
    EXPECT_FALSE(TrainRideEarned(3.0f, 3.0f));
    EXPECT_FALSE(TrainRideEarned(2.0f, 3.0f));
    EXPECT_EQ(TestPanelAchievement(), "20.2|your.achievement.id1.here");
    // Placeholders never reach the service from the game's own scenes.
    for (const char* scene : {"mainLevel", "mainMenu", "", "Test", "level1"})
        EXPECT_FALSE(TestPanelAllowed(scene)) << scene;
    EXPECT_TRUE(TestPanelAllowed("testGameCenter"));
}
