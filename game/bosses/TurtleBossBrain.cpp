#include "game/bosses/TurtleBossBrain.h"

#include <algorithm>
#include <cmath>

TurtleBossBrain::TurtleBossBrain(int32_t health, float speed, TurtleBossBody& body)
    : m_Body(body), m_Health(health), m_OrigHealth(health), m_Speed(speed)
{
}

void TurtleBossBrain::Update(float dt, bool hasTarget, float targetX)
{
    if (m_Dead)
        return;
    m_HasTarget = hasTarget;
    m_TargetX = targetX;
    const EnemyVector velocity = m_Body.Velocity();
    const float ownX = m_Body.Position().x;
    m_Vel.y = m_Body.Grounded() ? -3.0f : m_Vel.y - 50.0f * dt;
    // In its shell it stops dead and does not fall.
    if (m_IsHiding)
        m_Vel = m_OldVel = EnemyVector{};
    if (m_IsAggro && hasTarget && m_IsWalking)
    {
        const float d = std::fabs(targetX - ownX);
        if (targetX < ownX && !m_GoingLeft)
        {
            m_GoingLeft = true;
            m_GoingRight = false;
            m_Vel.x = -m_Speed;
            m_OldVel = velocity;
            m_GoTime = 0.0f;
        }
        else if (targetX >= ownX && !m_GoingRight)
        {
            m_GoingRight = true;
            m_GoingLeft = false;
            m_Vel.x = m_Speed;
            m_OldVel = velocity;
            m_GoTime = 0.0f;
        }
        if (d < kStandDistance)
        {
            // Brakes hard every frame and stands.
            m_GoingLeft = m_GoingRight = true;
            m_Vel.x = 0.0f;
            m_OldVel = velocity;
            m_GoTime = 0.5f;
        }
        if (d > kStandDistance && m_GoingLeft && m_GoingRight)
            m_GoingLeft = m_GoingRight = false;
        if (d > kGiveUpDistance)
        {
            m_IsAggro = m_IsHiding = m_IsAttacking = m_GoingLeft = m_GoingRight = false;
            m_Health = m_OrigHealth;
            m_Body.Signal(TurtleBossBody::kGiveUp);
        }
    }
    m_GoTime += dt * 2.0f;
    const float factor = std::clamp(m_GoTime, 0.0f, 1.0f);
    const float x = m_OldVel.x + (m_Vel.x - m_OldVel.x) * factor;
    m_Body.Move(x * dt, m_Vel.y * dt);
    m_Steps.Run(dt, [this] { return !m_Dead; });
}

void TurtleBossBrain::SetupAttack(bool hasTarget, float targetX)
{
    if (!hasTarget || m_IsHiding || m_IsAttacking || m_Dead)
        return;
    // Off at 12 and back to the velocity of before within 0.5 s.
    const bool left = targetX < m_Body.Position().x;
    m_GoingLeft = left;
    m_GoingRight = !left;
    const EnemyVector velocity = m_Body.Velocity();
    m_OldVel = EnemyVector{left ? -12.0f : 12.0f, m_Vel.y, 0.0f};
    m_Vel = velocity;
    m_GoTime = 0.0f;
    m_Body.Signal(TurtleBossBody::kDoAttack);
    m_IsAttacking = true;
    m_IsWalking = false;
    m_Body.Signal(TurtleBossBody::kBiteOn);
    m_Steps.After(0.5f, [this] { m_Body.Signal(TurtleBossBody::kBiteOff); });
    m_Steps.After(1.25f, [this] {
        m_IsWalking = true;
        m_IsAttacking = m_GoingLeft = m_GoingRight = false;
    });
}

bool TurtleBossBrain::TakeHealth(int32_t amount, bool hasTarget, float targetX)
{
    if (m_IsHiding || m_Dead)
        return false;
    m_Health -= amount;
    m_Body.Signal(TurtleBossBody::kBarUpdate);
    if (m_Health <= 0)
    {
        m_Body.Signal(TurtleBossBody::kDefeated);
        m_Dead = true;
        m_Body.Signal(TurtleBossBody::kDeath);
        return true;
    }
    m_Body.Signal(TurtleBossBody::kHurtFlash);
    m_Body.Signal(TurtleBossBody::kDoHide);
    m_IsWalking = m_IsAttacking = false;
    m_IsHiding = true;
    m_OldVel = m_Vel = EnemyVector{};
    m_HasTarget = hasTarget;
    m_TargetX = targetX;
    m_Steps.After(kHide, [this] {
        m_IsWalking = true;
        m_IsHiding = false;
        SetupAttack(m_HasTarget, m_TargetX);
    });
    return true;
}

void TurtleBossBrain::TriggerEntered(bool hasTarget, float targetX)
{
    if (!m_IsHiding && !m_IsAttacking && hasTarget)
        SetupAttack(hasTarget, targetX);
}

bool TurtleBossBrain::Touch(const std::string& tag)
{
    if ((tag != "Player" && tag != "invisible") || !m_CanDamage || m_Dead)
        return false;
    m_CanDamage = false;
    m_Steps.After(0.5f, [this] { m_CanDamage = true; });
    return true;
}
