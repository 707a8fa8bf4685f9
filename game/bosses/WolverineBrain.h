#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "game/bosses/BossBody.h"
#include "game/bosses/TimedSteps.h"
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
        kHurtFlash,   // the hurt material for 0.1 s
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
// What the Parts run as coroutines are timed steps run after each update.
class WolverineBrain
{
public:
    static constexpr float kAttackChance = 3.0f;
    static constexpr float kAttackRange = 12.0f;
    static constexpr float kGiveUpDistance = 60.0f;
    static constexpr float kGravity = 50.0f;

    WolverineBrain(int32_t health, float speed, WolverineBody& body, GeneratorRandom& random);

    // `decides` is false on a network client's copy: the host moves, chases
    // and stomps for every peer, the copy only measures and runs its waits.
    void Update(float dt, const WolverineSight& sight, bool decides = true);
    // True when `tag`'s object becomes the target (the component keeps it;
    // `same` when it is the target already).
    bool NewTarget(const std::string& tag, bool same);
    // A hit of the deer: 1 health whatever the amount. False when ignored.
    bool GotHit();
    bool ThornsHit(int32_t amount);
    void Knockback(bool left);
    WolverineTouch Touch(const std::string& tag, float otherX);

    int32_t Health() const { return m_Health; }
    bool IsAggro() const { return isAggro; }
    bool IsWalking() const { return isWalking; }
    bool IsAttacking() const { return isAttacking; }
    bool IsStomping() const { return isStomping; }
    bool CanControl() const { return canControl; }
    float TransSpeed() const { return transSpeed; }
    const EnemyVector& NewVel() const { return newVel; }

private:
    void After(float seconds, TimedSteps::Step step) { m_Steps.After(seconds, std::move(step)); }
    // Off toward the target at `speedFactor` times its speed, rising at `rise`.
    void Leap(const WolverineSight& sight, float speedFactor, float rise);
    void SlowDownAfter(float seconds, bool restoreRate);
    void SetupDash(const WolverineSight& sight);
    void SetupStomp(const WolverineSight& sight);
    void Stomp();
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
    TimedSteps m_Steps;
};
