#pragma once

#include <cstdint>
#include <string>

#include "game/bosses/BossBody.h"
#include "game/bosses/BossRoutine.h"
#include "game/enemies/GroundEnemyBrain.h"

class GeneratorRandom;

// What the eagle asks of its object and says to it.
class EagleBody : public BossMover
{
public:
    enum Event
    {
        kScream,
        kGrab,       // "grabbedByEagle" to the deer, carried under the eagle
        kLetGo,      // the deer left at the nest, "eagleLetGo"
        kStrike,     // "OnDamage" 3 to the deer
        kBarUpdate,  // "updateHealth" with the health to the bar
        kDefeated,   // the achievement check, the bar's end, the song's end
        kResetHurt,  // the hurt flash's coroutine starts
        kDeathAnimation, // the death's coroutine starts
        kHurtOn,     // the hurt material, keeping the frame
        kHurtOff,    // the first material again, keeping the frame
        kFlicker,    // the other of the two materials, keeping the frame
        kDeathEnd,   // the reward, the death effect, the achievement, gone
    };

    virtual void Signal(Event event) = 0;
};

struct EagleSight
{
    bool hasTarget = false;
    EnemyVector target;
    EnemyVector nestOne;
    EnemyVector nestTwo;
};

// The eagle: while its chicks live it seizes the deer that comes near and
// carries it through two nest points to the nest, then flies home; once
// they are dead it circles above the deer, dives at it for 3 and can be
// wounded. At 0 it flickers, rises and is gone. Its timed steps are
// coroutines its object runs (`kResetHurt`, `kDeathAnimation`; the chicks'
// death's when its nest reports it).
class EagleBrain
{
public:
    EagleBrain(int32_t health, float speed, EnemyVector perch, EagleBody& body, GeneratorRandom& random);

    void Update(float dt, const EagleSight& sight);
    // False once the chicks are dead: the target stays the last one set.
    bool NewTarget() const { return !babiesGone; }
    bool GetPlayer();
    void TriggerEntered(const std::string& tag, const EagleSight& sight);
    bool GotHit(int32_t damage, const EagleSight& sight);
    // The chicks are dead: it turns on the deer, and screams a second later.
    BossRoutine BabiesDied();
    // The hurt material for 0.25 s; then a hit counts again.
    BossRoutine ResetHurt();
    // It rises and flickers ever faster for about 2.16 s, then is gone.
    BossRoutine DeathAnimation();
    // The dive's end (struck: it hurt the deer) and a course's restart from
    // the velocity the eagle has now.
    void ResetAttack(bool struck, const EagleSight& sight);
    void UpdateOldVel();

    int32_t Health() const { return m_Health; }
    float Speed() const { return m_Speed; }
    bool Grabbing() const { return grabbingPlayer; }
    bool Carrying() const { return havePlayerOne || havePlayerTwo; }
    bool CarryingToSecond() const { return havePlayerTwo; }
    bool GoingHome() const { return goHome; }
    bool BabiesGone() const { return babiesGone; }
    bool IsAttacking() const { return isAttacking; }
    bool IsDead() const { return isDead; }
    bool CanHurt() const { return canHurt; }
    const EnemyVector& Heading() const { return vel; }
    const EnemyVector& AttackPoint() const { return attackPoint; }

private:
    void HeadFor(const EnemyVector& point);
    float DistanceTo(const EnemyVector& point);

    EagleBody& m_Body;
    GeneratorRandom& m_Random;
    int32_t m_Health;
    float m_Speed;
    EnemyVector origPos;
    EnemyVector vel;
    EnemyVector oldVel;
    float goTime = 0.0f;
    float transSpeed = 1.5f;
    bool grabbingPlayer = false;
    bool havePlayerOne = false;
    bool havePlayerTwo = false;
    bool goHome = false;
    bool babiesGone = false;
    bool isAttacking = false;
    float attackCounter = 0.0f;
    bool switchDir = false;
    EnemyVector attackPoint;
    bool canHurt = false;
    bool isDead = false;
};
