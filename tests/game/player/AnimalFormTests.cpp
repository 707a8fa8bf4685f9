// An animal form's controls moving it over fake time: running and stopping,
// jumps single and double, water, the lunge and the attack in place; and
// the pointer turning an object.
#include <gtest/gtest.h>

#include "game/player/AnimalForm.h"
#include "game/player/MouseLook.h"

namespace AnimalFormTestsFile
{
using namespace AnimalForm;

constexpr float kFrame = 1.0f / 60.0f;

// A form on flat ground at y 0: its controller moves it by what the
// motion asks and reports the velocity it moved at.
struct FormOnGround
{
    FormSettings form;
    FormMotion motion;
    float x = 0.0f;
    float y = 0.0f;
    float velocityX = 0.0f;
    float velocityY = 0.0f;

    bool Grounded() const { return y <= 0.0f && velocityY <= 0.0f; }

    // One frame as the controls run it: gravity, then the input (a jump
    // press by `input` when `press`), then the move.
    FormMotion::JumpResult Frame(float axis = 0.0f, bool press = false, FormMotion::JumpInput input = FormMotion::JumpInput::kController)
    {
        const bool grounded = Grounded();
        motion.Fall(kFrame, form.gravity, grounded);
        FormMotion::JumpResult jumped;
        if (press)
            jumped = motion.PressJump(form, grounded, input);
        const float vx = motion.MoveX(kFrame, SpeedScale(axis));
        x += vx * kFrame;
        y += motion.velY * kFrame;
        velocityY = motion.velY;
        if (y < 0.0f)
            y = 0.0f;
        velocityX = vx;
        return jumped;
    }

