// The deer's condition in the scene: the timers of `DeerCondition` on the
// engine's clock, its messages passed to the display bars, the camera and
// the deer itself, and the death's outcome handed to the scene fader.
#include <optional>

#include "game/GameScripts.h"
#include "game/player/DeathDecision.h"
#include "game/player/DeerCondition.h"
#include "game/player/DeerScriptSupport.h"
#include "game/world/HostCalls.h"
#include "game/world/SlotKeys.h"
#include "game/world/WorldScriptSupport.h"
#include "scripting-api/Application/Time.h"
#include "scripting-api/Math/Random.h"
#include "scripting-api/Text/Text.h"
#include "scripting-api/Network/Network.h"

namespace
{
using namespace WorldScripts;

struct playerHealth;

// The condition's news as the deer passes it on: one per deer, held by it.
struct HealthScriptEvents final : ConditionEvents
{
    explicit HealthScriptEvents(playerHealth& owner) : owner(owner) {}
    void Notify(const std::string& message, float value) override;
    playerHealth& owner;
};

struct playerHealth : VelkoEngine::TrellisBehaviour
{
    HealthScriptEvents events{*this};
    std::optional<DeerCondition> condition;
    int32_t saveNum = 0;
    VelkoEngine::AudioClip* deathSound = nullptr;

    void Start()
    {
        saveNum = CurrentSlot();
        condition.emplace(GetScriptPreferences(), saveNum, &events, [] { return VelkoEngine::Random::Range(0, 2); });
        Send(Find("GUI/Bars"), "guiTarget", get_gameObject());
        condition->Start();
    }

    void Update()
    {
        if (!condition)
            return;
        condition->Update(VelkoEngine::Time::deltaTime());
        if (condition->DeathRequested() && !condition->IsDead())
            Die();
    }

    // The powers ask for the energy; the answer comes at once.
    void returnEnergy()
    {
        if (condition)
            Send(get_gameObject(), "powerWithEnergy", Boxed(condition->Energy()));
    }

    void Die() { StartCoroutine(DeathSequence()); }

    // The fawn furthest to the right (at x above 0) takes over a death.
    GameObject* FurthestFawn()
    {
        GameObject* furthest = nullptr;
        float xDist = 0.0f;
        Trellis::ScriptArrayOf<GameObject*>* babies = GameObject::FindGameObjectsWithTag(Text("Friendly"));
        for (uint32_t i = 0; babies != nullptr && i < babies->Length(); ++i)
        {
            GameObject* baby = babies->Data()[i];
            if (!Object::op_Implicit(baby) || NameOf(baby) != "babyDeer")
                continue;
            const float x = baby->get_transform()->position().x;
            if (x > xDist)
            {
                xDist = x;
                furthest = baby;
            }
        }
        return furthest;
    }

    ScriptEnumerator* DeathSequence()
    {
        if (!condition)
            co_return;
        DeathContext context;
        context.engineTime = VelkoEngine::Time::time();
        context.alreadyDead = condition->IsDead();
        GameObject* fawn = context.engineTime > 5.0f && !context.alreadyDead ? FurthestFawn() : nullptr;
        context.hasFawn = fawn != nullptr;
        context.networked = VelkoEngine::Network::isServer() || VelkoEngine::Network::isClient();
        context.ownedHere = !IsNetworkCopy(this);
        const DeathDecision decision = DecideDeath(GetScriptPreferences(), saveNum, context);
        if (decision.outcome == DeathOutcome::kTeleport)
        {
            Broadcast(get_gameObject(), "teleport");
            condition->SetDead(false);
            co_return;
        }
        if (decision.outcome == DeathOutcome::kIgnored)
            co_return;
        condition->SetDead(true);
        Broadcast(Find("GUI"), "playerDied");
        Broadcast(Find("Generators"), "saveTerrainData", Boxed(false));
        PlayOnceOn(this, deathSound);
        if (decision.outcome == DeathOutcome::kRevive)
        {
            StartCoroutine(Revive());
            co_return;
        }
        if (!context.networked)
            Send(Find("Music"), "musicFade");
        Broadcast(get_gameObject(), "died");
        Print("playerHealth: the deer died (" + std::string(DeathOutcomeName(decision.outcome)) + ")");
        if (decision.outcome == DeathOutcome::kSpectate)
        {
            StartCoroutine(Spectate());
            co_return;
        }
        if (decision.outcome == DeathOutcome::kRemoteCopy)
            co_return;
        if (decision.outcome == DeathOutcome::kFawnContinues && fawn != nullptr)
        {
            Broadcast(fawn, "setBlock");
            co_yield nullptr;
        }
        if (!decision.fadeMessage.empty())
            Send(Find("GUI/Fader"), decision.fadeMessage.c_str());
        if (decision.disableCondition)
            set_enabled(false);
    }

