// The deer's condition in the scene: the timers of `DeerCondition` on the
// engine's clock and its waits as coroutines, its messages passed to the
// display bars, the camera and the deer itself, and the death's outcome
// handed to the scene fader.
#include "game/GameScripts.h"
#include "game/player/DeathDecision.h"
#include "game/player/DeerCondition.h"
#include "game/player/DeerScriptSupport.h"
#include "game/world/HostCalls.h"
#include "game/world/SlotKeys.h"
#include "game/world/WorldScriptSupport.h"
#include "scripting-api/Application/Time.h"
#include "scripting-api/Input/Input.h"
#include "scripting-api/Rendering/RenderingScriptClasses.h"
#include "scripting-api/Math/Random.h"
#include "scripting-api/Text/Text.h"
#include "scripting-api/Network/Network.h"
#include "scripting-api/Physics/Physics.h"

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

// The condition's values and timers are the component's own fields.
struct playerHealth : VelkoEngine::TrellisBehaviour, DeerCondition
{
    HealthScriptEvents events{*this};
    Ref<VelkoEngine::GUITexture> essenceFader = nullptr;
    VelkoEngine::AudioClip* deathSound = nullptr;
    Ref<GameObject> deathParticle = nullptr;
    bool useCheats = false;
    GameObject* gui = nullptr;
    GameObject* cam = nullptr;
    int32_t saveNum = 0;
    bool canCheck = true;
    float getTime = 0.0f;

    static bool Networked() { return VelkoEngine::Network::isServer() || VelkoEngine::Network::isClient(); }

    DeerCondition& Condition() { return *this; }

    // Runs `change` on the condition once it is attached.
    template <class Change> void Apply(Change change)
    {
        if (Attached())
            change(Condition());
    }

    ScriptEnumerator* Start()
    {
        saveNum = CurrentSlot();
        Attach(GetScriptPreferences(), saveNum, &events, [] { return VelkoEngine::Random::Range(0, 2); });
        // Another peer's deer keeps its values there; its copy here only
        // follows what reaches it.
        if (IsNetworkCopy(this))
        {
            canCheck = false;
            SetOwnedElsewhere(true);
            set_enabled(false);
        }
        if (!canCheck)
            co_return;
        Ref<GameObject> spectating = Find("multiplayerGUI/spectating");
        if (Ref notice = spectating ? ComponentOf<VelkoEngine::GUIText>(spectating, "GUIText") : nullptr)
            notice->set_enabled(false);
        EssenceFader();
        gui = Find("GUI/Bars");
        cam = Find("001 - Camera/Gameplay Camera");
        Send(gui, "guiTarget", gameObject());
        // Loads the values and tells the bars; then the teleport after a
        // death in spikes, and the shield of the first 5 s.
        Condition().Start(Networked());
        for (BossRoutine startUp = StartUp(); startUp.Resume();)
            co_yield VelkoEngine::WaitForSeconds::New(startUp.Wait());
    }

    // The full-screen fader of a revival: the scene's, else the GUI's.
    VelkoEngine::GUITexture* EssenceFader()
    {
        if (!essenceFader)
            if (Ref<GameObject> found = Find("GUI/essenceFader"))
                essenceFader = ComponentOf<VelkoEngine::GUITexture>(found, "GUITexture");
        return essenceFader;
    }

    GameObject* EssenceFaderObject()
    {
        Ref<VelkoEngine::GUITexture> fader = EssenceFader();
        return fader ? fader->gameObject() : nullptr;
    }

    void Update()
    {
        if (!Attached())
            return;
        getTime = VelkoEngine::Time::time();
        if (useCheats && !isDead && VelkoEngine::Input::GetKeyDown(VelkoEngine::KeyCode::G))
            gotExp(100);
        Condition().Update(VelkoEngine::Time::deltaTime());
        if (DeathRequested() && !isDead)
            Die();
    }

