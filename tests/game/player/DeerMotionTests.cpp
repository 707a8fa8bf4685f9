/*
 * Checks the arithmetic of the deer's running, jumping and dashing without a scene. Some cases
 * drive the floor rig frame by frame, where gravity comes before the move and each frame's height
 * and speed feed the next, so easing and jump height show as results over time. The others call
 * the motion directly: a gravity step sets whether it is grounded and how long it has been in the
 * air, and only then is a jump made and its outcome read.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/game/player/DeerMotionRig.h"

using FloorRig = DeerFloorRig;

TEST(DeerMotionTest, RunsEasedToFullSpeedInAQuarterSecond)
{
    FloorRig rig;
    rig.motion.StartRight(0.0f);
    rig.Frame(0.1f);
    // 0.1 s of the 0.25 s ease is 0.4 of full speed, 5.6. The five frames after it bring the time
    // to 0.6 s, well past the ease.
    EXPECT_NEAR(rig.velocityX, 14.0f * 0.4f, 1e-4f);
    for (int i = 0; i < 5; ++i)
        rig.Frame(0.1f);
    EXPECT_FLOAT_EQ(rig.velocityX, 14.0f);
    EXPECT_FLOAT_EQ(rig.motion.VelocityY(), -1.0f) << "kept pressed to the ground";
    rig.motion.Stop(rig.velocityX);
    for (int i = 0; i < 3; ++i)
        rig.Frame(0.1f);
    EXPECT_FLOAT_EQ(rig.velocityX, 0.0f);
}

TEST(DeerMotionTest, AnalogStickScalesSpeedWithAFloor)
{
    // A stick at 0.25 is raised to the floor of 0.4 and gives 5.6. At -0.6 only the size counts,
    // 8.4 to the right, since StartRight chose the direction.
    for (auto [axis, speed] : {std::pair{0.25f, 0.4f * 14.0f}, {1.0f, 14.0f}, {-0.6f, 0.6f * 14.0f}})
    {
        FloorRig rig;
        rig.motion.StartRight(0.0f);
        for (int i = 0; i < 4; ++i)
            rig.Frame(0.1f, axis);
        EXPECT_NEAR(rig.velocityX, speed, 1e-4f);
    }
}

TEST(DeerMotionTest, HeldJumpRisesHigherThanATap)
{
    auto peak = [](bool hold) {
        FloorRig rig;
        rig.motion.SetHoldingJump(hold);
        EXPECT_TRUE(rig.motion.PressJump(true));
        // Lifts the deer just off the floor, so that the first frame isn't taken as grounded and
        // the loop, which ends on landing, gets started.
        rig.y = 0.001f;
        float top = 0.0f;
        for (int i = 0; i < 300 && rig.y > 0.0f; ++i)
        {
            rig.Frame(1.0f / 60.0f);
            top = std::max(top, rig.y);
        }
        return top;
    };
    const float tap = peak(false);
    // The height v²/2g is 576 / 125, about 4.6; the tolerance covers the 1/60 s steps. Holding
    // doubles it, as under half the gravity.
    EXPECT_NEAR(tap, 24.0f * 24.0f / (2.0f * 62.5f), 0.3f);
    EXPECT_NEAR(peak(true), 2.0f * tap, 0.6f);
}

TEST(DeerMotionTest, JumpRule)
{
    DeerMotion air;
    air.ApplyGravity({false, 0, 0}, 0.2f);
    EXPECT_FALSE(air.PressJump(false)) << "too long after leaving the edge";

    DeerMotion late;
    late.ApplyGravity({false, 0, 0}, 0.1f);
    EXPECT_TRUE(late.PressJump(false)) << "a late jump off an edge";

    DeerMotion twice;
    twice.jumpPower = 1;
    EXPECT_TRUE(twice.PressJump(true));
    // Half a second is past the late jump's time, so the second press can only be the air jump
    // that a jumpPower of 1 grants.
    twice.ApplyGravity({false, 0, 0}, 0.5f);
    EXPECT_TRUE(twice.PressJump(false)) << "the air jump";
    EXPECT_FALSE(twice.PressJump(false));

    DeerMotion toad;
    toad.isToad = true;
    toad.jumpPower = 1;
    EXPECT_TRUE(toad.PressJump(true));
    EXPECT_FALSE(toad.CanSecondJump());

    DeerMotion swimmer;
    swimmer.underwaterHeight = 3.5f;
    swimmer.ApplyGravity({false, 0, 0}, 2.0f);
    EXPECT_FLOAT_EQ(swimmer.VelocityY(), -4.0f) << "slow sinking in water";
    EXPECT_TRUE(swimmer.PressJump(false)) << "every press swims up";
}

TEST(DeerMotionTest, DashAppliesAtOnceAndEnds)
{
    FloorRig rig;
    rig.motion.StartLeft(0.0f);
    rig.motion.StartDash(0.0f);
    rig.Frame(0.05f);
    // The dash runs at 42, three times full speed, from its first frame, with no ease in.
    EXPECT_FLOAT_EQ(rig.velocityX, -2.25f * 14.0f / 0.75f);
    rig.motion.EndDash(rig.velocityX);
    EXPECT_FALSE(rig.motion.Left());
    for (int i = 0; i < 3; ++i)
        rig.Frame(0.1f);
    EXPECT_FLOAT_EQ(rig.velocityX, 0.0f);
}

// A jump's take-off speed is divided by the water; the wings' jump is not.
TEST(DeerMotionTest, JumpAndWingsJumpTakeOffSpeeds)
{
    struct Case
    {
        float underwaterHeight;
        bool wings;
        float takeOff;
    };
    // Water of 3.5 cuts 24 to about 6.9, while the wings' jump takes off at about 14.5 in either
    // case.
    for (const Case& c : {Case{1.0f, false, 24.0f}, Case{3.5f, false, 24.0f / 3.5f}, Case{1.0f, true, 24.0f / 1.65f},
                          Case{3.5f, true, 24.0f / 1.65f}})
    {
        DeerMotion motion;
        motion.underwaterHeight = c.underwaterHeight;
        motion.ApplyGravity({true, 0, 0}, 0.1f);
        if (c.wings)
            motion.WingsJump();
        else
            motion.Jump();
        EXPECT_FLOAT_EQ(motion.VelocityY(), c.takeOff) << c.underwaterHeight << (c.wings ? " wings" : "");
        EXPECT_FALSE(motion.CanSecondJump()) << "no air jump is granted outside the press rule";
    }
}

// The steps of the jump rule are not exclusive: each that holds makes its
// own jump (and its own point of experience).
TEST(DeerMotionTest, OnePressMakesEveryJumpItsStepsAllow)
{
    struct Case
    {
        const char* name;
        bool grounded;
        bool wings;
        float underwaterHeight;
        bool wingsJump;
        int32_t jumps;
        bool airJump;
    };
    for (const Case& c : {Case{"ground", true, false, 1.0f, false, 1, false},
                          Case{"ground with wings", true, true, 1.0f, true, 1, false},
                          Case{"ground in water", true, false, 3.5f, false, 2, true},
                          Case{"air with wings", false, true, 1.0f, true, 0, false},
                          Case{"air", false, false, 1.0f, false, 0, false}})
    {
        DeerMotion motion;
        motion.usingWings = c.wings;
        motion.underwaterHeight = c.underwaterHeight;
        // 0.2 s off the ground is too long for a late jump, so the plain "air" row gets nothing.
        motion.ApplyGravity({c.grounded, 0, 0}, 0.2f);
        const DeerMotion::JumpPress press = motion.PressJump(c.grounded);
        EXPECT_EQ(press.wings, c.wingsJump) << c.name;
        EXPECT_EQ(press.jumps, c.jumps) << c.name;
        EXPECT_EQ(press.airJump, c.airJump) << c.name;
        // A press counts as true for a wings' jump alone, as in "air with wings", where jumps is
        // 0.
        EXPECT_EQ(static_cast<bool>(press), c.wingsJump || c.jumps > 0) << c.name;
    }
}
