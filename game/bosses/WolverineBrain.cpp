#include "game/bosses/WolverineBrain.h"

#include <algorithm>
#include <cmath>

#include "game/world/WorldGenerator.h"

WolverineBrain::WolverineBrain(int32_t health, float speed, WolverineBody& body, GeneratorRandom& random)
    : m_Body(body), m_Random(random), m_Health(health), m_OrigHealth(health), m_Speed(speed)
{
}

void WolverineBrain::Update(float dt, const WolverineSight& sight)
{
    if (m_Dead)
        return;
    m_Vel = m_Body.Velocity();
    const bool grounded = m_Body.Grounded();
    const EnemyVector own = m_Body.Position();
    m_NewVel.y = grounded ? -3.0f : m_NewVel.y - kGravity * dt;

    if (m_IsAggro && sight.hasTarget && m_CanControl)
    {
        m_AttackCounter += dt;
        if (m_AttackCounter > kAttackChance)
        {
            m_CanAttack = true;
            m_AttackCounter = 0.0f;
        }
        const float distance = std::fabs(sight.targetPosition.x - own.x);
        if (m_IsWalking)
        {
            const bool left = sight.targetPosition.x < own.x;
            if (left && !m_GoingLeft)
            {
                m_GoingLeft = true;
                m_GoingRight = false;
                m_NewVel.x = -m_Speed;
                m_OldVel = m_Vel;
                m_GoTime = 0.0f;
            }
            else if (!left && !m_GoingRight)
            {
                m_GoingRight = true;
                m_GoingLeft = false;
                m_NewVel.x = m_Speed;
                m_OldVel = m_Vel;
                m_GoTime = 0.0f;
            }
            if (distance < kAttackRange && !m_IsAttacking && m_CanAttack)
            {
                m_CanAttack = false;
                m_IsAttacking = true;
                const int32_t choice = m_Random.RangeInt(0, 2);
                m_Body.Signal(WolverineBody::kAttackSound);
                if (choice == 1)
                    SetupStomp(sight);
                else
                    SetupDash(sight);
            }
            if (distance > kGiveUpDistance)
            {
                m_GoingLeft = m_GoingRight = m_IsAggro = m_IsAttacking = m_IsStomping = false;
                m_Health = m_OrigHealth;
                m_Body.Signal(WolverineBody::kGiveUp);
            }
        }
    }
    else
    {
        m_Body.Signal(WolverineBody::kBiteOff);
    }

    m_GoTime += m_TransSpeed * dt;
    const float factor = std::clamp(m_GoTime, 0.0f, 1.0f);
    m_Body.Move((m_OldVel.x + (m_NewVel.x - m_OldVel.x) * factor) * dt, m_NewVel.y * dt);

    const EnemyVector after = m_Body.Position();
    if (m_IsStomping && sight.hasTarget && std::fabs(sight.targetPosition.x - after.x) < 0.5f && sight.targetPosition.y < after.y)
        Stomp();
    if (m_IsStomping && m_Body.Grounded())
    {
        m_IsStomping = false;
        m_Body.Signal(WolverineBody::kCameraShake);
    }
    m_Steps.Run(dt, [this] { return !m_Dead; });
}

bool WolverineBrain::NewTarget(const std::string& tag, bool same)
{
    if (same || (tag != "Player" && tag != "invisible"))
        return false;
    m_IsAggro = true;
    m_IsWalking = true;
    return true;
}

void WolverineBrain::Leap(const WolverineSight& sight, float speedFactor, float rise)
{
    m_IsWalking = false;
    const bool left = sight.targetPosition.x < m_Body.Position().x;
    m_GoingLeft = left;
    m_GoingRight = !left;
    m_NewVel = EnemyVector{0.0f, rise, 0.0f};
    m_OldVel = EnemyVector{(left ? -speedFactor : speedFactor) * m_Speed, rise, 0.0f};
    m_GoTime = 0.0f;
}

