/*
 * Checks the deer's health, hunger, energy, experience and saving against a clock that the tests
 * advance themselves. DeerCondition reads and writes preferences whose keys end in the slot number
 * and reports what happens as messages. RecordedEvents logs those messages and passes them on, so
 * that "resetHurt" and "attack" start the matching coroutine on the clock. Each frame calls Update
 * first and then ends the clock's frame, which moves timers and waits forward together. Values
 * must be stored before Start and StartUp, and most damage tests first run past the opening
 * shield.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "game/player/DeerCondition.h"
#include "tests/game/bosses/BossFloorBody.h"
#include "tests/game/world/WorldTestSupport.h"

namespace
{
struct RecordedEvents final : ConditionEvents
{
    void Notify(const std::string& message, float value) override
    {
        // Logged before it is passed on, so a message is already counted when its listener runs.
        // The listener is optional, and calling an empty std::function would throw, hence the
        // check.
        sent.push_back({message, value});
        if (heard)
            heard(message);
    }
    int Count(const std::string& message) const
    {
        int count = 0;
        for (const auto& [name, value] : sent)
            count += name == message ? 1 : 0;
        return count;
    }
    std::vector<std::pair<std::string, float>> sent;
    std::function<void(const std::string&)> heard;
};

// The deer's script's part: the condition's waits run as coroutines, here on
// a clock of the test's own.
void RunWaitsOn(BossRoutineClock& clock, RecordedEvents& events, DeerCondition& condition)
{
    // Holds the clock and the condition by reference, so both must outlive any message sent
    // through these events. Other messages are logged and start nothing.
    events.heard = [&clock, &condition](const std::string& message)
    {
        if (message == "resetHurt")
            clock.Start(condition.ResetHurt());
        else if (message == "attack")
            clock.Start(condition.Attack());
    };
}

// The slot is the digit that ends every key used below, as in "health2".
constexpr int32_t kConditionSlot = 2;

// The coin the pinecone's hits draw.
int32_t s_Coin = 1;
// Reads a variable of the file at each draw, so a test can change the coin after the condition was
// built.
int32_t DrawCoin()
{
    return s_Coin;
}

struct ConditionRig
{
    ConditionRig(int32_t health, float hunger, float energy, int32_t coinValue = 1)
        : condition(preferences, kConditionSlot, &events, &DrawCoin)
    {
        // Set by every rig, so a coin left by an earlier test cannot leak in. Two rigs alive at
        // once share it.
        s_Coin = coinValue;
        // The condition is already constructed here, so the stored values have to be in place
        // before Start() and StartUp() below.
        preferences.ints["health2"] = health;
        preferences.floats["hunger2"] = hunger;
        preferences.floats["energy2"] = energy;
        // Connected before Start(), so that a message sent while starting already finds its
        // listener.
        RunWaitsOn(clock, events, condition);
        condition.Start();
        clock.Start(condition.StartUp());
    }
    // Advances the fake clock in frames of `step` seconds.
    void Run(float seconds, float step = 0.01f)
    {
        // Half a step is taken off the end so that rounding in t cannot add or drop a frame: 1.45
        // s in steps of 0.01 is 145 frames.
        for (float t = 0.0f; t < seconds - step * 0.5f; t += step)
        {
            condition.Update(step);
            clock.EndFrame(step);
        }
    }
    void PassStartShield() { Run(DeerCondition::kStartShield + 0.05f); }

    // The order of these members matters. The condition is constructed with the preferences and
    // the events, so they come first, and the clock comes last so that it is destroyed while the
    // condition its waits belong to still exists.
    MemoryPreferences preferences;
    RecordedEvents events;
    DeerCondition condition;
    BossRoutineClock clock;
};
} // namespace

// Health comes back at hunger x dt / 15 per frame; hunger drops a step every
// 12 s; energy comes back a point a second.
TEST(DeerConditionTest, TimersFollowTheFakeClock)
{
    struct Case
    {
        int32_t health;
        float hunger;
        float energy;
        float seconds;
        int32_t health_after;
        float hunger_after;
        float energy_after;
    };
    // At hunger 10 health gains 10 / 15 of a point a second, one point in 1.5 s; at hunger 1 a
    // point would take 15 s. Energy from -2 needs 12 s to reach 10, the same 12 s after which
    // hunger drops from 10 to 9.
    const Case cases[] = {
        {9, 10, 10, 1.45f, 9, 10, 10},   // not yet 1.5 s
        {9, 10, 10, 1.55f, 10, 10, 10},  // a point after 1.5 s at full hunger
        {9, 1, 10, 13.0f, 9, 0, 10},     // hunger 1 drops to 0 at 12 s, before the 15 s point
        {10, 10, 10, 12.05f, 10, 9, 10}, // full health: only hunger moves
        {10, 10, 7, 2.05f, 10, 10, 9},
        {10, 10, -2, 12.5f, 10, 9, 10},  // energy below zero comes back and stops at 10
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.seconds);
        ConditionRig rig(c.health, c.hunger, c.energy);
        rig.Run(c.seconds);
        EXPECT_EQ(rig.condition.Health(), c.health_after);
        EXPECT_FLOAT_EQ(rig.condition.Hunger(), c.hunger_after);
        EXPECT_FLOAT_EQ(rig.condition.Energy(), c.energy_after);
    }
}

TEST(DeerConditionTest, RegeneratedValuesAreStoredInTheSlot)
{
    ConditionRig rig(8, 10, 9);
    rig.Run(1.6f);
    EXPECT_EQ(rig.preferences.ints["health2"], 9);
    EXPECT_FLOAT_EQ(rig.preferences.floats["energy2"], 10.0f);
    // Brings the total to 12.6 s, past the first hunger step at 12 s.
    rig.Run(11.0f);
    EXPECT_FLOAT_EQ(rig.preferences.floats["hunger2"], 9.0f);
}

TEST(DeerConditionTest, DamageWaitsForTheStartShieldThenPausesBriefly)
{
    ConditionRig rig(10, 10, 10);
    rig.condition.OnDamage(3);
    EXPECT_EQ(rig.condition.Health(), 10) << "no hurt in the first seconds";
    rig.PassStartShield();
    rig.condition.OnDamage(3);
    EXPECT_EQ(rig.condition.Health(), 7);
    // One, not two: the hit during the opening shield did not even shake.
    EXPECT_EQ(rig.events.Count("startShaking"), 1);
    rig.condition.OnDamage(3);
    EXPECT_EQ(rig.condition.Health(), 7) << "0.1 s without damage after a hit";
    // Just past the pause of 0.1 s.
    rig.Run(0.12f);
    rig.condition.OnDamage(3);
    EXPECT_EQ(rig.condition.Health(), 4);
}

TEST(DeerConditionTest, AttackWindowIgnoresHitsCompletely)
{
    // 1 - 3 leaves -2 in memory while the stored value stays 1, so the two differ until energy
    // comes back.
    ConditionRig tired(10, 10, 1);
    tired.condition.Attacked(3.0f);
    EXPECT_FLOAT_EQ(tired.condition.Energy(), -2.0f) << "costs may go below zero";
    EXPECT_FLOAT_EQ(tired.preferences.floats["energy2"], 1.0f) << "stored only when it regenerates";

    ConditionRig rig(10, 10, 10);
    rig.PassStartShield();
    rig.condition.Attacked(2.0f);
    // Taken before the hit, so the check below sees only what that hit adds.
    const int shakes = rig.events.Count("startShaking");
    rig.condition.OnDamage(5);
    EXPECT_EQ(rig.condition.Health(), 10);
    EXPECT_EQ(rig.events.Count("startShaking"), shakes);
    // The attack window is separate from the flag behind CanGetHurt(): the hit was ignored
    // although the flag is still true.
    EXPECT_TRUE(rig.condition.CanGetHurt());
    rig.Run(0.31f);
    rig.condition.OnDamage(5);
    EXPECT_EQ(rig.condition.Health(), 5);
}

TEST(DeerConditionTest, ItemEffectsShapeDamage)
{
    ConditionRig hazel(10, 10, 10);
    hazel.PassStartShield();
    hazel.condition.UsedHazel();
    hazel.condition.OnDamage(4);
    EXPECT_EQ(hazel.condition.Health(), 10);
    EXPECT_EQ(hazel.events.Count("startShaking"), 1) << "the hit still shakes";
    // A hit that hazel absorbs still starts the pause after a hit.
    EXPECT_FALSE(hazel.condition.CanGetHurt());

    ConditionRig pinecone(10, 10, 10, 0);
    pinecone.PassStartShield();
    pinecone.condition.UsedPinecone();
    pinecone.condition.OnDamage(4);
    EXPECT_EQ(pinecone.condition.Health(), 10) << "the coin came up 0";
    // Waits out the pause after the spared hit, otherwise the next one would be ignored before the
    // coin mattered.
    pinecone.Run(0.12f);
    s_Coin = 1;
    pinecone.condition.OnDamage(4);
    EXPECT_EQ(pinecone.condition.Health(), 6);
    // At full hunger the health of 6 is back at 10 within about 6 s, so anything below 10
    // afterwards comes from the last hit. A coin of 0 would have spared the deer if the pinecone
    // still worked.
    pinecone.Run(31.0f);
    s_Coin = 0;
    pinecone.condition.OnDamage(1);
    EXPECT_LT(pinecone.condition.Health(), 10) << "the pinecone wore off after 30 s";
}

TEST(DeerConditionTest, HealingIsCapped)
{
    ConditionRig rig(7, 8, 10);
    // 7 + 5 and 8 + 5 both pass 10 and stop there. The two calls together send a single
    // "eatAnimation".
    rig.condition.GotHealth(5);
    rig.condition.GotFood(5);
    EXPECT_EQ(rig.condition.Health(), 10);
    EXPECT_FLOAT_EQ(rig.condition.Hunger(), 10.0f);
    EXPECT_EQ(rig.events.Count("eatAnimation"), 1);

    ConditionRig honey(5, 10, 10);
    honey.condition.UsedHoneycomb();
    honey.Run(10.0f);
    EXPECT_EQ(honey.condition.Health(), 10);
}

TEST(DeerConditionTest, StarvationHitsAfterTheShieldAndKills)
{
    // With hunger 0 the healing rate is 0 too, so health can only fall here. The hits come about
    // 10 s apart, and the second takes the last point at about 20 s.
    ConditionRig rig(2, 0, 10);
    rig.Run(4.0f);
    EXPECT_EQ(rig.condition.Health(), 2);
    rig.Run(7.0f);
    EXPECT_EQ(rig.condition.Health(), 1) << "about 10 s to the first hit";
    EXPECT_FALSE(rig.condition.DeathRequested());
    rig.Run(10.1f);
    EXPECT_EQ(rig.condition.Health(), 0);
    EXPECT_TRUE(rig.condition.DeathRequested());
    EXPECT_EQ(rig.events.Count("doDeath"), 1);
}

TEST(DeerConditionTest, ExperienceGrowsTheDeerByStage)
{
    ConditionRig rig(10, 10, 10);
    rig.condition.GotExp(99);
    EXPECT_EQ(rig.events.Count("growUp"), 0);
    rig.condition.GotExp(1);
    EXPECT_EQ(rig.events.Count("growUp"), 1);
    EXPECT_EQ(rig.condition.Experience(), 0);
    EXPECT_EQ(rig.preferences.ints["experience2"], 100) << "the zero is stored at the next gain";

    rig.preferences.ints["deerType2"] = 4;
    // No growth, but the gain is kept: after the ending is stored, a single further point is
    // enough.
    rig.condition.GotExp(600);
    EXPECT_EQ(rig.events.Count("growUp"), 1) << "an adult grows only after the ending";
    rig.preferences.ints["gameFinished2"] = 1;
    rig.condition.GotExp(1);
    EXPECT_EQ(rig.events.Count("growUp"), 2);
}

TEST(DeerConditionTest, PassiveSaveOnlyInNormalMode)
{
    for (int32_t mode : {0, 1})
    {
        ConditionRig rig(10, 10, 10);
        // Written after the start, so the save has to read the mode and the position when it is
        // called.
        rig.preferences.ints["gameMode2"] = mode;
        rig.preferences.floats["playerX2"] = 120.0f;
        rig.preferences.ints["playerBlock2"] = 3;
        rig.condition.SavePassiveGame();
        EXPECT_EQ(rig.preferences.floats["saveX2"], mode == 1 ? 120.0f : 0.0f);
        EXPECT_EQ(rig.preferences.ints["saveBlock2"], mode == 1 ? 3 : 0);
        // The mode doubles as the expected count: 0 sends no fade, 1 sends one.
        EXPECT_EQ(rig.events.Count("savedGameFade"), mode);
    }
}

// A life that ended in spikes starts with a teleport 0.2 s in, outside a
// network game, and the deer can be hurt 0.1 s later than otherwise.
TEST(DeerConditionTest, ADeathInSpikesTeleportsAtStart)
{
    struct Case
    {
        bool networked;
        int teleports;
        float shield;
    };
    for (const Case& c : {Case{false, 1, 5.1f}, Case{true, 0, 5.0f}})
    {
        // Built by hand because the spikes flag must be stored before the start, and Start() takes
        // the network flag.
        MemoryPreferences preferences;
        RecordedEvents events;
        preferences.ints["killedInSpikes2"] = 1;
        preferences.ints["health2"] = 10;
        DeerCondition condition(preferences, kConditionSlot, &events);
        BossRoutineClock clock;
        condition.Start(c.networked);
        clock.Start(condition.StartUp());
        auto run = [&](float seconds)
        {
            for (float t = 0.0f; t < seconds - 0.005f; t += 0.01f)
            {
                condition.Update(0.01f);
                clock.EndFrame(0.01f);
            }
        };
        // The checks bracket each moment. At 0.15 s nothing has happened, at 0.25 s the teleport
        // is out, and at 0.35 s the stored flag is cleared, in a network game as well.
        run(0.15f);
        EXPECT_EQ(events.Count("teleport"), 0) << c.networked;
        EXPECT_EQ(preferences.ints["killedInSpikes2"], 1) << c.networked;
        run(0.1f);
        EXPECT_EQ(events.Count("teleport"), c.teleports) << c.networked;
        run(0.1f);
        EXPECT_EQ(preferences.ints["killedInSpikes2"], 0) << c.networked;
        // 0.35 s have passed, so this stops 0.05 s before the shield ends: 0.35 + 4.7 = 5.05 for a
        // shield of 5.1. The next 0.1 s crosses to 5.15.
        run(c.shield - 0.4f);
        EXPECT_FALSE(condition.CanGetHurt()) << c.networked;
        run(0.1f);
        EXPECT_TRUE(condition.CanGetHurt()) << c.networked;
    }
}
