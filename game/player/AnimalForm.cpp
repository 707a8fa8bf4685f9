/*
 * Steps a form's speeds without touching an object: callers pass in the controller's speed, the
 * grounded state and the frame time, and read back velY and the result of MoveX. Horizontal
 * changes are blends: RunStart, Stop and the attack calls set a start and a target, and MoveX runs
 * between them by goTime. PressJump and Fall share velY, holdingJump and jumpCounter. TryAttack
 * only claims the attack; the caller then starts the lunge or the in-place attack, and EndAttack
 * makes the next one possible.
 */
#include "game/player/AnimalForm.h"

#include <algorithm>
#include <cmath>

namespace AnimalForm
{
void FormMotion::Fall(float dt, float gravity, bool grounded)
{
    if (grounded)
    {
        velY = -0.2f;
        jumpCounter = 0.0f;
        return;
    }
    // On land with gravity 1.25, a rise with jump held loses 31.25 a second and any other motion
    // 62.5, so holding the press jumps higher.
    const float k = holdingJump && velY > 0.0f ? -25.0f : -50.0f;
    velY += dt * gravity * k / underwaterHeight;
    if (underwaterHeight != 1.0f && velY < -4.0f)
        velY = -4.0f;
    jumpCounter += dt;
}

void FormMotion::RunStart(bool toRight, float velocityX)
{
    left = !toRight;
    right = toRight;
    oldVelX = velocityX;
    oldVelY = 0.0f;
    velX = (toRight ? runSpeed : -runSpeed) / underwaterHeight;
    goTime = 0.0f;
}

void FormMotion::Stop(float velocityX)
{
    runCounter = 0.0f;
    runSpeed = origSpeed;
    isRunning = false;
    left = right = false;
    oldVelX = velocityX;
    velX = 0.0f;
    goTime = 0.0f;
}

FormMotion::JumpResult FormMotion::PressJump(const FormSettings& form, bool grounded, JumpInput input)
{
    JumpResult result;
    holdingJump = true;
    auto jump = [&] {
        velY = form.jumpHeight / underwaterHeight;
        ++result.jumps;
    };
    // In water each press strokes, grounded or not. velY is set, not added to, so two jumps in one
    // press launch no faster than one.
    if ((form.canDoubleJump && canSecondJump) || underwaterHeight != 1.0f)
    {
        canSecondJump = false;
        if (input == JumpInput::kController)
            jumpCounter = 0.15f;
        jump();
        result.resetJump = true;
    }
    if (grounded || jumpCounter < 0.15f)
    {
        jumpCounter = 0.15f;
        jump();
        canSecondJump = true;
    }
    return result;
}

FormMotion::Attack FormMotion::TryAttack(const FormSettings& form)
{
    if (!form.canAttack || isAttacking || energy < 3.0f)
        return Attack::kNone;
    if (!form.stillAttack && !left && !right)
        return Attack::kNone;
    isAttacking = true;
    return form.stillAttack ? Attack::kInPlace : Attack::kLunge;
}

void FormMotion::StartLunge(const FormSettings& form, float velocityX)
{
    // Starting at 1 skips the blend: on land an attackSpeed of 18 gives a target of 24 from the
    // first frame.
    goTime = 1.0f;
    if (left || right)
    {
        oldVelX = velocityX;
        velX = (right ? 1.0f : -1.0f) * form.attackSpeed / (underwaterHeight * 0.75f);
    }
}

void FormMotion::StartInPlace(float velocityX)
{
    goTime = 0.0f;
    oldVelX = velocityX;
    velX = 0.0f;
}

void FormMotion::EndAttack(float velocityX, bool inPlace)
{
    isAttacking = false;
    goTime = 0.0f;
    oldVelX = inPlace ? 0.0f : velocityX;
    velX = 0.0f;
    left = right = false;
}

float FormMotion::MoveX(float dt, float s)
{
    // At a transSpeed of 4 a blend lasts 0.25 seconds.
    goTime += dt * transSpeed;
    const float t = std::clamp(goTime, 0.0f, 1.0f);
    return oldVelX + (velX * s - oldVelX) * t;
}

float SpeedScale(float axis)
{
    if (axis == 0.0f)
        return 1.0f;
    return std::max(std::fabs(axis), 0.4f);
}
} // namespace AnimalForm
