/*
 * Steers a companion bird by velocity: each Update settles on a target, lets Follow, the dart or
 * the leaving climb set a wanted velocity, then blends from oldVel to newVel and moves the body by
 * the result. Course is the usual way to start a blend. NewTarget and TriggerEntered leave flags
 * such as isAggro, withPlayer and goingAway for the next Update to act on. Pecks and departures
 * are reported through Signal, and after a peck canDamage returns only once the ResetDamage
 * coroutine has run.
 */
#include "game/enemies/CardinalBrain.h"

#include <algorithm>
#include <cmath>

namespace
{
float CardinalDistance(const EnemyVector& a, const EnemyVector& b)
{
    const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}
} // namespace

CardinalBrain::CardinalBrain(float flightSpeed, float transitionSpeed, bool canAttack, bool tameBirds, int32_t attackAmount,
                             CardinalBody& body)
    : m_Body(body), m_FlightSpeed(flightSpeed), m_TransitionSpeed(transitionSpeed), m_CanAttack(canAttack), m_TameBirds(tameBirds),
      m_AttackAmount(attackAmount)
{
}

// The blend starts from the velocity the body has now, which makes the turn gradual. Called every
// frame, it keeps goTime near 0 and the turn slow.
void CardinalBrain::Course(float x, float y)
{
    oldVel = m_Body.Velocity();
    newVel = EnemyVector{x, y, 0.0f};
    goTime = 0.0f;
}

void CardinalBrain::Update(float dt, const CardinalSight& sight)
{
    if (m_TameBirds)
    {
        tameCounter += dt;
        if (tameCounter > 300.0f)
        {
            // With no attacks left the branch further down can't choose the player again, so the
            // bird isn't drawn back into following.
            m_AttackAmount = 0;
            withPlayer = false;
            m_Target = kNoTarget;
            goingAway = true;
        }
    }
    // A target that is gone is no target.
    if ((m_Target == kEnemyTarget && !sight.hasEnemy) || (m_Target == kPlayerTarget && !sight.hasPlayer))
        m_Target = kNoTarget;
    const EnemyVector own = m_Body.Position();

    bool follow = false;
    float d = 0.0f;
    if (m_Target != kNoTarget)
    {
        d = CardinalDistance(own, m_Target == kEnemyTarget ? sight.enemy : sight.player);
    }
    else if (m_AttackAmount >= 1 && sight.hasPlayer)
    {
        m_Target = kPlayerTarget;
        withPlayer = true;
    }
    // The bird starts with the player as target but withPlayer false: from 7 outwards it waits,
    // and the first time the distance drops below 7 with attacks left it joins the player.
    if (m_Target != kNoTarget && d >= 7.0f)
    {
        follow = withPlayer;
    }
    else if (withPlayer)
    {
        follow = true;
    }
    else if (m_AttackAmount >= 1)
    {
        // Within 7 of an enemy it follows that too, while the dart steers it.
        withPlayer = true;
        follow = true;
    }
    const EnemyVector at = m_Target == kEnemyTarget ? sight.enemy : sight.player;
    if (follow && m_Target != kNoTarget)
        Follow(at, d);

    if (isAggro && m_Target != kNoTarget)
    {
        if (m_Target == kPlayerTarget)
        {
            if (m_AttackAmount >= 1)
            {
                // An enemy that vanishes in mid-dart leads here: its target was dropped above, the
                // player took its place, and the unused attack is kept.
                isAggro = false;
                withPlayer = true;
            }
            else
            {
                withPlayer = false;
                goingAway = true;
                m_CanAttack = false;
            }
        }
        const float length = CardinalDistance(own, at);
        // The dart flies at 3.5 times the flight speed: with speed 4 and an offset of (3, 4, 0),
        // length is 5, scale 2.8 and newVel (8.4, 11.2). On top of the target the scale is 0,
        // which avoids dividing by zero.
        const float scale = length > 1e-5f ? 3.5f * m_FlightSpeed / length : 0.0f;
        newVel = EnemyVector{(at.x - own.x) * scale, (at.y - own.y) * scale, 0.0f};
    }
    if (goingAway)
    {
        m_Body.Signal(CardinalBody::kGoingAway);
        Course(0.0f, m_FlightSpeed);
        goingAway = false;
        m_Leaving = true;
        m_Body.Signal(CardinalBody::kTimedDeath);
    }
    // Follow may just have set another vertical speed, so the climb is forced again until Follow
    // finds the bird at least 4 above its target.
    if (goingUp)
        newVel.y = 8.0f;

    // A transition speed of 2 completes the blend in 0.5 s; after that the clamp holds newVel.
    goTime += dt * m_TransitionSpeed;
    const float factor = std::clamp(goTime, 0.0f, 1.0f);
    m_Body.Move((oldVel.x + (newVel.x - oldVel.x) * factor) * dt, (oldVel.y + (newVel.y - oldVel.y) * factor) * dt);
}

