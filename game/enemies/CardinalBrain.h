#pragma once

#include <cstdint>
#include <string>

#include "game/bosses/BossRoutine.h"
#include "game/enemies/GroundEnemyBrain.h"

// What the cardinal asks of its object and says to it.
class CardinalBody
{
public:
    enum Event
    {
        kAttackSound,
        kPeck,      // "enemyHit" 10 to the touched enemy
        kTame,      // "birdTame" to the touched enemy
        kGoingUp,   // the log line of a climb over an obstacle
        kGoingAway, // the log line of the leaving
        kTimedDeath, // the coroutine that removes it 10 s later starts
        kResetDamage, // the coroutine that lets it peck again starts
        kGone,
    };

    virtual ~CardinalBody() = default;
    virtual EnemyVector Velocity() = 0;
    virtual EnemyVector Position() = 0;
    virtual void Move(float dx, float dy) = 0;
    // A ray from the bird along +x (`side` 1) or -x (-1), and straight down.
    virtual EnemyRayHit SideRay(float side) = 0;
    virtual EnemyRayHit DownRay() = 0;
    virtual void Signal(Event event) = 0;
};

struct CardinalSight
{
    bool hasPlayer = false;
    EnemyVector player;
    bool hasEnemy = false; // the enemy it was sent after still exists
    EnemyVector enemy;
};

// The cardinal companion: follows the deer, hovering 4 to 6 above it, lands
// near it and perches; sent after an enemy it darts at it and pecks it for
// 10, up to `attackAmount` times, then flies up and away. A taming cardinal
// tames the birds it touches and leaves after 300 s. Its timed steps are
// coroutines its object runs (`kResetDamage`, `kTimedDeath`).
class CardinalBrain
{
public:
    enum Target
    {
        kNoTarget,
        kPlayerTarget,
        kEnemyTarget,
    };

    CardinalBrain(float flightSpeed, float transitionSpeed, bool canAttack, bool tameBirds, int32_t attackAmount, CardinalBody& body);

    void Update(float dt, const CardinalSight& sight);
    // True when the bird takes the enemy as its target.
    bool NewTarget();
    void TriggerEntered(const std::string& tag);

    // It can peck again 0.5 s after a peck.
    BossRoutine ResetDamage();
    // It is gone 10 s after it leaves.
    BossRoutine TimedDeath();

    Target CurrentTarget() const { return m_Target; }
    bool WithPlayer() const { return withPlayer; }
    bool IsFlying() const { return isFlying; }
    bool Perched() const { return perched; }
    bool IsAggro() const { return isAggro; }
    bool CanAttack() const { return m_CanAttack; }
    bool Leaving() const { return m_Leaving; }
    int32_t AttackAmount() const { return m_AttackAmount; }
    const EnemyVector& NewVel() const { return newVel; }

private:
    void Course(float x, float y);
    void Follow(const EnemyVector& at, float d);

    CardinalBody& m_Body;
    float m_FlightSpeed;
    float m_TransitionSpeed;
    bool m_CanAttack;
    bool m_TameBirds;
    int32_t m_AttackAmount;
    Target m_Target = kPlayerTarget;
    bool withPlayer = false;
    bool isFlying = false;
    bool canSwitch = false;
    bool perched = true;
    float goTime = 0.0f;
    EnemyVector oldVel;
    EnemyVector newVel;
    bool isAggro = false;
    bool goingAway = false;
    bool canDamage = true;
    float tameCounter = 0.0f;
    bool goingUp = false;
    bool m_Leaving = false;
};
