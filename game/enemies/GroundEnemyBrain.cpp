#include "game/enemies/GroundEnemyBrain.h"

#include <algorithm>
#include <cmath>

#include "game/world/WorldGenerator.h"

namespace
{
bool IsDeer(const std::string& tag)
{
    return tag == "Player" || tag == "invisible";
}

float DistanceBetween(const EnemyVector& a, const EnemyVector& b)
{
    const float dx = a.x - b.x;
    const float dy = a.y - b.y;
    const float dz = a.z - b.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}
} // namespace

GroundEnemyBrain::GroundEnemyBrain(const GroundEnemySettings& settings, GroundEnemyBody& body, GeneratorRandom& random)
    : m_Settings(settings), m_Body(body), m_Random(random)
{
}

void GroundEnemyBrain::Start()
{
    m_Settings.runSpeed *= m_Random.RangeFloat(0.75f, 1.25f);
    m_Settings.attackDist *= m_Random.RangeFloat(0.75f, 1.25f);
    m_IdleCounter = m_Random.RangeFloat(3.0f, 10.0f);
}

// Sets off at `speed` from the velocity the animal has now.
void GroundEnemyBrain::Go(float speed)
{
    m_OldVel = m_Body.Velocity();
    m_Vel = EnemyVector{speed, m_Vel.y, 0.0f};
    m_GoTime = 0.0f;
}

void GroundEnemyBrain::GoLeft(float speed)
{
    m_GoingLeft = true;
    m_GoingRight = false;
    Go(-speed);
}

void GroundEnemyBrain::GoRight(float speed)
{
    m_GoingRight = true;
    m_GoingLeft = false;
    Go(speed);
}

void GroundEnemyBrain::StopNow()
{
    m_Vel = EnemyVector{0.0f, m_Vel.y, 0.0f};
    m_GoTime = 1.0f;
}

void GroundEnemyBrain::Jump()
{
    m_Vel.y = m_Settings.jumpHeight;
    m_Jump2Counter = 1.5f;
}

void GroundEnemyBrain::Update(float dt, const GroundEnemySight& sight)
{
    if (!sight.hasTarget)
    {
        m_IsAggro = false;
        m_FollowTarget = false;
        m_Body.Signal(GroundEnemyBody::kEndAggro);
        m_OnPatrol = true;
    }
    else if (sight.targetTag == "invisible")
    {
        m_IsAggro = false;
        m_Body.Signal(GroundEnemyBody::kEndAggro);
        m_OnPatrol = true;
    }

    for (float& left : m_KnockbackEnds)
        left -= dt;
    while (!m_KnockbackEnds.empty() && m_KnockbackEnds.front() <= 0.0f)
    {
        m_KnockbackEnds.erase(m_KnockbackEnds.begin());
        Go(0.0f);
        m_GoingLeft = false;
        m_GoingRight = false;
    }

    if (m_IsRiding)
        Riding(sight);
    else if (m_IsScared)
    {
        m_ScaredCounter += dt;
        if (m_ScaredCounter > kScaredTime)
            ScaredEnd();
    }
    else if (m_IsFrozen)
    {
        m_FrozenCounter -= dt;
        m_OldVel.x = 0.0f;
        m_Vel.x = 0.0f;
        if (m_FrozenCounter < 0.0f)
        {
            m_IsFrozen = false;
            m_GoingLeft = false;
            m_GoingRight = false;
        }
    }
    else
        Normal(dt, sight);
    MoveStep(dt, sight);
}

void GroundEnemyBrain::Riding(const GroundEnemySight& sight)
{
    if (!sight.hasRider)
        return;
    if (sight.riderScaleX > 0.0f && !m_RideDir)
    {
        m_RideDir = true;
        Go(1.5f * m_Settings.runSpeed);
    }
    else if (sight.riderScaleX < 0.0f && m_RideDir)
    {
        m_RideDir = false;
        Go(-1.5f * m_Settings.runSpeed);
    }
    const EnemyRayHit ahead = m_Body.CastSide(m_RideDir);
    if (ahead.hit && ahead.distance < 1.5f && !ahead.isTrigger && (ahead.tag == "Untagged" || ahead.tag == "terrain"))
        StopNow();
}

void GroundEnemyBrain::Normal(float dt, const GroundEnemySight& sight)
{
    EnemyVector position = m_Body.Position();
    m_Distance = sight.hasTarget ? DistanceBetween(position, sight.targetPosition) : 0.0f;
    position.z = kDepth;
    m_Body.SetDepth(kDepth);
    if (m_OnPatrol)
        Patrol(dt);
    if (m_IsAggro && m_Distance > kLeash)
    {
        m_OnPatrol = true;
        m_IsAggro = false;
        m_Body.Signal(GroundEnemyBody::kEndAggro);
    }
    if (m_IsAggro && !m_IsTamed && sight.hasTarget)
        Chase(dt, sight, position);
    if (m_FollowTarget && sight.hasTarget)
        Follow(dt, sight, position);
}

