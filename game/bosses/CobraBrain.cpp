#include "game/bosses/CobraBrain.h"

#include <algorithm>
#include <cmath>

#include "game/world/WorldGenerator.h"

CobraBrain::CobraBrain(int32_t health, float speed, CobraBody& body, GeneratorRandom& random)
    : m_Body(body), m_Random(random), m_Health(health), m_OrigHealth(health), m_Speed(speed)
{
}

bool CobraBrain::NewTarget(const std::string& tag, bool hasTarget)
{
    if (hasTarget || m_Dead || (tag != "Player" && tag != "invisible"))
        return false;
    m_IsAggro = m_IsWalking = true;
    return true;
}

void CobraBrain::Update(float dt, bool hasTarget, float targetX)
{
    if (m_Dead)
        return;
    m_Vel = m_Body.Velocity();
    const float ownX = m_Body.Position().x;
    m_NewVel.y = m_Body.Grounded() ? -3.0f : m_NewVel.y - 50.0f * dt;
    // Dazed, it lies still, without gravity.
    if (m_IsDazed)
        m_NewVel = m_OldVel = EnemyVector{};
    if (m_IsAggro && hasTarget && !m_IsDazed)
    {
        m_IdleCounter += dt;
        if (m_IdleCounter > m_RandIdle)
        {
            m_IdleCounter = 0.0f;
            m_RandIdle = m_Random.RangeFloat(5.0f, 12.0f);
            m_Body.Signal(CobraBody::kHiss);
        }
        const float distance = std::fabs(targetX - ownX);
        if (m_IsWalking)
        {
            if (targetX < ownX && !m_GoingLeft)
            {
                m_GoingLeft = true;
                m_GoingRight = false;
                m_NewVel.x = -m_Speed;
                m_OldVel = m_Vel;
                m_GoTime = 0.0f;
            }
            else if (targetX >= ownX && !m_GoingRight)
            {
                m_GoingRight = true;
                m_GoingLeft = false;
                m_NewVel.x = m_Speed;
                m_OldVel = m_Vel;
                m_GoTime = 0.0f;
            }
            if (distance < kLungeDistance && !m_IsAttacking)
            {
                m_IsAttacking = true;
                m_Body.Signal(CobraBody::kAttackSound);
                SetupAttack(hasTarget, targetX);
            }
            if (distance > kGiveUpDistance)
            {
                m_GoingLeft = m_GoingRight = m_IsAggro = m_IsDazed = m_IsAttacking = false;
                m_Health = m_OrigHealth;
                m_Body.Signal(CobraBody::kGiveUp);
            }
        }
    }
    else
    {
        m_Body.Signal(CobraBody::kBiteOff);
    }
    m_GoTime += 2.0f * dt;
    const float factor = std::clamp(m_GoTime, 0.0f, 1.0f);
    m_Body.Move((m_OldVel.x + (m_NewVel.x - m_OldVel.x) * factor) * dt, m_NewVel.y * dt);
    m_Steps.Run(dt, [this] { return !m_Dead; });
}

void CobraBrain::SetupAttack(bool hasTarget, float targetX)
{
    if (!hasTarget || m_Dead)
        return;
    // A burst forward at 12, blending towards the velocity of this moment.
    m_IsWalking = false;
    const bool left = targetX < m_Body.Position().x;
    m_GoingLeft = left;
    m_GoingRight = !left;
    m_OldVel = EnemyVector{left ? -12.0f : 12.0f, m_NewVel.y, 0.0f};
    m_NewVel = m_Vel;
    m_GoTime = 0.0f;
    m_Body.Signal(CobraBody::kDoAttack);
    m_IsAttacking = true;
    m_IsWalking = false;
    m_Body.Signal(CobraBody::kBiteOn);
    m_Steps.After(0.25f, [this] {
        m_Body.Signal(CobraBody::kBiteOff);
        m_OldVel = m_Vel;
        m_NewVel = EnemyVector{0.0f, m_NewVel.y, 0.0f};
        m_GoTime = 0.0f;
    });
    m_Steps.After(1.5f, [this] {
        m_IsWalking = true;
        m_IsAttacking = m_GoingLeft = m_GoingRight = false;
    });
}

void CobraBrain::StalactiteHit()
{
    if (m_Dead)
        return;
    m_IsDazed = true;
    m_Body.Signal(CobraBody::kDazed);
    m_Steps.After(0.15f, [this] { m_Body.Signal(CobraBody::kDazedDown); });
    m_Steps.After(4.0f, [this] {
        m_Body.Signal(CobraBody::kDazedUp);
        m_IsDazed = m_GoingLeft = m_GoingRight = false;
    });
}

bool CobraBrain::TakeHealth(int32_t amount)
{
    if (!m_IsDazed || !m_CanHurt || m_Dead)
        return false;
    m_CanHurt = false;
    m_Health -= amount;
    m_Body.Signal(CobraBody::kBarUpdate);
    if (m_Health <= 0)
    {
        m_Body.Signal(CobraBody::kDefeated);
        m_Dead = true;
        m_Body.Signal(CobraBody::kDeath);
        return true;
    }
    m_Body.Signal(CobraBody::kHurtFlash);
    m_Steps.After(0.2f, [this] { m_CanHurt = true; });
    return true;
}

bool CobraBrain::Touch(const std::string& tag)
{
    if (m_IsDazed || (tag != "Player" && tag != "invisible") || !m_CanDamage || m_Dead)
        return false;
    m_CanDamage = false;
    m_Steps.After(1.0f, [this] { m_CanDamage = true; });
    return true;
}
