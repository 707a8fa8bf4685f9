#include "game/enemies/FlyingEnemyBrain.h"

#include <algorithm>
#include <cmath>

#include "game/world/WorldGenerator.h"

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

bool Same(const EnemyVector& a, const EnemyVector& b)
{
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

EnemyVector Lerp(const EnemyVector& a, const EnemyVector& b, float t)
{
    t = std::clamp(t, 0.0f, 1.0f);
    return EnemyVector{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
}

float DistanceToTarget(FlyingEnemyBody& body, const FlyingSight& sight)
{
    return sight.hasTarget ? Length(Minus(body.Position(), sight.targetPosition)) : 0.0f;
}
} // namespace

void FlightBlend::Step(FlyingEnemyBody& body, float dt, float rate, float factorScale)
{
    goTime += dt * rate;
    body.Move(Lerp(Scaled(oldMove, dt), Scaled(newMove, dt), goTime * factorScale));
}

OwlBrain::OwlBrain(const OwlSettings& settings, FlyingEnemyBody& body, GeneratorRandom& random)
    : m_Settings(settings), m_Body(body), m_Random(random), m_FlightSpeed(settings.flightSpeed), m_DiveSpeed(settings.diveSpeed)
{
}

void OwlBrain::Start()
{
    m_OrigPos = m_Body.Position();
    m_AttackCounter = m_Settings.attackTimes;
    m_FlightSpeed = m_Settings.flightSpeed + m_Random.RangeFloat(-1.5f, 1.5f);
    m_DiveSpeed = m_Settings.diveSpeed + m_Random.RangeFloat(-1.5f, 1.5f);
    m_IdleCounter = m_Random.RangeFloat(3.0f, 10.0f);
}

void OwlBrain::StartSortie()
{
    m_AttackCounter = m_Settings.attackTimes;
    m_Body.Signal(FlyingEnemyBody::kHealthOn);
    m_GoHomeCounter = 0.0f;
    m_IsAggro = true;
    m_Wander = true;
    m_RandTime = m_Random.RangeFloat(1.0f, 3.0f);
    m_IsHome = false;
}

void OwlBrain::TriggerStay(const std::string& otherName)
{
    if (m_CanAggro && otherName == "Player" && !m_IsAggro && m_IsHome)
        StartSortie();
}

void OwlBrain::DiveStep(const FlyingSight& sight)
{
    const EnemyVector position = m_Body.Position();
    if (!Same(m_Blend.newMove, Scaled(m_Dir, m_DiveSpeed)))
    {
        m_Body.Signal(FlyingEnemyBody::kAttackSound);
        m_Dir = Normalized(Minus(m_TargetPosition, position));
        SetCourse(Scaled(m_Dir, m_DiveSpeed));
        m_TurnSpeed = 6.0f;
    }
    // Below the deer without touching it: a miss, and the owl climbs again.
    if (m_IsAttacking && position.y < sight.targetPosition.y)
    {
        m_AttackCounter -= 1;
        m_IsAttacking = false;
        m_Wander = false;
        m_RandTime = m_Random.RangeFloat(1.0f, 3.0f);
        m_RandDur = m_Random.RangeInt(0, 2);
        m_Counter = 0.0f;
    }
}

void OwlBrain::Update(float dt, const FlyingSight& sight)
{
    m_TimeCounter += dt;
    if (m_TimeCounter > kTimeReadInterval)
    {
        const float t = m_Body.DayFraction();
        if (t > 0.0f && t < 0.5f)
            m_CanAggro = m_Settings.attackDay;
        else if (t > 0.5f && t < 1.0f)
            m_CanAggro = m_Settings.attackNight;
        m_TimeCounter = 0.0f;
    }

    const float d = DistanceToTarget(m_Body, sight);
    const EnemyVector position = m_Body.Position();
    if (m_CanAggro && sight.hasTarget && d < kSortieDistance && !m_IsAggro && m_IsHome && sight.targetTag == "Player")
        StartSortie();

    const bool onSortie = m_IsAggro;
    if (m_IsAggro)
    {
        if (sight.targetTag != "Player")
        {
            m_IsAggro = false;
            m_GoHome = true;
        }
        else if (m_IsAttacking)
        {
            DiveStep(sight);
        }
        else if (position.y - sight.targetPosition.y <= 4.0f)
        {
            const EnemyVector climb{0.0f, m_FlightSpeed, 0.0f};
            if (!Same(m_Blend.newMove, climb))
            {
                SetCourse(climb);
                m_TurnSpeed = 0.8f;
            }
        }
        else
        {
            if (m_AttackCounter <= 0 && !m_GoHome)
            {
                m_IsAggro = false;
                m_IsAttacking = false;
                m_GoHome = true;
                m_Blend.oldMove = m_Body.Velocity();
                m_Blend.goTime = 0.0f;
            }
            if (m_Wander)
            {
                m_Counter += dt;
                const EnemyVector roam{(m_RandDur == 0 ? 1.5f : -1.5f) * m_FlightSpeed, 0.0f, 0.0f};
                if (!Same(m_Blend.newMove, roam))
                    SetCourse(roam);
                if (m_Counter > m_RandTime)
                    m_Wander = false;
            }
            else
            {
                const float dx = position.x - sight.targetPosition.x;
                if (dx > -6.0f && dx < 6.0f && m_AttackCounter >= 1)
                {
                    m_TargetPosition = sight.targetPosition;
                    m_IsAttacking = true;
                    DiveStep(sight);
                }
                else if (dx != 0.0f)
                {
                    // The course compared (1 × speed) is not the one set
                    // (1.5 × speed): the blend restarts every frame.
                    const float side = dx < 0.0f ? 1.0f : -1.0f;
                    if (!Same(m_Blend.newMove, EnemyVector{side * m_FlightSpeed, 0.0f, 0.0f}))
                    {
                        SetCourse(EnemyVector{side * 1.5f * m_FlightSpeed, 0.0f, 0.0f});
                        m_TurnSpeed = 2.0f;
                    }
                }
            }
        }
    }

    if (m_GoHome)
    {
        if (!onSortie)
            m_GoHomeCounter += dt;
        m_Dir = Normalized(Minus(m_OrigPos, m_Body.Position()));
        m_Blend.newMove = Scaled(m_Dir, m_FlightSpeed);
        if (Length(Minus(m_OrigPos, m_Body.Position())) < 0.1f || m_GoHomeCounter > 8.0f)
        {
            m_IsAggro = false;
            m_Blend.newMove = EnemyVector{};
            m_Blend.oldMove = EnemyVector{};
            m_Body.Move(EnemyVector{});
            m_GoHome = false;
            m_IsHome = true;
            m_Body.Signal(FlyingEnemyBody::kHealthOff);
        }
    }

    m_Blend.Step(m_Body, dt, m_Settings.transitionSpeed, m_TurnSpeed);

    if (d < kHootDistance)
    {
        m_IdleCounter -= dt;
        if (m_IdleCounter < 0.0f)
        {
            m_IdleCounter = 1.0f;
            m_Body.Signal(FlyingEnemyBody::kIdleSound);
            m_IdleCounter = m_Random.RangeFloat(3.0f, 10.0f);
        }
    }
    if (d > kFarAway)
        m_Body.Signal(FlyingEnemyBody::kDestroy);
}

bool OwlBrain::TriggerEnter(const std::string& otherTag, const FlyingSight& sight)
{
    if (otherTag != "Player" || !m_IsAttacking)
        return false;
    m_AttackCounter -= 1;
    m_IsAggro = false;
    m_IsAttacking = false;
    m_Wander = false;
    m_RandTime = m_Random.RangeFloat(1.0f, 3.0f);
    m_RandDur = m_Random.RangeInt(0, 2);
    m_Counter = 0.0f;
    m_Body.Move(EnemyVector{});
    // It bounces up and away from the deer.
    const bool targetLeft = sight.hasTarget && sight.targetPosition.x <= m_Body.Position().x;
    m_Blend.newMove = EnemyVector{targetLeft ? -6.0f : 6.0f, 6.0f, 0.0f};
    m_Blend.oldMove = EnemyVector{};
    return true;
}

void OwlBrain::FreezeAggroEnd()
{
    if (m_CanAggro)
        m_IsAggro = true;
}

void OwlBrain::BirdTame()
{
    m_CanAggro = false;
    m_GoHome = true;
    m_GoHomeCounter = 0.0f;
}

int32_t OwlFrame(const EnemyVector& v, float dt, float frameRate, float& counter)
{
    counter += dt * frameRate;
    int32_t frame = -1;
    // A pair of frames over two counts of the clock.
    const auto pair = [&](int32_t first) {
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

bool BatBrain::NewTarget()
{
    if (m_IsAggro)
        return false;
    m_IsAggro = true;
    return true;
}

void BatBrain::Update(float dt, const FlyingSight& sight)
{
    if (m_Body.TouchingCeiling())
    {
        if (m_TouchCoolDown > 0.25f)
        {
            m_AttackCounter = kSwoopInterval;
            m_Vel.x = 0.0f;
            m_TouchCoolDown = 0.0f;
        }
    }
    else
    {
        m_Vel.y += kGravity * dt;
    }

    float d = 0.0f;
    if (sight.hasTarget)
    {
        m_TouchCoolDown += dt;
        const EnemyVector position = m_Body.Position();
        d = Length(Minus(position, sight.targetPosition));
        if (d < 8.0f && !m_IsAggro && sight.targetTag == "Player")
            m_IsAggro = true;
        if (m_IsAggro)
        {
            if (sight.targetTag != "Player")
            {
                m_IsAggro = false;
            }
            else
            {
                m_AttackCounter += dt;
                if (m_AttackCounter > kSwoopInterval)
                {
                    m_AttackCounter = 0.0f;
                    m_OldVel = m_Body.Velocity();
                    const float m = std::min(d, 6.0f);
                    const float r = m_Random.RangeFloat(-7.5f, -4.0f);
                    m_Vel = sight.targetPosition.x >= position.x ? EnemyVector{m + 3.0f, r, 0.0f} : EnemyVector{-3.0f - m, r, 0.0f};
                    m_GoTime = 1.0f;
                }
            }
            if (d > 9.0f)
                m_IsAggro = false;
        }
    }

    m_GoTime += dt * kTransitionSpeed;
    m_Body.Move(Lerp(Scaled(m_OldVel, dt), Scaled(m_Vel, dt), m_GoTime));
    if (d > kFarAway)
        m_Body.Signal(FlyingEnemyBody::kDestroy);
}

PiranhaBrain::PiranhaBrain(const PiranhaSettings& settings, SwimmingEnemyBody& body, GeneratorRandom& random)
    : m_Settings(settings), m_Body(body), m_Random(random), m_Speed(settings.speed), m_TransSpeed(settings.transSpeed)
{
}

void PiranhaBrain::Start()
{
    m_OrigTrans = m_Random.RangeFloat(2.0f, 3.5f);
    m_Speed = m_Random.RangeFloat(m_Settings.speed - 1.0f, m_Settings.speed + 1.0f);
}

bool PiranhaBrain::NewTarget(const std::string& tag)
{
    if (m_Settings.isFriendly || (tag != "invisible" && tag != "Player"))
        return false;
    m_IsAggro = true;
    return true;
}

void PiranhaBrain::EnterWater()
{
    m_InWater = true;
    // A downward splash that slows to a stop.
    m_OldVel = EnemyVector{m_Body.Velocity().x, -5.0f, 0.0f};
    m_Vel = EnemyVector{};
    m_GoTime = 0.0f;
    m_IsAttacking = false;
    m_TransSpeed = m_OrigTrans;
    m_Body.SignalSwim(SwimmingEnemyBody::kCanSwim);
}

void PiranhaBrain::ExitWater()
{
    m_InWater = false;
    m_GoingUp = true;
    m_GoingDown = false;
    m_Body.SignalSwim(SwimmingEnemyBody::kCantSwim);
    m_OldVel = EnemyVector{0.0f, -5.0f, 0.0f};
    m_Vel = EnemyVector{};
    m_GoTime = 0.0f;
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
    m_OldVel = lunge;
    m_Vel = EnemyVector{};
    m_GoTime = 0.0f;
    m_TransSpeed = m_OrigTrans / 3.0f;
    m_Body.SignalSwim(SwimmingEnemyBody::kDoingAttack);
}

void PiranhaBrain::LungeEnd()
{
    m_IsAttacking = false;
    m_TransSpeed = m_OrigTrans;
}

void PiranhaBrain::Update(float dt, const FlyingSight& sight)
{
    if (!m_Body.GroundBelow())
    {
        m_Body.Signal(FlyingEnemyBody::kDestroy);
        return;
    }
    if (!m_InWater)
        m_Vel.y += -kGravity * dt;

    const EnemyVector own = m_Body.Position();
    if (m_IsAggro && sight.hasTarget)
    {
        const EnemyVector& at = sight.targetPosition;
        if (!m_IsAttacking && m_InWater)
        {
            if (at.x < own.x && !m_GoingLeft)
            {
                m_GoingLeft = true;
                m_GoingRight = false;
                m_Vel = EnemyVector{-m_Speed, m_Vel.y, 0.0f};
                m_OldVel = m_Body.Velocity();
                m_GoTime = 0.0f;
            }
            else if (at.x > own.x && !m_GoingRight)
            {
                m_GoingRight = true;
                m_GoingLeft = false;
                m_Vel = EnemyVector{m_Speed, m_Vel.y, 0.0f};
                m_OldVel = m_Body.Velocity();
                m_GoTime = 0.0f;
            }
            if (at.y > own.y && !m_GoingUp)
            {
                m_GoingUp = true;
                m_GoingDown = false;
                m_Vel = EnemyVector{m_Vel.x, 2.0f * m_Speed / 3.0f, 0.0f};
                m_OldVel = m_Body.Velocity();
                m_GoTime = 0.0f;
            }
            else if (at.y < own.y && !m_GoingDown)
            {
                m_GoingDown = true;
                m_GoingUp = false;
                m_Vel = EnemyVector{m_Vel.x, -2.0f * m_Speed / 3.0f, 0.0f};
                m_OldVel = m_Body.Velocity();
                m_GoTime = 0.0f;
            }
        }
        const float d = Length(Minus(at, own));
        m_AttackCounter += dt;
        if (d < kLungeReach && at.y > own.y - 1.0f && m_InWater && m_AttackCounter > kLungeInterval)
        {
            m_IsAttacking = true;
            Lunge(sight);
            m_AttackCounter = 0.0f;
        }
    }
    else if (!m_IsAggro)
    {
        m_IdleCounter -= dt;
        if (m_IdleCounter <= 0.0f)
        {
            m_OldVel = m_Body.Velocity();
            m_Vel = EnemyVector{m_Random.RangeFloat(-3.0f, 3.0f), m_Random.RangeFloat(-1.0f, 1.0f), 0.0f};
            m_IdleCounter = m_Random.RangeFloat(1.0f, 3.0f);
        }
    }

    m_GoTime += dt * m_TransSpeed;
    const EnemyVector blended = Lerp(Scaled(m_OldVel, dt), Scaled(m_Vel, dt), m_GoTime);
    m_Body.Move(m_InWater ? blended : EnemyVector{blended.x, m_Vel.y * dt, 0.0f});
}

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
    if (counter > static_cast<float>(i) && i < count - 1)
    {
        shown.index = i;
        ++i;
    }
    return shown;
}
