#pragma once

#include <cstdint>
#include <string>

#include "game/bosses/BossRoutine.h"

class SlotPreferences;

// Where the condition's messages go: the display bars, the camera shake, the
// deer's own handlers. A null sink drops them.
class ConditionEvents
{
public:
    virtual ~ConditionEvents() = default;
    // `message` as the receivers know it; `value` its argument (0 when none).
    virtual void Notify(const std::string& message, float value) = 0;
};

// The deer's health, hunger, energy and experience, with their timers. Time
// comes only from Update's dt, so tests drive it with a fake clock. The
// waits of the start, after a hit and of an attack are routines the deer's
// script runs as its coroutines ("resetHurt" and "attack" are told to the
// events when they start).
class DeerCondition
{
public:
    static constexpr float kHungerStep = 12.0f;
    static constexpr float kEnergyStep = 1.0f;
    static constexpr float kStarvationRate = 0.1f;
    static constexpr float kHurtPause = 0.1f;
    static constexpr float kAttackWindow = 0.3f;
    static constexpr float kStartShield = 5.0f;
    static constexpr float kStartWait = 0.2f;
    static constexpr float kTeleportWait = 0.1f;
    static constexpr float kHoneycombTime = 30.0f;
    static constexpr float kHazelTime = 20.0f;
    static constexpr float kPineconeTime = 30.0f;
    static constexpr int32_t kFull = 10;

    // Draws 0 or 1 for the pinecone's halved hits.
    using CoinFunction = int32_t (*)();

    // The condition's state under the names the deer's component keeps it.
    int32_t health = kFull;
    float hunger = kFull;
    float energy = kFull;
    int32_t experience = 0;
    float hungerCounter = 0.0f;
    float energyCounter = 0.0f;
    float healthCounter = 0.0f;
    float regenCounter = 0.0f;
    float defenseCounter = 0.0f;
    float hazelCounter = 0.0f;
    bool isDead = false;
    bool isAttacking = false;
    bool canGetHurt = false;
    bool healthRegening = false;
    bool usingHazel = false;
    bool highDefense = false;
    bool inSpikes = false;

    // Attached later, by `Attach`.
    DeerCondition() = default;
    DeerCondition(SlotPreferences& preferences, int32_t slot, ConditionEvents* events = nullptr, CoinFunction coin = nullptr);
    void Attach(SlotPreferences& preferences, int32_t slot, ConditionEvents* events = nullptr, CoinFunction coin = nullptr);
    bool Attached() const { return m_Preferences != nullptr; }

    // Loads the four values from the slot and tells the bars; the deer
    // cannot be hurt until `StartUp` has run.
    void Start(bool networked = false);
    // The start-up: 0.2 s on, a life that ended in spikes (outside a network
    // game) teleports and waits 0.1 s more; then the spikes flag is cleared,
    // and 4.8 s later the deer can be hurt.
    BossRoutine StartUp();
    // 0.1 s after a hit the deer can be hurt again.
    BossRoutine ResetHurt();
    // The 0.3 s of an attack, in which hits are ignored.
    BossRoutine Attack();
    // Another peer's deer: its display and camera are not this peer's to
    // update.
    void SetOwnedElsewhere(bool elsewhere) { m_OwnedElsewhere = elsewhere; }
    void Update(float dt);

    void OnDamage(int32_t amount);
    void GotFood(int32_t amount);
    void GotHealth(int32_t amount);
    void GotExp(int32_t amount);
    // Dash and animal attack cost 3, small attack and razor hoof 2.
    void Attacked(float cost);
    void DoEnergy(float amount);
    void UsedHoneycomb();
    void UsedHazel();
    void UsedPinecone();
    void SavePassiveGame();
    void SetInSpikes(bool value) { inSpikes = value; }

    // The death sequence takes over from here; it clears it on a revival.
    bool DeathRequested() const { return m_DeathRequested; }
    void SetDead(bool dead)
    {
        isDead = dead;
        m_DeathRequested = m_DeathRequested && dead;
    }
    void SetCanGetHurt(bool value) { canGetHurt = value; }

    int32_t Health() const { return health; }
    float Hunger() const { return hunger; }
    float Energy() const { return energy; }
    int32_t Experience() const { return experience; }
    bool CanGetHurt() const { return canGetHurt; }
    bool IsAttacking() const { return isAttacking; }
    bool IsDead() const { return isDead; }
    bool InSpikes() const { return inSpikes; }

private:
    void Notify(const char* message, float value = 0.0f);
    void Store(const char* name, int32_t value);
    void Store(const char* name, float value);

    SlotPreferences* m_Preferences = nullptr;
    int32_t m_Slot = 0;
    ConditionEvents* m_Events = nullptr;
    CoinFunction m_Coin = nullptr;
    bool m_Networked = false;
    bool m_OwnedElsewhere = false;
    bool m_DeathRequested = false;
};
