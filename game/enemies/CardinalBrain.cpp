#include "game/enemies/CardinalBrain.h"

#include <algorithm>
#include <cmath>

namespace
{
float CardinalDistance(const EnemyVector& a, const EnemyVector& b)
{
    const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}
} // namespace

CardinalBrain::CardinalBrain(float flightSpeed, float transitionSpeed, bool canAttack, bool tameBirds, int32_t attackAmount,
                             CardinalBody& body)
    : m_Body(body), m_FlightSpeed(flightSpeed), m_TransitionSpeed(transitionSpeed), m_CanAttack(canAttack), m_TameBirds(tameBirds),
      m_AttackAmount(attackAmount)
{
}

void CardinalBrain::Course(float x, float y)
{
    m_OldVel = m_Body.Velocity();
    m_NewVel = EnemyVector{x, y, 0.0f};
    m_GoTime = 0.0f;
}

void CardinalBrain::Update(float dt, const CardinalSight& sight)
{
    if (m_TameBirds)
    {
        m_TameCounter += dt;
        if (m_TameCounter > 300.0f)
        {
            m_AttackAmount = 0;
            m_WithPlayer = false;
            m_Target = kNoTarget;
            m_GoingAway = true;
        }
    }
    // A target that is gone is no target.
    if ((m_Target == kEnemyTarget && !sight.hasEnemy) || (m_Target == kPlayerTarget && !sight.hasPlayer))
        m_Target = kNoTarget;
    const EnemyVector own = m_Body.Position();

    bool follow = false;
    float d = 0.0f;
    if (m_Target != kNoTarget)
    {
        d = CardinalDistance(own, m_Target == kEnemyTarget ? sight.enemy : sight.player);
    }
    else if (m_AttackAmount >= 1 && sight.hasPlayer)
    {
        m_Target = kPlayerTarget;
        m_WithPlayer = true;
    }
    if (m_Target != kNoTarget && d >= 7.0f)
    {
        follow = m_WithPlayer;
    }
    else if (m_WithPlayer)
    {
        follow = true;
    }
    else if (m_AttackAmount >= 1)
    {
        // Within 7 of an enemy it follows that too, while the dart steers it.
        m_WithPlayer = true;
        follow = true;
    }
    const EnemyVector at = m_Target == kEnemyTarget ? sight.enemy : sight.player;
    if (follow && m_Target != kNoTarget)
        Follow(at, d);

    if (m_IsAggro && m_Target != kNoTarget)
    {
        if (m_Target == kPlayerTarget)
        {
            if (m_AttackAmount >= 1)
            {
                m_IsAggro = false;
                m_WithPlayer = true;
            }
            else
            {
                m_WithPlayer = false;
                m_GoingAway = true;
                m_CanAttack = false;
            }
        }
        const float length = CardinalDistance(own, at);
        const float scale = length > 1e-5f ? 3.5f * m_FlightSpeed / length : 0.0f;
        m_NewVel = EnemyVector{(at.x - own.x) * scale, (at.y - own.y) * scale, 0.0f};
    }
    if (m_GoingAway)
    {
        m_Body.Signal(CardinalBody::kGoingAway);
        Course(0.0f, m_FlightSpeed);
        m_GoingAway = false;
        m_Leaving = true;
        m_Steps.After(10.0f, [this] { m_Body.Signal(CardinalBody::kGone); });
    }
    if (m_GoingUp)
        m_NewVel.y = 8.0f;

    m_GoTime += dt * m_TransitionSpeed;
    const float factor = std::clamp(m_GoTime, 0.0f, 1.0f);
    m_Body.Move((m_OldVel.x + (m_NewVel.x - m_OldVel.x) * factor) * dt, (m_OldVel.y + (m_NewVel.y - m_OldVel.y) * factor) * dt);
    m_Steps.Run(dt, [] { return true; });
}

