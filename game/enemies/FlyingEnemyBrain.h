#pragma once

#include <cstdint>
#include <string>

#include "game/enemies/GroundEnemyBrain.h"

class GeneratorRandom;

// What a flying animal asks of its object and says to it: the component
// answers with the character controller and messages, tests with a small
// world of their own.
class FlyingEnemyBody
{
public:
    enum Event
    {
        kHealthOn,   // broadcast to itself
        kHealthOff,  // broadcast to itself
        kAttackSound,
        kIdleSound,
        kDestroy,
    };

    virtual ~FlyingEnemyBody() = default;
    virtual EnemyVector Velocity() = 0;
    virtual EnemyVector Position() = 0;
    virtual void Move(const EnemyVector& step) = 0;
    // The controller's last move hit something above it.
    virtual bool TouchingCeiling() = 0;
    // The stored time of day as a fraction of the cycle (the slot's
    // "startTime" over 24).
    virtual float DayFraction() = 0;
    virtual void Signal(Event event) = 0;
};

// What the animal knows of its target this frame.
struct FlyingSight
{
    bool hasTarget = false;
    EnemyVector targetPosition;
    std::string targetTag;
};

// Blended flight: the controller moves by Lerp(old × dt, new × dt, factor).
struct FlightBlend
{
    EnemyVector oldMove;
    EnemyVector newMove;
    float goTime = 0.0f;

    // A new course from the body's velocity now.
    void Course(FlyingEnemyBody& body, const EnemyVector& course)
    {
        oldMove = body.Velocity();
        newMove = course;
        goTime = 0.0f;
    }
    void Step(FlyingEnemyBody& body, float dt, float rate, float factorScale);
};

// The per-prefab values of the owl.
struct OwlSettings
{
    float flightSpeed = 7.0f;
    float diveSpeed = 16.0f;
    float transitionSpeed = 1.0f;
    int32_t attackTimes = 1;
    int32_t attackPower = 1;
    bool attackDay = false;
    bool attackNight = false;
};

// The owl: perches at home; in its hunting hours it takes off when the deer
// comes within 10, roams sideways, climbs above the deer, closes in, dives
// at where the deer was, strikes or misses, and after its dives flies home.
class OwlBrain
{
public:
    static constexpr float kSortieDistance = 10.0f;
    static constexpr float kHootDistance = 16.0f;
    static constexpr float kFarAway = 300.0f;
    static constexpr float kTimeReadInterval = 5.0f;

    OwlBrain(const OwlSettings& settings, FlyingEnemyBody& body, GeneratorRandom& random);

    // The speeds' random spread, the perch, the first hoot's delay.
    void Start();
    void Update(float dt, const FlyingSight& sight);
    // The sight trigger touching something named `otherName`.
    void TriggerStay(const std::string& otherName);
    // A strike on what entered the owl's trigger: true when it counts, and
    // the component then hurts it, makes the blood and starts the 0.5 s
    // pause after which `FreezeAggroEnd` resumes the sortie.
    bool TriggerEnter(const std::string& otherTag, const FlyingSight& sight);
    void FreezeAggroEnd();
    void BirdTame();

    bool IsAggro() const { return isAggro; }
    bool IsAttacking() const { return isAttacking; }
    bool IsHome() const { return isHome; }
    bool GoingHome() const { return goHome; }
    bool CanAggro() const { return canAggro; }
    bool Wandering() const { return wander; }
    int32_t AttacksLeft() const { return attackCounter; }
    float FlightSpeed() const { return flightSpeed; }
    float DiveSpeed() const { return diveSpeed; }
    const FlightBlend& Blend() const { return m_Blend; }
    float TurnSpeed() const { return turnSpeed; }

private:
    void StartSortie();
    void DiveStep(const FlyingSight& sight);
    void SetCourse(const EnemyVector& course) { m_Blend.Course(m_Body, course); }

    OwlSettings m_Settings;
    FlyingEnemyBody& m_Body;
    GeneratorRandom& m_Random;
    float flightSpeed = 7.0f;
    float diveSpeed = 16.0f;
    FlightBlend m_Blend;
    float turnSpeed = 1.0f;
    bool isAggro = false;
    bool isAttacking = false;
    bool wander = false;
    bool goHome = false;
    bool isHome = true;
    bool canAggro = true;
    EnemyVector targetPosition;
    EnemyVector origPos;
    EnemyVector dir;
    float randTime = 0.0f;
    int32_t randDur = 0;
    float counter = 0.0f;
    int32_t attackCounter = 0;
    float goHomeCounter = 0.0f;
    float idleCounter = 0.0f;
    float timeCounter = kTimeReadInterval;
};

