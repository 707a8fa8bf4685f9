/*
 * Runs a ground boss that chases its target, attacks by dash or stomp, and takes and deals damage.
 * Update picks direction and attack, then moves the body at a speed blended from oldVel to newVel
 * as goTime climbs to 1. The timed routines rewrite those same velocities and flags between their
 * waits, and isWalking hands the steering to them and back. Signals to the body start the
 * routines, sounds and effects. Once m_Dead is set, updates, hits and touches do nothing.
 */
#include "game/bosses/WolverineBrain.h"

#include <algorithm>
#include <cmath>

#include "game/world/terrain/WorldGenerator.h"

WolverineBrain::WolverineBrain(int32_t health, float speed, WolverineBody& body, GeneratorRandom& random)
    : m_Body(body), m_Random(random), m_Health(health), origHealth(health), m_Speed(speed)
{
}

void WolverineBrain::Update(float dt, const WolverineSight& sight, bool decides)
{
    if (m_Dead)
        return;
    // Measured even on a copy that doesn't decide, since SlowDown and Touch start their blends
    // from it.
    vel = m_Body.Velocity();
    if (!decides)
        return;
    const bool grounded = m_Body.Grounded();
    const EnemyVector own = m_Body.Position();
    // On the ground a steady -3 replaces what was there, so a rise set before this line while
    // grounded is lost; one set later in the frame reaches the Move below.
    newVel.y = grounded ? -3.0f : newVel.y - kGravity * dt;

    // From where it stands before the frame's move (0 outside the chase):
    // the stomp below tests the same distance.
    float distance = 0.0f;
    if (isAggro && sight.hasTarget && canControl)
    {
        attackCounter += dt;
        if (attackCounter > kAttackChance)
        {
            m_CanAttack = true;
            attackCounter = 0.0f;
        }
        distance = std::fabs(sight.targetPosition.x - own.x);
        if (isWalking)
        {
            const bool left = sight.targetPosition.x < own.x;
            // The blend restarts only on a change of side; restarting it each frame would hold
            // goTime near 0 and the turn would never finish. A target at the same x counts as
            // right.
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
                m_Body.Signal(choice == 1 ? WolverineBody::kSetupStomp : WolverineBody::kSetupDash);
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
    // With transSpeed at 0.75 a blend takes 1/0.75, about 1.33 s. Only x is blended; the vertical
    // speed is newVel.y as it stands.
    const float factor = std::clamp(goTime, 0.0f, 1.0f);
    m_Body.Move((oldVel.x + (newVel.x - oldVel.x) * factor) * dt, newVel.y * dt);

    if (isStomping && sight.hasTarget && distance < 0.5f && sight.targetPosition.y < m_Body.Position().y)
        m_Body.Signal(WolverineBody::kStomp);
    // Checked after the Move: before it, a leap begun in this frame could still read as grounded
    // and end as a landing.
    if (isStomping && m_Body.Grounded())
    {
        isStomping = false;
        m_Body.Signal(WolverineBody::kCameraShake);
    }
}

bool WolverineBrain::NewTarget(const std::string& tag, bool same)
{
    if (same || (tag != "Player" && tag != "invisible"))
        return false;
    isAggro = true;
    isWalking = true;
    return true;
}

void WolverineBrain::Leap(float targetX, float speedFactor, float rise)
{
    isWalking = false;
    const bool left = targetX < m_Body.Position().x;
    goingLeft = left;
    goingRight = !left;
    newVel = EnemyVector{0.0f, rise, 0.0f};
    oldVel = EnemyVector{(left ? -speedFactor : speedFactor) * m_Speed, rise, 0.0f};
    goTime = 0.0f;
}

void WolverineBrain::SlowDown()
{
    oldVel = vel;
    newVel = EnemyVector{0.0f, newVel.y, 0.0f};
    goTime = 0.0f;
}

BossRoutine WolverineBrain::SetupDash(bool hasTarget, float targetX)
{
    if (!hasTarget)
        co_return;
    Leap(targetX, 2.25f, 6.0f);
    m_Body.Signal(WolverineBody::kDoDash);
    isWalking = false;
    isAttacking = true;
    m_Body.Signal(WolverineBody::kBiteOn);
    transSpeed = 0.75f;
    co_yield 0.25f;
    m_Body.Signal(WolverineBody::kBiteOff);
    co_yield 0.75f;
    SlowDown();
    co_yield 0.75f;
    isWalking = true;
    // With both directions cleared, the next chasing Update sets a run speed again even if the
    // target hasn't changed sides.
    isAttacking = goingLeft = goingRight = false;
}

BossRoutine WolverineBrain::SetupStomp(bool hasTarget, float targetX)
{
    isAttacking = false;
    if (!hasTarget)
        co_return;
    // A rise of 30 against gravity of 50 peaks after about 0.6 s, some 9 units up.
    Leap(targetX, 2.0f, 30.0f);
    m_Body.Signal(WolverineBody::kDoStomp);
    isStomping = true;
    isWalking = false;
    // The leap keeps its horizontal speed.
    transSpeed = 0.0f;
    co_yield 1.0f;
    transSpeed = 0.75f;
    SlowDown();
    co_yield 0.75f;
    isWalking = true;
    isStomping = goingLeft = goingRight = false;
}

BossRoutine WolverineBrain::Stomp()
{
    oldVel = newVel = EnemyVector{};
    co_yield 0.1f;
    // Gravity has kept working in Update, so after 0.1 s in the air the fall is already near 5;
    // this replaces it with 30, and goTime at 1 drops any sideways speed at once.
    newVel = EnemyVector{0.0f, -30.0f, 0.0f};
    goTime = 1.0f;
}

BossRoutine WolverineBrain::Knockback(bool left)
{
    canControl = isStomping = isAttacking = false;
    newVel = EnemyVector{0.0f, 6.0f, 0.0f};
    oldVel = EnemyVector{left ? -10.0f : 10.0f, 6.0f, 0.0f};
    goTime = 0.0f;
    co_yield 0.75f;
    // Only a knock to the left quickens its turns.
    if (left)
        transSpeed = 4.0f;
    canControl = true;
}

BossRoutine WolverineBrain::ResetHurt()
{
    co_yield 0.2f;
    canHurt = true;
}

BossRoutine WolverineBrain::ResetDamage()
{
    co_yield 1.0f;
    canDamage = true;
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
    }
    m_Body.Signal(WolverineBody::kHurtFlash);
    m_Body.Signal(WolverineBody::kResetHurt);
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
    // SetupStomp clears isAttacking, so a stomp deals 3 without a knock, while a dash deals 1 with
    // one.
    touch.damage = isStomping ? 3 : 1;
    if (isAttacking)
    {
        touch.knock = otherX < m_Body.Position().x ? -1 : 1;
        // It recoils from the blow.
        oldVel = EnemyVector{0.5f * vel.x, vel.y, 0.0f};
        newVel = EnemyVector{0.0f, newVel.y, 0.0f};
        // Starting half way, a measured 8 units/s becomes 4 in oldVel and about 2 on the next
        // move.
        goTime = 0.5f;
    }
    m_Body.Signal(WolverineBody::kResetDamage);
    return touch;
}
