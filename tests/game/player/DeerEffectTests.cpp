/*
 * Checks how long item effects last and how the deer's motion answers knockback, water, quicksand,
 * coffee, the toad form and the eagle. The timer tests start effects with Use and advance them
 * with Update, which returns the effects that ended in that step. The motion tests call one change
 * after another on the same DeerMotion and read its velocity in between, so later numbers build on
 * earlier ones. Calls that end a state are handed the current horizontal speed and give the normal
 * one back.
 */
#include <gtest/gtest.h>

#include "game/player/DeerEffects.h"
#include "tests/game/player/DeerMotionRig.h"

namespace DeerEffectTestsFile
{
using DeerEffects::Effect;

// Counts an effect frame by frame (at 60 a second) until it ends.
float SecondsUntilEnd(DeerEffects::Timers& timers, Effect effect)
{
    float seconds = 0.0f;
    // Gives up after 100 s, well beyond the longest effect of 60 s. The -1 returned then fails any
    // comparison with a duration. Other effects that end on the way are passed over.
    for (int frame = 0; frame < 60 * 100; ++frame)
    {
        seconds += 1.0f / 60.0f;
        for (Effect ended : timers.Update(1.0f / 60.0f))
            if (ended == effect)
                return seconds;
    }
    return -1.0f;
}

TEST(DeerEffectTest, EachItemLastsItsOwnTime)
{
    const struct
    {
        Effect effect;
        const char* message;
        float seconds;
    } rows[] = {
        {Effect::kFeather, "usedFeather", 20.0f}, {Effect::kCoffee, "usedCoffeebean", 20.0f}, {Effect::kLotus, "usedLotus", 20.0f},
        {Effect::kLuck, "usedLuck", 30.0f},       {Effect::kWings, "usedWings", 20.0f},       {Effect::kVenom, "usedVenom", 45.0f},
        {Effect::kMoonflower, "usedMoonflower", 60.0f},
    };
    for (const auto& row : rows)
    {
        DeerEffects::Timers timers;
        timers.Use(row.effect);
        EXPECT_STREQ(DeerEffects::MessageOf(row.effect), row.message);
        EXPECT_TRUE(timers.Active(row.effect));
        // It ends on the first frame past its time.
        EXPECT_NEAR(SecondsUntilEnd(timers, row.effect), row.seconds, 1.5f / 60.0f) << row.message;
        EXPECT_FALSE(timers.Active(row.effect));
        EXPECT_TRUE(timers.Update(1.0f).empty()) << "an ended effect ends once";
    }
}

TEST(DeerEffectTest, UsingAgainRestartsTheCount)
{
    DeerEffects::Timers timers;
    timers.Use(Effect::kFeather);
    timers.Use(Effect::kMoonflower);
    // Whole seconds add up exactly, so the borders here are sharp. The feather restarts at 15 s,
    // is still active at exactly 20 s of its new count, and ends on the half second after that.
    for (int i = 0; i < 15; ++i)
        EXPECT_TRUE(timers.Update(1.0f).empty());
    timers.Use(Effect::kFeather);
    for (int i = 0; i < 20; ++i)
        EXPECT_TRUE(timers.Update(1.0f).empty()) << "the second feather lasts 20 s from its use";
    EXPECT_EQ(timers.Update(0.5f), std::vector<Effect>{Effect::kFeather});
    // The moonflower has run 35.5 s by now. A count that went on would end in 24.5 s, so the full
    // 60 proves the restart.
    timers.Use(Effect::kMoonflower);
    EXPECT_NEAR(SecondsUntilEnd(timers, Effect::kMoonflower), 60.0f, 1.5f / 60.0f);
}

// The motion's answers to the messages that take or change control.
using Rig = DeerFloorRig;

TEST(DeerEffectTest, SidewaysKnockbackThrowsAndEasesToAStandOverASecond)
{
    Rig rig;
    rig.motion.Knockback(DeerMotion::Knock::kLeft);
    EXPECT_FLOAT_EQ(rig.motion.VelocityY(), 12.0f);
    EXPECT_FLOAT_EQ(rig.motion.transSpeed, 1.0f);
    rig.y = 1.0f;
    // The throw starts at -20 and eases evenly: after 0.25 s it is -20 x 0.75 = -15, and after the
    // whole second 0.
    rig.Frame(0.25f);
    EXPECT_NEAR(rig.velocityX, -15.0f, 1e-4f) << "a quarter of the way from -20 to 0";
    rig.Frame(0.75f);
    EXPECT_NEAR(rig.velocityX, 0.0f, 1e-4f);
    rig.motion.EndKnockback();
    EXPECT_FLOAT_EQ(rig.motion.transSpeed, 4.0f);

    Rig up;
    up.motion.Knockback(DeerMotion::Knock::kUp);
    EXPECT_FLOAT_EQ(up.motion.VelocityY(), 28.0f);
    EXPECT_FLOAT_EQ(up.motion.GoTime(), 1.0f);
}

TEST(DeerEffectTest, WaterCutsTheFallAndTheSpeed)
{
    DeerMotion motion;
    motion.runSpeed = motion.origSpeed = 14.0f;
    motion.StartRight(0.0f);
    DeerMotionInput air{false, 14.0f, 0.0f};
    // Builds up a fall first, so that cutting it to an eighth can be measured.
    for (int i = 0; i < 20; ++i)
        motion.ApplyGravity(air, 0.05f);
    const float falling = motion.VelocityY();
    motion.EnterWater(14.0f);
    EXPECT_FLOAT_EQ(motion.VelocityY(), falling * 0.125f) << "entering cuts the vertical speed to an eighth";
    // Water divides the run speed by 3.5, so 14 becomes 4. That is the speed given to LeaveWater()
    // below, which multiplies it back to 14 and the jump's 24 / 3.5 back to 24.
    EXPECT_FLOAT_EQ(motion.VelocityX(), 14.0f / 3.5f);
    motion.ApplyGravity(air, 1.0f);
    EXPECT_FLOAT_EQ(motion.VelocityY(), -4.0f) << "the fall in water is capped at 4";
    EXPECT_TRUE(motion.PressJump(false)) << "every press jumps in water";
    EXPECT_FLOAT_EQ(motion.VelocityY(), 24.0f / 3.5f);
    motion.LeaveWater(4.0f);
    EXPECT_FLOAT_EQ(motion.VelocityY(), 24.0f);
    EXPECT_FLOAT_EQ(motion.VelocityX(), 14.0f);

    DeerMotion sand;
    sand.EnterWater(0.0f);
    // Quicksand is a flag on top of the water state, and its tighter cap of 0.5 replaces the 4
    // seen above.
    sand.inQuickSand = true;
    sand.ApplyGravity(air, 1.0f);
    EXPECT_FLOAT_EQ(sand.VelocityY(), -0.5f) << "quicksand holds the fall at half a unit";
}

TEST(DeerEffectTest, CoffeeWaitsForMotionAndToadHasNoAirJump)
{
    DeerMotion standing;
    standing.StartCoffee(0.0f);
    EXPECT_FLOAT_EQ(standing.VelocityX(), 0.0f) << "standing still changes no speed";
    standing.StartRight(0.0f);
    EXPECT_FLOAT_EQ(standing.VelocityX(), 21.0f) << "moving then uses 1.5 x the run speed";
    // Takes the boosted speed and divides the 1.5 out again: 21 / 1.5 = 14.
    standing.EndCoffee(21.0f);
    EXPECT_FLOAT_EQ(standing.VelocityX(), 14.0f);

    DeerMotion toad;
    toad.BecomeToad();
    EXPECT_FLOAT_EQ(toad.VelocityY(), 12.0f);
    EXPECT_TRUE(toad.PressJump(true));
    EXPECT_FLOAT_EQ(toad.VelocityY(), 16.0f);
    EXPECT_FALSE(toad.CanSecondJump());

    DeerMotion eagle;
    eagle.eagleGrabbed = true;
    // Clears the velocity first, so the 0 below shows that a full second of gravity added nothing.
    eagle.Halt();
    eagle.ApplyGravity(DeerMotionInput{false, 0.0f, 0.0f}, 1.0f);
    EXPECT_FLOAT_EQ(eagle.VelocityY(), 0.0f) << "carried by an eagle, the deer does not fall";
}
} // namespace DeerEffectTestsFile
