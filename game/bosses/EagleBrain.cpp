/*
 * Steers a flying boss in two modes: carrying its prey past two nest points while the chicks live,
 * then circling and diving once they are dead. Update picks a heading from the phase flags and
 * hands the body a move blended from oldVel to vel as goTime runs up to 1. Trigger entries, hits
 * and the coroutines change the flags and restart that blend, while signals tell the body what to
 * show or start.
 */
#include "game/bosses/EagleBrain.h"

#include <algorithm>
#include <cmath>

#include "game/world/terrain/WorldGenerator.h"

namespace
{
// Gives a unit direction, or zero when the points nearly coincide, so nothing is divided by almost
// zero. z counts in the length though Move gets only x and y: an offset of (3, 0, 4) yields 0.6 in
// x, so depth slows the visible flight.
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
    : m_Body(body), m_Random(random), m_Health(health), m_Speed(speed), origPos(perch)
{
}

// Takes the present velocity as the blend's start; without this a new heading would make the
// motion jump.
void EagleBrain::UpdateOldVel()
{
    oldVel = m_Body.Velocity();
    goTime = 0.0f;
}

void EagleBrain::HeadFor(const EnemyVector& point)
{
    vel = TowardsFrom(m_Body.Position(), point);
}

float EagleBrain::DistanceTo(const EnemyVector& point)
{
    const EnemyVector own = m_Body.Position();
    const float dx = point.x - own.x, dy = point.y - own.y, dz = point.z - own.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

void EagleBrain::Update(float dt, const EagleSight& sight)
{
    if (!isDead && sight.hasTarget)
    {
        if (babiesGone)
        {
            if (isAttacking)
            {
                // A homing dive.
                HeadFor(sight.target);
            }
            else
            {
                HeadFor(attackPoint);
                attackCounter += dt;
                // The point shifts once per circling, as switchDir stays set until ResetAttack
                // clears it.
                if (attackCounter > 3.5f && !switchDir)
                {
                    switchDir = true;
                    UpdateOldVel();
                    attackPoint.x += m_Random.RangeFloat(-20.0f, 20.0f);
                }
                if (attackCounter > 5.5f)
                {
                    attackCounter = 0.0f;
                    // The blend is not restarted, so with goTime already past 1 the turn into the
                    // dive is immediate.
                    isAttacking = true;
                }
            }
        }
        else
        {
            // A phase that ends hands over to the next in the same frame.
            if (grabbingPlayer)
                HeadFor(sight.target);
            if (havePlayerOne)
            {
                HeadFor(sight.nestOne);
                if (DistanceTo(sight.nestOne) < 0.33f)
                {
                    transSpeed = 1.0f;
                    UpdateOldVel();
                    havePlayerOne = false;
                    havePlayerTwo = true;
                }
            }
            if (havePlayerTwo)
            {
                HeadFor(sight.nestTwo);
                if (DistanceTo(sight.nestTwo) < 0.33f)
                {
                    transSpeed = 1.0f;
                    m_Body.Signal(EagleBody::kLetGo);
                    UpdateOldVel();
                    havePlayerTwo = false;
                    goHome = true;
                    m_Body.Signal(EagleBody::kScream);
                }
            }
            if (goHome)
            {
                HeadFor(origPos);
                if (DistanceTo(origPos) < 0.33f)
                {
                    // It hangs still at the perch.
                    oldVel = vel = EnemyVector{};
                    goTime = 1.0f;
                    goHome = false;
                }
            }
        }
    }
    // This also runs without a target and after death, which the death's rise relies on. oldVel is
    // a full velocity but vel a direction, so only vel is scaled by m_Speed. At transSpeed 1.5 the
    // blend lasts two thirds of a second.
    goTime += dt * transSpeed;
    const float factor = std::clamp(goTime, 0.0f, 1.0f);
    const float fromX = oldVel.x * dt, fromY = oldVel.y * dt;
    const float toX = vel.x * dt * m_Speed, toY = vel.y * dt * m_Speed;
    m_Body.Move(fromX + (toX - fromX) * factor, fromY + (toY - fromY) * factor);
}

bool EagleBrain::GetPlayer()
{
    if (babiesGone)
        return false;
    grabbingPlayer = true;
    UpdateOldVel();
    return true;
}

void EagleBrain::TriggerEntered(const std::string& tag, const EagleSight& sight)
{
    const bool deer = tag == "Player" || tag == "invisible";
    if (grabbingPlayer && deer)
    {
        m_Body.Signal(EagleBody::kScream);
        m_Body.Signal(EagleBody::kGrab);
        // Starts with an upward jerk of 4 units a second, which transSpeed 4 blends into the nest
        // flight within 0.25 s.
        oldVel = EnemyVector{0.0f, 4.0f, 0.0f};
        goTime = 0.0f;
        transSpeed = 4.0f;
        grabbingPlayer = false;
        havePlayerOne = true;
    }
    if (isAttacking && deer)
        ResetAttack(true, sight);
}

void EagleBrain::ResetAttack(bool struck, const EagleSight& sight)
{
    if (isDead)
        return;
    m_Body.Signal(EagleBody::kScream);
    if (struck)
        m_Body.Signal(EagleBody::kStrike);
    isAttacking = false;
    attackCounter = 0.0f;
    UpdateOldVel();
    switchDir = false;
    // With the target at (100, 5) the next point lies at height 30, between x 80 and 120.
    attackPoint = EnemyVector{sight.target.x + m_Random.RangeFloat(-20.0f, 20.0f), sight.target.y + 25.0f, 0.0f};
}

bool EagleBrain::GotHit(int32_t damage, const EagleSight& sight)
{
    // canHurt starts false, so hits are refused until BabiesDied raises it.
    if (!canHurt || isDead)
        return false;
    canHurt = false;
    m_Health -= damage;
    // A hit breaks off a dive without striking.
    ResetAttack(false, sight);
    m_Body.Signal(EagleBody::kBarUpdate);
    if (m_Health < 1)
    {
        m_Body.Signal(EagleBody::kDefeated);
        // Set only after ResetAttack, which ignores a dead eagle, and before the death signal, so
        // that Update no longer overwrites the vel DeathAnimation sets.
        isDead = true;
        m_Body.Signal(EagleBody::kDeathAnimation);
    }
    m_Body.Signal(EagleBody::kResetHurt);
    return true;
}

BossRoutine EagleBrain::ResetHurt()
{
    m_Body.Signal(EagleBody::kHurtOn);
    co_yield 0.25f;
    m_Body.Signal(EagleBody::kHurtOff);
    canHurt = true;
}

BossRoutine EagleBrain::DeathAnimation()
{
    // It rises at a tenth of its speed while it flickers ever faster.
    oldVel = EnemyVector{};
    vel = EnemyVector{0.0f, 0.1f, 0.0f};
    // Skips the blend: at speed 16 the rise is 1.6 units a second at once.
    goTime = 1.0f;
    for (int i = 0; i < 20; ++i)
    {
        m_Body.Signal(EagleBody::kFlicker);
        co_yield 0.6f / static_cast<float>(i + 1);
    }
    m_Body.Signal(EagleBody::kDeathEnd);
}

BossRoutine EagleBrain::BabiesDied()
{
    babiesGone = true;
    m_Speed = 16.0f;
    transSpeed = 1.5f;
    // With this head start the first dive comes after about 4.5 s of circling, not 5.5.
    attackCounter = 1.0f;
    attackPoint = m_Body.Position();
    attackPoint.y += 30.0f;
    UpdateOldVel();
    canHurt = true;
    co_yield 1.0f;
    m_Body.Signal(EagleBody::kScream);
}
