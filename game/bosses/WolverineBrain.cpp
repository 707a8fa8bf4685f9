#include "game/bosses/WolverineBrain.h"

#include <algorithm>
#include <cmath>

#include "game/world/WorldGenerator.h"

WolverineBrain::WolverineBrain(int32_t health, float speed, WolverineBody& body, GeneratorRandom& random)
    : m_Body(body), m_Random(random), m_Health(health), origHealth(health), m_Speed(speed)
{
}

void WolverineBrain::Update(float dt, const WolverineSight& sight, bool decides)
{
    if (m_Dead)
        return;
    vel = m_Body.Velocity();
    if (!decides)
    {
        m_Steps.Run(dt, [this] { return !m_Dead; });
        return;
    }
    const bool grounded = m_Body.Grounded();
    const EnemyVector own = m_Body.Position();
    newVel.y = grounded ? -3.0f : newVel.y - kGravity * dt;

    if (isAggro && sight.hasTarget && canControl)
    {
        attackCounter += dt;
        if (attackCounter > kAttackChance)
        {
            m_CanAttack = true;
            attackCounter = 0.0f;
        }
        const float distance = std::fabs(sight.targetPosition.x - own.x);
        if (isWalking)
        {
            const bool left = sight.targetPosition.x < own.x;
            if (left && !goingLeft)
            {
                goingLeft = true;
                goingRight = false;
                newVel.x = -m_Speed;
                oldVel = vel;
                goTime = 0.0f;
            }
            else if (!left && !goingRight)
            {
                goingRight = true;
                goingLeft = false;
                newVel.x = m_Speed;
                oldVel = vel;
                goTime = 0.0f;
            }
            if (distance < kAttackRange && !isAttacking && m_CanAttack)
            {
                m_CanAttack = false;
                isAttacking = true;
                const int32_t choice = m_Random.RangeInt(0, 2);
                m_Body.Signal(WolverineBody::kAttackSound);
                if (choice == 1)
                    SetupStomp(sight);
                else
                    SetupDash(sight);
            }
            if (distance > kGiveUpDistance)
            {
                goingLeft = goingRight = isAggro = isAttacking = isStomping = false;
                m_Health = origHealth;
                m_Body.Signal(WolverineBody::kGiveUp);
            }
        }
    }
    else
    {
        m_Body.Signal(WolverineBody::kBiteOff);
    }

    goTime += transSpeed * dt;
    const float factor = std::clamp(goTime, 0.0f, 1.0f);
    m_Body.Move((oldVel.x + (newVel.x - oldVel.x) * factor) * dt, newVel.y * dt);

    const EnemyVector after = m_Body.Position();
    if (isStomping && sight.hasTarget && std::fabs(sight.targetPosition.x - after.x) < 0.5f && sight.targetPosition.y < after.y)
        Stomp();
    if (isStomping && m_Body.Grounded())
    {
        isStomping = false;
        m_Body.Signal(WolverineBody::kCameraShake);
    }
    m_Steps.Run(dt, [this] { return !m_Dead; });
}

bool WolverineBrain::NewTarget(const std::string& tag, bool same)
{
    if (same || (tag != "Player" && tag != "invisible"))
        return false;
    isAggro = true;
    isWalking = true;
    return true;
}

void WolverineBrain::Leap(const WolverineSight& sight, float speedFactor, float rise)
{
    isWalking = false;
    const bool left = sight.targetPosition.x < m_Body.Position().x;
    goingLeft = left;
    goingRight = !left;
    newVel = EnemyVector{0.0f, rise, 0.0f};
    oldVel = EnemyVector{(left ? -speedFactor : speedFactor) * m_Speed, rise, 0.0f};
    goTime = 0.0f;
}

void WolverineBrain::SlowDownAfter(float seconds, bool restoreRate)
{
    After(seconds, [this, restoreRate] {
        if (restoreRate)
            transSpeed = 0.75f;
        oldVel = vel;
        newVel = EnemyVector{0.0f, newVel.y, 0.0f};
        goTime = 0.0f;
    });
}

void WolverineBrain::SetupDash(const WolverineSight& sight)
{
    if (!sight.hasTarget)
        return;
    // A low hop forward at 2.25 times its speed, slowing to a stop.
    Leap(sight, 2.25f, 6.0f);
    m_Body.Signal(WolverineBody::kDoDash);
    isAttacking = true;
    m_Body.Signal(WolverineBody::kBiteOn);
    transSpeed = 0.75f;
    After(0.25f, [this] { m_Body.Signal(WolverineBody::kBiteOff); });
    SlowDownAfter(1.0f, false);
    After(1.75f, [this] {
        isWalking = true;
        isAttacking = goingLeft = goingRight = false;
    });
}

void WolverineBrain::SetupStomp(const WolverineSight& sight)
{
    isAttacking = false;
    if (!sight.hasTarget)
        return;
    // A high leap that keeps its horizontal speed of twice its own.
    Leap(sight, 2.0f, 30.0f);
    m_Body.Signal(WolverineBody::kDoStomp);
    isStomping = true;
    transSpeed = 0.0f;
    SlowDownAfter(1.0f, true);
    After(1.75f, [this] {
        isWalking = true;
        isStomping = goingLeft = goingRight = false;
    });
}

void WolverineBrain::Stomp()
{
    // It hangs in the air for 0.1 s, then drops straight down.
    oldVel = newVel = EnemyVector{};
    After(0.1f, [this] {
        newVel = EnemyVector{0.0f, -30.0f, 0.0f};
        goTime = 1.0f;
    });
}

void WolverineBrain::Knockback(bool left)
{
    canControl = isStomping = isAttacking = false;
    newVel = EnemyVector{0.0f, 6.0f, 0.0f};
    oldVel = EnemyVector{left ? -10.0f : 10.0f, 6.0f, 0.0f};
    goTime = 0.0f;
    After(0.75f, [this, left] {
        if (left)
            transSpeed = 4.0f;
        canControl = true;
    });
}

void WolverineBrain::Hurt(int32_t amount, bool byDeer)
{
    if (byDeer)
        m_Body.Signal(WolverineBody::kHurtSound);
    canHurt = false;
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
    After(0.2f, [this] { canHurt = true; });
}

bool WolverineBrain::GotHit()
{
    if (!canHurt || m_Dead)
        return false;
    Hurt(1, true);
    return true;
}

bool WolverineBrain::ThornsHit(int32_t amount)
{
    if (!canHurt || m_Dead)
        return false;
    Hurt(amount, false);
    return true;
}

WolverineTouch WolverineBrain::Touch(const std::string& tag, float otherX)
{
    WolverineTouch touch;
    if ((tag != "Player" && tag != "invisible") || !canDamage || m_Dead)
        return touch;
    canDamage = false;
    touch.damage = isStomping ? 3 : 1;
    if (isAttacking)
    {
        touch.knock = otherX < m_Body.Position().x ? -1 : 1;
        // It recoils from the blow.
        oldVel = EnemyVector{0.5f * vel.x, vel.y, 0.0f};
        newVel = EnemyVector{0.0f, newVel.y, 0.0f};
        goTime = 0.5f;
    }
    After(1.0f, [this] { canDamage = true; });
    return touch;
}
