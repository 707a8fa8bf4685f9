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
        m_VelY = -1.0f;
        m_JumpCounter = 0.0f;
        return;
    }
    m_JumpCounter += dt;
    const bool heldRise = m_HoldingJump && m_VelY > 0.0f;
    const float k = usingLotus ? (heldRise ? -15.0f : -30.0f) : (heldRise ? -25.0f : -50.0f);
    m_VelY += dt * gravity * k / underwaterHeight;
    m_VelY = std::max(m_VelY, -50.0f);
    if (underwaterHeight != 1.0f || usingFeather)
        m_VelY = std::max(m_VelY, -4.0f);
    if (usingWings)
        m_VelY = std::max(m_VelY, -10.0f);
    // Quicksand holds the fall at half a unit a second.
    if (inQuickSand && m_VelY < -0.5f)
        m_VelY = -0.5f;
}

void DeerMotion::Head(bool left, float controllerVelocityX, float speed)
{
    m_Left = left;
    m_Right = !left;
    m_OldVelX = controllerVelocityX;
    m_VelX = left ? -speed : speed;
}

void DeerMotion::StartLeft(float controllerVelocityX)
{
    if (m_Left)
        return;
    Head(true, controllerVelocityX, runSpeed * coffeeSpeed / underwaterHeight);
    m_GoTime = 0.0f;
}

void DeerMotion::StartRight(float controllerVelocityX)
{
    if (m_Right)
        return;
    Head(false, controllerVelocityX, runSpeed * coffeeSpeed / underwaterHeight);
    m_GoTime = 0.0f;
}

void DeerMotion::Stop(float controllerVelocityX)
{
    if (m_VelX == 0.0f)
        return;
    runSpeed = origSpeed;
    m_Left = m_Right = false;
    m_OldVelX = controllerVelocityX;
    m_VelX = 0.0f;
    m_GoTime = 0.0f;
}

DeerMotion::JumpPress DeerMotion::PressJump(bool grounded)
{
    JumpPress press;
    if (usingWings)
    {
        WingsJump();
        press.wings = true;
    }
    if ((m_CanSecondJump && jumpPower != 0) || underwaterHeight != 1.0f)
    {
        Jump();
        m_CanSecondJump = false;
        press.airJump = true;
        ++press.jumps;
    }
    // A jump just after running off an edge still counts as from the ground.
    if (grounded || m_JumpCounter < 0.15f)
    {
        Jump();
        if (!isToad)
            m_CanSecondJump = true;
        ++press.jumps;
    }
    return press;
}

void DeerMotion::StartDash(float controllerVelocityX)
{
    m_GoTime = 1.0f;
    const float speed = 2.25f * origSpeed / (0.75f * underwaterHeight);
    if (m_Left || m_Right)
        Head(m_Left, controllerVelocityX, speed);
}

void DeerMotion::StartSmallAttack(float controllerVelocityX)
{
    m_GoTime = 1.0f;
    const float speed = 1.3f * origSpeed / (0.75f * underwaterHeight);
    if (m_Left || m_Right)
    {
        Head(m_Left, controllerVelocityX, speed);
        m_VelY = 8.0f;
    }
}

void DeerMotion::StartRazor(float controllerVelocityX)
{
    m_GoTime = 1.0f;
    m_OldVelX = controllerVelocityX;
    m_VelX = 0.0f;
    m_VelY = -2.25f * origSpeed;
}

void DeerMotion::StopDead(float controllerVelocityX)
{
    m_VelX = 0.0f;
    m_OldVelX = controllerVelocityX;
    m_GoTime = 0.5f;
}

void DeerMotion::EndDash(float controllerVelocityX)
{
    m_GoTime = 0.0f;
    m_OldVelX = controllerVelocityX;
    m_VelX = 0.0f;
    m_Left = m_Right = false;
}

void DeerMotion::Move(const DeerMotionInput& input, float dt, float& dx, float& dy)
{
    if (isToad)
        runSpeed = 10.0f;
    const float factor = input.axis == 0.0f ? 1.0f : std::max(std::fabs(input.axis), 0.4f);
    m_GoTime += dt * transSpeed;
    const float t = std::clamp(m_GoTime, 0.0f, 1.0f);
    const float h = m_OldVelX + (m_VelX * factor - m_OldVelX) * t;
    dx = h * dt;
    dy = m_VelY * dt;
}

void DeerMotion::Freeze(float controllerVelocityX)
{
    m_OldVelX = controllerVelocityX;
    m_VelX = 0.0f;
}

void DeerMotion::Halt()
{
    m_VelX = m_VelY = m_OldVelX = 0.0f;
}

void DeerMotion::HaltFrom(float controllerVelocityX)
{
    m_OldVelX = controllerVelocityX;
    m_GoTime = 0.0f;
    m_VelX = m_VelY = 0.0f;
}

void DeerMotion::Knockback(Knock knock)
{
    transSpeed = 1.0f;
    if (knock == Knock::kUp)
    {
        m_VelX = 0.0f;
        m_VelY = 28.0f;
        m_OldVelX = 0.0f;
        m_GoTime = 1.0f;
        return;
    }
    m_VelX = 0.0f;
    m_VelY = 12.0f;
    m_OldVelX = knock == Knock::kLeft ? -20.0f : 20.0f;
    m_GoTime = 0.0f;
}

void DeerMotion::EnterWater(float controllerVelocityX)
{
    underwaterHeight = 3.5f;
    m_VelY *= 0.125f;
    CheckWaterSpeed(controllerVelocityX);
}

void DeerMotion::LeaveWater(float controllerVelocityX)
{
    underwaterHeight = 1.0f;
    m_VelY *= 3.5f;
    CheckWaterSpeed(controllerVelocityX);
}

void DeerMotion::CheckWaterSpeed(float controllerVelocityX)
{
    if (m_Left || m_Right)
        Head(m_Left, controllerVelocityX, origSpeed / underwaterHeight);
}

void DeerMotion::StartCoffee(float controllerVelocityX)
{
    coffeeSpeed = 1.5f;
    // Standing still changes nothing until the deer moves.
    if ((m_Left || m_Right) && controllerVelocityX != 0.0f)
        Head(m_Left, controllerVelocityX, runSpeed * coffeeSpeed);
    else if (m_Left || m_Right)
        m_OldVelX = controllerVelocityX;
    m_GoTime = 0.0f;
}

void DeerMotion::EndCoffee(float controllerVelocityX)
{
    coffeeSpeed = 1.0f;
    m_OldVelX = controllerVelocityX;
    m_VelX = m_Left ? -runSpeed : m_Right ? runSpeed : 0.0f;
    m_GoTime = 0.0f;
}

void DeerMotion::Bounce()
{
    m_VelY = 30.0f;
    m_GoTime = 1.0f;
}

void DeerMotion::BecomeToad()
{
    isToad = true;
    runSpeed = 10.0f;
    jumpHeight = 16.0f;
    m_VelY = 12.0f;
}

void DeerMotion::EndToad(float controllerVelocityX)
{
    isToad = false;
    if (m_Left || m_Right)
        Head(m_Left, controllerVelocityX, runSpeed);
}