// The owl's frame for its velocity, advancing `counter` by dt × rate: 0
// perched, 1-2 straight up or down, 3-4 right, 5-6 left; -1 keeps the frame.
int32_t OwlFrame(const EnemyVector& velocity, float dt, float frameRate, float& counter);

// The bat: hangs from a ceiling (its gravity pulls it up); while the deer is
// within 8 it swoops down at it every 2.5 s, or at once after touching the
// ceiling again, and falls back up; beyond 9 it calms down.
class BatBrain
{
public:
    static constexpr float kGravity = 10.0f;
    static constexpr float kTransitionSpeed = 1.5f;
    static constexpr float kSwoopInterval = 2.5f;
    static constexpr float kFarAway = 300.0f;

    BatBrain(FlyingEnemyBody& body, GeneratorRandom& random) : m_Body(body), m_Random(random) {}

    void Update(float dt, const FlyingSight& sight);
    // True when the bat takes the target (the component keeps it and
    // broadcasts "startAggro").
    bool NewTarget();

    bool IsAggro() const { return isAggro; }
    const EnemyVector& Course() const { return vel; }

private:
    FlyingEnemyBody& m_Body;
    GeneratorRandom& m_Random;
    bool isAggro = false;
    float attackCounter = 0.0f;
    float touchCoolDown = 0.0f;
    float goTime = 0.0f;
    EnemyVector oldVel;
    EnemyVector vel;
};

// What the piranha asks of its object: the flying body's controller, and a
// ray down that finds ground.
class SwimmingEnemyBody : public FlyingEnemyBody
{
public:
    enum SwimEvent
    {
        kDoingAttack, // broadcast to itself
        kCanSwim,     // broadcast to itself
        kCantSwim,    // broadcast to itself
    };
    virtual bool GroundBelow() = 0;
    virtual void SignalSwim(SwimEvent event) = 0;
    bool TouchingCeiling() override { return false; }
    float DayFraction() override { return 0.0f; }
};

struct PiranhaSettings
{
    float speed = 5.0f;
    bool horizontalAttack = false;
    float attackSpeed = 10.0f;
    float transSpeed = 2.0f;
    bool isFriendly = false;
};

// The piranha: drifts at random in its pool; once it has the deer it chases
// it, sideways at its speed and up or down at two thirds of it, and lunges
// when within 5 (at most every 1.5 s); out of the water it falls.
class PiranhaBrain
{
public:
    static constexpr float kGravity = 50.0f;
    static constexpr float kLungeReach = 5.0f;
    static constexpr float kLungeInterval = 1.5f;

    PiranhaBrain(const PiranhaSettings& settings, SwimmingEnemyBody& body, GeneratorRandom& random);

    void Start();
    void Update(float dt, const FlyingSight& sight);
    // True when the fish takes the target (the component keeps it and
    // broadcasts "startAggro").
    bool NewTarget(const std::string& tag);
    void EnterWater();
    void ExitWater();
    // The lunge's start at `sight`'s target; `LungeEnd` a second later.
    void Lunge(const FlyingSight& sight);
    void LungeEnd();

    bool IsAggro() const { return isAggro; }
    bool IsAttacking() const { return isAttacking; }
    bool InWater() const { return inWater; }
    float Speed() const { return speed; }
    float OwnRate() const { return origTrans; }
    const EnemyVector& Course() const { return vel; }
    const EnemyVector& From() const { return oldVel; }

private:
    PiranhaSettings m_Settings;
    SwimmingEnemyBody& m_Body;
    GeneratorRandom& m_Random;
    float speed = 5.0f;
    float transSpeed = 2.0f;
    float origTrans = 2.0f;
    bool isAggro = false;
    bool inWater = false;
    bool isAttacking = false;
    bool goingUp = false;
    bool goingDown = false;
    bool goingLeft = false;
    bool goingRight = false;
    float attackCounter = 0.0f;
    float goTime = 0.0f;
    float idleCounter = 1.0f;
    EnemyVector vel;
    EnemyVector oldVel;
};

// The piranha's frame clock: out of the water the first swimming frame; in
// it the swimming loop beats faster with the speed; a lunge plays its
// frames (the upward set when rising faster than 5) but not the last.
struct PiranhaFrames
{
    enum Set
    {
        kSwim,
        kAttack,
        kAttackUp,
    };
    struct Shown
    {
        Set set = kSwim;
        int32_t index = -1; // -1: keep the frame
    };

    bool canAnimate = true;
    bool isAttacking = false;
    float counter = 0.0f;
    int32_t i = 0;

    Shown Step(float dt, const EnemyVector& velocity, int32_t swimCount, int32_t attackCount, int32_t attackUpCount);
    void StartAttack()
    {
        isAttacking = true;
        counter = 0.0f;
        i = 0;
    }
    void EndAttack()
    {
        isAttacking = false;
        counter = 0.0f;
        i = 0;
    }
};