    // The powers ask for the energy; the answer comes at once.
    void returnEnergy()
    {
        if (Attached())
            Send(gameObject(), "powerWithEnergy", Boxed(energy));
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
            Ref<GameObject> baby = babies->Data()[i];
            if (!baby || NameOf(baby) != "babyDeer")
                continue;
            const float x = baby->transform()->position().x;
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
        if (!Attached())
            co_return;
        DeathContext context;
        context.engineTime = getTime;
        context.alreadyDead = isDead;
        GameObject* fawn = context.engineTime > 5.0f && !context.alreadyDead ? FurthestFawn() : nullptr;
        context.hasFawn = fawn != nullptr;
        context.networked = Networked();
        context.ownedHere = !IsNetworkCopy(this);
        const DeathDecision decision = DecideDeath(GetScriptPreferences(), saveNum, context);
        if (decision.outcome == DeathOutcome::kTeleport)
        {
            Broadcast(gameObject(), "teleport");
            co_return;
        }
        if (decision.outcome == DeathOutcome::kIgnored)
            co_return;
        SetDead(true);
        Broadcast(Find("GUI"), "playerDied");
        Broadcast(Find("Generators"), "saveTerrainData", Boxed(false));
        PlayOnceOn(this, deathSound);
        if (decision.outcome == DeathOutcome::kRevive)
        {
            StartCoroutine(Revive());
            co_return;
        }
        if (decision.outcome == DeathOutcome::kRevivedElsewhere)
            co_return;
        if (!context.networked)
            Send(Find("Music"), "musicFade");
        Broadcast(gameObject(), "died");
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
            // The fawn stores its stage as it is told; the next life starts
            // there.
            Broadcast(fawn, "setBlock");
            co_yield nullptr;
            ContinueAsFawn(GetScriptPreferences(), saveNum);
        }
        if (!decision.fadeMessage.empty())
            Send(Find("GUI/Fader"), decision.fadeMessage.c_str());
        if (decision.disableCondition)
            set_enabled(false);
    }

    // A multiplayer death: the bars empty, and after a while the deer
    // leaves the game on every peer, a death effect in its place, and its
    // player watches the other's; with neither deer left the host ends the
    // game.
    ScriptEnumerator* Spectate()
    {
        health = 0;
        hunger = energy = 0.0f;
        Send(gui, "updateHealth", Boxed<int32_t>(0));
        Send(gui, "updateHunger", Boxed(0.0f));
        Send(gui, "updateEnergy", Boxed(0.0f));
        Send(gui, "loseTarget");
        co_yield VelkoEngine::WaitForSeconds::New(3.0f);
        Ref<GameObject> notice = Find("multiplayerGUI/spectating");
        Ref text = notice ? ComponentOf<VelkoEngine::GUIText>(notice, "GUIText") : nullptr;
        if (text)
            text->set_enabled(true);
        Send(Find("tutorialBox"), "setTutorial", Boxed(VelkoEngine::Vector2(12.0f, 1.0f)));
        const VelkoEngine::Vector3 at = transform()->position();
        VelkoEngine::PlayerPrefs::SetFloat(Text("playerDistance"), at.x + 20.0f);
        if (deathParticle)
            VelkoEngine::Network::Instantiate(deathParticle, at, VelkoEngine::Quaternion::identity(), 0);
        VelkoEngine::Network::Destroy(gameObject());
    }

    // A life essence brings the deer back: it lies down while the essence
    // fader comes and goes, and gets up whole 4.5 s after its death.
    ScriptEnumerator* Revive()
    {
        canGetHurt = false;
        GameObject* deer = gameObject();
        const std::string oldTag = ToText(deer->tag());
        deer->set_tag(Text("dead"));
        Broadcast(deer, "fakeDeath");
        Send(EssenceFaderObject(), "fadeIn");
        co_yield VelkoEngine::WaitForSeconds::New(2.0f);
        if (inSpikes)
            Broadcast(deer, "teleport");
        Broadcast(deer, "showHead");
        gotHealth(DeerCondition::kFull);
        gotFood(DeerCondition::kFull);
        SpendLifeEssence(GetScriptPreferences(), saveNum);
        Send(Find("deerskull(Clone)"), "updateAmount");
        co_yield VelkoEngine::WaitForSeconds::New(1.0f);
        Send(EssenceFaderObject(), "fadeOut");
        co_yield VelkoEngine::WaitForSeconds::New(1.5f);
        Broadcast(deer, "resumeLife");
        GetScriptPreferences().SetInt(SlotKey("killedInSpikes", saveNum), 0);
        deer->set_tag(Text(oldTag));
        canGetHurt = true;
        SetDead(false);
        Send(gui, "updateHealth", Boxed<int32_t>(health));
    }

    void OnDamage(int32_t amount) { Apply([amount](DeerCondition& c) { c.OnDamage(amount); }); }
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
    // The deer's own hits reach it by name; they do nothing here.
    void networkHit(int32_t) {}
    // A death trigger in a network game: the sender's own deer dies.
    void networkDeath(bool mine)
    {
        if (mine && Networked())
            doDeath();
    }
    void doDeath()
    {
        if (Attached())
            Die();
    }
    void gotFood(int32_t amount) { Apply([amount](DeerCondition& c) { c.GotFood(amount); }); }
    void gotHealth(int32_t amount) { Apply([amount](DeerCondition& c) { c.GotHealth(amount); }); }
    void gotExp(int32_t amount) { Apply([amount](DeerCondition& c) { c.GotExp(amount); }); }
    void PayAttack(float cost) { Apply([cost](DeerCondition& c) { c.Attacked(cost); }); }
    void dashed() { PayAttack(3.0f); }
    void attacked() { PayAttack(3.0f); }
    void smallAttack() { PayAttack(2.0f); }
    void razorHoof() { PayAttack(2.0f); }
    void doEnergy(float amount) { Apply([amount](DeerCondition& c) { c.DoEnergy(amount); }); }
    void usedHoneycomb() { Apply([](DeerCondition& c) { c.UsedHoneycomb(); }); }
    void usedHazel() { Apply([](DeerCondition& c) { c.UsedHazel(); }); }
    void usedPinecone() { Apply([](DeerCondition& c) { c.UsedPinecone(); }); }
    void savePassiveGame() { Apply([](DeerCondition& c) { c.SavePassiveGame(); }); }

    // The attack window and the pause after a hit.
    ScriptEnumerator* attack()
    {
        for (BossRoutine window = Attack(); window.Resume();)
            co_yield VelkoEngine::WaitForSeconds::New(window.Wait());
    }
    ScriptEnumerator* resetHurt()
    {
        for (BossRoutine pause = ResetHurt(); pause.Resume();)
            co_yield VelkoEngine::WaitForSeconds::New(pause.Wait());
    }

    // The obelisk's calm: 15 s without damage.
    ScriptEnumerator* stopAnimalPlayer()
    {
        if (!Attached())
            co_return;
        canGetHurt = false;
        co_yield VelkoEngine::WaitForSeconds::New(15.0f);
        canGetHurt = true;
    }

    static bool IsSpikes(Ref<VelkoEngine::Collider> other)
    {
        return other && ToText(other->gameObject()->tag()) == "spikes";
    }
    void OnTriggerStay(VelkoEngine::Collider* other)
    {
        if (IsSpikes(other))
            Apply([](DeerCondition& c) { c.SetInSpikes(true); });
    }
    void OnTriggerExit(VelkoEngine::Collider* other)
    {
        if (IsSpikes(other))
            Apply([](DeerCondition& c) { c.SetInSpikes(false); });
    }
};

