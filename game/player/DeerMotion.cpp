/*
 * Computes the deer's velocity and turns it into a displacement each frame. Horizontal speed is a
 * blend from oldVel.x to vel.x, with goTime as its progress, so most actions here set those three
 * together: goTime 0 starts a gradual change and 1 makes it immediate. Vertical speed is vel.y,
 * which ApplyGravity pulls down and limits. The left and right flags hold the heading, and
 * underwaterHeight, 1 outside water, slows both directions.
 */
#include "game/player/DeerMotion.h"

#include <algorithm>
#include <cmath>

void DeerMotion::ApplyGravity(const DeerMotionInput& input, float dt)
{
    // Carried by an eagle: no gravity at all.
    if (eagleGrabbed)
        return;
    if (input.grounded)
    {
        // Pressed into the ground so that the controller stays grounded.
        vel.y = -1.0f;
        // Time since the ground was last touched, which PressJump reads for its late jump.
        jumpCounter = 0.0f;
        return;
    }
    jumpCounter += dt;
    const bool heldRise = holdingJump && vel.y > 0.0f;
    // Holding jump while rising halves the pull, from -50 to -25 or, with lotus, from -30 to -15,
    // so a held jump goes higher.
    const float k = usingLotus ? (heldRise ? -15.0f : -30.0f) : (heldRise ? -25.0f : -50.0f);
    vel.y += dt * gravity * k / underwaterHeight;
    // The limits are lower bounds on vel.y applied in turn, so the gentlest one in force wins:
    // with both feather and wings the fall stops at -4.
    vel.y = std::max(vel.y, -50.0f);
    if (underwaterHeight != 1.0f || usingFeather)
        vel.y = std::max(vel.y, -4.0f);
    if (usingWings)
        vel.y = std::max(vel.y, -10.0f);
    // Quicksand holds the fall at half a unit a second.
    if (inQuickSand && vel.y < -0.5f)
        vel.y = -0.5f;
}

void DeerMotion::Head(bool toLeft, float controllerVelocityX, float speed)
{
    left = toLeft;
    right = !toLeft;
    oldVel.x = controllerVelocityX;
    vel.x = toLeft ? -speed : speed;
}

void DeerMotion::StartLeft(float controllerVelocityX)
{
    if (left)
        return;
    Head(true, controllerVelocityX, runSpeed * coffeeSpeed / underwaterHeight);
    // Starts the blend at the controller's present speed, so a turn eases through zero instead of
    // jumping to the new direction.
    goTime = 0.0f;
}

void DeerMotion::StartRight(float controllerVelocityX)
{
    if (right)
        return;
    Head(false, controllerVelocityX, runSpeed * coffeeSpeed / underwaterHeight);
    goTime = 0.0f;
}

void DeerMotion::Stop(float controllerVelocityX)
{
    if (vel.x == 0.0f)
        return;
    runSpeed = origSpeed;
    left = right = false;
    oldVel.x = controllerVelocityX;
    vel.x = 0.0f;
    goTime = 0.0f;
}

DeerMotion::JumpPress DeerMotion::PressJump(bool grounded)
{
    JumpPress press;
    if (usingWings)
    {
        WingsJump();
        press.wings = true;
    }
    // Tested before the ground jump, which grants the second jump; in the other order one press
    // could take both. Under water canSecondJump is not needed.
    if ((canSecondJump && jumpPower != 0) || underwaterHeight != 1.0f)
    {
        Jump();
        canSecondJump = false;
        press.airJump = true;
        ++press.jumps;
    }
    // A jump just after running off an edge still counts as from the ground.
    if (grounded || jumpCounter < 0.15f)
    {
        Jump();
        if (!isToad)
            canSecondJump = true;
        ++press.jumps;
    }
    return press;
}

void DeerMotion::StartDash(float controllerVelocityX)
{
    goTime = 1.0f;
    // On land this is 3 times origSpeed; at an underwaterHeight of 3.5 it is about 0.86 times.
    const float speed = 2.25f * origSpeed / (0.75f * underwaterHeight);
    if (left || right)
        Head(left, controllerVelocityX, speed);
}

void DeerMotion::StartSmallAttack(float controllerVelocityX)
{
    goTime = 1.0f;
    const float speed = 1.3f * origSpeed / (0.75f * underwaterHeight);
    if (left || right)
    {
        Head(left, controllerVelocityX, speed);
        vel.y = 8.0f;
    }
}

void DeerMotion::StartRazor(float controllerVelocityX)
{
    goTime = 1.0f;
    oldVel.x = controllerVelocityX;
    // With goTime at 1 the deer stops sideways at once and drops straight down.
    vel.x = 0.0f;
    vel.y = -2.25f * origSpeed;
}

