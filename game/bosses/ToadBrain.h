#pragma once

#include <cstdint>
#include <string>

#include "game/bosses/BossRoutine.h"

class GeneratorRandom;

// What the toad asks of its object and says to it.
class ToadBody
{
public:
    enum Event
    {
        kDoTongueAttack, // the tongue attack's coroutine starts
        kDoBabyAttack,   // the baby attack's coroutine starts
        kTongueOpen,  // "tongueAttack" to the animator
        kTongueSound,
        kBabyOpen,    // "babyAttack" to the animator, its particles, the growl, the camera shake
        kBabyToad,    // a baby toad at the tongue's anchor
        kBabyEnd,     // the particles stop
        kBarUpdate,   // "updateHealth" with the health to the bar
        kHurtFlash,   // the hurt material for 0.1 s (its coroutine starts)
        kResetHurt,   // the coroutine that lets the next hit count starts
        kResetDamage, // the coroutine that readies the touch damage starts
        kDefeated,    // the defeat key and the achievement check
        kDeath,       // the death effect, rewards, the anchor, the bar's and the song's end, gone
        kGiveUp,      // the target is dropped: the bar goes at once, the song ends
    };

    virtual ~ToadBody() = default;
    virtual void Signal(Event event) = 0;
    // An attack was chosen: true when its coroutine starts here at once;
    // false when it reaches this toad later (a host calls it on every peer)
    // or not at all.
    virtual bool RunChosenAttack(bool /*tongue*/) { return true; }
};

// The toad boss: sits still and, after more than 3 s of waiting, shoots
// its tongue at a deer well to its left or spits six baby toads; it can be
// hurt only with its mouth open. Its timed steps are coroutines its object
// runs (`kDoTongueAttack`, `kDoBabyAttack`, `kResetHurt`, `kResetDamage`).
class ToadBrain
{
public:
    static constexpr float kWait = 3.0f;
    static constexpr float kTongueReach = 20.0f;
    static constexpr float kTongueSpeed = 60.0f;
    static constexpr float kGiveUpDistance = 60.0f;

    ToadBrain(int32_t health, ToadBody& body, GeneratorRandom& random);

    // `hasTarget`: the component's target exists; x's are world positions.
    void Update(float dt, bool hasTarget, float targetX, float ownX);
    // True when the object of `tag` becomes the target (`hasTarget`: one is set).
    bool NewTarget(const std::string& tag, bool hasTarget);
    bool TakeHealth(int32_t amount);
    void TongueHitTarget() { growing = !m_TongueAttack; }
    // The attacks, also as every peer runs them when the host chose one:
    // the mouth opens and the tongue shoots 0.35 s later; or the mouth
    // opens and six baby toads come 0.15 s apart from 2.5 s on.
    BossRoutine DoTongueAttack();
    BossRoutine DoBabyAttack();
    // A hit counts again 0.2 s after the last.
    BossRoutine ResetHurt();
    // The touch damage is ready again 1 s after the last.
    BossRoutine ResetDamage();
    // The touch damage: true when the deer is hurt now.
    bool Touch(const std::string& tag);

    int32_t Health() const { return m_Health; }
    bool IsAggro() const { return isAggro; }
    bool IsAttacking() const { return isAttacking; }
    bool MouthOpen() const { return mouthOpen; }
    bool TongueOut() const { return m_TongueAttack; }
    bool BabyAttack() const { return m_BabyAttack; }
    float TongueLength() const { return tongueLength; }
    bool Dead() const { return m_Dead; }

private:
    ToadBody& m_Body;
    GeneratorRandom& m_Random;
    int32_t m_Health;
    int32_t origHealth;
    bool isAggro = false;
    bool m_TongueAttack = false;
    bool m_BabyAttack = false;
    bool isAttacking = false;
    bool growing = true;
    float attackCounter = 0.0f;
    bool canDamage = true;
    bool mouthOpen = false;
    bool canHurt = true;
    bool m_Dead = false;
    float tongueLength = 0.0f;
};
