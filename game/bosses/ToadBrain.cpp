#include "game/bosses/ToadBrain.h"

#include <cmath>

#include "game/world/WorldGenerator.h"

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
                {
                    if (tongue)
                        TongueAttack();
                    else
                        BabyAttack();
                }
                isAttacking = true;
                attackCounter = 0.0f;
            }
        }
        if (m_TongueAttack)
        {
            const float step = dt * kTongueSpeed;
            if (growing)
            {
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
                    m_TongueAttack = isAttacking = mouthOpen = false;
                }
            }
        }
        if (std::fabs(targetX - ownX) > kGiveUpDistance)
        {
            isAggro = isAttacking = mouthOpen = false;
            m_Health = origHealth;
            m_Body.Signal(ToadBody::kGiveUp);
        }
    }
    m_Steps.Run(dt, [this] { return !m_Dead; });
}

void ToadBrain::doTongueAttack()
{
    if (m_Dead)
        return;
    isAttacking = true;
    TongueAttack();
}

void ToadBrain::doBabyAttack()
{
    if (m_Dead)
        return;
    isAttacking = true;
    BabyAttack();
}

void ToadBrain::TongueAttack()
{
    mouthOpen = true;
    m_Body.Signal(ToadBody::kTongueOpen);
    m_Steps.After(0.35f, [this] {
        m_Body.Signal(ToadBody::kTongueSound);
        m_TongueAttack = true;
    });
}

void ToadBrain::BabyAttack()
{
    m_BabyAttack = true;
    mouthOpen = true;
    m_Body.Signal(ToadBody::kBabyOpen);
    // Six baby toads 0.15 s apart from 2.5 s on; the mouth closes 0.15 s
    // after the last.
    for (int k = 0; k < 6; ++k)
        m_Steps.After(2.5f + 0.15f * static_cast<float>(k), [this] { m_Body.Signal(ToadBody::kBabyToad); });
    m_Steps.After(2.5f + 0.15f * 6.0f, [this] {
        m_Body.Signal(ToadBody::kBabyEnd);
        m_BabyAttack = isAttacking = mouthOpen = false;
    });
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
        m_Dead = true;
        m_Body.Signal(ToadBody::kDeath);
        return true;
    }
    m_Body.Signal(ToadBody::kHurtFlash);
    m_Steps.After(0.2f, [this] { canHurt = true; });
    return true;
}

bool ToadBrain::Touch(const std::string& tag)
{
    if ((tag != "Player" && tag != "invisible") || !canDamage || m_Dead)
        return false;
    canDamage = false;
    m_Steps.After(1.0f, [this] { canDamage = true; });
    return true;
}