void DeerMotion::StopDead(float controllerVelocityX)
{
    vel.x = 0.0f;
    oldVel.x = controllerVelocityX;
    // Begins halfway through the blend, so a deer moving at 8 is down to 4 or less on the next
    // Move.
    goTime = 0.5f;
}

void DeerMotion::EndDash(float controllerVelocityX)
{
    goTime = 0.0f;
    oldVel.x = controllerVelocityX;
    vel.x = 0.0f;
    // Clearing the heading lets StartLeft or StartRight take effect again, as they return early
    // when their flag is already set.
    left = right = false;
}

void DeerMotion::Move(const DeerMotionInput& input, float dt, float& dx, float& dy)
{
    // Set again each frame because Stop puts runSpeed back to origSpeed.
    if (isToad)
        runSpeed = 10.0f;
    // An axis of 0 counts as full speed, and a slight tilt of 0.2 is raised to 0.4.
    const float factor = input.axis == 0.0f ? 1.0f : std::max(std::fabs(input.axis), 0.4f);
    goTime += dt * transSpeed;
    const float t = std::clamp(goTime, 0.0f, 1.0f);
    // From 0 towards 8 with goTime at 0.5, h is 4.
    const float h = oldVel.x + (vel.x * factor - oldVel.x) * t;
    dx = h * dt;
    dy = vel.y * dt;
}

void DeerMotion::Freeze(float controllerVelocityX)
{
    oldVel.x = controllerVelocityX;
    vel.x = 0.0f;
}

void DeerMotion::Halt()
{
    // goTime can stay as it is, since a blend between two zeros is zero at any point.
    vel.x = vel.y = oldVel.x = 0.0f;
}

void DeerMotion::HaltFrom(float controllerVelocityX)
{
    oldVel.x = controllerVelocityX;
    goTime = 0.0f;
    vel.x = vel.y = 0.0f;
}

void DeerMotion::Knockback(Knock knock)
{
    transSpeed = 1.0f;
    if (knock == Knock::kUp)
    {
        vel.x = 0.0f;
        vel.y = 28.0f;
        oldVel.x = 0.0f;
        goTime = 1.0f;
        return;
    }
    vel.x = 0.0f;
    vel.y = 12.0f;
    // The push sits in oldVel.x and the target is 0, so at transSpeed 1 it fades from 20 to
    // nothing over one second.
    oldVel.x = knock == Knock::kLeft ? -20.0f : 20.0f;
    goTime = 0.0f;
}

void DeerMotion::EnterWater(float controllerVelocityX)
{
    underwaterHeight = 3.5f;
    // Breaks the fall at the surface: -16 becomes -2. The height is set first because
    // CheckWaterSpeed divides by it.
    vel.y *= 0.125f;
    CheckWaterSpeed(controllerVelocityX);
}

void DeerMotion::LeaveWater(float controllerVelocityX)
{
    underwaterHeight = 1.0f;
    vel.y *= 3.5f;
    CheckWaterSpeed(controllerVelocityX);
}

void DeerMotion::CheckWaterSpeed(float controllerVelocityX)
{
    if (left || right)
        Head(left, controllerVelocityX, origSpeed / underwaterHeight);
}

void DeerMotion::StartCoffee(float controllerVelocityX)
{
    coffeeSpeed = 1.5f;
    // Standing still changes nothing until the deer moves.
    if ((left || right) && controllerVelocityX != 0.0f)
        Head(left, controllerVelocityX, runSpeed * coffeeSpeed);
    else if (left || right)
        oldVel.x = controllerVelocityX;
    goTime = 0.0f;
}

void DeerMotion::EndCoffee(float controllerVelocityX)
{
    coffeeSpeed = 1.0f;
    oldVel.x = controllerVelocityX;
    // The target is rebuilt from the heading without the coffee factor; with no heading it is 0.
    vel.x = left ? -runSpeed : right ? runSpeed : 0.0f;
    goTime = 0.0f;
}

void DeerMotion::Bounce()
{
    vel.y = 30.0f;
    // Completes the horizontal blend too, so the deer leaves the bounce at its full target speed.
    goTime = 1.0f;
}

void DeerMotion::BecomeToad()
{
    isToad = true;
    runSpeed = 10.0f;
    jumpHeight = 16.0f;
    // The change comes with a small hop; the heading and vel.x are left alone.
    vel.y = 12.0f;
}

void DeerMotion::EndToad(float controllerVelocityX)
{
    isToad = false;
    if (left || right)
        Head(left, controllerVelocityX, runSpeed);
}
