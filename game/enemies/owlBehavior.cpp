// The owl: it dives at the deer in its hunting hours and flies home. Its brain
// is `OwlBrain`; this component drives the character controller and sends the
// messages.
#include <memory>

#include "game/GameScripts.h"
#include "game/enemies/EnemyScriptSupport.h"
#include "game/enemies/FlyingEnemyBrain.h"
#include "game/world/HostCalls.h"
#include "game/world/terrain/WorldGenerator.h"
#include "scripting-api/Application/Time.h"
#include "game/enemies/FlyingScriptBody.h"

namespace owlBehaviorFile {
using namespace FlyingEnemyScripts;

// Connects OwlBrain to the engine. Start fills the body with the controller, sounds and save
// number before it starts the brain; Update then hands the brain the time and its sight of the
// player. Trigger contacts are passed on as names and tags, and the brain's answer decides whether
// a strike lands. A strike sends damage, shows blood and starts a half-second pause that
// freezeAggro ends.
struct owlBehavior : VelkoEngine::TrellisBehaviour, OwlSettings
{
    GameObject* bloodAnimation = nullptr;
    VelkoEngine::AudioClip* idleSound = nullptr;
    VelkoEngine::AudioClip* attackSound = nullptr;

    GameObject* target = nullptr;
    FlyingScriptBody body;
    std::unique_ptr<OwlBrain> brain;

    // Makes the brain on first use, so a trigger that arrives before Start still finds one. The
    // owner is set first because the body acts through it, and the component itself serves as the
    // brain's settings.
    OwlBrain& Brain()
    {
        if (brain == nullptr)
        {
            body.owner = this;
            brain = std::make_unique<OwlBrain>(*this, body, GetScriptRandom());
        }
        return *brain;
    }

    void Start()
    {
        // Only the owner flies a networked owl.
        if (InNetworkGame() && IsNetworkCopy(this))
            set_enabled(false);
        body.owner = this;
        // The body must be complete before the brain starts, since the brain reaches the engine
        // only through it.
        body.saveNum = PlayerPrefs::GetInt(Text("saveNum"));
        body.idleSound = idleSound;
        body.attackSound = attackSound;
        // The owl leaves the block it was spawned on.
        transform()->set_parent(nullptr);
        body.controller = EngineComponent<CharacterController>(this, "CharacterController");
        Brain().Start();
        findPlayer();
        if (Exists(target))
            IgnoreEachOther(this, target);
    }

    // May leave target empty when nothing carries the Player tag; Update then searches again every
    // frame.
    void findPlayer() { target = GameObject::FindGameObjectWithTag(Text("Player")); }

    void Update()
    {
        if (!Exists(target))
            findPlayer();
        // Runs even when the search found no one, so the brain is stepped without a player too.
        Brain().Update(VelkoEngine::Time::deltaTime(), SightOf(target));
    }

    void OnTriggerStay(Collider* other)
    {
        if (Exists(other))
            Brain().TriggerStay(NameOf(other->gameObject()));
    }

    void OnTriggerEnter(Collider* other)
    {
        // The brain's TriggerEnter both judges the contact and reports whether it was a strike; on
        // false nothing is sent.
        if (!Exists(other) || !Brain().TriggerEnter(TagOf(other), SightOf(target)))
            return;
        StartCoroutine(freezeAggro());
        GameObject* struck = other->gameObject();
        // A network strike goes through the victim's view so that the other peers learn of it;
        // single play sends a plain message. The explicit int32_t fixes the boxed type to the one
        // that receivers such as networkDamage declare.
        if (InNetworkGame())
            CallOnView(struck, "networkDamage", VelkoEngine::RPCMode::AllBuffered, {Boxed(ViewIsMine(struck)), Boxed<int32_t>(attackPower)});
        else
            Broadcast(struck, "OnDamage", Boxed<int32_t>(attackPower));
        InstantiateAt(bloodAnimation, transform()->position());
    }

    // Tells the brain half a second after a strike that the pause is over. The waiting is done
    // here because the engine runs coroutines on the component.
    ScriptEnumerator* freezeAggro()
    {
        co_yield VelkoEngine::WaitForSeconds::New(0.5f);
        Brain().FreezeAggroEnd();
    }

    void doIdleSound() { PlayOnce(this, idleSound); }
    void birdTame() { Brain().BirdTame(); }
    // Empty, but registered as a remote call so that a networkTarget sent to any animal finds a
    // receiver on the owl.
    void networkTarget() {}
};

const GameScript<owlBehavior> s_OwlBehavior("owlBehavior", [](auto& c) {
    // Registered on OwlSettings, the base the brain was given, so the configured values are the
    // ones it works with.
    c.Field("flightSpeed", &OwlSettings::flightSpeed);
    c.Field("diveSpeed", &OwlSettings::diveSpeed);
    c.Field("transitionSpeed", &OwlSettings::transitionSpeed);
    c.Field("attackTimes", &OwlSettings::attackTimes);
    c.Field("attackPower", &OwlSettings::attackPower);
    c.Field("attackDay", &OwlSettings::attackDay);
    c.Field("attackNight", &OwlSettings::attackNight);
    c.Field("bloodAnimation", &owlBehavior::bloodAnimation);
    c.Field("idleSound", &owlBehavior::idleSound);
    c.Field("attackSound", &owlBehavior::attackSound);
    c.template Method<&owlBehavior::findPlayer>("findPlayer");
    c.template Method<&owlBehavior::freezeAggro>("freezeAggro");
    c.template Method<&owlBehavior::doIdleSound>("doIdleSound");
    c.template Method<&owlBehavior::birdTame>("birdTame");
    c.template Method<&owlBehavior::networkTarget>("networkTarget").template Attribute<VelkoEngine::RPC>();
});
} // namespace owlBehaviorFile
