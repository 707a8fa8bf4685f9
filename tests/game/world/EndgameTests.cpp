/*
 * Checks the rules of the game's ending one by one: the timing of the relics, the return to the
 * deer, the selection between two choices and the keys the deer's choice writes. The key tests
 * also read another slot to show that it is left alone.
 */
#include <gtest/gtest.h>

#include "game/world/cutscenes/Endgame.h"
#include "tests/game/world/WorldTestSupport.h"

TEST(EndgameTest, RelicsArePlacedOneAfterTheOtherAfterTheAltarsGlow)
{
    // One placed, three collected: relics 1 and 2 sound about 1.9 s and
    // 2.7 s after the deer arrives; "altarStage" is written at 3.2 s.
    EXPECT_NEAR(RelicSoundTime(0), 1.9f, 1e-5f);
    // Relic sounds follow each other by 0.8 s, from 1.9 to 2.7. RelicSoundTime takes an index from
    // zero, while RelicPlacingTime below takes the number of relics placed.
    EXPECT_NEAR(RelicSoundTime(1), 2.7f, 1e-5f);
    EXPECT_NEAR(RelicPlacingTime(2), 3.2f, 1e-5f);
}

TEST(EndgameTest, TheObeliskGivesTheDeerItsLightKarmaAsDarkKarmaAndNoHunger)
{
    MemoryPreferences keys;
    keys.floats["lightKarma2"] = 12.5f;
    keys.floats["darkKarma2"] = 40.0f;
    keys.ints["isCarnivore2"] = 1;
    keys.floats["darkKarma1"] = 7.0f;
    ReturnToDeer(keys, 2);
    EXPECT_EQ(keys.GetFloat("darkKarma2"), 12.5f);
    EXPECT_EQ(keys.GetInt("isCarnivore2"), 0);
    EXPECT_EQ(keys.GetFloat("darkKarma1"), 7.0f);
}

TEST(EndgameTest, AHeldStickSelectsOnceUntilItComesBack)
{
    // Position 0 means nothing is picked yet; after that the selection moves between 1 and 2, and
    // a left move from 2 wraps round to 1.
    ChoiceSelection selection;
    selection.Update(0.0f, false, false);
    EXPECT_EQ(selection.Position(), 0);
    selection.Update(-1.0f, false, false);
    EXPECT_EQ(selection.Position(), 1);
    EXPECT_FALSE(selection.CanMoveLeft());
    // A key still selects while the stick is held.
    selection.Update(-1.0f, false, true);
    EXPECT_EQ(selection.Position(), 2);
    selection.Update(-1.0f, false, false);
    EXPECT_EQ(selection.Position(), 2) << "the stick held left selects nothing more";
    selection.Update(0.0f, false, false);
    selection.Update(-0.5f, false, false);
    EXPECT_EQ(selection.Position(), 1);
    // Swinging straight from left to right selects at once, without a step at 0 in between.
    selection.Update(1.0f, false, false);
    EXPECT_EQ(selection.Position(), 2);
    selection.Update(1.0f, true, false);
    EXPECT_EQ(selection.Position(), 1);
}

TEST(EndgameTest, ChoosingTheDeerFinishesTheSlotsGameAsTheElder)
{
    MemoryPreferences keys;
    ChooseDeer(keys, 3);
    EXPECT_EQ(keys.GetInt("deerType3"), 5);
    EXPECT_EQ(keys.GetInt("gameFinished3"), 1);
    EXPECT_EQ(keys.GetInt("gameFinished1"), 0);
}
