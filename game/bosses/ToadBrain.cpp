#include "game/bosses/ToadBrain.h"

#include <cmath>

#include "game/world/WorldGenerator.h"

ToadBrain::ToadBrain(int32_t health, ToadBody& body, GeneratorRandom& random)
    : m_Body(body), m_Random(random), m_Health(health), m_OrigHealth(health)
{
}

bool ToadBrain::NewTarget(const std::string& tag, bool hasTarget)
{
    if (hasTarget || m_Dead || (tag != "Player" && tag != "invisible"))
        return false;
    m_IsAggro = true;
    return true;
}

void ToadBrain::Update(float dt, bool hasTarget, float targetX, float ownX)
{
    if (m_Dead)
        return;
    if (hasTarget && m_IsAggro)
    {
        if (!m_IsAttacking)
        {
            m_AttackCounter += dt;
            if (m_AttackCounter > kWait)
            {
                // The baby attack whenever the deer is near or to the
                // right, and a third of the time anyway.
                const int32_t n = m_Random.RangeInt(0, 3);
                if (n < 2 && targetX < ownX - 2.0f)
                    TongueAttack();
                else
                    BabyAttack();
                m_IsAttacking = true;
                m_AttackCounter = 0.0f;
            }
        }
        if (m_TongueAttack)
        {
            const float step = dt * kTongueSpeed;
            if (m_Growing)
            {
                m_TongueLength += step;
                if (m_TongueLength > kTongueReach)
                    m_Growing = false;
            }
            else
            {
                m_TongueLength -= step;
                if (m_TongueLength < 0.0f)
                {
                    m_TongueLength = 0.0f;
                    m_Growing = true;
                    m_TongueAttack = m_IsAttacking = m_MouthOpen = false;
                }
            }
        }
        if (std::fabs(targetX - ownX) > kGiveUpDistance)
        {
            m_IsAggro = m_IsAttacking = m_MouthOpen = false;
            m_Health = m_OrigHealth;
            m_Body.Signal(ToadBody::kGiveUp);
        }
    }
    m_Steps.Run(dt, [this] { return !m_Dead; });
}

void ToadBrain::TongueAttack()
{
    m_MouthOpen = true;
    m_Body.Signal(ToadBody::kTongueOpen);
    m_Steps.After(0.35f, [this] {
        m_Body.Signal(ToadBody::kTongueSound);
        m_TongueAttack = true;
    });
}

void ToadBrain::BabyAttack()
{
    m_BabyAttack = true;
    m_MouthOpen = true;
    m_Body.Signal(ToadBody::kBabyOpen);
    // Six baby toads 0.15 s apart from 2.5 s on; the mouth closes 0.15 s
    // after the last.
    for (int k = 0; k < 6; ++k)
        m_Steps.After(2.5f + 0.15f * static_cast<float>(k), [this] { m_Body.Signal(ToadBody::kBabyToad); });
    m_Steps.After(2.5f + 0.15f * 6.0f, [this] {
        m_Body.Signal(ToadBody::kBabyEnd);
        m_BabyAttack = m_IsAttacking = m_MouthOpen = false;
    });
}

bool ToadBrain::TakeHealth(int32_t amount)
{
    if (!m_MouthOpen || !m_CanHurt || m_Dead)
        return false;
    m_CanHurt = false;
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
    m_Steps.After(0.2f, [this] { m_CanHurt = true; });
    return true;
}

bool ToadBrain::Touch(const std::string& tag)
{
    if ((tag != "Player" && tag != "invisible") || !m_CanDamage || m_Dead)
        return false;
    m_CanDamage = false;
    m_Steps.After(1.0f, [this] { m_CanDamage = true; });
    return true;
}