void CardinalBrain::Follow(const EnemyVector& at, float d)
{
    const EnemyVector own = m_Body.Position();
    const float dx = std::fabs(own.x - at.x);
    const float s = at.x > own.x ? 1.0f : -1.0f;
    // Take-off needs a distance over 8 while landing needs dx under 5, so small moves of the
    // target don't make the bird switch back and forth.
    if (d > 8.0f && !isFlying)
    {
        isFlying = true;
        canSwitch = true;
        perched = false;
        Course(s * m_FlightSpeed, 8.0f);
    }
    if (isFlying)
    {
        const EnemyVector velocity = m_Body.Velocity();
        const float above = own.y - at.y;
        // The values compared below the band and above it (4, -4) are not
        // the values set (5, -5): there the course is set again each frame.
        if (above >= 4.0f && above <= 6.0f && newVel.y != 0.0f)
        {
            goingUp = false;
            Course(velocity.x, 0.0f);
        }
        if (above < 4.0f && newVel.y != 4.0f)
            Course(velocity.x, 5.0f);
        if (above > 6.0f && newVel.y != -4.0f)
        {
            goingUp = false;
            Course(velocity.x, -5.0f);
        }
        const float side = at.x - own.x > 6.0f ? 1.0f : at.x - own.x < -6.0f ? -1.0f : 0.0f;
        if (side != 0.0f)
        {
            const EnemyRayHit ahead = m_Body.SideRay(side);
            if (ahead.hit && !ahead.isTrigger && ahead.distance < 2.0f && !goingUp)
            {
                m_Body.Signal(CardinalBody::kGoingUp);
                goingUp = true;
                oldVel = velocity;
                newVel.y = 8.0f;
                goTime = 0.0f;
            }
        }
        // canSwitch allows one turn towards the target per pass. It is armed again within 6,
        // otherwise the blend would restart on every frame beyond 12.
        if (dx > 12.0f && canSwitch)
        {
            canSwitch = false;
            Course(s * m_FlightSpeed, velocity.y);
        }
        if (d < 6.0f)
            canSwitch = true;
        // This replaces any band course set earlier in the same call. If the ground is still more
        // than 1 below, the check at the end turns isFlying back on and the landing is entered
        // again next frame.
        if (dx < 5.0f)
        {
            // Landing.
            isFlying = false;
            oldVel = velocity;
            newVel.y = -5.0f;
            newVel.x = velocity.x * 0.5f;
            goTime = 0.0f;
        }
        if (dx > 7.0f && velocity.x < m_FlightSpeed * 2.0f / 3.0f)
            newVel = EnemyVector{s * m_FlightSpeed, velocity.y, 0.0f};
    }
    if (!isFlying)
    {
        const EnemyRayHit below = m_Body.DownRay();
        if (below.hit)
        {
            const EnemyVector velocity = m_Body.Velocity();
            // Perching waits until the body has really stopped falling; goTime 1 then applies the
            // zero velocity without a blend.
            if (velocity.y == 0.0f && !perched && below.distance < 1.0f)
            {
                perched = true;
                oldVel = velocity;
                newVel = EnemyVector{};
                goTime = 1.0f;
            }
            if (below.distance > 1.0f)
            {
                perched = false;
                isFlying = true;
            }
        }
    }
}

bool CardinalBrain::NewTarget()
{
    if (!m_CanAttack || isAggro)
        return false;
    m_Target = kEnemyTarget;
    withPlayer = false;
    isAggro = true;
    m_Body.Signal(CardinalBody::kAttackSound);
    return true;
}

void CardinalBrain::TriggerEntered(const std::string& tag)
{
    if (tag != "Enemy")
        return;
    // With two attacks, the first peck leaves 1 and sends the bird back to the player; the second
    // leaves 0, and the next Update starts the departure.
    if (m_CanAttack && canDamage)
    {
        m_Body.Signal(CardinalBody::kPeck);
        newVel = EnemyVector{};
        canDamage = false;
        isAggro = false;
        m_AttackAmount -= 1;
        if (m_AttackAmount >= 1)
        {
            m_Target = kPlayerTarget;
            withPlayer = true;
            m_Body.Signal(CardinalBody::kResetDamage);
        }
        else
        {
            withPlayer = false;
            goingAway = true;
            m_CanAttack = false;
        }
    }
    if (m_TameBirds)
        m_Body.Signal(CardinalBody::kTame);
}

BossRoutine CardinalBrain::ResetDamage()
{
    co_yield 0.5f;
    canDamage = true;
}

BossRoutine CardinalBrain::TimedDeath()
{
    co_yield 10.0f;
    m_Body.Signal(CardinalBody::kGone);
}