void GroundEnemyBrain::Patrol(float dt)
{
    m_PatrolCounter -= dt;
    if (m_PatrolCounter >= 0.0f)
        return;
    const int32_t roll = m_Random.RangeInt(0, 5);
    m_PatrolCounter = m_Random.RangeFloat(1.0f, 3.0f);
    if (roll == 1)
    {
        GoRight(kPatrolSpeed);
        m_IdleCount = 0;
    }
    else if (roll == 0)
    {
        GoLeft(kPatrolSpeed);
        m_IdleCount = 0;
    }
    else
    {
        m_IdleCount += 1;
        m_PatrolCounter = m_Random.RangeFloat(1.5f, 4.0f);
        Go(0.0f);
        if (m_IdleCount == 2)
        {
            m_Body.Signal(GroundEnemyBody::kDoIdle);
            m_PatrolCounter = 4.0f;
        }
    }
}

void GroundEnemyBrain::Chase(float dt, const GroundEnemySight& sight, const EnemyVector& position)
{
    m_JumpCounter += dt;
    if (sight.targetPosition.x < position.x && !m_GoingLeft && !m_IsClose)
        GoLeft(m_Settings.runSpeed);
    if (sight.targetPosition.x > position.x && !m_GoingRight && !m_IsClose)
        GoRight(m_Settings.runSpeed);
    if (m_Body.Grounded() && m_Distance < m_Settings.attackDist && m_JumpCounter > kLungeInterval && m_Settings.groundAttack)
    {
        m_JumpCounter = 0.0f;
        if (!m_Settings.isFriendly)
            m_Body.Signal(GroundEnemyBody::kGroundAttack);
        if (sight.hasAttackSound && m_Distance < 18.0f)
            m_Body.Signal(GroundEnemyBody::kAttackSound);
        const float side = m_GoingLeft ? -1.0f : (m_GoingRight ? 1.0f : 0.0f);
        m_OldVel.x = side * m_Settings.attackSpeed;
        m_Vel.x = side * m_Settings.runSpeed;
        m_GoTime = 0.0f;
    }
}

void GroundEnemyBrain::Follow(float dt, const GroundEnemySight& sight, const EnemyVector& position)
{
    m_JumpCounter += dt;
    if (sight.targetPosition.x < position.x && !m_GoingLeft && !m_IsClose)
        GoLeft(m_Settings.runSpeed);
    if (sight.targetPosition.x > position.x && !m_GoingRight && !m_IsClose)
        GoRight(m_Settings.runSpeed);
    if (m_Distance > 6.0f && m_IsClose)
    {
        m_IsClose = false;
        m_JumpCounter = 0.0f;
        m_OldVel = EnemyVector{};
        m_GoTime = 0.0f;
    }
    if (m_Distance < 5.0f && !m_IsClose)
    {
        m_IsClose = true;
        m_JumpCounter = 0.0f;
        Go(0.0f);
        m_GoingLeft = false;
        m_GoingRight = false;
    }
}

void GroundEnemyBrain::MoveStep(float dt, const GroundEnemySight& sight)
{
    if (m_Body.Grounded())
    {
        m_GroundCounter = 0.0f;
        m_Vel.y = std::max(m_Vel.y, -1.5f);
    }
    else
    {
        m_Vel.y -= kGravity * dt;
        m_GroundCounter += dt;
    }
    m_GoTime += dt;
    const float t = std::clamp(m_GoTime, 0.0f, 1.0f);
    const float from = m_OldVel.x * dt;
    const float to = m_Vel.x * dt;
    m_Body.Move(from + (to - from) * t, m_Vel.y * dt);

    if (m_Distance < kLeash)
    {
        m_IdleCounter -= dt;
        if (m_IdleCounter < 0.0f)
        {
            m_Body.Signal(GroundEnemyBody::kIdleSound);
            m_IdleCounter = m_Random.RangeFloat(3.0f, 10.0f);
        }
    }
    m_RaycastCounter += dt;
    m_Jump2Counter -= dt;

    const EnemyRayHit below = m_Body.CastDown();
    if (below.hit)
    {
        if (m_Settings.canJump && m_GroundCounter < 0.15f && below.distance > 5.0f)
            m_Vel.y = m_Settings.jumpHeight;
        const bool jumpsHigh = m_Settings.canJump && m_Settings.jumpHeight >= 10.0f;
        if (below.tag == "spikes" && !m_Settings.isTortoise && !jumpsHigh)
        {
            // Drift back off the spikes.
            if (m_GoingRight)
            {
                m_OldVel.x = -2.0f;
                m_Vel.x = 0.0f;
                m_GoTime = 0.0f;
            }
            else if (m_GoingLeft)
            {
                m_OldVel.x = 2.0f;
                m_Vel.x = 0.0f;
                m_GoTime = 0.0f;
            }
        }
    }

    if (m_RaycastCounter > kRayInterval)
    {
        m_RaycastCounter = 0.0f;
        if (m_IsAggro || m_FollowTarget)
            CheckObstacle();
        if (!m_Body.CastDown().hit)
        {
            m_Body.Signal(GroundEnemyBody::kDestroy);
            return;
        }
    }
    if (!sight.networkGame && m_Distance > kFarAway)
        m_Body.Signal(GroundEnemyBody::kDestroy);
}

