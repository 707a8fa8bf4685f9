/*
 * Drives a walking boss that chases, stands close, lunges and hides in its shell when hit. Update
 * steers only while isWalking holds, but applies gravity and the blend from oldVel to vel in every
 * frame until death. SetupAttack and TakeHealth switch walking off, set the blend's two ends
 * themselves and give control back after their waits.
 */
#include "game/bosses/TurtleBossBrain.h"

#include <algorithm>
#include <cmath>

TurtleBossBrain::TurtleBossBrain(int32_t health, float speed, TurtleBossBody& body)
    : m_Body(body), m_Health(health), origHealth(health), m_Speed(speed)
{
}

void TurtleBossBrain::Update(float dt, bool hasTarget, float targetX)
{
    if (m_Dead)
        return;
    const EnemyVector velocity = m_Body.Velocity();
    const float ownX = m_Body.Position().x;
    // On the ground a steady -3 presses it down; in the air the fall gains 50 a second, so 0.1 s
    // after leaving the ground it is about -8.
    vel.y = m_Body.Grounded() ? -3.0f : vel.y - 50.0f * dt;
    // In its shell it stops dead and does not fall.
    if (isHiding)
        vel = oldVel = EnemyVector{};
    if (isAggro && hasTarget && isWalking)
    {
        const float d = std::fabs(targetX - ownX);
        // The direction flags make the blend restart only when the side changes; restarting it
        // each frame would keep the turtle from reaching its speed.
        if (targetX < ownX && !goingLeft)
        {
            goingLeft = true;
            goingRight = false;
            vel.x = -m_Speed;
            oldVel = velocity;
            goTime = 0.0f;
        }
        else if (targetX >= ownX && !goingRight)
        {
            goingRight = true;
            goingLeft = false;
            vel.x = m_Speed;
            oldVel = velocity;
            goTime = 0.0f;
        }
        if (d < kStandDistance)
        {
            // Brakes hard every frame and stands.
            goingLeft = goingRight = true;
            vel.x = 0.0f;
            // Both flags set means standing and blocks the two branches above. With dt 0.02 the
            // factor becomes 0.54, so a velocity of 4 drops to 1.84 in one frame.
            oldVel = velocity;
            goTime = 0.5f;
        }
        if (d > kStandDistance && goingLeft && goingRight)
            goingLeft = goingRight = false;
        if (d > kGiveUpDistance)
        {
            isAggro = isHiding = isAttacking = goingLeft = goingRight = false;
            m_Health = origHealth;
            m_Body.Signal(TurtleBossBody::kGiveUp);
        }
    }
    // A blend takes 0.5 s. vel.x already contains m_Speed, so the move needs only dt.
    goTime += dt * 2.0f;
    const float factor = std::clamp(goTime, 0.0f, 1.0f);
    const float x = oldVel.x + (vel.x - oldVel.x) * factor;
    m_Body.Move(x * dt, vel.y * dt);
}

BossRoutine TurtleBossBrain::SetupAttack(bool hasTarget, float targetX)
{
    if (!hasTarget || isHiding || isAttacking || m_Dead)
        co_return;
    // Off at 12 and back to the velocity of before within 0.5 s.
    const bool left = targetX < m_Body.Position().x;
    goingLeft = left;
    goingRight = !left;
    const EnemyVector velocity = m_Body.Velocity();
    oldVel = EnemyVector{left ? -12.0f : 12.0f, vel.y, 0.0f};
    vel = velocity;
    goTime = 0.0f;
    m_Body.Signal(TurtleBossBody::kDoAttack);
    isAttacking = true;
    // Keeps Update's steering from overwriting the leap's velocities.
    isWalking = false;
    m_Body.Signal(TurtleBossBody::kBiteOn);
    co_yield 0.5f;
    if (m_Dead)
        co_return;
    m_Body.Signal(TurtleBossBody::kBiteOff);
    co_yield 0.75f;
    if (m_Dead)
        co_return;
    isWalking = true;
    // With both flags cleared, Update picks a side afresh and starts a new blend.
    isAttacking = goingLeft = goingRight = false;
}

BossRoutine TurtleBossBrain::TakeHealth(int32_t amount)
{
    // Hiding is also the pause between hits: a second one within the 1.7 s is ignored.
    if (isHiding || m_Dead)
        co_return;
    m_Health -= amount;
    m_Body.Signal(TurtleBossBody::kBarUpdate);
    if (m_Health <= 0)
    {
        m_Body.Signal(TurtleBossBody::kDefeated);
        m_Dead = true;
        m_Body.Signal(TurtleBossBody::kDeath);
    }
    m_Body.Signal(TurtleBossBody::kHurtFlash);
    m_Body.Signal(TurtleBossBody::kDoHide);
    isWalking = isAttacking = false;
    isHiding = true;
    oldVel = vel = EnemyVector{};
    co_yield kHide;
    if (m_Dead)
        co_return;
    // isHiding must fall before the signal, and isAttacking was cleared above, because SetupAttack
    // returns at once if either is set.
    isWalking = true;
    isHiding = false;
    // It comes out biting.
    m_Body.Signal(TurtleBossBody::kSetupAttack);
}

void TurtleBossBrain::TriggerEntered(bool hasTarget)
{
    if (!isHiding && !isAttacking && hasTarget)
        m_Body.Signal(TurtleBossBody::kSetupAttack);
}

bool TurtleBossBrain::Touch(const std::string& tag)
{
    if ((tag != "Player" && tag != "invisible") || !canDamage || m_Dead)
        return false;
    // Lowered before the signal; touches are refused until ResetDamage has waited its 0.5 s.
    canDamage = false;
    m_Body.Signal(TurtleBossBody::kResetDamage);
    return true;
}

BossRoutine TurtleBossBrain::ResetDamage()
{
    co_yield 0.5f;
    canDamage = true;
}
