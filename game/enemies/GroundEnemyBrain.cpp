/*
 * Turns what the animal senses each frame into one commanded velocity and a set of signals to its
 * body. Update picks a single state, riding before scared, scared before frozen, frozen before
 * normal, and then runs MoveStep whatever the state was. The states steer by writing oldVel, vel
 * and goTime; MoveStep blends the two sideways speeds, adds gravity and casts the rays. goingLeft
 * and goingRight remember the last side ordered, so code that wants a fresh order clears them.
 */
#include "game/enemies/GroundEnemyBrain.h"

#include <algorithm>
#include <cmath>

#include "game/world/DeerTags.h"
#include "game/world/terrain/WorldGenerator.h"

namespace
{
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
    // This scales the stored settings in place, so a second call would spread them again. A
    // runSpeed of 11 ends up between 8.25 and 13.75.
    m_Settings.runSpeed *= m_Random.RangeFloat(0.75f, 1.25f);
    m_Settings.attackDist *= m_Random.RangeFloat(0.75f, 1.25f);
    idleCounter = m_Random.RangeFloat(3.0f, 10.0f);
}

// Sets off at `speed` from the velocity the animal has now.
void GroundEnemyBrain::Go(float speed)
{
    // Blending from the body's real speed keeps a change of order in mid-blend from jerking. From
    // -4 towards 11, the animal moves at 3.5 after half a second.
    oldVel = m_Body.Velocity();
    vel = EnemyVector{speed, vel.y, 0.0f};
    goTime = 0.0f;
}

void GroundEnemyBrain::GoLeft(float speed)
{
    goingLeft = true;
    goingRight = false;
    Go(-speed);
}

void GroundEnemyBrain::GoRight(float speed)
{
    goingRight = true;
    goingLeft = false;
    Go(speed);
}

void GroundEnemyBrain::StopNow()
{
    vel = EnemyVector{0.0f, vel.y, 0.0f};
    // A goTime of 1 puts the blend at its end, so the stop is immediate. The direction flags stay
    // set, so the side checks in Chase and Follow do not restart it towards the same side.
    goTime = 1.0f;
}

void GroundEnemyBrain::Jump()
{
    vel.y = m_Settings.jumpHeight;
    jump2Counter = 1.5f;
}

