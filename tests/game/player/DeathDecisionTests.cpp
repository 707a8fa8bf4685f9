/*
 * Checks what a player's death leads to and what it writes to the save slot's preferences.
 * DecideDeath reads karma, essences, form, last kill and game mode from the preferences and the
 * momentary facts from a context, then returns the outcome and the fade to play. It resets the
 * life's values itself when a life ends, but leaves two steps to the caller: SpendLifeEssence
 * after a revival and ContinueAsFawn after a fawn takes over. The tests call these in that order.
 */
#include <gtest/gtest.h>

#include "game/player/DeathDecision.h"
#include "tests/game/world/WorldTestSupport.h"

namespace
{
// Must match the "1" at the end of the preference keys used below.
constexpr int32_t kDeathSlot = 1;

// One row of the outcome table: the state put in, then the decision expected from it. Mode 0 is
// hardcore and 1 is normal; reincarnation 0 is the deer itself and other values are animal forms.
struct DeathCase
{
    const char* name;
    float dark;
    float light;
    int32_t essences;
    int32_t reincarnation;
    int32_t lastKill;
    bool fawn;
    int32_t mode;
    DeathOutcome outcome;
    const char* fade;
    bool disables;
};
} // namespace

TEST(DeathDecisionTest, OutcomeByKarmaEssencesFawnsModeAndForm)
{
    // Neighbouring rows mostly differ in the one value that turns the outcome. A mostly dark deer
    // is punished only if it has a last kill, and a dark animal form is not punished even with
    // one: there the mode decides, and hardcore deletes the game. With 5 dark and 5 light the
    // karma is balanced, so the mode decides as well.
    const DeathCase cases[] = {
        {"essence revives a deer", 0, 0, 2, 0, 0, false, 1, DeathOutcome::kRevive, "", false},
        {"an animal form is not revived", 0, 0, 1, 3, 0, false, 1, DeathOutcome::kReturnToSave, "deerReturnFade", true},
        {"fawn, hardcore", 0, 0, 0, 0, 0, true, 0, DeathOutcome::kFawnContinues, "doFade", true},
        {"fawn, normal", 0, 0, 0, 0, 0, true, 1, DeathOutcome::kFawnContinues, "deerReturnFade", true},
        {"fawn, unknown mode", 0, 0, 0, 0, 0, true, 7, DeathOutcome::kNoFade, "", true},
        {"mostly light", 1, 9, 0, 0, 0, false, 1, DeathOutcome::kDeathScene, "doFade", false},
        {"mostly dark with a kill", 10, 0, 0, 0, 3, false, 1, DeathOutcome::kPunish, "doPunishFade", true},
        {"mostly dark without a kill", 10, 0, 0, 0, 0, false, 1, DeathOutcome::kReturnToSave, "deerReturnFade", true},
        {"dark animal form", 10, 0, 0, 2, 3, false, 0, DeathOutcome::kDeleteGame, "doDeleteFade", true},
        {"balanced, normal", 0, 0, 0, 0, 0, false, 1, DeathOutcome::kReturnToSave, "deerReturnFade", true},
        {"balanced, hardcore", 5, 5, 0, 0, 0, false, 0, DeathOutcome::kDeleteGame, "doDeleteFade", true},
    };
    for (const DeathCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        MemoryPreferences preferences;
        preferences.floats["darkKarma1"] = c.dark;
        preferences.floats["lightKarma1"] = c.light;
        preferences.ints["lifeEssence1"] = c.essences;
        preferences.ints["reincarnationType1"] = c.reincarnation;
        preferences.ints["lastKill1"] = c.lastKill;
        preferences.ints["gameMode1"] = c.mode;
        // The fawn's stage 2 and the deer's stage 4 differ, so the checks below can tell a kept, a
        // cleared and a handed-over stage apart.
        preferences.ints["babyType1"] = 2;
        preferences.ints["deerType1"] = 4;
        preferences.ints["experience1"] = 250;
        preferences.ints["playerBlock1"] = 9;
        DeathContext context;
        context.hasFawn = c.fawn;

        const DeathDecision decision = DecideDeath(preferences, kDeathSlot, context);
        EXPECT_EQ(decision.outcome, c.outcome) << DeathOutcomeName(decision.outcome);
        EXPECT_EQ(decision.fadeMessage, c.fade);
        EXPECT_EQ(decision.disableCondition, c.disables);

        // A mostly light death sets the light karma to the dark; otherwise
        // both stay.
        EXPECT_EQ(preferences.floats["darkKarma1"], c.dark);
        // For 1 dark and 9 light the death scene leaves 1 and 1, so the next death starts from
        // balanced karma.
        EXPECT_EQ(preferences.floats["lightKarma1"], c.outcome == DeathOutcome::kDeathScene ? c.dark : c.light);
        if (c.outcome == DeathOutcome::kRevive)
        {
            EXPECT_EQ(preferences.ints["lifeEssence1"], c.essences) << "the revival spends it as it runs";
            EXPECT_EQ(preferences.ints["deerType1"], 4) << "a revival keeps the life";
            EXPECT_EQ(preferences.ints["experience1"], 250);
            // A revival goes on with the same life, so the checks of a new life's values below do
            // not apply to it.
            continue;
        }
        EXPECT_EQ(preferences.ints["deerType1"], 0) << "the fawn hands its stage over after it is told";
        if (c.fawn)
        {
            // DecideDeath has cleared the stage to 0; this second step copies the fawn's stage 2
            // into it.
            ContinueAsFawn(preferences, kDeathSlot);
            EXPECT_EQ(preferences.ints["deerType1"], 2);
        }
        // Health, hunger and energy were not set before the call, and reading a missing key would
        // give 0, so the 10s show that the decision wrote them.
        EXPECT_EQ(preferences.ints["health1"], 10);
        EXPECT_EQ(preferences.floats["hunger1"], 10.0f);
        EXPECT_EQ(preferences.floats["energy1"], 10.0f);
        EXPECT_EQ(preferences.ints["experience1"], 0);
        // A punished deer comes back in the form of its last kill, here 3; the other outcomes keep
        // the form.
        EXPECT_EQ(preferences.ints["reincarnationType1"], c.outcome == DeathOutcome::kPunish ? c.lastKill : c.reincarnation);
        // Deleting the game marks the slot's block with -1, while the other endings leave the 9 in
        // place.
        EXPECT_EQ(preferences.ints["playerBlock1"], c.outcome == DeathOutcome::kDeleteGame ? -1 : 9);
    }
}

