// The deer's condition in the scene: the timers of `DeerCondition` on the
// engine's clock, its messages passed to the display bars, the camera and
// the deer itself, and the death's outcome handed to the scene fader.
#include <optional>

#include "game/GameScripts.h"
#include "game/player/DeathDecision.h"
#include "game/player/DeerCondition.h"
#include "game/player/DeerScriptSupport.h"
#include "game/world/SlotKeys.h"
#include "game/world/WorldScriptSupport.h"
#include "scripting-api/Application/Time.h"
#include "scripting-api/Math/Random.h"

namespace
{
using namespace WorldScripts;

struct playerHealth;

// Script objects hold no members with destructors, so the relay lives here;
// its owner is set at each entry, as the condition answers synchronously.
struct HealthRelay final : ConditionEvents
{
    void Notify(const std::string& message, float value) override;
    playerHealth* owner = nullptr;
};

HealthRelay s_HealthRelay;

struct playerHealth : VelkoEngine::TrellisBehaviour
{
    HealthRelay& Relay()
    {
        s_HealthRelay.owner = this;
        return s_HealthRelay;
    }

    std::optional<DeerCondition> condition;
    int32_t saveNum = 0;
    VelkoEngine::AudioClip* deathSound = nullptr;

    void Start()
    {
        saveNum = CurrentSlot();
        condition.emplace(GetScriptPreferences(), saveNum, &Relay(), [] { return VelkoEngine::Random::Range(0, 2); });
        Send(Find("GUI/Bars"), "guiTarget", get_gameObject());
        condition->Start();
    }

    void Update()
    {
        if (!condition)
            return;
        Relay();
        condition->Update(VelkoEngine::Time::deltaTime());
        if (condition->DeathRequested() && !condition->IsDead())
            Die();
    }

    void Die()
    {
        DeathContext context;
        context.engineTime = VelkoEngine::Time::time();
        context.alreadyDead = condition->IsDead();
        const DeathDecision decision = DecideDeath(GetScriptPreferences(), saveNum, context);
        if (decision.outcome == DeathOutcome::kTeleport)
        {
            Broadcast(get_gameObject(), "teleport");
            condition->SetDead(false);
            return;
        }
        condition->SetDead(true);
        PlayOnceOn(this, deathSound);
        Broadcast(Find("GUI"), "playerDied");
        Broadcast(Find("Generators"), "saveTerrainData", Boxed(false));
        if (decision.outcome == DeathOutcome::kRevive)
        {
            condition->GotHealth(DeerCondition::kFull);
            condition->GotFood(DeerCondition::kFull);
            condition->SetDead(false);
            condition->SetCanGetHurt(true);
            return;
        }
        Broadcast(get_gameObject(), "died");
        Print("playerHealth: the deer died (" + std::string(DeathOutcomeName(decision.outcome)) + ")");
        if (!decision.fadeMessage.empty())
            Send(Find("GUI/Fader"), decision.fadeMessage.c_str());
        if (decision.disableCondition)
            set_enabled(false);
    }

    void OnDamage(int32_t amount) { if (condition && Relay().owner) condition->OnDamage(amount); }
    void doDeath() { if (condition && Relay().owner) Die(); }
    void gotFood(int32_t amount) { if (condition && Relay().owner) condition->GotFood(amount); }
    void gotHealth(int32_t amount) { if (condition && Relay().owner) condition->GotHealth(amount); }
    void gotExp(int32_t amount) { if (condition && Relay().owner) condition->GotExp(amount); }
    void dashed() { if (condition && Relay().owner) condition->Attacked(3.0f); }
    void attacked() { if (condition && Relay().owner) condition->Attacked(3.0f); }
    void smallAttack() { if (condition && Relay().owner) condition->Attacked(2.0f); }
    void razorHoof() { if (condition && Relay().owner) condition->Attacked(2.0f); }
    void doEnergy(float amount) { if (condition && Relay().owner) condition->DoEnergy(amount); }
    void usedHoneycomb() { if (condition && Relay().owner) condition->UsedHoneycomb(); }
    void usedHazel() { if (condition && Relay().owner) condition->UsedHazel(); }
    void usedPinecone() { if (condition && Relay().owner) condition->UsedPinecone(); }
    void savePassiveGame() { if (condition && Relay().owner) condition->SavePassiveGame(); }
};

void HealthRelay::Notify(const std::string& message, float value)
{
    if (message == "updateHealth" || message == "updateExp")
        Send(Find("GUI/Bars"), message.c_str(), Boxed(static_cast<int32_t>(value)));
    else if (message == "updateHunger" || message == "updateEnergy")
        Send(Find("GUI/Bars"), message.c_str(), Boxed(value));
    else if (message == "startShaking")
        Broadcast(Find("001 - Camera/Gameplay Camera"), "startShaking", Boxed(value));
    else if (message == "savedGameFade")
        Broadcast(Find("GUI"), "savedGameFade");
    else if (message == "energyAmount")
        Broadcast(owner->get_gameObject(), "energyAmount", Boxed(value));
    else if (message != "doDeath")
        Broadcast(owner->get_gameObject(), message.c_str());
}

const GameScript<playerHealth> s_PlayerHealth("playerHealth", [](auto& c) {
    c.Field("deathSound", &playerHealth::deathSound);
    c.template Method<&playerHealth::OnDamage>("OnDamage");
    c.template Method<&playerHealth::doDeath>("doDeath");
    c.template Method<&playerHealth::gotFood>("gotFood");
    c.template Method<&playerHealth::gotHealth>("gotHealth");
    c.template Method<&playerHealth::gotExp>("gotExp");
    c.template Method<&playerHealth::dashed>("dashed");
    c.template Method<&playerHealth::attacked>("attacked");
    c.template Method<&playerHealth::smallAttack>("smallAttack");
    c.template Method<&playerHealth::razorHoof>("razorHoof");
    c.template Method<&playerHealth::doEnergy>("doEnergy");
    c.template Method<&playerHealth::usedHoneycomb>("usedHoneycomb");
    c.template Method<&playerHealth::usedHazel>("usedHazel");
    c.template Method<&playerHealth::usedPinecone>("usedPinecone");
    c.template Method<&playerHealth::savePassiveGame>("savePassiveGame");
});
} // namespace