    void For(float seconds, float axis = 0.0f)
    {
        for (float t = 0.0f; t < seconds - 1e-4f; t += kFrame)
            Frame(axis);
    }
};

TEST(AnimalFormTest, TheStickRunsTheFormAndLettingGoStopsIt)
{
    FormOnGround fox;
    fox.motion.runSpeed = fox.motion.origSpeed = 14.0f;
    fox.motion.RunStart(true, fox.velocityX);
    fox.For(0.25f, 1.0f);
    EXPECT_NEAR(fox.velocityX, 14.0f, 0.01f) << "the speed blends in over a quarter second";
    fox.For(1.0f, 1.0f);
    EXPECT_NEAR(fox.x, 14.0f * 1.25f - 14.0f * 0.125f, 0.3f);
    fox.motion.Stop(fox.velocityX);
    fox.For(0.25f);
    EXPECT_NEAR(fox.velocityX, 0.0f, 0.01f);
    EXPECT_FALSE(fox.motion.left || fox.motion.right);
    // A half-pushed stick runs at half speed, a light one at 0.4.
    const struct
    {
        float axis;
        float scale;
    } sticks[] = {{0.0f, 1.0f}, {0.5f, 0.5f}, {-0.5f, 0.5f}, {0.1f, 0.4f}, {1.0f, 1.0f}};
    for (const auto& s : sticks)
        EXPECT_FLOAT_EQ(SpeedScale(s.axis), s.scale) << s.axis;
    // On ice a change of speed takes two seconds.
    FormOnGround sliding;
    sliding.motion.transSpeed = 0.5f;
    sliding.motion.RunStart(false, 0.0f);
    sliding.For(1.0f);
    EXPECT_NEAR(sliding.velocityX, -7.0f, 0.3f);
}

TEST(AnimalFormTest, JumpsOnceOrTwiceByTheForm)
{
    const struct
    {
        bool canDoubleJump;
        int32_t airJumps;
        bool resetJump;
    } cases[] = {{false, 0, false}, {true, 1, true}};
    for (const auto& c : cases)
    {
        FormOnGround form;
        form.form.canDoubleJump = c.canDoubleJump;
        const FormMotion::JumpResult ground = form.Frame(0.0f, true);
        EXPECT_EQ(ground.jumps, 1);
        EXPECT_FLOAT_EQ(form.motion.velY, 24.0f);
        form.For(0.2f);
        EXPECT_GT(form.y, 3.0f) << "it rose";
        const FormMotion::JumpResult air = form.Frame(0.0f, true);
        EXPECT_EQ(air.jumps, c.airJumps) << c.canDoubleJump;
        EXPECT_EQ(air.resetJump, c.resetJump);
        const FormMotion::JumpResult third = form.Frame(0.0f, true);
        EXPECT_EQ(third.jumps, 0) << "one extra jump only";
    }
    // A press within 0.15 s of walking off a ledge still jumps.
    FormOnGround late;
    late.y = 5.0f;
    late.motion.velY = -0.2f;
    late.For(0.1f);
    EXPECT_EQ(late.Frame(0.0f, true).jumps, 1);
    // Holding the jump while rising halves gravity.
    FormMotion held;
    held.holdingJump = true;
    held.velY = 10.0f;
    held.Fall(0.1f, 1.0f, false);
    EXPECT_FLOAT_EQ(held.velY, 7.5f);
    held.holdingJump = false;
    held.Fall(0.1f, 1.0f, false);
    EXPECT_FLOAT_EQ(held.velY, 2.5f);
}

// Pressed within 0.15 s of walking off a ledge with the extra jump left (or
// in water), the controller's press takes the extra jump alone: it closes
// the late-jump window. The touch button's leaves it open and takes the
// ground jump too, which grants the extra jump again.
TEST(AnimalFormTest, ATouchPressJustOffALedgeTakesTheExtraJumpAndTheGroundJump)
{
    using Input = FormMotion::JumpInput;
    const struct
    {
        const char* name;
        float underwaterHeight;
        Input input;
        int32_t jumps;
        bool extraJumpLeft;
    } cases[] = {
        {"controller, on land", 1.0f, Input::kController, 1, false},
        {"touch, on land", 1.0f, Input::kTouch, 2, true},
        {"controller, in water", 3.5f, Input::kController, 1, false},
        {"touch, in water", 3.5f, Input::kTouch, 2, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        FormOnGround form;
        form.form.canDoubleJump = true;
        form.motion.canSecondJump = true;
        form.motion.underwaterHeight = c.underwaterHeight;
        form.y = 5.0f;
        form.motion.velY = -0.2f;
        form.For(0.1f);
        const FormMotion::JumpResult pressed = form.Frame(0.0f, true, c.input);
        EXPECT_EQ(pressed.jumps, c.jumps);
        EXPECT_TRUE(pressed.resetJump);
        EXPECT_EQ(form.motion.canSecondJump, c.extraJumpLeft);
        EXPECT_FLOAT_EQ(form.motion.jumpCounter, 0.15f);
    }
}

TEST(AnimalFormTest, InWaterEveryPressJumpsAndSinkingIsSlow)
{
    FormOnGround otter;
    otter.y = 30.0f;
    otter.motion.underwaterHeight = 3.5f;
    otter.For(3.0f);
    EXPECT_FLOAT_EQ(otter.motion.velY, -4.0f);
    for (int press = 0; press < 3; ++press)
    {
        const FormMotion::JumpResult stroke = otter.Frame(0.0f, true);
        EXPECT_GE(stroke.jumps, 1) << press;
        EXPECT_TRUE(stroke.resetJump);
        EXPECT_NEAR(otter.motion.velY, 24.0f / 3.5f, 1e-4f);
        otter.For(0.5f);
    }
}

TEST(AnimalFormTest, TheLungeNeedsADirectionEnergyAndAnAttack)
{
    FormSettings wolf;
    wolf.canAttack = true;
    FormMotion standing;
    EXPECT_EQ(standing.TryAttack(wolf), FormMotion::Attack::kNone) << "a lunge needs a direction";
    FormMotion tired;
    tired.right = true;
    tired.energy = 2.9f;
    EXPECT_EQ(tired.TryAttack(wolf), FormMotion::Attack::kNone);
    FormSettings rabbit;
    FormMotion hopping;
    hopping.right = true;
    EXPECT_EQ(hopping.TryAttack(rabbit), FormMotion::Attack::kNone) << "a form without an attack never attacks";

    FormOnGround lunging;
    lunging.form = wolf;
    lunging.motion.RunStart(true, 0.0f);
    lunging.For(0.5f);
    ASSERT_EQ(lunging.motion.TryAttack(wolf), FormMotion::Attack::kLunge);
    EXPECT_EQ(lunging.motion.TryAttack(wolf), FormMotion::Attack::kNone) << "one attack at a time";
    lunging.motion.StartLunge(wolf, lunging.velocityX);
    lunging.Frame();
    EXPECT_NEAR(lunging.velocityX, 18.0f / 0.75f, 0.01f) << "the lunge's speed applies at once";
    lunging.For(0.2f);
    lunging.motion.EndAttack(lunging.velocityX, false);
    EXPECT_FALSE(lunging.motion.isAttacking);
    lunging.For(0.25f);
    EXPECT_NEAR(lunging.velocityX, 0.0f, 0.01f);

    FormSettings bear = wolf;
    bear.stillAttack = true;
    FormOnGround swatting;
    swatting.form = bear;
    ASSERT_EQ(swatting.motion.TryAttack(bear), FormMotion::Attack::kInPlace) << "standing still is enough";
    swatting.motion.StartInPlace(0.0f);
    swatting.For(0.2f);
    EXPECT_FLOAT_EQ(swatting.x, 0.0f);
}

TEST(MouseLookTest, TheVerticalAngleStaysInItsLimitsAndTheHorizontalDoesNot)
{
    using MouseLook::RotationAxes;
    float rotationY = 0.0f;
    // Up past the limit, then further: held at 60; back down acts at once.
    MouseLook::Turn turn = MouseLook::Step(RotationAxes::MouseXAndY, 1.0f, 5.0f, 15.0f, 15.0f, -60.0f, 60.0f, 10.0f, rotationY);
    EXPECT_TRUE(turn.setAngles);
    EXPECT_FLOAT_EQ(turn.pitch, -60.0f);
    EXPECT_FLOAT_EQ(turn.yaw, 25.0f);
    MouseLook::Step(RotationAxes::MouseXAndY, 0.0f, 3.0f, 15.0f, 15.0f, -60.0f, 60.0f, 25.0f, rotationY);
    turn = MouseLook::Step(RotationAxes::MouseY, 9.0f, -1.0f, 15.0f, 15.0f, -60.0f, 60.0f, 25.0f, rotationY);
    EXPECT_FLOAT_EQ(turn.pitch, -45.0f);
    EXPECT_FLOAT_EQ(turn.yaw, 25.0f) << "the vertical mode keeps the yaw";
    turn = MouseLook::Step(RotationAxes::MouseX, 100.0f, 1.0f, 15.0f, 15.0f, -60.0f, 60.0f, 25.0f, rotationY);
    EXPECT_FALSE(turn.setAngles);
    EXPECT_FLOAT_EQ(turn.rotateYaw, 1500.0f) << "no horizontal limit";
    EXPECT_FLOAT_EQ(rotationY, 45.0f) << "the horizontal mode leaves the vertical angle";
}
} // namespace AnimalFormTestsFile