TEST(DeathDecisionTest, EarlyAndRepeatedDeathsChangeNothing)
{
    MemoryPreferences preferences;
    // The spikes mark together with an engine time of 5 s makes the death a teleport. The mark is
    // used up by it, and the stage stays at 3 because no life has ended.
    preferences.ints["killedInSpikes1"] = 1;
    preferences.ints["deerType1"] = 3;
    DeathContext early;
    early.engineTime = 5.0f;
    EXPECT_EQ(DecideDeath(preferences, kDeathSlot, early).outcome, DeathOutcome::kTeleport);
    EXPECT_EQ(preferences.ints["killedInSpikes1"], 0);
    EXPECT_EQ(preferences.ints["deerType1"], 3);

    DeathContext again;
    // A death reported for a player who is already dead must not reset the stage a second time.
    again.alreadyDead = true;
    EXPECT_EQ(DecideDeath(preferences, kDeathSlot, again).outcome, DeathOutcome::kIgnored);
    EXPECT_EQ(preferences.ints["deerType1"], 3);
}

// Essences gained are the ones a death spends.
TEST(DeathDecisionTest, GainedEssencesReviveAsManyDeaths)
{
    MemoryPreferences preferences;
    // The call returns the count before the gain: 0, then 1, with 2 stored at the end.
    EXPECT_EQ(AddLifeEssence(preferences, kDeathSlot), 0);
    EXPECT_EQ(AddLifeEssence(preferences, kDeathSlot), 1);
    EXPECT_EQ(preferences.ints["lifeEssence1"], 2);
    // Asked with count, because reading through the index operator would itself create the key.
    EXPECT_EQ(preferences.ints.count("lifeEssence2"), 0u) << "the other slots keep theirs";
    for (int revival = 0; revival < 2; ++revival)
    {
        EXPECT_EQ(DecideDeath(preferences, kDeathSlot, DeathContext()).outcome, DeathOutcome::kRevive);
        // DecideDeath only reports the revival; without this step the count would stay at 2 and
        // each later death would revive as well.
        SpendLifeEssence(preferences, kDeathSlot);
    }
    EXPECT_NE(DecideDeath(preferences, kDeathSlot, DeathContext()).outcome, DeathOutcome::kRevive);
    EXPECT_EQ(preferences.ints["lifeEssence1"], 0);
}

TEST(DeathDecisionTest, NetworkedDeathsSpectateOrStayWithTheOwner)
{
    MemoryPreferences preferences;
    DeathContext owner;
    owner.networked = true;
    EXPECT_EQ(DecideDeath(preferences, kDeathSlot, owner).outcome, DeathOutcome::kSpectate);
    // The copy keeps the networked flag and differs only in being owned elsewhere. With an essence
    // it waits for the owner's revival, and without one it is just a remote copy.
    DeathContext copy = owner;
    copy.ownedHere = false;
    preferences.ints["lifeEssence1"] = 1;
    EXPECT_EQ(DecideDeath(preferences, kDeathSlot, copy).outcome, DeathOutcome::kRevivedElsewhere);
    EXPECT_EQ(preferences.ints["lifeEssence1"], 1) << "only the owner spends the essence";
    preferences.ints["lifeEssence1"] = 0;
    EXPECT_EQ(DecideDeath(preferences, kDeathSlot, copy).outcome, DeathOutcome::kRemoteCopy);
}

TEST(DeathDecisionTest, KarmaShare)
{
    // The share is dark over the sum of both, within a small tolerance: 1 of 10 gives 0.1. With no
    // karma at all the result is the balanced 0.5, not zero divided by zero.
    EXPECT_FLOAT_EQ(DarkKarmaShare(0, 0), 0.5f);
    EXPECT_GT(DarkKarmaShare(10, 0), 0.999f);
    EXPECT_NEAR(DarkKarmaShare(1, 9), 0.1f, 0.001f);
}
