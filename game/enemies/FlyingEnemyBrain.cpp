/*
 * Steers three enemies: an owl that leaves its perch to dive, a bat that swoops from a ceiling and
 * a piranha that chases and lunges in water. Update reads the body and the target's sight, settles
 * the state flags, picks a course and moves the body by a step blended from an old velocity to a
 * new one. The blend's timer starts over when a course is set, so most courses are set only on a
 * change. Start has to run before the first Update for the owl and the piranha, because the home
 * point and the random rates come from it.
 */
#include "game/enemies/FlyingEnemyBrain.h"

#include <algorithm>
#include <cmath>

#include "game/world/terrain/WorldGenerator.h"

namespace
{
EnemyVector Minus(const EnemyVector& a, const EnemyVector& b)
{
    return EnemyVector{a.x - b.x, a.y - b.y, a.z - b.z};
}

EnemyVector Scaled(const EnemyVector& v, float s)
{
    return EnemyVector{v.x * s, v.y * s, v.z * s};
}

float Length(const EnemyVector& v)
{
    return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}

// A unit vector, or zero for a vector too short to have a direction.
EnemyVector Normalized(const EnemyVector& v)
{
    const float length = Length(v);
    return length > 1e-5f ? Scaled(v, 1.0f / length) : EnemyVector{};
}

// Exact comparison works because a course is stored just as it was computed: the same inputs give
// the same floats, so a difference means a new course.
bool Same(const EnemyVector& a, const EnemyVector& b)
{
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

// The clamp lets the callers' timers run past 1; the result then stays at b.
EnemyVector Lerp(const EnemyVector& a, const EnemyVector& b, float t)
{
    t = std::clamp(t, 0.0f, 1.0f);
    return EnemyVector{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
}

// Without a target the distance is 0, which passes the near check and fails the far one: such an
// owl still hoots and is not destroyed.
float DistanceToTarget(FlyingEnemyBody& body, const FlyingSight& sight)
{
    return sight.hasTarget ? Length(Minus(body.Position(), sight.targetPosition)) : 0.0f;
}
} // namespace

// Both courses are speeds per second, so dt turns them into this frame's step. At rate 1 a
// factorScale of 6 completes the turn in 1/6 s, and one of 0.8 in 1.25 s.
void FlightBlend::Step(FlyingEnemyBody& body, float dt, float rate, float factorScale)
{
    goTime += dt * rate;
    body.Move(Lerp(Scaled(oldMove, dt), Scaled(newMove, dt), goTime * factorScale));
}

OwlBrain::OwlBrain(const OwlSettings& settings, FlyingEnemyBody& body, GeneratorRandom& random)
    : m_Settings(settings), m_Body(body), m_Random(random), flightSpeed(settings.flightSpeed), diveSpeed(settings.diveSpeed)
{
}

// The perch is wherever the body stands now, and the flight home aims at it. With a flight speed
// of 7 the owl gets 5.5 to 8.5.
void OwlBrain::Start()
{
    origPos = m_Body.Position();
    attackCounter = m_Settings.attackTimes;
    flightSpeed = m_Settings.flightSpeed + m_Random.RangeFloat(-1.5f, 1.5f);
    diveSpeed = m_Settings.diveSpeed + m_Random.RangeFloat(-1.5f, 1.5f);
    idleCounter = m_Random.RangeFloat(3.0f, 10.0f);
}

// Refills the dives and starts with a roam of 1 to 3 s. Clearing isHome keeps both callers from
// starting a second sortie until the owl has landed.
void OwlBrain::StartSortie()
{
    attackCounter = m_Settings.attackTimes;
    m_Body.Signal(FlyingEnemyBody::kHealthOn);
    goHomeCounter = 0.0f;
    isAggro = true;
    wander = true;
    randTime = m_Random.RangeFloat(1.0f, 3.0f);
    isHome = false;
}

// The second way into a sortie besides the distance check in Update; this one goes by the object's
// name, not its tag.
void OwlBrain::TriggerStay(const std::string& otherName)
{
    if (canAggro && otherName == "Player" && !isAggro && isHome)
        StartSortie();
}

// Runs each frame of a dive. Only the first call finds another course in the blend, so the sound
// plays once and the owl keeps a straight line instead of following the target.
void OwlBrain::DiveStep(const FlyingSight& sight)
{
    const EnemyVector position = m_Body.Position();
    if (!Same(m_Blend.newMove, Scaled(dir, diveSpeed)))
    {
        m_Body.Signal(FlyingEnemyBody::kAttackSound);
        // targetPosition was stored when the dive began, whereas the miss check below uses the
        // target's present height.
        dir = Normalized(Minus(targetPosition, position));
        SetCourse(Scaled(dir, diveSpeed));
        turnSpeed = 6.0f;
    }
    // Below the deer without touching it: a miss, and the owl climbs again.
    if (isAttacking && position.y < sight.targetPosition.y)
    {
        // A miss costs one dive. With isAttacking off, the next Update climbs again until the owl
        // is more than 4 above the target.
        attackCounter -= 1;
        isAttacking = false;
        wander = false;
        randTime = m_Random.RangeFloat(1.0f, 3.0f);
        randDur = m_Random.RangeInt(0, 2);
        counter = 0.0f;
    }
}

void OwlBrain::Update(float dt, const FlyingSight& sight)
{
    // The timer starts at the full interval, so the first frame already reads the clock. Fractions
    // of exactly 0, 0.5 or 1 leave canAggro as it was.
    timeCounter += dt;
    if (timeCounter > kTimeReadInterval)
    {
        const float t = m_Body.DayFraction();
        if (t > 0.0f && t < 0.5f)
            canAggro = m_Settings.attackDay;
        else if (t > 0.5f && t < 1.0f)
            canAggro = m_Settings.attackNight;
        timeCounter = 0.0f;
    }

    const float d = DistanceToTarget(m_Body, sight);
    const EnemyVector position = m_Body.Position();
    if (canAggro && sight.hasTarget && d < kSortieDistance && !isAggro && isHome && sight.targetTag == "Player")
        StartSortie();

    // Taken before the branches below can end the sortie, so the homeward timer starts counting
    // one frame later.
    const bool onSortie = isAggro;
    if (isAggro)
    {
        // A sight without a target carries no "Player" tag, so losing the target also sends the
        // owl home.
        if (sight.targetTag != "Player")
        {
            isAggro = false;
            goHome = true;
        }
        else if (isAttacking)
        {
            DiveStep(sight);
        }
        else if (position.y - sight.targetPosition.y <= 4.0f)
        {
            const EnemyVector climb{0.0f, flightSpeed, 0.0f};
            if (!Same(m_Blend.newMove, climb))
            {
                SetCourse(climb);
                turnSpeed = 0.8f;
            }
        }
        else
        {
            // The dives are used up. The code below still runs this frame, but the homeward block
            // replaces the course it sets.
            if (attackCounter <= 0 && !goHome)
            {
                isAggro = false;
                isAttacking = false;
                goHome = true;
                m_Blend.oldMove = m_Body.Velocity();
                m_Blend.goTime = 0.0f;
            }
            if (wander)
            {
                // The roam goes sideways at 1.5 times the flight speed, and counter ends it after
                // randTime.
                counter += dt;
                const EnemyVector roam{(randDur == 0 ? 1.5f : -1.5f) * flightSpeed, 0.0f, 0.0f};
                if (!Same(m_Blend.newMove, roam))
                    SetCourse(roam);
                if (counter > randTime)
                    wander = false;
            }
            else
            {
                const float dx = position.x - sight.targetPosition.x;
                // Close enough overhead to dive, within 6 to either side. The attackCounter test
                // stops an owl that was sent home just above from diving in the same frame.
                if (dx > -6.0f && dx < 6.0f && attackCounter >= 1)
                {
                    targetPosition = sight.targetPosition;
                    isAttacking = true;
                    DiveStep(sight);
                }
                else if (dx != 0.0f)
                {
                    // The course compared (1 × speed) is not the one set
                    // (1.5 × speed): the blend restarts every frame.
                    const float side = dx < 0.0f ? 1.0f : -1.0f;
                    if (!Same(m_Blend.newMove, EnemyVector{side * flightSpeed, 0.0f, 0.0f}))
                    {
                        SetCourse(EnemyVector{side * 1.5f * flightSpeed, 0.0f, 0.0f});
                        turnSpeed = 2.0f;
                    }
                }
            }
        }
    }

    if (goHome)
    {
        if (!onSortie)
            goHomeCounter += dt;
        // The direction is renewed each frame and written straight into newMove, because SetCourse
        // would restart the blend every time.
        dir = Normalized(Minus(origPos, m_Body.Position()));
        m_Blend.newMove = Scaled(dir, flightSpeed);
        // The 8 s limit ends a flight that never gets within 0.1 of the perch; the owl then
        // settles where it is and counts as home.
        if (Length(Minus(origPos, m_Body.Position())) < 0.1f || goHomeCounter > 8.0f)
        {
            isAggro = false;
            // With both ends of the blend at zero, the Step below moves by nothing and the owl
            // stays put.
            m_Blend.newMove = EnemyVector{};
            m_Blend.oldMove = EnemyVector{};
            m_Body.Move(EnemyVector{});
            goHome = false;
            isHome = true;
            m_Body.Signal(FlyingEnemyBody::kHealthOff);
        }
    }

    m_Blend.Step(m_Body, dt, m_Settings.transitionSpeed, turnSpeed);

    if (d < kHootDistance)
    {
        // The countdown runs only within hooting distance and keeps its remainder while the target
        // is farther off.
        idleCounter -= dt;
        if (idleCounter < 0.0f)
        {
            idleCounter = 1.0f;
            m_Body.Signal(FlyingEnemyBody::kIdleSound);
            idleCounter = m_Random.RangeFloat(3.0f, 10.0f);
        }
    }
    if (d > kFarAway)
        m_Body.Signal(FlyingEnemyBody::kDestroy);
}

// Only a diving owl strikes, and clearing isAttacking makes each dive count once. With isAggro off
// and isHome still false, no new sortie can start during the pause, while Update keeps moving the
// owl along the bounce.
bool OwlBrain::TriggerEnter(const std::string& otherTag, const FlyingSight& sight)
{
    if (otherTag != "Player" || !isAttacking)
        return false;
    attackCounter -= 1;
    isAggro = false;
    isAttacking = false;
    wander = false;
    randTime = m_Random.RangeFloat(1.0f, 3.0f);
    randDur = m_Random.RangeInt(0, 2);
    counter = 0.0f;
    m_Body.Move(EnemyVector{});
    // It bounces up and away from the deer.
    const bool targetLeft = sight.hasTarget && sight.targetPosition.x <= m_Body.Position().x;
    // goTime is not restarted: at a transitionSpeed of 1, a dive longer than 1/6 s has already
    // completed its blend, so the bounce has full speed at once.
    m_Blend.newMove = EnemyVector{targetLeft ? -6.0f : 6.0f, 6.0f, 0.0f};
    m_Blend.oldMove = EnemyVector{};
    return true;
}

// Picks the sortie up with the dive already deducted: the owl climbs for another one or, with none
// left, flies home.
void OwlBrain::FreezeAggroEnd()
{
    if (canAggro)
        isAggro = true;
}

void OwlBrain::BirdTame()
{
    canAggro = false;
    goHome = true;
    goHomeCounter = 0.0f;
}

// Later tests override earlier ones, so a steep dive replaces the flapping pair with the fixed
// frame 4 or 5. The clock belongs to the caller and must be kept between calls.
int32_t OwlFrame(const EnemyVector& v, float dt, float frameRate, float& counter)
{
    counter += dt * frameRate;
    int32_t frame = -1;
    // A pair of frames over two counts of the clock.
    const auto pair = [&](int32_t first) {
        // With dt 0.25 and a rate of 2 the clock reads 0.5, 1, 1.5, 2, 2.5: the first frame shows
        // for two calls, the second for three, and the last of these sets the clock back to 0.
        if (counter > 0.0f)
            frame = first;
        if (counter > 1.0f)
            frame = first + 1;
        if (counter > 2.0f)
            counter = 0.0f;
    };
    if (v.x > -1.0f && v.x < 1.0f && v.y != 0.0f)
        pair(1);
    if (v.x > 1.0f && v.y > -1.0f)
        pair(3);
    if (v.x < -1.0f && v.y > -1.0f)
        pair(5);
    if (v.x < 0.0f && v.y < -1.0f)
        frame = 5;
    if (v.x > 0.0f && v.y < -1.0f)
        frame = 4;
    if (v.x == 0.0f && v.y == 0.0f && v.z == 0.0f)
        frame = 0;
    return frame;
}

// False for a bat already roused, so the caller announces the start only once.
bool BatBrain::NewTarget()
{
    if (isAggro)
        return false;
    isAggro = true;
    return true;
}

void BatBrain::Update(float dt, const FlyingSight& sight)
{
    if (m_Body.TouchingCeiling())
    {
        // Filling attackCounter makes a roused bat swoop in this same update. The cooldown keeps a
        // hanging bat from being rearmed on every frame of contact.
        if (touchCoolDown > 0.25f)
        {
            attackCounter = kSwoopInterval;
            vel.x = 0.0f;
            touchCoolDown = 0.0f;
        }
    }
    else
    {
        // Positive, so it pulls upwards: a swoop starting at -6 turns after 0.6 s and climbs back.
        vel.y += kGravity * dt;
    }

    float d = 0.0f;
    if (sight.hasTarget)
    {
        touchCoolDown += dt;
        const EnemyVector position = m_Body.Position();
        d = Length(Minus(position, sight.targetPosition));
        // Roused under 8 and calmed beyond 9; in between the bat keeps its state, so it does not
        // flicker at the edge.
        if (d < 8.0f && !isAggro && sight.targetTag == "Player")
            isAggro = true;
        if (isAggro)
        {
            if (sight.targetTag != "Player")
            {
                isAggro = false;
            }
            else
            {
                attackCounter += dt;
                if (attackCounter > kSwoopInterval)
                {
                    attackCounter = 0.0f;
                    oldVel = m_Body.Velocity();
                    // Sideways speed grows with distance up to a cap: 4 away gives 7, and 6 or
                    // more gives 9.
                    const float m = std::min(d, 6.0f);
                    const float r = m_Random.RangeFloat(-7.5f, -4.0f);
                    vel = sight.targetPosition.x >= position.x ? EnemyVector{m + 3.0f, r, 0.0f} : EnemyVector{-3.0f - m, r, 0.0f};
                    // At 1 the blend yields vel alone, so a swoop starts at full speed.
                    goTime = 1.0f;
                }
            }
            if (d > 9.0f)
                isAggro = false;
        }
    }

    goTime += dt * kTransitionSpeed;
    m_Body.Move(Lerp(Scaled(oldVel, dt), Scaled(vel, dt), goTime));
    if (d > kFarAway)
        m_Body.Signal(FlyingEnemyBody::kDestroy);
}

PiranhaBrain::PiranhaBrain(const PiranhaSettings& settings, SwimmingEnemyBody& body, GeneratorRandom& random)
    : m_Settings(settings), m_Body(body), m_Random(random), speed(settings.speed), transSpeed(settings.transSpeed)
{
}

// origTrans is this fish's own blend rate, restored after splashes and lunges; at 2 to 3.5 a blend
// takes 0.5 to about 0.29 s.
void PiranhaBrain::Start()
{
    origTrans = m_Random.RangeFloat(2.0f, 3.5f);
    speed = m_Random.RangeFloat(m_Settings.speed - 1.0f, m_Settings.speed + 1.0f);
}

// Unlike the bat's, this returns true again for a fish that is already roused.
bool PiranhaBrain::NewTarget(const std::string& tag)
{
    if (m_Settings.isFriendly || (tag != "invisible" && tag != "Player"))
        return false;
    isAggro = true;
    return true;
}

// Also cuts a lunge short, putting the normal blend rate back.
void PiranhaBrain::EnterWater()
{
    inWater = true;
    // A downward splash that slows to a stop.
    oldVel = EnemyVector{m_Body.Velocity().x, -5.0f, 0.0f};
    vel = EnemyVector{};
    goTime = 0.0f;
    isAttacking = false;
    transSpeed = origTrans;
    m_Body.SignalSwim(SwimmingEnemyBody::kCanSwim);
}

// Sideways motion stops and the fall starts from rest. With goingUp set, a target above gives no
// new upward course until the fish has headed down once.
void PiranhaBrain::ExitWater()
{
    inWater = false;
    goingUp = true;
    goingDown = false;
    m_Body.SignalSwim(SwimmingEnemyBody::kCantSwim);
    oldVel = EnemyVector{0.0f, -5.0f, 0.0f};
    vel = EnemyVector{};
    goTime = 0.0f;
}

void PiranhaBrain::Lunge(const FlyingSight& sight)
{
    const EnemyVector own = m_Body.Position();
    EnemyVector lunge;
    if (m_Settings.horizontalAttack)
        lunge = EnemyVector{sight.targetPosition.x > own.x ? m_Settings.attackSpeed : -m_Settings.attackSpeed, 0.0f, 0.0f};
    else
        lunge = Scaled(Normalized(Minus(sight.targetPosition, own)), m_Settings.attackSpeed - 1.0f);
    // It shoots off and slows to rest in 3 / its own rate seconds.
    oldVel = lunge;
    vel = EnemyVector{};
    goTime = 0.0f;
    // A third of the normal rate: with origTrans 2 the lunge fades over 1.5 s.
    transSpeed = origTrans / 3.0f;
    m_Body.SignalSwim(SwimmingEnemyBody::kDoingAttack);
}

// Ending after one second at origTrans 2 leaves goTime near 0.67; the restored rate finishes the
// rest in about 0.17 s.
void PiranhaBrain::LungeEnd()
{
    isAttacking = false;
    transSpeed = origTrans;
}

void PiranhaBrain::Update(float dt, const FlyingSight& sight)
{
    if (!m_Body.GroundBelow())
    {
        m_Body.Signal(FlyingEnemyBody::kDestroy);
        return;
    }
    if (!inWater)
        vel.y += -kGravity * dt;

    const EnemyVector own = m_Body.Position();
    if (isAggro && sight.hasTarget)
    {
        const EnemyVector& at = sight.targetPosition;
        // A lunge keeps its own course, so chasing waits until it ends. The direction flags let a
        // course be set once per change of side; resetting goTime every frame would hold the blend
        // at its start.
        if (!isAttacking && inWater)
        {
            if (at.x < own.x && !goingLeft)
            {
                goingLeft = true;
                goingRight = false;
                vel = EnemyVector{-speed, vel.y, 0.0f};
                oldVel = m_Body.Velocity();
                goTime = 0.0f;
            }
            else if (at.x > own.x && !goingRight)
            {
                goingRight = true;
                goingLeft = false;
                vel = EnemyVector{speed, vel.y, 0.0f};
                oldVel = m_Body.Velocity();
                goTime = 0.0f;
            }
            if (at.y > own.y && !goingUp)
            {
                goingUp = true;
                goingDown = false;
                // Each axis replaces only its own part of vel, so sideways and vertical chase
                // combine: speed 6 climbs at 4.
                vel = EnemyVector{vel.x, 2.0f * speed / 3.0f, 0.0f};
                oldVel = m_Body.Velocity();
                goTime = 0.0f;
            }
            else if (at.y < own.y && !goingDown)
            {
                goingDown = true;
                goingUp = false;
                vel = EnemyVector{vel.x, -2.0f * speed / 3.0f, 0.0f};
                oldVel = m_Body.Velocity();
                goTime = 0.0f;
            }
        }
        const float d = Length(Minus(at, own));
        attackCounter += dt;
        // A target more than 1 below the fish is not lunged at.
        if (d < kLungeReach && at.y > own.y - 1.0f && inWater && attackCounter > kLungeInterval)
        {
            isAttacking = true;
            Lunge(sight);
            attackCounter = 0.0f;
        }
    }
    else if (!isAggro)
    {
        // A roused fish without a target takes neither branch and keeps its last course.
        idleCounter -= dt;
        if (idleCounter <= 0.0f)
        {
            oldVel = m_Body.Velocity();
            vel = EnemyVector{m_Random.RangeFloat(-3.0f, 3.0f), m_Random.RangeFloat(-1.0f, 1.0f), 0.0f};
            idleCounter = m_Random.RangeFloat(1.0f, 3.0f);
        }
    }

    goTime += dt * transSpeed;
    const EnemyVector blended = Lerp(Scaled(oldVel, dt), Scaled(vel, dt), goTime);
    // Out of the water the vertical part skips the blend, so gravity acts in full: 0.2 s of
    // falling from rest gives 10 down.
    m_Body.Move(inWater ? blended : EnemyVector{blended.x, vel.y * dt, 0.0f});
}

// Hands out frame i once, when the clock passes i, and -1 on other calls. Both modes share counter
// and i, so they must be reset on a switch, as StartAttack and EndAttack do.
PiranhaFrames::Shown PiranhaFrames::Step(float dt, const EnemyVector& velocity, int32_t swimCount, int32_t attackCount,
                                         int32_t attackUpCount)
{
    Shown shown;
    if (!canAnimate)
    {
        shown.index = 0;
        return shown;
    }
    if (!isAttacking)
    {
        // A fish at rest advances 5 frames a second, one moving at 5 sideways 10.
        counter += (std::fabs(velocity.x) + 5.0f) * dt;
        if (counter > static_cast<float>(i) && i < swimCount)
        {
            shown.index = i;
            ++i;
        }
        if (i >= swimCount)
        {
            counter = 0.0f;
            i = 0;
        }
        return shown;
    }
    counter += 8.0f * dt;
    shown.set = velocity.y > 5.0f ? kAttackUp : kAttack;
    const int32_t count = shown.set == kAttackUp ? attackUpCount : attackCount;
    // With 5 frames, 0 to 3 are shown, the last after 0.375 s, and then frame 3 stays.
    if (counter > static_cast<float>(i) && i < count - 1)
    {
        shown.index = i;
        ++i;
    }
    return shown;
}
