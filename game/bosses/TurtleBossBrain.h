#pragma once

#include <cstdint>
#include <string>

#include "game/bosses/BossBody.h"
#include "game/bosses/TimedSteps.h"
#include "game/enemies/GroundEnemyBrain.h"

// What the snapping turtle asks of its object and says to it.
class TurtleBossBody : public BossWalker
{
public:
    enum Event
    {
        kDoAttack,   // to the animator
        kBiteOn,
        kBiteOff,
        kBarUpdate,  // "updateHealth" with the health to the bar
        kHurtFlash,  // the hurt material for 0.05 s
        kDoHide,     // to the animator
        kDefeated,   // the defeat key and the achievement check
        kDeath,      // the bar's end, the death effect, the reward, the song's end, gone
        kGiveUp,     // the target is dropped: the bar goes at once, the song ends
    };

    virtual void Signal(Event event) = 0;
};

// The snapping turtle: walks after the deer, stands within 4.5 of it and
// lunges with a bite; every counted hit sends its head into the shell for
// 1.7 s, and it comes out biting.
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
    void SetupAttack(bool hasTarget, float targetX);
    bool TakeHealth(int32_t amount, bool hasTarget, float targetX);
    // Anything entering its trigger makes it lunge.
    void TriggerEntered(bool hasTarget, float targetX);
    bool Touch(const std::string& tag);

    int32_t Health() const { return m_Health; }
    bool IsAggro() const { return isAggro; }
    bool IsWalking() const { return isWalking; }
    bool IsHiding() const { return isHiding; }
    bool IsAttacking() const { return isAttacking; }
    bool Standing() const { return goingLeft && goingRight; }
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
    // The last target position seen, for the lunge that ends a hide.
    bool m_HasTarget = false;
    float m_TargetX = 0.0f;
    TimedSteps m_Steps;
};
