#pragma once

#include <cstdint>
#include <string>

#include "game/bosses/BossRoutine.h"

// The small rules enemies are assembled from: what a sight trigger reports,
// whom a bite hurts and how often, what a thrown object damages, and which
// enemies a young deer never meets. Counters run on the game's scaled
// clock; waits are coroutines the components run.

// The kinds a sight trigger reports, by flag.
struct AggroFlags
{
    bool player = false;
    bool mountainLion = false;
    bool fox = false;
    bool porcupine = false;
    bool wolf = false;
    bool hunter = false;
    bool bear = false;
    bool snake = false;
    bool spider = false;
    bool warthog = false;
    bool ghost = false;
    bool skunk = false;
    bool deer = false;
    bool elk = false;
    bool friendly = false;
    bool attackInstantly = false;
    bool ignoreEnemyPhysics = true;
};

struct AggroDecision
{
    // The enemy's body stops colliding with the one that entered.
    bool passThrough = false;
    // How many "newTarget" messages go up: one per matching flag.
    int32_t newTargets = 0;
    bool instantAttack = false;
};

// An enemy's sight trigger: blind for its first 4 s, then every entering
// object is matched against the flags by tag ("Player", "invisible",
// "Friendly") or by instance name.
class AggroSight
{
public:
    static constexpr float kBlindTime = 4.0f;

    explicit AggroSight(const AggroFlags& flags) : m_Flags(flags) {}
    // The start's coroutine: blind for 4 s.
    BossRoutine Start();
    bool CanAggro() const { return m_CanAggro; }
    AggroDecision Enter(const std::string& tag, const std::string& name) const;

private:
    AggroFlags m_Flags;
    bool m_CanAggro = false;
};

// A bite, claw or fire: hurts its victim at most every 0.5 s.
class AttackWindow
{
public:
    static constexpr float kWindow = 0.5f;
    static constexpr float kTerrainGrace = 1.0f;

    AttackWindow(bool enemy, bool requiresTarget) : m_Enemy(enemy), m_RequiresTarget(requiresTarget) {}

    void Update(float dt);
    void StartAggro() { m_IsAggro = true; }
    void EndAggro() { m_IsAggro = false; }
    void GotFrozen(float seconds);
    // One physics step of a collider in the trigger; `isTarget` when it is
    // the chased target. True when it is hurt now: the component then runs
    // `ResetDamage` once the hit is dealt.
    bool Touch(bool isTarget, const std::string& otherName, const std::string& otherTag);
    // The next hit can come 0.5 s after the last.
    BossRoutine ResetDamage();
    // True while the ground below must be checked (after the first second).
    bool ChecksTerrain() const { return m_CheckCounter > kTerrainGrace; }
    bool IsFrozen() const { return m_IsFrozen; }
    bool CanDamage() const { return m_CanDamage; }

private:
    bool m_Enemy;
    bool m_RequiresTarget;
    bool m_IsAggro = false;
    bool m_CanDamage = true;
    bool m_IsFrozen = false;
    float m_FrozenCounter = 0.0f;
    float m_CheckCounter = 0.0f;
};

// A projectile or damaging object: one hit every 0.25 s on animals and the
// deer, never on the kind that carries it.
class ProjectileDamage
{
public:
    static constexpr float kInterval = 0.25f;

    struct Touched
    {
        std::string name;
        std::string tag;
        bool hasCollider = true;
        bool isTrigger = false;
    };
    struct Result
    {
        bool counted = false; // the touch was taken (the interval restarts)
        bool damage = false;  // "OnDamage", "enemyHit" and "newTarget" go to the victim
        bool destroy = false; // the object goes, with its blood effect
    };

    explicit ProjectileDamage(bool destroyOnTouch) : m_DestroyOnTouch(destroyOnTouch) {}
    void Update(float dt) { m_Counter += dt; }
    // `carrierName` is the name of the object's parent, empty without one.
    Result Touch(const Touched& other, const std::string& carrierName);

private:
    bool m_DestroyOnTouch;
    float m_Counter = kInterval;
};

// An enemy is removed at its start while the deer's growth stage ("deerType"
// of the slot) is below the enemy's limit.
inline bool EnemyTooStrongFor(int32_t deerType, int32_t growthLimit)
{
    return deerType < growthLimit;
}
