/*
 * Small decision rules for shooters and hoppers that take plain numbers and flags and leave acting
 * on the answer to the caller.
 */
#include "game/enemies/RangedEnemyRules.h"

RangeShooter::Step RangeShooter::Update(float dt, float d, bool canShoot)
{
    Step step;
    if (d < m_Settings.enterBelow)
    {
        if (!m_InRange)
        {
            m_InRange = true;
            step.stop = true;
        }
        if (canShoot)
        {
            canAtkCounter += dt;
            // The clock is not reset here, so fire stays true each frame until the caller reports
            // the shot through Fired.
            if (canAtkCounter > m_Settings.period)
                step.fire = true;
        }
    }
    // Between enterBelow and leaveAbove neither block runs, so the shooter keeps its state and its
    // clock.
    if (d > m_Settings.leaveAbove)
    {
        step.leave = m_InRange;
        m_InRange = false;
        if (m_Settings.clockOnLeave >= 0.0f)
            canAtkCounter = m_Settings.clockOnLeave;
    }
    return step;
}

LaunchSpeed ProjectileLaunchSpeed(bool goingLeft, bool goingRight, float xVelocity, float yVelocity)
{
    LaunchSpeed speed;
    speed.x = goingLeft ? xVelocity : (goingRight ? -xVelocity : 0.0f);
    speed.y = yVelocity;
    return speed;
}

LaunchSpeed SpiderSpitSpeed(bool straightShot, float scaleX, bool onCeiling, float arcSpeed)
{
    LaunchSpeed speed;
    if (straightShot)
    {
        speed.x = scaleX > 0.0f ? 40.0f : -40.0f;
        return speed;
    }
    speed.y = onCeiling ? -2.0f : 8.0f;
    if (scaleX > 0.0f)
        speed.x = arcSpeed;
    else if (scaleX < 0.0f)
        speed.x = -arcSpeed;
    return speed;
}

int32_t StripFrame(float clock, int32_t count)
{
    // With a count of 4, a clock of 2.5 gives frame 2, exactly 2 gives frame 1, and 9 stays on
    // frame 3.
    int32_t frame = -1;
    for (int32_t k = 0; k < count; ++k)
        if (clock > static_cast<float>(k))
            frame = k;
    return frame;
}

bool FrogHopChoice::Accept(int32_t choice)
{
    if (choice == 0)
    {
        if (m_Left)
            return false;
        m_Left = true;
        m_Right = false;
    }
    else if (choice == 1)
    {
        if (m_Right)
            return false;
        m_Right = true;
        m_Left = false;
    }
    // Straight up leaves the remembered side alone, so left, up, left is still refused.
    return true;
}

void FireballGrowth::Step(float dt)
{
    if (launched || scale >= 1.0f)
        return;
    // At this rate full size takes about 0.45 seconds.
    scale += dt * kRate;
    if (scale >= 1.0f)
    {
        scale = 1.0f;
        launched = true;
    }
}