    // A multiplayer death: the bars empty, and after a while the deer
    // leaves the game on every peer and its player watches the other's;
    // with neither deer left the host ends the game.
    ScriptEnumerator* Spectate()
    {
        GameObject* bars = Find("GUI/Bars");
        Send(bars, "updateHealth", Boxed<int32_t>(0));
        Send(bars, "updateHunger", Boxed(0.0f));
        Send(bars, "updateEnergy", Boxed(0.0f));
        Send(bars, "loseTarget");
        co_yield VelkoEngine::WaitForSeconds::New(3.0f);
        GameObject* notice = Find("multiplayerGUI/spectating");
        auto* text = Object::op_Implicit(notice) ? ComponentOf<VelkoEngine::GUIText>(notice, "GUIText") : nullptr;
        if (Object::op_Implicit(text))
            text->set_enabled(true);
        Send(Find("tutorialBox"), "setTutorial", Boxed(VelkoEngine::Vector2(12.0f, 1.0f)));
        VelkoEngine::PlayerPrefs::SetFloat(Text("playerDistance"), get_transform()->position().x + 20.0f);
        VelkoEngine::Network::Destroy(get_gameObject());
    }

    // A life essence brings the deer back: it lies down while the essence
    // fader comes and goes, and gets up whole 4.5 s after its death.
    ScriptEnumerator* Revive()
    {
        condition->SetCanGetHurt(false);
        GameObject* deer = get_gameObject();
        const std::string oldTag = ToText(deer->get_tag());
        deer->set_tag(Text("dead"));
        Broadcast(deer, "fakeDeath");
        GameObject* fader = Find("GUI/essenceFader");
        Send(fader, "fadeIn");
        co_yield VelkoEngine::WaitForSeconds::New(2.0f);
        if (condition->InSpikes())
            Broadcast(deer, "teleport");
        Broadcast(deer, "showHead");
        condition->GotHealth(DeerCondition::kFull);
        condition->GotFood(DeerCondition::kFull);
        Send(Find("deerskull(Clone)"), "updateAmount");
        co_yield VelkoEngine::WaitForSeconds::New(1.0f);
        Send(fader, "fadeOut");
        co_yield VelkoEngine::WaitForSeconds::New(1.5f);
        Broadcast(deer, "resumeLife");
        GetScriptPreferences().SetInt(SlotKey("killedInSpikes", saveNum), 0);
        deer->set_tag(Text(oldTag));
        condition->SetCanGetHurt(true);
        condition->SetDead(false);
        Send(Find("GUI/Bars"), "updateHealth", Boxed<int32_t>(condition->Health()));
    }

    void OnDamage(int32_t amount) { if (condition) condition->OnDamage(amount); }
    // A hurt sent to every peer: `mine` is the sender's reading of this
    // deer's view, so the server takes it when true and a client when false,
    // which is the deer's owner. Only the host's animals hurt the deer.
    void networkDamage(bool mine, int32_t amount, VelkoEngine::NetworkMessageInfo info)
    {
        if (!CalledByHost(info, "networkDamage"))
            return;
        if (mine ? VelkoEngine::Network::isServer() : VelkoEngine::Network::isClient())
            OnDamage(amount);
    }
    void doDeath() { if (condition) Die(); }
    void gotFood(int32_t amount) { if (condition) condition->GotFood(amount); }
    void gotHealth(int32_t amount) { if (condition) condition->GotHealth(amount); }
    void gotExp(int32_t amount) { if (condition) condition->GotExp(amount); }
    void dashed() { if (condition) condition->Attacked(3.0f); }
    void attacked() { if (condition) condition->Attacked(3.0f); }
    void smallAttack() { if (condition) condition->Attacked(2.0f); }
    void razorHoof() { if (condition) condition->Attacked(2.0f); }
    void doEnergy(float amount) { if (condition) condition->DoEnergy(amount); }
    void usedHoneycomb() { if (condition) condition->UsedHoneycomb(); }
    void usedHazel() { if (condition) condition->UsedHazel(); }
    void usedPinecone() { if (condition) condition->UsedPinecone(); }
    void savePassiveGame() { if (condition) condition->SavePassiveGame(); }
};

void HealthScriptEvents::Notify(const std::string& message, float value)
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
        Broadcast(owner.get_gameObject(), "energyAmount", Boxed(value));
    else if (message != "doDeath")
        Broadcast(owner.get_gameObject(), message.c_str());
}

const GameScript<playerHealth> s_PlayerHealth("playerHealth", [](auto& c) {
    c.Field("deathSound", &playerHealth::deathSound);
    c.template Method<&playerHealth::OnDamage>("OnDamage");
    c.template Method<&playerHealth::networkDamage>("networkDamage").template Attribute<VelkoEngine::RPC>();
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
    c.template Method<&playerHealth::returnEnergy>("returnEnergy");
    c.template Method<&playerHealth::savePassiveGame>("savePassiveGame");
});
} // namespace
