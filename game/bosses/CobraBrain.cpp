/*
 * Decides how the boss chases, lunges, lies dazed and takes hits, leaving sounds, effects and
 * waits to its body through signals. Update runs each frame and blends the horizontal speed from
 * oldVel to newVel, while the coroutines change those same fields between frames. Signals such as
 * kSetupAttack and kResetHurt ask for the matching coroutine, without which isAttacking or canHurt
 * would stay as set.
 */
#include "game/bosses/CobraBrain.h"

#include <algorithm>
#include <cmath>

#include "game/world/terrain/WorldGenerator.h"

CobraBrain::CobraBrain(int32_t health, float speed, CobraBody& body, GeneratorRandom& random)
    : m_Body(body), m_Random(random), m_Health(health), origHealth(health), m_Speed(speed)
{
}

bool CobraBrain::NewTarget(const std::string& tag, bool hasTarget)
{
    if (hasTarget || m_Dead || (tag != "Player" && tag != "invisible"))
        return false;
    isAggro = isWalking = true;
    return true;
}

void CobraBrain::Update(float dt, bool hasTarget, float targetX, bool decides)
{
    if (m_Dead)
        return;
    // Read even when this peer does not decide; SetupAttack later uses this stored value as the
    // current velocity.
    vel = m_Body.Velocity();
    if (!decides)
        return;
    const float ownX = m_Body.Position().x;
    // On ground a steady -3 presses it down; in the air the fall builds up, so 0.1 s after leaving
    // the ground -3 has become -8.
    newVel.y = m_Body.Grounded() ? -3.0f : newVel.y - 50.0f * dt;
    // Dazed, it lies still, without gravity.
    if (isDazed)
        newVel = oldVel = EnemyVector{};
    if (isAggro && hasTarget && !isDazed)
    {
        idleCounter += dt;
        if (idleCounter > randIdle)
        {
            idleCounter = 0.0f;
            randIdle = m_Random.RangeFloat(5.0f, 12.0f);
            m_Body.Signal(CobraBody::kHiss);
        }
        const float distance = std::fabs(targetX - ownX);
        if (isWalking)
        {
            // Acts only when the target changes sides. Restarting the blend every frame would hold
            // goTime near 0 and the boss would hardly gain speed.
            if (targetX < ownX && !goingLeft)
            {
                goingLeft = true;
                goingRight = false;
                newVel.x = -m_Speed;
                oldVel = vel;
                goTime = 0.0f;
            }
            else if (targetX >= ownX && !goingRight)
            {
                goingRight = true;
                goingLeft = false;
                newVel.x = m_Speed;
                oldVel = vel;
                goTime = 0.0f;
            }
            if (distance < kLungeDistance && !isAttacking)
            {
                isAttacking = true;
                m_Body.Signal(CobraBody::kAttackSound);
                m_Body.Signal(CobraBody::kSetupAttack);
            }
            if (distance > kGiveUpDistance)
            {
                // With both directions cleared, a later chase picks its side afresh, and the fight
                // starts over at full health.
                goingLeft = goingRight = isAggro = isDazed = isAttacking = false;
                m_Health = origHealth;
                m_Body.Signal(CobraBody::kGiveUp);
            }
        }
    }
    else
    {
        m_Body.Signal(CobraBody::kBiteOff);
    }
    // Twice the frame time makes the blend last 0.5 s: from rest towards speed 6, it moves at 3
    // after 0.25 s. The vertical speed is not blended.
    goTime += 2.0f * dt;
    const float factor = std::clamp(goTime, 0.0f, 1.0f);
    m_Body.Move((oldVel.x + (newVel.x - oldVel.x) * factor) * dt, newVel.y * dt);
}

BossRoutine CobraBrain::SetupAttack(bool hasTarget, float targetX)
{
    // A routine starts suspended, so both arguments date from its creation, while the position
    // below is read at its first Resume.
    if (!hasTarget || m_Dead)
        co_return;
    // A burst forward at 12, blending towards the velocity of this moment.
    isWalking = false;
    const bool left = targetX < m_Body.Position().x;
    goingLeft = left;
    goingRight = !left;
    oldVel = EnemyVector{left ? -12.0f : 12.0f, newVel.y, 0.0f};
    newVel = vel;
    goTime = 0.0f;
    m_Body.Signal(CobraBody::kDoAttack);
    isAttacking = true;
    isWalking = false;
    m_Body.Signal(CobraBody::kBiteOn);
    co_yield 0.25f;
    // Death can come during a wait, so each wait is followed by this check, which keeps a dead
    // boss from signalling or walking again.
    if (m_Dead)
        co_return;
    // It slows to a stop over 0.5 s.
    m_Body.Signal(CobraBody::kBiteOff);
    oldVel = vel;
    newVel = EnemyVector{0.0f, newVel.y, 0.0f};
    goTime = 0.0f;
    co_yield 1.25f;
    if (m_Dead)
        co_return;
    // The next chase step picks the direction again.
    isWalking = true;
    isAttacking = goingLeft = goingRight = false;
}

BossRoutine CobraBrain::StalactiteHit()
{
    if (m_Dead)
        co_return;
    isDazed = true;
    m_Body.Signal(CobraBody::kDazed);
    co_yield 0.15f;
    if (m_Dead)
        co_return;
    m_Body.Signal(CobraBody::kDazedDown);
    co_yield 3.85f;
    if (m_Dead)
        co_return;
    m_Body.Signal(CobraBody::kDazedUp);
    // Update zeroed both velocities during the daze; clearing the directions makes the next chase
    // step set a speed again.
    isDazed = goingLeft = goingRight = false;
}

bool CobraBrain::TakeHealth(int32_t amount)
{
    // Hits count only while it is dazed, and canHurt then shuts out further ones until ResetHurt
    // has waited 0.2 s.
    if (!isDazed || !canHurt || m_Dead)
        return false;
    canHurt = false;
    m_Health -= amount;
    m_Body.Signal(CobraBody::kBarUpdate);
    if (m_Health <= 0)
    {
        m_Body.Signal(CobraBody::kDefeated);
        // Set before kDeath, so anything that signal triggers already finds the boss dead. If the
        // kDefeated handler throws, this line is not reached and the boss stays alive.
        m_Dead = true;
        m_Body.Signal(CobraBody::kDeath);
    }
    m_Body.Signal(CobraBody::kHurtFlash);
    m_Body.Signal(CobraBody::kResetHurt);
    return true;
}

BossRoutine CobraBrain::ResetHurt()
{
    co_yield 0.2f;
    canHurt = true;
}

bool CobraBrain::Touch(const std::string& tag)
{
    // One touch closes canDamage until ResetDamage reopens it after 1 s, so lasting contact hurts
    // at most about once a second.
    if (isDazed || (tag != "Player" && tag != "invisible") || !canDamage || m_Dead)
        return false;
    canDamage = false;
    m_Body.Signal(CobraBody::kResetDamage);
    return true;
}

BossRoutine CobraBrain::ResetDamage()
{
    co_yield 1.0f;
    canDamage = true;
}