void GroundEnemyBrain::CheckObstacle()
{
    if (!m_GoingRight && !m_GoingLeft)
        return;
    const EnemyRayHit ahead = m_Body.CastSide(m_GoingRight);
    if (!ahead.hit)
        return;
    const float toward = m_GoingRight ? m_Body.Velocity().x : -m_Body.Velocity().x;
    const bool jumpable = ahead.tag != "Player" && ahead.tag != "invisible" && ahead.tag != "Food" && ahead.tag != "ignorejump" &&
                          !ahead.isTrigger && m_Body.Grounded() && m_Jump2Counter <= 0.0f;
    if (jumpable && ahead.distance < 6.0f && toward > 0.6f * m_Settings.runSpeed)
        Jump();
    else if (jumpable && ahead.distance < 1.5f && m_Distance > 5.0f)
        Jump();
    if (ahead.name == "forestfireSingle(Clone)" && ahead.distance < 7.0f)
        StopNow();
}

void GroundEnemyBrain::StartChase()
{
    m_FollowTarget = false;
    m_IsAggro = true;
    m_Body.Signal(GroundEnemyBody::kIgnoreTarget);
    m_Body.Signal(GroundEnemyBody::kStartAggro);
    m_OnPatrol = false;
    m_GoingLeft = false;
    m_GoingRight = false;
}

bool GroundEnemyBrain::NewTarget(const std::string& tag)
{
    if (m_IsAggro)
        return false;
    const bool follow = m_Settings.friendlyFollow && IsDeer(tag);
    if (m_Settings.canAggro && !follow)
    {
        StartChase();
        return true;
    }
    if (!follow)
        return false;
    m_FollowTarget = true;
    m_Body.Signal(GroundEnemyBody::kIgnoreTarget);
    m_OnPatrol = false;
    m_GoingLeft = false;
    m_GoingRight = false;
    return true;
}

bool GroundEnemyBrain::HitByTarget(const std::string& attackerTag)
{
    if (m_Settings.friendlyFollow)
    {
        if (IsDeer(attackerTag))
            return false;
    }
    else if (!m_Settings.canAggro)
        return false;
    StartChase();
    return true;
}

void GroundEnemyBrain::HitFrom(bool fromLeft)
{
    const float speed = std::max(m_Settings.runSpeed / 3.0f * 2.0f, 6.0f);
    m_OldVel = EnemyVector{};
    m_Vel = EnemyVector{fromLeft ? -speed : speed, 6.0f, 0.0f};
    m_GoTime = 1.0f;
    m_KnockbackEnds.push_back(kKnockbackTime);
}

bool GroundEnemyBrain::ScaredAway(const GroundEnemySight& sight)
{
    m_ScaredCounter = 0.0f;
    m_IsScared = true;
    m_IsAggro = false;
    if (!sight.hasTarget)
        return false;
    if (sight.targetPosition.x > m_Body.Position().x)
        GoLeft(m_Settings.runSpeed);
    else
        GoRight(m_Settings.runSpeed);
    return true;
}

void GroundEnemyBrain::ScaredEnd()
{
    m_IsScared = false;
    m_Body.Signal(GroundEnemyBody::kStartAggro);
    m_IsAggro = true;
}

void GroundEnemyBrain::GotFrozen(float seconds)
{
    m_IsFrozen = true;
    m_FrozenCounter = seconds;
}

bool GroundEnemyBrain::GotTamed()
{
    if (!m_Settings.canTame)
        return false;
    m_IsTamed = true;
    m_IsAggro = false;
    m_Settings.canAggro = false;
    m_OnPatrol = true;
    if (!m_Body.Tame())
        return true;
    Go(0.0f);
    return true;
}

void GroundEnemyBrain::GotRide(float riderScaleX)
{
    m_IsRiding = true;
    m_RideDir = riderScaleX <= 0.0f;
}

void GroundEnemyBrain::LostRide()
{
    m_IsRiding = false;
}

void GroundEnemyBrain::TouchEnter(const std::string& tag, float otherY, float otherScaleY, float selfY)
{
    if (tag == "Food" && m_Settings.canEat)
    {
        m_Body.Signal(GroundEnemyBody::kStoleFood);
        m_Body.Signal(GroundEnemyBody::kAddHealth);
    }
    if (tag == "bouncy" && selfY > otherY + otherScaleY * 0.5f)
    {
        m_Vel.y = 30.0f;
        m_GoTime = 1.0f;
    }
}