void HealthScriptEvents::Notify(const std::string& message, float value)
{
    if (message == "updateHealth" || message == "updateExp")
        Send(owner.gui, message.c_str(), Boxed(static_cast<int32_t>(value)));
    else if (message == "updateHunger" || message == "updateEnergy")
        Send(owner.gui, message.c_str(), Boxed(value));
    else if (message == "startShaking")
        Broadcast(owner.cam, "startShaking", Boxed(value));
    else if (message == "savedGameFade")
        Broadcast(Find("GUI"), "savedGameFade");
    else if (message == "energyAmount")
        Broadcast(owner.gameObject(), "energyAmount", Boxed(value));
    else if (message == "resetHurt")
        owner.StartCoroutine(owner.resetHurt());
    else if (message == "attack")
        owner.StartCoroutine(owner.attack());
    else if (message != "doDeath")
        Broadcast(owner.gameObject(), message.c_str());
}

const GameScript<playerHealth> s_PlayerHealth("playerHealth", [](auto& c) {
    c.Field("health", &DeerCondition::health);
    c.Field("hunger", &DeerCondition::hunger);
    c.Field("energy", &DeerCondition::energy);
    c.Field("experience", &DeerCondition::experience);
    c.Field("essenceFader", &playerHealth::essenceFader);
    c.Field("deathSound", &playerHealth::deathSound);
    c.Field("deathParticle", &playerHealth::deathParticle);
    c.Field("useCheats", &playerHealth::useCheats);
    c.Field("gui", &playerHealth::gui, Trellis::kFieldAttrPrivate);
    c.Field("hungerCounter", &DeerCondition::hungerCounter, Trellis::kFieldAttrPrivate);
    c.Field("energyCounter", &DeerCondition::energyCounter, Trellis::kFieldAttrPrivate);
    c.Field("healthCounter", &DeerCondition::healthCounter, Trellis::kFieldAttrPrivate);
    c.Field("regenCounter", &DeerCondition::regenCounter, Trellis::kFieldAttrPrivate);
    c.Field("defenseCounter", &DeerCondition::defenseCounter, Trellis::kFieldAttrPrivate);
    c.Field("hazelCounter", &DeerCondition::hazelCounter, Trellis::kFieldAttrPrivate);
    c.Field("isDead", &DeerCondition::isDead, Trellis::kFieldAttrPrivate);
    c.Field("isAttacking", &DeerCondition::isAttacking, Trellis::kFieldAttrPrivate);
    c.Field("canGetHurt", &DeerCondition::canGetHurt, Trellis::kFieldAttrPrivate);
    c.Field("healthRegening", &DeerCondition::healthRegening, Trellis::kFieldAttrPrivate);
    c.Field("usingHazel", &DeerCondition::usingHazel, Trellis::kFieldAttrPrivate);
    c.Field("highDefense", &DeerCondition::highDefense, Trellis::kFieldAttrPrivate);
    c.Field("inSpikes", &DeerCondition::inSpikes, Trellis::kFieldAttrPrivate);
    c.Field("cam", &playerHealth::cam, Trellis::kFieldAttrPrivate);
    c.Field("saveNum", &playerHealth::saveNum, Trellis::kFieldAttrPrivate);
    c.Field("canCheck", &playerHealth::canCheck, Trellis::kFieldAttrPrivate);
    c.Field("getTime", &playerHealth::getTime, Trellis::kFieldAttrPrivate);
    c.template Method<&playerHealth::networkHit>("networkHit").template Attribute<VelkoEngine::RPC>();
    c.template Method<&playerHealth::networkDeath>("networkDeath").template Attribute<VelkoEngine::RPC>();
    c.template Method<&playerHealth::stopAnimalPlayer>("stopAnimalPlayer");
    c.template Method<&playerHealth::attack>("attack");
    c.template Method<&playerHealth::resetHurt>("resetHurt");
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
