#pragma once

#include <cstdint>
#include <string>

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
// comes only from Update's dt, so tests drive it with a fake clock.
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

    DeerCondition(SlotPreferences& preferences, int32_t slot, ConditionEvents* events = nullptr, CoinFunction coin = nullptr);

    // Loads the four values from the slot and starts the start-up: 0.2 s
    // on, a life that ended in spikes (outside a network game) teleports
    // and waits 0.1 s more; then the spikes flag is cleared, and 4.8 s
    // later the deer can be hurt.
    void Start(bool networked = false);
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
    void SetInSpikes(bool inSpikes) { m_InSpikes = inSpikes; }

    // The death sequence takes over from here; it clears it on a revival.
    bool DeathRequested() const { return m_DeathRequested; }
    void SetDead(bool dead) { m_IsDead = dead; m_DeathRequested = m_DeathRequested && dead; }
    void SetCanGetHurt(bool canGetHurt) { m_CanGetHurt = canGetHurt; }
    // The 0.3 s in which hits are ignored, and the 0.1 s after a hit, both
    // counted on by Update.
    void StartAttackWindow() { m_AttackTime = kAttackWindow; }
    void StartHurtPause() { m_HurtPauseTime = kHurtPause; }

    int32_t Health() const { return m_Health; }
    float Hunger() const { return m_Hunger; }
    float Energy() const { return m_Energy; }
    int32_t Experience() const { return m_Experience; }
    bool CanGetHurt() const { return m_CanGetHurt; }
    bool IsAttacking() const { return m_AttackTime > 0.0f; }
    bool IsDead() const { return m_IsDead; }
    bool InSpikes() const { return m_InSpikes; }

private:
    void Notify(const char* message, float value = 0.0f);
    void Store(const char* name, int32_t value);
    void Store(const char* name, float value);
    void RunPausedTimers(float dt);

    SlotPreferences& m_Preferences;
    int32_t m_Slot;
    ConditionEvents* m_Events;
    CoinFunction m_Coin;

    int32_t m_Health = kFull;
    float m_Hunger = kFull;
    float m_Energy = kFull;
    int32_t m_Experience = 0;

    float m_HungerCounter = 0.0f;
    float m_EnergyCounter = 0.0f;
    float m_HealthCounter = 0.0f;
    float m_RegenCounter = 0.0f;
    float m_DefenseCounter = 0.0f;
    float m_HazelCounter = 0.0f;

    // Waits the script side runs as coroutines, counted down here.
    enum class StartStep : uint8_t
    {
        kDone,
        kFirstWait,
        kTeleportWait,
        kShield,
    };
    StartStep m_StartStep = StartStep::kDone;
    bool m_Networked = false;
    bool m_OwnedElsewhere = false;
    float m_StartShieldTime = 0.0f;
    float m_HurtPauseTime = 0.0f;
    float m_AttackTime = 0.0f;

    bool m_IsDead = false;
    bool m_DeathRequested = false;
    bool m_CanGetHurt = false;
    bool m_HealthRegening = false;
    bool m_UsingHazel = false;
    bool m_HighDefense = false;
    bool m_InSpikes = false;
};