void GroundEnemyBrain::Update(float dt, const GroundEnemySight& sight)
{
    if (!sight.hasTarget)
    {
        isAggro = false;
        followTarget = false;
        m_Body.Signal(GroundEnemyBody::kEndAggro);
        onPatrol = true;
    }
    else if (sight.targetTag == "invisible")
    {
        isAggro = false;
        m_Body.Signal(GroundEnemyBody::kEndAggro);
        onPatrol = true;
    }

    if (isRiding)
        Riding(sight);
    else if (isScared)
    {
        scaredCounter += dt;
        if (scaredCounter > kScaredTime)
            ScaredEnd();
    }
    else if (isFrozen)
    {
        frozenCounter -= dt;
        // Both ends of the blend must be 0, or some sideways speed would remain. vel.y is left
        // alone, so a frozen animal still falls.
        oldVel.x = 0.0f;
        vel.x = 0.0f;
        if (frozenCounter < 0.0f)
        {
            isFrozen = false;
            goingLeft = false;
            goingRight = false;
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
    if (sight.riderScaleX > 0.0f && !rideDir)
    {
        rideDir = true;
        Go(1.5f * m_Settings.runSpeed);
    }
    else if (sight.riderScaleX < 0.0f && rideDir)
    {
        rideDir = false;
        Go(-1.5f * m_Settings.runSpeed);
    }
    // The wall check runs after the turn so that it looks the new way. Once stopped, the animal
    // sets off again only when the rider turns round, because Go is called only on a change of
    // rideDir.
    const EnemyRayHit ahead = m_Body.CastSide(rideDir);
    if (ahead.hit && ahead.distance < 1.5f && !ahead.isTrigger && (ahead.tag == "Untagged" || ahead.tag == "terrain"))
        StopNow();
}

void GroundEnemyBrain::Normal(float dt, const GroundEnemySight& sight)
{
    EnemyVector position = m_Body.Position();
    // The distance is measured only in this state; while ridden, scared or frozen the last value
    // stays. Without a target it is 0, which MoveStep takes as near enough for idle sounds and not
    // too far to live.
    m_Distance = sight.hasTarget ? DistanceBetween(position, sight.targetPosition) : 0.0f;
    position.z = kDepth;
    m_Body.SetDepth(kDepth);
    if (onPatrol)
        Patrol(dt);
    if (isAggro && m_Distance > kLeash)
    {
        onPatrol = true;
        isAggro = false;
        m_Body.Signal(GroundEnemyBody::kEndAggro);
    }
    if (isAggro && !isTamed && sight.hasTarget)
        Chase(dt, sight, position);
    if (followTarget && sight.hasTarget)
        Follow(dt, sight, position);
}

void GroundEnemyBrain::Patrol(float dt)
{
    patrolCounter -= dt;
    if (patrolCounter >= 0.0f)
        return;
    const int32_t roll = m_Random.RangeInt(0, 5);
    patrolCounter = m_Random.RangeFloat(1.0f, 3.0f);
    if (roll == 1)
    {
        GoRight(kPatrolSpeed);
        idleCount = 0;
    }
    else if (roll == 0)
    {
        GoLeft(kPatrolSpeed);
        idleCount = 0;
    }
    else
    {
        idleCount += 1;
        patrolCounter = m_Random.RangeFloat(1.5f, 4.0f);
        Go(0.0f);
        // Only the second stand in a row plays the idle animation; a third does not repeat it, and
        // a walk starts the count over.
        if (idleCount == 2)
        {
            m_Body.Signal(GroundEnemyBody::kDoIdle);
            patrolCounter = 4.0f;
        }
    }
}

void GroundEnemyBrain::Chase(float dt, const GroundEnemySight& sight, const EnemyVector& position)
{
    jumpCounter += dt;
    // The flag check lets the order through once per turn. Calling GoLeft every frame would keep
    // setting goTime back to 0 and the blend would never finish.
    if (sight.targetPosition.x < position.x && !goingLeft && !isClose)
        GoLeft(m_Settings.runSpeed);
    if (sight.targetPosition.x > position.x && !goingRight && !isClose)
        GoRight(m_Settings.runSpeed);
    if (m_Body.Grounded() && m_Distance < m_Settings.attackDist && jumpCounter > kLungeInterval && m_Settings.groundAttack)
    {
        jumpCounter = 0.0f;
        if (!m_Settings.isFriendly)
            m_Body.Signal(GroundEnemyBody::kGroundAttack);
        if (sight.hasAttackSound && m_Distance < 18.0f)
            m_Body.Signal(GroundEnemyBody::kAttackSound);
        // The lunge runs the blend from the faster speed down to the running one: with 14 and 11
        // it moves at 12.5 after half a second. With neither flag set there is no push.
        const float side = goingLeft ? -1.0f : (goingRight ? 1.0f : 0.0f);
        oldVel.x = side * m_Settings.attackSpeed;
        vel.x = side * m_Settings.runSpeed;
        goTime = 0.0f;
    }
}

void GroundEnemyBrain::Follow(float dt, const GroundEnemySight& sight, const EnemyVector& position)
{
    jumpCounter += dt;
    if (sight.targetPosition.x < position.x && !goingLeft && !isClose)
        GoLeft(m_Settings.runSpeed);
    if (sight.targetPosition.x > position.x && !goingRight && !isClose)
        GoRight(m_Settings.runSpeed);
    // Stopping below 5 and resuming above 6 leaves a gap that prevents flicker: at 5.5 the animal
    // keeps doing what it did. The side checks above have already run, so it gets its new
    // direction next frame.
    if (m_Distance > 6.0f && isClose)
    {
        isClose = false;
        jumpCounter = 0.0f;
        oldVel = EnemyVector{};
        goTime = 0.0f;
    }
    if (m_Distance < 5.0f && !isClose)
    {
        isClose = true;
        jumpCounter = 0.0f;
        Go(0.0f);
        goingLeft = false;
        goingRight = false;
    }
}

void GroundEnemyBrain::MoveStep(float dt, const GroundEnemySight& sight)
{
    if (m_Body.Grounded())
    {
        groundCounter = 0.0f;
        // Drops the fall speed gathered in the air, but keeps a jump ordered after the last move,
        // since that speed is positive.
        vel.y = std::max(vel.y, -1.5f);
    }
    else
    {
        vel.y -= kGravity * dt;
        groundCounter += dt;
    }
    goTime += dt;
    const float t = std::clamp(goTime, 0.0f, 1.0f);
    const float from = oldVel.x * dt;
    const float to = vel.x * dt;
    m_Body.Move(from + (to - from) * t, vel.y * dt);

    if (m_Distance < kLeash)
    {
        idleCounter -= dt;
        if (idleCounter < 0.0f)
        {
            m_Body.Signal(GroundEnemyBody::kIdleSound);
            idleCounter = m_Random.RangeFloat(3.0f, 10.0f);
        }
    }
    raycastCounter += dt;
    jump2Counter -= dt;

    const EnemyRayHit below = m_Body.CastDown();
    if (below.hit)
    {
        // The short limit on air time catches an animal that has just stepped off a ledge and
        // keeps a long fall from turning into another jump.
        if (m_Settings.canJump && groundCounter < 0.15f && below.distance > 5.0f)
            vel.y = m_Settings.jumpHeight;
        const bool jumpsHigh = m_Settings.canJump && m_Settings.jumpHeight >= 10.0f;
        if (below.tag == "spikes" && !m_Settings.isTortoise && !jumpsHigh)
        {
            // Drift back off the spikes.
            if (goingRight)
            {
                // Over the spikes this restarts every frame, so the push stays near 2; once clear,
                // it fades out within a second.
                oldVel.x = -2.0f;
                vel.x = 0.0f;
                goTime = 0.0f;
            }
            else if (goingLeft)
            {
                oldVel.x = 2.0f;
                vel.x = 0.0f;
                goTime = 0.0f;
            }
        }
    }

    if (raycastCounter > kRayInterval)
    {
        raycastCounter = 0.0f;
        // Patrolling animals do not look for obstacles.
        if (isAggro || followTarget)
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
    if (!goingRight && !goingLeft)
        return;
    const EnemyRayHit ahead = m_Body.CastSide(goingRight);
    if (!ahead.hit)
        return;
    // Speed towards the obstacle, positive on either side, so one comparison serves both
    // directions.
    const float toward = goingRight ? m_Body.Velocity().x : -m_Body.Velocity().x;
    const bool jumpable = ahead.tag != "Player" && ahead.tag != "invisible" && ahead.tag != "Food" && ahead.tag != "ignorejump" &&
                          !ahead.isTrigger && m_Body.Grounded() && jump2Counter <= 0.0f;
    // A running animal jumps early: at a runSpeed of 11 it needs more than 6.6 within 6 units. A
    // slow or blocked one jumps only within 1.5, and only if its target is more than 5 away.
    if (jumpable && ahead.distance < 6.0f && toward > 0.6f * m_Settings.runSpeed)
        Jump();
    else if (jumpable && ahead.distance < 1.5f && m_Distance > 5.0f)
        Jump();
    if (ahead.name == "forestfireSingle(Clone)" && ahead.distance < 7.0f)
        StopNow();
}

void GroundEnemyBrain::StartChase()
{
    followTarget = false;
    isAggro = true;
    m_Body.Signal(GroundEnemyBody::kIgnoreTarget);
    m_Body.Signal(GroundEnemyBody::kStartAggro);
    onPatrol = false;
    // Clearing the flags makes Chase give a new order at running speed even if the animal was
    // already patrolling that way.
    goingLeft = false;
    goingRight = false;
}

bool GroundEnemyBrain::NewTarget(const std::string& tag)
{
    if (isAggro)
        return false;
    // Following wins over chasing: an animal with both settings follows a deer and chases other
    // tags.
    const bool follow = m_Settings.friendlyFollow && TagIsDeer(tag);
    if (m_Settings.canAggro && !follow)
    {
        StartChase();
        return true;
    }
    if (!follow)
        return false;
    followTarget = true;
    m_Body.Signal(GroundEnemyBody::kIgnoreTarget);
    onPatrol = false;
    goingLeft = false;
    goingRight = false;
    return true;
}

bool GroundEnemyBrain::HitByTarget(const std::string& attackerTag)
{
    // An animal that follows deer fights back against other attackers even when canAggro is off.
    if (m_Settings.friendlyFollow)
    {
        if (TagIsDeer(attackerTag))
            return false;
    }
    else if (!m_Settings.canAggro)
        return false;
    StartChase();
    return true;
}

BossRoutine GroundEnemyBrain::HitFrom(bool fromLeft)
{
    const float speed = std::max(m_Settings.runSpeed / 3.0f * 2.0f, 6.0f);
    oldVel = EnemyVector{};
    vel = EnemyVector{fromLeft ? -speed : speed, 6.0f, 0.0f};
    // Skips the blend so the throw has full speed at once. A runSpeed of 11 gives about 7.3; one
    // of 8.25 gives 5.5, raised to 6.
    goTime = 1.0f;
    co_yield kKnockbackTime;
    Go(0.0f);
    goingLeft = false;
    goingRight = false;
}

bool GroundEnemyBrain::ScaredAway(const GroundEnemySight& sight)
{
    scaredCounter = 0.0f;
    isScared = true;
    isAggro = false;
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
    isScared = false;
    m_Body.Signal(GroundEnemyBody::kStartAggro);
    isAggro = true;
}

void GroundEnemyBrain::GotFrozen(float seconds)
{
    isFrozen = true;
    // A new freeze replaces the time left instead of adding to it.
    frozenCounter = seconds;
}

bool GroundEnemyBrain::GotTamed()
{
    if (!m_Settings.canTame)
        return false;
    isTamed = true;
    isAggro = false;
    m_Settings.canAggro = false;
    onPatrol = true;
    if (!m_Body.Tame())
        return true;
    Go(0.0f);
    return true;
}

void GroundEnemyBrain::GotRide(float riderScaleX)
{
    isRiding = true;
    // Deliberately the opposite of the rider's facing, so that the first Riding call sees a turn
    // and sets off.
    rideDir = riderScaleX <= 0.0f;
}

void GroundEnemyBrain::LostRide()
{
    isRiding = false;
}

void GroundEnemyBrain::TouchEnter(const std::string& tag, float otherY, float otherScaleY, float selfY)
{
    if (tag == "Food" && m_Settings.canEat)
    {
        m_Body.Signal(GroundEnemyBody::kStoleFood);
        m_Body.Signal(GroundEnemyBody::kAddHealth);
    }
    // Only a touch above the top face counts: with otherY 2 and a scale of 4 the top is at 4, so
    // 4.5 bounces and 3 does not.
    if (tag == "bouncy" && selfY > otherY + otherScaleY * 0.5f)
    {
        vel.y = 30.0f;
        goTime = 1.0f;
    }
}