void WolverineBrain::SlowDownAfter(float seconds, bool restoreRate)
{
    After(seconds, [this, restoreRate] {
        if (restoreRate)
            m_TransSpeed = 0.75f;
        m_OldVel = m_Vel;
        m_NewVel = EnemyVector{0.0f, m_NewVel.y, 0.0f};
        m_GoTime = 0.0f;
    });
}

void WolverineBrain::SetupDash(const WolverineSight& sight)
{
    if (!sight.hasTarget)
        return;
    // A low hop forward at 2.25 times its speed, slowing to a stop.
    Leap(sight, 2.25f, 6.0f);
    m_Body.Signal(WolverineBody::kDoDash);
    m_IsAttacking = true;
    m_Body.Signal(WolverineBody::kBiteOn);
    m_TransSpeed = 0.75f;
    After(0.25f, [this] { m_Body.Signal(WolverineBody::kBiteOff); });
    SlowDownAfter(1.0f, false);
    After(1.75f, [this] {
        m_IsWalking = true;
        m_IsAttacking = m_GoingLeft = m_GoingRight = false;
    });
}

void WolverineBrain::SetupStomp(const WolverineSight& sight)
{
    m_IsAttacking = false;
    if (!sight.hasTarget)
        return;
    // A high leap that keeps its horizontal speed of twice its own.
    Leap(sight, 2.0f, 30.0f);
    m_Body.Signal(WolverineBody::kDoStomp);
    m_IsStomping = true;
    m_TransSpeed = 0.0f;
    SlowDownAfter(1.0f, true);
    After(1.75f, [this] {
        m_IsWalking = true;
        m_IsStomping = m_GoingLeft = m_GoingRight = false;
    });
}

void WolverineBrain::Stomp()
{
    // It hangs in the air for 0.1 s, then drops straight down.
    m_OldVel = m_NewVel = EnemyVector{};
    After(0.1f, [this] {
        m_NewVel = EnemyVector{0.0f, -30.0f, 0.0f};
        m_GoTime = 1.0f;
    });
}

void WolverineBrain::Knockback(bool left)
{
    m_CanControl = m_IsStomping = m_IsAttacking = false;
    m_NewVel = EnemyVector{0.0f, 6.0f, 0.0f};
    m_OldVel = EnemyVector{left ? -10.0f : 10.0f, 6.0f, 0.0f};
    m_GoTime = 0.0f;
    After(0.75f, [this, left] {
        if (left)
            m_TransSpeed = 4.0f;
        m_CanControl = true;
    });
}

void WolverineBrain::Hurt(int32_t amount, bool byDeer)
{
    if (byDeer)
        m_Body.Signal(WolverineBody::kHurtSound);
    m_CanHurt = false;
    m_Health -= amount;
    m_Body.Signal(WolverineBody::kBarUpdate);
    if (m_Health <= 0)
    {
        if (byDeer)
            m_Body.Signal(WolverineBody::kDefeated);
        m_Dead = true;
        m_Body.Signal(WolverineBody::kDeath);
        return;
    }
    m_Body.Signal(WolverineBody::kHurtFlash);
    After(0.2f, [this] { m_CanHurt = true; });
}

bool WolverineBrain::GotHit()
{
    if (!m_CanHurt || m_Dead)
        return false;
    Hurt(1, true);
    return true;
}

bool WolverineBrain::ThornsHit(int32_t amount)
{
    if (!m_CanHurt || m_Dead)
        return false;
    Hurt(amount, false);
    return true;
}

WolverineTouch WolverineBrain::Touch(const std::string& tag, float otherX)
{
    WolverineTouch touch;
    if ((tag != "Player" && tag != "invisible") || !m_CanDamage || m_Dead)
        return touch;
    m_CanDamage = false;
    touch.damage = m_IsStomping ? 3 : 1;
    if (m_IsAttacking)
    {
        touch.knock = otherX < m_Body.Position().x ? -1 : 1;
        // It recoils from the blow.
        m_OldVel = EnemyVector{0.5f * m_Vel.x, m_Vel.y, 0.0f};
        m_NewVel = EnemyVector{0.0f, m_NewVel.y, 0.0f};
        m_GoTime = 0.5f;
    }
    After(1.0f, [this] { m_CanDamage = true; });
    return touch;
}
