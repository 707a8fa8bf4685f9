/*
 * Runs a stationary boss that alternates between waiting and one of two attacks. Update counts the
 * wait, chooses an attack, moves the tongue out and back, and ends the fight when the target is
 * too far off. The attack coroutines open the mouth and time the steps, and an open mouth is what
 * lets TakeHealth count a hit. isAttacking holds the wait counter still until the attack's end
 * clears it.
 */
#include "game/bosses/ToadBrain.h"

#include <cmath>

#include "game/world/terrain/WorldGenerator.h"

ToadBrain::ToadBrain(int32_t health, ToadBody& body, GeneratorRandom& random)
    : m_Body(body), m_Random(random), m_Health(health), origHealth(health)
{
}

bool ToadBrain::NewTarget(const std::string& tag, bool hasTarget)
{
    if (hasTarget || m_Dead || (tag != "Player" && tag != "invisible"))
        return false;
    isAggro = true;
    return true;
}

void ToadBrain::Update(float dt, bool hasTarget, float targetX, float ownX)
{
    if (m_Dead)
        return;
    if (hasTarget && isAggro)
    {
        if (!isAttacking)
        {
            attackCounter += dt;
            if (attackCounter > kWait)
            {
                // The baby attack whenever the deer is near or to the
                // right, and a third of the time anyway.
                const int32_t n = m_Random.RangeInt(0, 3);
                const bool tongue = n < 2 && targetX < ownX - 2.0f;
                if (m_Body.RunChosenAttack(tongue))
                    m_Body.Signal(tongue ? ToadBody::kDoTongueAttack : ToadBody::kDoBabyAttack);
                // Set here even if RunChosenAttack returned false, so the next frames don't choose
                // again before the coroutine begins.
                isAttacking = true;
                attackCounter = 0.0f;
            }
        }
        if (m_TongueAttack)
        {
            const float step = dt * kTongueSpeed;
            if (growing)
            {
                // The length isn't clamped at the reach: steps of 6 give 6, 12, 18, 24, and only
                // then does it shrink. Out and back take about a third of a second each.
                tongueLength += step;
                if (tongueLength > kTongueReach)
                    growing = false;
            }
            else
            {
                tongueLength -= step;
                if (tongueLength < 0.0f)
                {
                    tongueLength = 0.0f;
                    growing = true;
                    // The tongue attack ends here, not in its coroutine, so the mouth can be hit
                    // for roughly a second in all.
                    m_TongueAttack = isAttacking = mouthOpen = false;
                }
            }
        }
        if (std::fabs(targetX - ownX) > kGiveUpDistance)
        {
            isAggro = isAttacking = mouthOpen = false;
            // A fight that is given up begins again at full health.
            m_Health = origHealth;
            m_Body.Signal(ToadBody::kGiveUp);
        }
    }
}

BossRoutine ToadBrain::DoTongueAttack()
{
    if (m_Dead)
        co_return;
    isAttacking = true;
    mouthOpen = true;
    m_Body.Signal(ToadBody::kTongueOpen);
    co_yield 0.35f;
    // The toad may have died during the wait, and a dead one must not shoot.
    if (m_Dead)
        co_return;
    m_Body.Signal(ToadBody::kTongueSound);
    m_TongueAttack = true;
}

BossRoutine ToadBrain::DoBabyAttack()
{
    if (m_Dead)
        co_return;
    isAttacking = true;
    m_BabyAttack = true;
    mouthOpen = true;
    m_Body.Signal(ToadBody::kBabyOpen);
    co_yield 2.5f;
    // The toads come from 2.5 s to 3.25 s, and the mouth closes at 3.4 s. Death is checked before
    // each one.
    for (int k = 0; k < 6 && !m_Dead; ++k)
    {
        m_Body.Signal(ToadBody::kBabyToad);
        co_yield 0.15f;
    }
    if (m_Dead)
        co_return;
    m_Body.Signal(ToadBody::kBabyEnd);
    m_BabyAttack = isAttacking = mouthOpen = false;
}

bool ToadBrain::TakeHealth(int32_t amount)
{
    if (!mouthOpen || !canHurt || m_Dead)
        return false;
    canHurt = false;
    m_Health -= amount;
    m_Body.Signal(ToadBody::kBarUpdate);
    if (m_Health <= 0)
    {
        m_Body.Signal(ToadBody::kDefeated);
        // Dead() is still false during kDefeated and already true during kDeath.
        m_Dead = true;
        m_Body.Signal(ToadBody::kDeath);
    }
    m_Body.Signal(ToadBody::kHurtFlash);
    m_Body.Signal(ToadBody::kResetHurt);
    return true;
}

BossRoutine ToadBrain::ResetHurt()
{
    co_yield 0.2f;
    canHurt = true;
}

bool ToadBrain::Touch(const std::string& tag)
{
    if ((tag != "Player" && tag != "invisible") || !canDamage || m_Dead)
        return false;
    canDamage = false;
    m_Body.Signal(ToadBody::kResetDamage);
    return true;
}

BossRoutine ToadBrain::ResetDamage()
{
    co_yield 1.0f;
    canDamage = true;
}
