#pragma once

#include <cstdint>
#include <string>

#include "game/bosses/BossRoutine.h"

class GeneratorRandom;

struct EnemyVector
{
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
};

// A ray's answer as the walking animal reads it.
struct EnemyRayHit
{
    bool hit = false;
    float distance = 0.0f;
    std::string tag;
    std::string name;
    bool isTrigger = false;
};

// What the walking animal asks of its object and says to it. The component
// answers with the character controller, rays and messages; tests answer
// with a small world of their own.
class GroundEnemyBody
{
public:
    enum Event
    {
        kStartAggro,      // broadcast with the target
        kEndAggro,        // broadcast
        kGroundAttack,    // broadcast: the lunge's animation
        kDoIdle,          // broadcast: the idle animation
        kIdleSound,
        kAttackSound,
        kIgnoreTarget,    // the body and the target's collider stop colliding
        kStoleFood,       // broadcast to the food touched
        kAddHealth,       // int 1, broadcast to itself
        kRideAchievement, // the ride achievement's check passed
        kTamed,           // the tame particle on, the bite off, tag "Friendly"
        kDestroy,
    };

    virtual ~GroundEnemyBody() = default;
    virtual bool Grounded() = 0;
    virtual EnemyVector Velocity() = 0;
    virtual EnemyVector Position() = 0;
    virtual void SetDepth(float z) = 0;
    virtual void Move(float dx, float dy) = 0;
    virtual EnemyRayHit CastDown() = 0;
    virtual EnemyRayHit CastSide(bool right) = 0;
    virtual void Signal(Event event) = 0;
    // The tame particle on, the bite off, tag "Friendly"; false when a piece
    // is missing and taming stopped short.
    virtual bool Tame()
    {
        Signal(kTamed);
        return true;
    }
};

// What the animal knows of its target and rider this frame.
struct GroundEnemySight
{
    bool hasTarget = false;
    EnemyVector targetPosition;
    std::string targetTag;
    bool hasRider = false;
    float riderScaleX = 0.0f;
    bool hasAttackSound = false;
    bool networkGame = false;
};

// The per-prefab values of a walking animal.
struct GroundEnemySettings
{
    float jumpHeight = 14.0f;
    float runSpeed = 11.0f;
    float attackSpeed = 14.0f;
    float attackDist = 1.5f;
    bool groundAttack = true;
    bool canAggro = true;
    bool canJump = true;
    bool isFriendly = false;
    bool canEat = false;
    bool friendlyFollow = false;
    bool canTame = true;
    bool isTortoise = false;
};

// The walking animal: patrols at random, chases what it is given, lunges,
// jumps obstacles and drops, backs off spikes and fires, is knocked back,
// scared, frozen, tamed and ridden. Each frame it blends the controller's
// horizontal velocity from the last change toward the commanded one over
// one second.
class GroundEnemyBrain
{
public:
    static constexpr float kLeash = 16.0f;
    static constexpr float kPatrolSpeed = 4.0f;
    static constexpr float kLungeInterval = 2.0f;
    static constexpr float kGravity = 50.0f;
    static constexpr float kRayInterval = 0.15f;
    static constexpr float kFarAway = 300.0f;
    static constexpr float kScaredTime = 5.0f;
    static constexpr float kKnockbackTime = 0.25f;
    static constexpr float kDepth = 0.5f;

    GroundEnemyBrain(const GroundEnemySettings& settings, GroundEnemyBody& body, GeneratorRandom& random);

    // The random spread of speed and reach, the friendly tag's decision.
    void Start();
    void Update(float dt, const GroundEnemySight& sight);

    // True when the animal takes `tag`'s object as its target (to chase or
    // to follow); the component keeps the object.
    bool NewTarget(const std::string& tag);
    bool HitByTarget(const std::string& attackerTag);
    // Knocked away and up at 6; it stops a quarter second later (the
    // component runs it as its knockback coroutine).
    BossRoutine HitFrom(bool fromLeft);
    // Needs a target to flee from: false without one (the flags still set).
    bool ScaredAway(const GroundEnemySight& sight);
    void ScaredEnd();
    void GotFrozen(float seconds);
    // True when taming took (also when it stopped short of the tag).
    bool GotTamed();
    void GotRide(float riderScaleX);
    void LostRide();
    // True when the ride achievement should be checked (it is ridden).
    bool CheckForRideAchievement() const { return isRiding; }
    // A trigger entered: food is eaten; a bouncy top throws it up.
    void TouchEnter(const std::string& tag, float otherY, float otherScaleY, float selfY);

    bool IsAggro() const { return isAggro; }
    bool OnPatrol() const { return onPatrol; }
    bool Following() const { return followTarget; }
    bool IsClose() const { return isClose; }
    bool IsScared() const { return isScared; }
    bool IsFrozen() const { return isFrozen; }
    bool IsTamed() const { return isTamed; }
    bool IsRiding() const { return isRiding; }
    bool GoingLeft() const { return goingLeft; }
    bool GoingRight() const { return goingRight; }
    float RunSpeed() const { return m_Settings.runSpeed; }
    float AttackDist() const { return m_Settings.attackDist; }
    float CommandX() const { return vel.x; }
    float CommandY() const { return vel.y; }
    float BlendStartX() const { return oldVel.x; }
    float BlendTime() const { return goTime; }
    float JumpCounter() const { return jumpCounter; }
    void SetJumpCounter(float value) { jumpCounter = value; }
    float Distance() const { return m_Distance; }
    bool Friendly() const { return m_Settings.isFriendly; }

private:
    void Go(float speed);
    void GoLeft(float speed);
    void GoRight(float speed);
    void StopNow();
    void StartChase();
    void Riding(const GroundEnemySight& sight);
    void Normal(float dt, const GroundEnemySight& sight);
    void Patrol(float dt);
    void Chase(float dt, const GroundEnemySight& sight, const EnemyVector& position);
    void Follow(float dt, const GroundEnemySight& sight, const EnemyVector& position);
    void MoveStep(float dt, const GroundEnemySight& sight);
    void CheckObstacle();
    void Jump();

    GroundEnemySettings m_Settings;
    GroundEnemyBody& m_Body;
    GeneratorRandom& m_Random;
    EnemyVector oldVel;
    EnemyVector vel;
    float goTime = 0.0f;
    float patrolCounter = 0.5f;
    float jumpCounter = 0.0f;
    float idleCounter = 0.0f;
    float frozenCounter = 0.0f;
    float scaredCounter = 0.0f;
    float jump2Counter = 0.0f;
    float raycastCounter = 0.0f;
    float groundCounter = 0.0f;
    float m_Distance = 0.0f;
    int32_t idleCount = 0;
    bool onPatrol = true;
    bool isAggro = false;
    bool goingLeft = false;
    bool goingRight = false;
    bool isClose = false;
    bool isFrozen = false;
    bool isScared = false;
    bool isTamed = false;
    bool isRiding = false;
    bool rideDir = false;
    bool followTarget = false;
};
