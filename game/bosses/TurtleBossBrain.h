#pragma once

#include <cstdint>
#include <string>

#include "game/bosses/BossBody.h"
#include "game/bosses/BossRoutine.h"
#include "game/enemies/GroundEnemyBrain.h"

// What the snapping turtle asks of its object and says to it.
class TurtleBossBody : public BossWalker
{
public:
    enum Event
    {
        kSetupAttack, // the lunge's coroutine starts
        kDoAttack,   // to the animator
        kBiteOn,
        kBiteOff,
        kBarUpdate,  // "updateHealth" with the health to the bar
        kHurtFlash,  // the hurt material for 0.05 s (its coroutine starts)
        kResetDamage, // the coroutine that readies the touch damage starts
        kDoHide,     // to the animator
        kDefeated,   // the defeat key and the achievement check
        kDeath,      // the bar's end, the death effect, the reward, the song's end, gone
        kGiveUp,     // the target is dropped: the bar goes at once, the song ends
    };

    virtual void Signal(Event event) = 0;
};

// The snapping turtle: walks after the deer, stands within 4.5 of it and
// lunges with a bite; every counted hit sends its head into the shell for
// 1.7 s, and it comes out biting. Its timed steps are coroutines its object
// runs (`kSetupAttack`, `kResetDamage`; a hit's own).
class TurtleBossBrain
{
public:
    static constexpr float kStandDistance = 4.5f;
    static constexpr float kGiveUpDistance = 60.0f;
    static constexpr float kHide = 1.7f;

    TurtleBossBrain(int32_t health, float speed, TurtleBossBody& body);

    // `hasTarget`: the component's target exists.
    void Update(float dt, bool hasTarget, float targetX);
    // A target other than the current one starts or redirects the fight.
    void NewTarget() { isAggro = isWalking = true; }
    // Anything entering its trigger makes it lunge.
    void TriggerEntered(bool hasTarget);
    bool Touch(const std::string& tag);

    // The lunge: a leap at 12, the bite out for 0.5 s, walking again 0.75 s
    // later.
    BossRoutine SetupAttack(bool hasTarget, float targetX);
    // A hit: counted unless it hides; then into its shell for 1.7 s, and
    // out with a lunge.
    BossRoutine TakeHealth(int32_t amount);
    // The touch damage is ready again 0.5 s after the last.
    BossRoutine ResetDamage();

    int32_t Health() const { return m_Health; }
    bool IsAggro() const { return isAggro; }
    bool IsWalking() const { return isWalking; }
    bool IsHiding() const { return isHiding; }
    bool IsAttacking() const { return isAttacking; }
    bool Standing() const { return goingLeft && goingRight; }
    bool CanDamage() const { return canDamage; }
    bool Dead() const { return m_Dead; }
    const EnemyVector& Vel() const { return vel; }

private:
    TurtleBossBody& m_Body;
    int32_t m_Health;
    int32_t origHealth;
    float m_Speed;
    EnemyVector vel;
    EnemyVector oldVel;
    float goTime = 0.0f;
    bool isAggro = false;
    bool isWalking = false;
    bool isHiding = false;
    bool isAttacking = false;
    bool goingLeft = false;
    bool goingRight = false;
    bool canDamage = true;
    bool m_Dead = false;
};