void CardinalBrain::Follow(const EnemyVector& at, float d)
{
    const EnemyVector own = m_Body.Position();
    const float dx = std::fabs(own.x - at.x);
    const float s = at.x > own.x ? 1.0f : -1.0f;
    if (d > 8.0f && !m_IsFlying)
    {
        m_IsFlying = true;
        m_CanSwitch = true;
        m_Perched = false;
        Course(s * m_FlightSpeed, 8.0f);
    }
    if (m_IsFlying)
    {
        const EnemyVector velocity = m_Body.Velocity();
        const float above = own.y - at.y;
        // The values compared below the band and above it (4, -4) are not
        // the values set (5, -5): there the course is set again each frame.
        if (above >= 4.0f && above <= 6.0f && m_NewVel.y != 0.0f)
        {
            m_GoingUp = false;
            Course(velocity.x, 0.0f);
        }
        if (above < 4.0f && m_NewVel.y != 4.0f)
            Course(velocity.x, 5.0f);
        if (above > 6.0f && m_NewVel.y != -4.0f)
        {
            m_GoingUp = false;
            Course(velocity.x, -5.0f);
        }
        const float side = at.x - own.x > 6.0f ? 1.0f : at.x - own.x < -6.0f ? -1.0f : 0.0f;
        if (side != 0.0f)
        {
            const EnemyRayHit ahead = m_Body.SideRay(side);
            if (ahead.hit && !ahead.isTrigger && ahead.distance < 2.0f && !m_GoingUp)
            {
                m_Body.Signal(CardinalBody::kGoingUp);
                m_GoingUp = true;
                m_OldVel = velocity;
                m_NewVel.y = 8.0f;
                m_GoTime = 0.0f;
            }
        }
        if (dx > 12.0f && m_CanSwitch)
        {
            m_CanSwitch = false;
            Course(s * m_FlightSpeed, velocity.y);
        }
        if (d < 6.0f)
            m_CanSwitch = true;
        if (dx < 5.0f)
        {
            // Landing.
            m_IsFlying = false;
            m_OldVel = velocity;
            m_NewVel.y = -5.0f;
            m_NewVel.x = velocity.x * 0.5f;
            m_GoTime = 0.0f;
        }
        if (dx > 7.0f && velocity.x < m_FlightSpeed * 2.0f / 3.0f)
            m_NewVel = EnemyVector{s * m_FlightSpeed, velocity.y, 0.0f};
    }
    if (!m_IsFlying)
    {
        const EnemyRayHit below = m_Body.DownRay();
        if (below.hit)
        {
            const EnemyVector velocity = m_Body.Velocity();
            if (velocity.y == 0.0f && !m_Perched && below.distance < 1.0f)
            {
                m_Perched = true;
                m_OldVel = velocity;
                m_NewVel = EnemyVector{};
                m_GoTime = 1.0f;
            }
            if (below.distance > 1.0f)
            {
                m_Perched = false;
                m_IsFlying = true;
            }
        }
    }
}

bool CardinalBrain::NewTarget()
{
    if (!m_CanAttack || m_IsAggro)
        return false;
    m_Target = kEnemyTarget;
    m_WithPlayer = false;
    m_IsAggro = true;
    m_Body.Signal(CardinalBody::kAttackSound);
    return true;
}

void CardinalBrain::TriggerEntered(const std::string& tag)
{
    if (tag != "Enemy")
        return;
    if (m_CanAttack && m_CanDamage)
    {
        m_Body.Signal(CardinalBody::kPeck);
        m_NewVel = EnemyVector{};
        m_CanDamage = false;
        m_IsAggro = false;
        m_AttackAmount -= 1;
        if (m_AttackAmount >= 1)
        {
            m_Target = kPlayerTarget;
            m_WithPlayer = true;
            m_Steps.After(0.5f, [this] { m_CanDamage = true; });
        }
        else
        {
            m_WithPlayer = false;
            m_GoingAway = true;
            m_CanAttack = false;
        }
    }
    if (m_TameBirds)
        m_Body.Signal(CardinalBody::kTame);
}
