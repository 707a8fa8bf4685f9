#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "game/bosses/BossRoutine.h"

class SlotPreferences;

// What an animal's health asks of its object: show a bar picture, flash,
// report a kill, create effects, go away. The component carrying the model
// turns each into the engine call or message.
struct EnemyHealthAction
{
    enum Kind
    {
        kShowBar,              // value: the bar texture's index, or -1 to keep it; the bar's renderer is enabled
        kHideBar,              // the bar's renderer is disabled
        kHurtFlashOn,          // the hurt material, keeping the frame shown
        kHurtFlashOff,         // the main material, keeping the frame shown
        kResetCanHurt,         // the coroutine that lets hits count again starts
        kHurtFlash,            // the hurt flash's coroutine starts
        kShowHideBar,          // the coroutine that shows the bar for a while starts
        kResetDamage,          // the coroutine that readies the contact damage starts
        kResetDaysCounter,     // to "achievementManager"
        kRemoveObject,         // upwards, for a quest animal
        kAddDarkKarma,         // value: the amount, broadcast to "GUI"
        kAddLightKarma,        // value: the amount, broadcast to "GUI"
        kCompletedAchievement, // text: the key, to "achievementManager"
        kDeathEffect,          // value: 1 when networked; at the animal's position
        kHideRenderer,         // the animal's own renderer
        kDestroy,              // the animal's object
        kContactDamage,        // value: attack power, to the aggro target
        kBlood,                // the blood effect at the animal's position
        kFeedEater,            // value: the food's worth, to the eater
        kCheckRideAchievement, // broadcast to the own object
        kSaved,                // the save particle and sound
    };
    Kind kind;
    float value = 0.0f;
    std::string text;
};

class EnemyHealthEvents
{
public:
    virtual ~EnemyHealthEvents() = default;
    virtual void Act(const EnemyHealthAction& action) = 0;
};

// Who the animal is when a handler runs: its instance name ("Wolf(Clone)")
// and its tag, which taming changes.
struct EnemyIdentity
{
    std::string name;
    std::string tag;
    // The target it was given has been destroyed since.
    bool targetGone = false;
};

// The per-prefab values of an animal's health.
struct EnemyHealthSettings
{
    bool canHurt = false;
    bool canBeEaten = false;
    bool damageOnTouch = false;
    bool spikesDontHurt = false;
    int32_t healthAmount = 1;
    int32_t attackPower = 1;
    int32_t reincarnationType = 0;
    bool useForQuest = false;
    bool hasHealthBar = false;
    size_t barTextureCount = 0;
};

// The hit points of an ordinary animal: the half-second invulnerability
// after each hit, the bar picture for the health left, contact damage while
// it chases, freezing, healing, being eaten or saved, and the kill's
// bookkeeping in the slot's keys. Its timed steps are coroutines the
// component runs (`kResetCanHurt`, `kHurtFlash`, `kShowHideBar`,
// `kResetDamage`, and "hitWithFire" itself).
class EnemyHealthModel
{
public:
    static constexpr float kHitWindow = 0.5f;
    static constexpr float kFlashTime = 0.1f;
    static constexpr float kContactWindow = 0.5f;
    static constexpr float kFireTime = 5.0f;
    static constexpr float kHealBarTime = 4.0f;
    static constexpr float kDarkKarma = 3.5f;
    static constexpr float kLightKarma = 0.5f;
    static constexpr float kCarcassFood = 6.0f;

    EnemyHealthModel(const EnemyHealthSettings& settings, SlotPreferences& preferences, EnemyHealthEvents& events);

    // Reads the slot and the spike achievement; hides the bar.
    void Start();
    void Update(float dt);

    // The deer's and hazards' hits, with the kill's bookkeeping.
    void GotHit(int32_t amount, const EnemyIdentity& self, bool networkGame);
    // Other animals' hits: no bookkeeping at a death.
    void EnemyHit(int32_t amount, bool networkGame);
    void SpikeHit(bool networkGame);
    // Burning for 5 s: a fox killed meanwhile counts as killed by fire.
    BossRoutine HitWithFire();
    void GotHealed(const EnemyIdentity& self);
    void AddHealth(int32_t amount);
    // True when the body was eaten (the eater is fed and the animal goes).
    bool EatMeat();
    void GotFrozen(float seconds);
    void StartAggro()
    {
        m_IsAggro = true;
        m_HasTarget = true;
    }
    void EndAggro() { m_IsAggro = false; }
    // For good: a contact timer still running does not give the bite back.
    void GotTamed()
    {
        m_CanDamage = false;
        m_Tamed = true;
    }
    void HealthOn() { m_CanHurt = true; }
    void HealthOff() { m_CanHurt = false; }

    // A collider staying in the animal's trigger; `isTarget` when it is the
    // chased target. True when contact damage was dealt.
    bool TouchStay(bool isTarget, bool networkGame);

    // The component's coroutines: hits count again 0.5 s after a hit; the
    // hurt material shows for 0.1 s; a healed animal's bar shows for 4 s;
    // the contact damage is ready 0.5 s after a bite.
    BossRoutine ResetCanHurt();
    BossRoutine HurtFlash();
    BossRoutine ShowHideBar();
    BossRoutine ResetDamage();
    // A collider entering: an elder deer saves a friendly deer.
    void TouchEnter(const std::string& otherTag, const EnemyIdentity& self);

    int32_t Health() const { return m_Health; }
    bool CanHurt() const { return m_CanHurt; }
    bool CanDamage() const { return m_CanDamage; }
    bool IsFrozen() const { return m_IsFrozen; }
    bool IsSaved() const { return m_IsSaved; }
    bool FireHit() const { return m_FireHit; }
    bool IsDead() const { return m_Dead; }
    // The bar texture for the health now, or -1 when none shows.
    int32_t BarIndex() const;

private:
    void Emit(EnemyHealthAction::Kind kind, float value = 0.0f, const std::string& text = std::string());
    void Damage(int32_t amount);
    // The component's own operations, as events of the model.
    void checkBar();
    void showBar(int32_t index);
    void doDestroy();
    void doSavedAnim();
    void checkCowAchieve();
    void checkDeerAchieve();
    void checkFoxFireAchieve();
    void Die(const EnemyIdentity& self, bool networkGame);
    void QuietDeath(bool networkGame);
    int32_t AddToSlotKey(const char* name);
    void CheckAchievement(const char* key);

    EnemyHealthSettings m_Settings;
    SlotPreferences& m_Preferences;
    EnemyHealthEvents& m_Events;
    int32_t m_Health;
    float m_OrigHealth;
    int32_t m_SaveNum = 0;
    int32_t m_SpikesAchieved = 0;
    float m_FrozenCounter = 0.0f;
    bool m_CanHurt;
    bool m_CanDamage = true;
    bool m_IsAggro = false;
    // A target once given stays until the animal dies.
    bool m_HasTarget = false;
    bool m_IsSaved = false;
    bool m_FireHit = false;
    bool m_IsFrozen = false;
    bool m_Dead = false;
    bool m_Tamed = false;
};
