// Deer statues: standing at one for two seconds wakes it, lights its eyes
// and grants its power (the family's rank), with the camera shaking and the
// power's icon shown; enemies that come near are struck down.
#include "game/GameScripts.h"
#include "game/world/HostCalls.h"
#include "game/world/SlotKeys.h"
#include "game/world/cutscenes/Statues.h"
#include "game/world/WorldScriptSupport.h"
#include "scripting-api/Application/Time.h"
#include "scripting-api/Math/Vector.h"
#include "scripting-api/ParticleSystem/ParticleSystem.h"
#include "scripting-api/Physics/Physics.h"
#include "scripting-api/Rendering/RenderingScriptClasses.h"

namespace
{
using namespace WorldScripts;

// Grants a power after a deer has stood in the trigger long enough. The enter and exit callbacks
// start and stop the charge, Update advances it, and on waking Update changes the look, shakes the
// camera and gets updatePowers run, here or on every peer. updatePowers stores the grant and then
// acts on what GrantStatuePower reports. canUse guards the charging: Start derives it from the
// saved ranks, and it is cleared once the statue has woken.
struct deerStatue : VelkoEngine::TrellisBehaviour
{
    Trellis::ScriptString* statuePower = nullptr;
    VelkoEngine::Material* offMat = nullptr;
    VelkoEngine::Material* onMat = nullptr;
    Ref<GameObject> chargeParticle = nullptr;
    GameObject* addPowerGUI = nullptr;
    bool eyesActive = false;
    bool canUse = true;
    bool isActivating = false;
    float activateCounter = 0.0f;
    int32_t saveNum = 0;
    // Holds the real progress. activateCounter is a copy of its counter, taken in Update and
    // zeroed on exit.
    StatueCharge charge;

    std::string Power() { return ToText(statuePower); }

    void Charge(bool play)
    {
        // The type is looked up on the first call and then shared by all statues; a null result is
        // kept as well.
        static Trellis::ScriptSystemType* type = EngineType("ParticleSystem");
        if (!chargeParticle || type == nullptr)
            return;
        Ref system = static_cast<VelkoEngine::ParticleSystem*>(chargeParticle->GetComponent(type));
        if (!system)
            return;
        if (play)
            system->Play();
        else
            system->Stop();
    }

    void Look(VelkoEngine::Material* material)
    {
        static Trellis::ScriptSystemType* type = EngineType("Renderer");
        // A null material leaves the renderer with the one it has, so a statue without an onMat or
        // offMat keeps its look.
        if (Ref renderer = EngineComponent<VelkoEngine::Renderer>(this, type); renderer && material != nullptr)
            renderer->set_material(material);
    }

    static bool IsDeer(Ref<VelkoEngine::Collider> other)
    {
        if (!other)
            return false;
        return TagIsDeer(ToText(other->gameObject()->tag()));
    }

    void Start()
    {
        saveNum = CurrentSlot();
        // The slot has to be known by now, since both rank keys are built from saveNum.
        canUse = StatueUsable(Power(), PlayerPrefs::GetInt(Text(SlotKey("darkPowerRank", saveNum))),
                              PlayerPrefs::GetInt(Text(SlotKey("lightPowerRank", saveNum))));
        Look(eyesActive ? onMat : offMat);
        Charge(false);
    }

    void OnTriggerEnter(VelkoEngine::Collider* other)
    {
        if (!IsDeer(other) || !canUse)
            return;
        charge.Enter();
        isActivating = true;
        Charge(true);
    }

    void OnTriggerExit(VelkoEngine::Collider* other)
    {
        // canUse is not tested here, unlike on entry, so leaving a statue that has already woken
        // still resets the charge and stops the particles.
        if (!IsDeer(other))
            return;
        charge.Exit();
        isActivating = false;
        activateCounter = 0.0f;
        Charge(false);
    }

    void OnTriggerStay(Ref<VelkoEngine::Collider> other)
    {
        // Sent on each stay callback while the enemy is inside, and without a look at canUse, so a
        // used statue strikes as well.
        if (other && ToText(other->gameObject()->tag()) == "Enemy")
            Send(other->gameObject(), "gotHit", Boxed<int32_t>(100));
    }

    void Update()
    {
        if (!canUse || !isActivating)
            return;
        const bool woke = charge.Update(VelkoEngine::Time::deltaTime());
        activateCounter = charge.Counter();
        if (!woke)
            return;
        Look(onMat);
        Charge(false);
        Send(Find("001 - Camera/Gameplay Camera"), "startShaking", Boxed<float>(2.0f));
        // Cleared before the grant is requested, so the next Update returns early and the statue
        // wakes once, whenever the network call arrives.
        canUse = false;
        // In a network game every peer's copy of the statue grants it.
        const bool networkGame = VelkoEngine::Network::isServer() || VelkoEngine::Network::isClient();
        // RPCMode::All includes the sender, so the direct call is made only when there is no
        // network game or when CallOnView reports false. Calling both would grant twice on this
        // peer.
        if (!networkGame || !CallOnView(gameObject(), "updatePowers", VelkoEngine::RPCMode::All))
            updatePowers();
    }

    void updatePowers()
    {
        // Set again because a peer reached through the network call may not have woken its own
        // copy in Update.
        canUse = false;
        // A statue with no power named still lights up and shakes the camera, but it grants
        // nothing and shows no icon.
        if (statuePower == nullptr || Power().empty())
            return;
        const Ref<GameObject> tutorial = Find("tutorialBox");
        // Each peer passes its own preferences and its own saveNum, so the grant goes to the slot
        // that peer is playing.
        const StatueGrant grant = GrantStatuePower(GetScriptPreferences(), saveNum, Power(), static_cast<bool>(tutorial));
        if (grant.firstTutorial)
            Broadcast(tutorial, "setTutorial", Boxed<VelkoEngine::Vector2>(VelkoEngine::Vector2(9.0f, 4.0f)));
        if (grant.log != nullptr)
            Print(grant.log);
        // Grant numbers count from 1 and icons from 0: number 3 shows icon 2.
        if (GameObject* display = InstantiateAt(addPowerGUI, Vector3(0.5f, 0.15f, 0.0f)))
            Send(display, "updateIcon", Boxed<int32_t>(grant.number - 1));
        if (grant.checkpoint)
            Broadcast(Find("GUI"), "savedGameFade");
        if (grant.allPowers)
            Send(Find("achievementManager"), "completedAchievement", Text("powersThatBe"));
    }
};

const GameScript<deerStatue> s_DeerStatue("deerStatue", [](auto& c) {
    c.Field("statuePower", &deerStatue::statuePower);
    c.Field("offMat", &deerStatue::offMat);
    c.Field("onMat", &deerStatue::onMat);
    c.Field("chargeParticle", &deerStatue::chargeParticle);
    c.Field("addPowerGUI", &deerStatue::addPowerGUI);
    c.Field("eyesActive", &deerStatue::eyesActive);
    c.Field("canUse", &deerStatue::canUse);
    c.Field("isActivating", &deerStatue::isActivating);
    c.Field("activateCounter", &deerStatue::activateCounter);
    c.Field("saveNum", &deerStatue::saveNum);
    // The RPC attribute goes with the call by name in Update, which reaches this method through
    // the network view.
    c.template Method<&deerStatue::updatePowers>("updatePowers").template Attribute<VelkoEngine::RPC>();
});
} // namespace
