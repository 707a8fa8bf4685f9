#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "game/bosses/BossBody.h"
#include "game/bosses/BossRoutine.h"
#include "game/enemies/GroundEnemyBrain.h"

class GeneratorRandom;

// What the wolverine asks of its object and says to it.
class WolverineBody : public BossWalker
{
public:
    enum Event
    {
        kAttackSound,
        kHurtSound,
        kHurtFlash,   // the hurt material for 0.1 s (its coroutine starts)
        kResetHurt,   // the coroutine that lets the next hit count starts
        kResetDamage, // the coroutine that readies the touch damage starts
        kSetupDash,   // the dash's coroutine starts
        kSetupStomp,  // the stomp leap's coroutine starts
        kStomp,       // the coroutine of the drop onto the deer starts
        kBarUpdate,   // "updateHealth" with the health to the bar
        kDoDash,      // to the animator
        kDoStomp,     // to the animator
        kBiteOn,
        kBiteOff,
        kCameraShake, // a stomp landed
        kDefeated,    // the defeat key and the achievement check
        kDeath,       // the death effect, rewards, the bar's end, the song's end, gone
        kGiveUp,      // the target is dropped: the bar goes at once, the song ends
    };

    virtual void Signal(Event event) = 0;
};

struct WolverineSight
{
    bool hasTarget = false;
    EnemyVector targetPosition;
};

// The deer's side of a touch: the damage, and where it is knocked.
struct WolverineTouch
{
    int32_t damage = 0; // 0: no touch
    int32_t knock = 0;  // -1 left, 1 right, 0 none
};

// The wolverine boss: runs at the deer; every 3 s of fighting an attack is
// possible within 12, a dash or a stomp at equal chances; at 0 health it
// dies, beyond 60 from its target it gives up with its starting health.
// Its timed steps are coroutines its object runs (`kSetupDash`,
// `kSetupStomp`, `kStomp`, `kResetHurt`, `kResetDamage`; a knockback's
// when the message comes).
class WolverineBrain
{
public:
    static constexpr float kAttackChance = 3.0f;
    static constexpr float kAttackRange = 12.0f;
    static constexpr float kGiveUpDistance = 60.0f;
    static constexpr float kGravity = 50.0f;

    WolverineBrain(int32_t health, float speed, WolverineBody& body, GeneratorRandom& random);

    // `decides` is false on a network client's copy: the host moves, chases
    // and stomps for every peer, the copy only measures.
    void Update(float dt, const WolverineSight& sight, bool decides = true);
    // True when `tag`'s object becomes the target (the component keeps it;
    // `same` when it is the target already).
    bool NewTarget(const std::string& tag, bool same);
    // A hit of the deer: 1 health whatever the amount. False when ignored.
    bool GotHit();
    bool ThornsHit(int32_t amount);
    WolverineTouch Touch(const std::string& tag, float otherX);

    // A low hop at the target at 2.25 times its speed with the bite out for
    // 0.25 s, slowing from 1 s on; walking again after 1.75 s.
    BossRoutine SetupDash(bool hasTarget, float targetX);
    // A high leap at twice its speed, slowing from 1 s on; walking again
    // after 1.75 s.
    BossRoutine SetupStomp(bool hasTarget, float targetX);
    // Over the deer it hangs in the air 0.1 s, then drops straight down.
    BossRoutine Stomp();
    // Knocked away for 0.75 s without control.
    BossRoutine Knockback(bool left);
    // A hit counts again 0.2 s after the last.
    BossRoutine ResetHurt();
    // The touch damage is ready again 1 s after the last.
    BossRoutine ResetDamage();

    int32_t Health() const { return m_Health; }
    bool IsAggro() const { return isAggro; }
    bool IsWalking() const { return isWalking; }
    bool IsAttacking() const { return isAttacking; }
    bool IsStomping() const { return isStomping; }
    bool CanControl() const { return canControl; }
    float TransSpeed() const { return transSpeed; }
    const EnemyVector& NewVel() const { return newVel; }

private:
    // Off toward the target at `speedFactor` times its speed, rising at `rise`.
    void Leap(float targetX, float speedFactor, float rise);
    void SlowDown();
    void Hurt(int32_t amount, bool byDeer);

    WolverineBody& m_Body;
    GeneratorRandom& m_Random;
    int32_t m_Health;
    int32_t origHealth;
    float m_Speed;
    EnemyVector newVel;
    EnemyVector oldVel;
    EnemyVector vel;
    float goTime = 0.0f;
    float transSpeed = 0.75f;
    bool isAggro = false;
    bool isWalking = false;
    bool isAttacking = false;
    bool goingLeft = false;
    bool goingRight = false;
    bool canDamage = true;
    bool canHurt = true;
    bool isStomping = false;
    bool m_CanAttack = false;
    float attackCounter = 0.0f;
    bool canControl = true;
    bool m_Dead = false;
};
