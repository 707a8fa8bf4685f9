#pragma once

#include <cstdint>
#include <string>

#include "game/bosses/BossBody.h"
#include "game/bosses/BossRoutine.h"
#include "game/enemies/GroundEnemyBrain.h"

class GeneratorRandom;

// What the cobra asks of its object and says to it.
class CobraBody : public BossWalker
{
public:
    enum Event
    {
        kHiss,        // the idle hiss (its hurt sound)
        kAttackSound,
        kSetupAttack, // the lunge's coroutine starts
        kDoAttack,    // to the animator
        kBiteOn,
        kBiteOff,
        kDazed,       // the hurt sound and "gotDazed" to the animator
        kDazedDown,   // the camera shakes; stars on, the head collider on, the head trigger lowered
        kDazedUp,     // the head collider off, the head trigger raised, stars off
        kBarUpdate,   // "updateHealth" with the health to the bar
        kHurtFlash,   // the hurt material for 0.1 s (its coroutine starts)
        kResetHurt,   // the coroutine that lets the next hit count starts
        kResetDamage, // the coroutine that readies the touch damage starts
        kDefeated,    // the defeat key and the achievement check
        kDeath,       // the death effect, rewards, the bar's and the song's end, gone
        kGiveUp,      // the target is dropped: the bar goes at once, the song ends
    };

    virtual void Signal(Event event) = 0;
};

// The cobra boss: crawls at the deer and lunges within 7.5; it is hurt
// only while a stalactite that fell on its head keeps it dazed (4 s). Its
// timed steps are coroutines its object runs (`kSetupAttack`,
// `kResetHurt`, `kResetDamage`; the daze's when a stalactite hits it).
class CobraBrain
{
public:
    static constexpr float kLungeDistance = 7.5f;
    static constexpr float kGiveUpDistance = 60.0f;

    CobraBrain(int32_t health, float speed, CobraBody& body, GeneratorRandom& random);

    // `decides` is false on a network client's copy: the host moves and
    // chases for every peer, the copy only measures.
    void Update(float dt, bool hasTarget, float targetX, bool decides = true);
    // True when the object of `tag` becomes the target (`hasTarget`: one is set).
    bool NewTarget(const std::string& tag, bool hasTarget);
    bool TakeHealth(int32_t amount);
    bool Touch(const std::string& tag);

    // The lunge: a burst at 12, the bite out for 0.25 s, walking again
    // 1.25 s later.
    BossRoutine SetupAttack(bool hasTarget, float targetX);
    // The daze: down after 0.15 s, up again 3.85 s later.
    BossRoutine StalactiteHit();
    // A hit counts again 0.2 s after the last.
    BossRoutine ResetHurt();
    // The touch damage is ready again 1 s after the last.
    BossRoutine ResetDamage();

    int32_t Health() const { return m_Health; }
    bool IsAggro() const { return isAggro; }
    bool IsWalking() const { return isWalking; }
    bool IsAttacking() const { return isAttacking; }
    bool IsDazed() const { return isDazed; }
    bool CanHurt() const { return canHurt; }
    bool CanDamage() const { return canDamage; }
    bool Dead() const { return m_Dead; }
    const EnemyVector& NewVel() const { return newVel; }

private:
    CobraBody& m_Body;
    GeneratorRandom& m_Random;
    int32_t m_Health;
    int32_t origHealth;
    float m_Speed;
    EnemyVector newVel;
    EnemyVector oldVel;
    EnemyVector vel;
    float goTime = 0.0f;
    bool isAggro = false;
    bool isWalking = false;
    bool isDazed = false;
    bool isAttacking = false;
    bool goingLeft = false;
    bool goingRight = false;
    bool canDamage = true;
    bool canHurt = true;
    float randIdle = 5.0f;
    float idleCounter = 0.0f;
    bool m_Dead = false;
};
