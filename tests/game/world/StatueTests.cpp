/*
 * Checks the rules for power statues: when one can still be used, what a grant writes to the
 * slot's keys and reports back, and how long the deer must stand at it. Ranks are kept per slot
 * and per family, dark and light, while the achievement flag is shared by all slots. The grant
 * tests read the keys back after each call, so their steps build on one another.
 */
#include <gtest/gtest.h>

#include "game/world/cutscenes/Statues.h"
#include "tests/game/world/WorldTestSupport.h"

TEST(StatueTest, AStatueIsSpentOnceItsFamilysRankReachesIt)
{
    const struct
    {
        const char* power;
        // Only the rank of the statue's own family counts: "light" stays usable at dark 5 but is
        // spent at light 1. A name in neither family is never spent.
        int32_t dark, light;
        bool usable;
    } cases[] = {
        {"fire", 2, 0, false},  {"ice", 2, 0, false},    {"hailstorm", 2, 0, true}, {"lightning", 0, 0, true},
        {"light", 5, 0, true},  {"light", 0, 1, false},  {"tame", 0, 4, true},      {"tame", 0, 5, false},
        {"divine", 3, 3, true}, {"unknown", 5, 5, true}, {"", 5, 5, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StatueUsable(c.power, c.dark, c.light), c.usable) << c.power << " dark " << c.dark << " light " << c.light;
}

TEST(StatueTest, GrantingSetsTheRankAndTheFirstPowersTutorialAndSavePoint)
{
    MemoryPreferences keys;
    keys.ints["gameMode3"] = 1;
    // The grant copies the deer's current place into the save keys, so these values must reappear
    // there.
    keys.floats["playerX3"] = 40.5f;
    keys.ints["playerBlock3"] = 9;
    // A lightning statue at rank 0 sets the dark rank to 5 at once.
    StatueGrant grant = GrantStatuePower(keys, 3, "lightning", true);
    EXPECT_EQ(keys.GetInt("darkPowerRank3"), 5);
    EXPECT_EQ(grant.number, 5);
    EXPECT_STREQ(grant.log, "got lightning");
    EXPECT_TRUE(grant.firstTutorial);
    EXPECT_EQ(keys.GetInt("firstPower3"), 1);
    EXPECT_TRUE(grant.checkpoint);
    EXPECT_EQ(keys.GetFloat("saveX3"), 40.5f);
    EXPECT_EQ(keys.GetInt("saveBlock3"), 9);
    EXPECT_FALSE(grant.allPowers);

    // Later statues show no tutorial; the hardcore mode keeps its save point.
    keys.ints["gameMode3"] = 0;
    // Moving the deer on to 12 makes a wrongly written save point visible, since saveBlock3 must
    // still be 9.
    keys.ints["playerBlock3"] = 12;
    grant = GrantStatuePower(keys, 3, "vine", true);
    EXPECT_EQ(keys.GetInt("lightPowerRank3"), 2);
    // Light powers are numbered after the five dark ones: 5 + rank 2 = 7.
    EXPECT_EQ(grant.number, 7);
    EXPECT_FALSE(grant.firstTutorial);
    EXPECT_FALSE(grant.checkpoint);
    EXPECT_EQ(keys.GetInt("saveBlock3"), 9);

    // Without a tutorial box the first power leaves the flag unset.
    MemoryPreferences fresh;
    EXPECT_FALSE(GrantStatuePower(fresh, 1, "fire", false).firstTutorial);
    EXPECT_EQ(fresh.GetInt("firstPower1"), 0);
    EXPECT_EQ(fresh.GetInt("darkPowerRank1"), 1);
    // A name outside the ten grants nothing and is number 0.
    EXPECT_EQ(GrantStatuePower(fresh, 1, "wind", false).number, 0);
    EXPECT_EQ(GrantStatuePower(fresh, 1, "", false).log, nullptr);
}

TEST(StatueTest, BothFamiliesFullReportTheAchievementOnceForAllSlots)
{
    MemoryPreferences keys;
    // One step short of full: "tame" lifts the light rank from 4 to 5 while dark is already 5.
    keys.ints["darkPowerRank1"] = 5;
    keys.ints["lightPowerRank1"] = 4;
    EXPECT_TRUE(GrantStatuePower(keys, 1, "tame", false).allPowers);
    EXPECT_EQ(keys.GetInt("powersThatBe"), 1);
    // Slot 2 becomes full as well, but powersThatBe carries no slot number and is already 1, so
    // nothing is reported again.
    keys.ints["darkPowerRank2"] = 4;
    keys.ints["lightPowerRank2"] = 5;
    EXPECT_FALSE(GrantStatuePower(keys, 2, "lightning", false).allPowers);
}

TEST(StatueTest, TheDeerChargesForMoreThanTwoSecondsAndLeavingStartsAgain)
{
    StatueCharge charge;
    EXPECT_FALSE(charge.Update(5.0f)) << "nothing charges before the deer steps in";
    charge.Enter();
    // Seven steps make 1.75 s. Were that time kept on leaving, the second step after the next
    // Enter would already pass 2 s.
    for (int i = 0; i < 7; ++i)
        EXPECT_FALSE(charge.Update(0.25f));
    charge.Exit();
    EXPECT_EQ(charge.Counter(), 0.0f);
    charge.Enter();
    // Exactly two seconds is not yet more than two.
    for (int i = 0; i < 8; ++i)
        EXPECT_FALSE(charge.Update(0.25f)) << i;
    // The ninth step brings 2.25 s. Steps of 0.25 add up exactly in binary, so the eight before it
    // made exactly 2.
    EXPECT_TRUE(charge.Update(0.25f));
}
