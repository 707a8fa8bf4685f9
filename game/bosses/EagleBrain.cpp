#include "game/bosses/EagleBrain.h"

#include <algorithm>
#include <cmath>

#include "game/world/WorldGenerator.h"

namespace
{
EnemyVector TowardsFrom(const EnemyVector& from, const EnemyVector& to)
{
    const float dx = to.x - from.x, dy = to.y - from.y, dz = to.z - from.z;
    const float length = std::sqrt(dx * dx + dy * dy + dz * dz);
    if (length < 1e-5f)
        return EnemyVector{};
    return EnemyVector{dx / length, dy / length, dz / length};
}
} // namespace

EagleBrain::EagleBrain(int32_t health, float speed, EnemyVector perch, EagleBody& body, GeneratorRandom& random)
    : m_Body(body), m_Random(random), m_Health(health), m_Speed(speed), m_OrigPos(perch)
{
}

void EagleBrain::UpdateOldVel()
{
    m_OldVel = m_Body.Velocity();
    m_GoTime = 0.0f;
}

void EagleBrain::HeadFor(const EnemyVector& point)
{
    m_Vel = TowardsFrom(m_Body.Position(), point);
}

float EagleBrain::DistanceTo(const EnemyVector& point)
{
    const EnemyVector own = m_Body.Position();
    const float dx = point.x - own.x, dy = point.y - own.y, dz = point.z - own.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

void EagleBrain::Update(float dt, const EagleSight& sight)
{
    if (!m_IsDead && sight.hasTarget)
    {
        if (m_BabiesGone)
        {
            if (m_IsAttacking)
            {
                // A homing dive.
                HeadFor(sight.target);
            }
            else
            {
                HeadFor(m_AttackPoint);
                m_AttackCounter += dt;
                if (m_AttackCounter > 3.5f && !m_SwitchDir)
                {
                    m_SwitchDir = true;
                    UpdateOldVel();
                    m_AttackPoint.x += m_Random.RangeFloat(-20.0f, 20.0f);
                }
                if (m_AttackCounter > 5.5f)
                {
                    m_AttackCounter = 0.0f;
                    m_IsAttacking = true;
                }
            }
        }
        else
        {
            // A phase that ends hands over to the next in the same frame.
            if (m_GrabbingPlayer)
                HeadFor(sight.target);
            if (m_HavePlayerOne)
            {
                HeadFor(sight.nestOne);
                if (DistanceTo(sight.nestOne) < 0.33f)
                {
                    m_TransSpeed = 1.0f;
                    UpdateOldVel();
                    m_HavePlayerOne = false;
                    m_HavePlayerTwo = true;
                }
            }
            if (m_HavePlayerTwo)
            {
                HeadFor(sight.nestTwo);
                if (DistanceTo(sight.nestTwo) < 0.33f)
                {
                    m_TransSpeed = 1.0f;
                    m_Body.Signal(EagleBody::kLetGo);
                    UpdateOldVel();
                    m_HavePlayerTwo = false;
                    m_GoHome = true;
                    m_Body.Signal(EagleBody::kScream);
                }
            }
            if (m_GoHome)
            {
                HeadFor(m_OrigPos);
                if (DistanceTo(m_OrigPos) < 0.33f)
                {
                    // It hangs still at the perch.
                    m_OldVel = m_Vel = EnemyVector{};
                    m_GoTime = 1.0f;
                    m_GoHome = false;
                }
            }
        }
    }
    m_GoTime += dt * m_TransSpeed;
    const float factor = std::clamp(m_GoTime, 0.0f, 1.0f);
    const float fromX = m_OldVel.x * dt, fromY = m_OldVel.y * dt;
    const float toX = m_Vel.x * dt * m_Speed, toY = m_Vel.y * dt * m_Speed;
    m_Body.Move(fromX + (toX - fromX) * factor, fromY + (toY - fromY) * factor);
    // The death's flicker runs on while it is dying.
    m_Steps.Run(dt, [] { return true; });
}

bool EagleBrain::GetPlayer()
{
    if (m_BabiesGone)
        return false;
    m_GrabbingPlayer = true;
    UpdateOldVel();
    return true;
}

void EagleBrain::TriggerEntered(const std::string& tag, const EagleSight& sight)
{
    const bool deer = tag == "Player" || tag == "invisible";
    if (m_GrabbingPlayer && deer)
    {
        m_Body.Signal(EagleBody::kScream);
        m_Body.Signal(EagleBody::kGrab);
        m_OldVel = EnemyVector{0.0f, 4.0f, 0.0f};
        m_GoTime = 0.0f;
        m_TransSpeed = 4.0f;
        m_GrabbingPlayer = false;
        m_HavePlayerOne = true;
    }
    if (m_IsAttacking && deer)
        ResetAttack(true, sight);
}

void EagleBrain::ResetAttack(bool struck, const EagleSight& sight)
{
    if (m_IsDead)
        return;
    m_Body.Signal(EagleBody::kScream);
    if (struck)
        m_Body.Signal(EagleBody::kStrike);
    m_IsAttacking = false;
    m_AttackCounter = 0.0f;
    UpdateOldVel();
    m_SwitchDir = false;
    m_AttackPoint = EnemyVector{sight.target.x + m_Random.RangeFloat(-20.0f, 20.0f), sight.target.y + 25.0f, 0.0f};
}

bool EagleBrain::GotHit(int32_t damage, const EagleSight& sight)
{
    if (!m_CanHurt || m_IsDead)
        return false;
    m_CanHurt = false;
    m_Health -= damage;
    // A hit breaks off a dive without striking.
    ResetAttack(false, sight);
    m_Body.Signal(EagleBody::kBarUpdate);
    if (m_Health < 1)
    {
        m_Body.Signal(EagleBody::kDefeated);
        m_IsDead = true;
        // It rises at a tenth of its speed while it flickers ever faster.
        m_OldVel = EnemyVector{};
        m_Vel = EnemyVector{0.0f, 0.1f, 0.0f};
        m_GoTime = 1.0f;
        float at = 0.0f;
        for (int i = 0; i < 20; ++i)
        {
            m_Steps.After(at, [this] { m_Body.Signal(EagleBody::kFlicker); });
            at += 0.6f / static_cast<float>(i + 1);
        }
        m_Steps.After(at, [this] { m_Body.Signal(EagleBody::kDeathEnd); });
    }
    m_Body.Signal(EagleBody::kHurtOn);
    m_Steps.After(0.25f, [this] {
        m_Body.Signal(EagleBody::kHurtOff);
        m_CanHurt = true;
    });
    return true;
}

void EagleBrain::BabiesDied()
{
    m_BabiesGone = true;
    m_Speed = 16.0f;
    m_TransSpeed = 1.5f;
    m_AttackCounter = 1.0f;
    m_AttackPoint = m_Body.Position();
    m_AttackPoint.y += 30.0f;
    UpdateOldVel();
    m_CanHurt = true;
    m_Steps.After(1.0f, [this] { m_Body.Signal(EagleBody::kScream); });
}
