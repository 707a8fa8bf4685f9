// The cobra boss: `CobraBrain` driving the character controller, with the
// fight's bar, song, hurt flash, touch damage, daze and death.
#include "game/GameScripts.h"
#include "game/bosses/BossScriptSupport.h"
#include "scripting-api/Network/Network.h"
#include "game/bosses/CobraBrain.h"
#include "game/world/terrain/WorldGenerator.h"
#include "scripting-api/Application/Time.h"

namespace cobraBehaviorFile {
using namespace BossScriptSupport;

// Declared ahead because the body's base is a template over it; Signal is defined after the class,
// where its members are known.
struct cobraBehavior;

struct CobraScriptBody final : ControllerBody<CobraBody, cobraBehavior>
{
    void Signal(Event event) override;
};

// The cobra's script: messages from the triggers and hit box go into a CobraBrain, and the brain's
// decisions come back as events in CobraScriptBody::Signal, which plays sounds, starts coroutines
// and tells the other parts. RunBossFrame is called every Update, and the timed steps are routines
// of the brain run here as coroutines. `health` is this script's copy of the brain's count,
// refreshed by takeHealth.
struct cobraBehavior : VelkoEngine::TrellisBehaviour, WalkingBoss<CobraBrain, CobraScriptBody>
{
    // The host plays the fight for every peer.
    static constexpr bool kNetworked = true;
    // In a network game its fight's song is told through the music's view.
    static bool NeedsMusic() { return InNetworkGame(); }
    GameObject* headTrigger = nullptr;
    GameObject* headCollider = nullptr;
    GameObject* starParticle = nullptr;
    VelkoEngine::AudioClip* attackSound = nullptr;
    VelkoEngine::AudioClip* hurtSound = nullptr;
    GameObjectArray* reward = nullptr;

    // newTarget and takeHealth go through this before they read `brain` directly; keep that order.
    CobraBrain& Brain() { return BossBrain(*this, health, speed, body, GetScriptRandom()); }

    void Start() { TakeBossParts(*this); }

    void Update() { RunBossFrame(*this, VelkoEngine::Time::deltaTime()); }

    void newTarget(GameObject* other)
    {
        // Exists(target) says that some target is held, not that it is this one, so a second deer
        // is reported as the same target.
        if (!Exists(other) || !Brain().NewTarget(TagOf(other), Exists(target)))
            return;
        bossBar = StartFight(bossBar, healthBar, music, brain->Health(), gameObject(), kNetworked);
        // Only the host starts the song, through the music's view.
        if (VelkoEngine::Network::isServer() && !Exists(music))
            throw Trellis::NullReferenceException();
        target = other;
    }

    void takeHealth(int32_t amount)
    {
        Brain().TakeHealth(amount);
        // Copied from the brain rather than subtracted here, so the brain alone decides what a hit
        // costs.
        health = brain->Health();
    }
    // The lunge, the daze, the hurt flash and the waits of the hit and
    // the touch damage.
    ScriptEnumerator* setupAttack() { return RunRoutine(Brain().SetupAttack(Exists(target), TargetX())); }
    ScriptEnumerator* stalactiteHit() { return RunRoutine(Brain().StalactiteHit()); }
    ScriptEnumerator* materialChange()
    {
        return HurtFlash(AnimalRenderer(this), static_cast<VelkoEngine::Material*>(hurtMaterial), origMaterial, 0.1f, true);
    }
    ScriptEnumerator* resetHurt() { return RunRoutine(Brain().ResetHurt()); }
    ScriptEnumerator* resetDamage() { return RunRoutine(Brain().ResetDamage()); }
    // Empty, like networkHit, but both are registered as RPCs below, so calls by these names still
    // find a method.
    void networkTarget() {}
    void networkHit() {}

    void doDeath()
    {
        // Without its rewards the death stops after the death effect, with
        // a null-reference error: the bar and the cobra stay.
        if (reward == nullptr)
        {
            SpawnRemainsEffect(this, deathAnimation, kNetworked);
            throw Trellis::NullReferenceException();
        }
        if (LeaveRemains(this, deathAnimation, reward, bossBar, music, kNetworked, true))
            Object::Destroy(gameObject());
    }
    // Registered as an RPC, so a peer can be told to remove its cobra.
    void doDestroy() { Object::Destroy(gameObject()); }

    void OnTriggerStay(Collider* other) { TouchDamage(*this, other); }

    // Switches the cobra between dazed and upright. Down shakes the camera, shows the stars,
    // enables headCollider and moves headTrigger by 0.35 in x and 0.59 down, from (0.055, 0.24) to
    // (0.405, -0.35); up undoes all but the shake. Missing stars or a missing trigger are skipped.
    void Dazed(bool down)
    {
        if (down)
            Broadcast(Find("001 - Camera"), "startShaking", Boxed(0.5f));
        if (Exists(starParticle))
            starParticle->SetActive(down);
        SetColliderEnabled(headCollider, down);
        if (Exists(headTrigger))
            headTrigger->transform()->set_localPosition(down ? Vector3(0.405f, -0.35f, 0.0f) : Vector3(0.055f, 0.24f, 0.0f));
    }
};

void CobraScriptBody::Signal(Event event)
{
    // The owner must be set before the brain can raise an event, as it is used here unchecked.
    cobraBehavior& self = *owner;
    switch (event)
    {
    case kHiss:
        PlayOnce(&self, self.hurtSound);
        break;
    case kAttackSound:
        PlayOnce(&self, self.attackSound);
        break;
    case kSetupAttack:
        self.StartCoroutine(self.setupAttack());
        break;
    case kDoAttack:
        // Arrives at cobraAnimator::doAttack, which starts the lunge's frames.
        TellParts(&self, "doAttack", cobraBehavior::kNetworked);
        break;
    case kBiteOn:
    case kBiteOff:
        SetColliderEnabled(self.bite, event == kBiteOn);
        break;
    // The sound and the daze's frames start here; the shake, stars and head are handled separately
    // by kDazedDown and kDazedUp.
    case kDazed:
        PlayOnce(&self, self.hurtSound);
        TellParts(&self, "gotDazed", cobraBehavior::kNetworked);
        break;
    case kDazedDown:
        self.Dazed(true);
        break;
    case kDazedUp:
        self.Dazed(false);
        break;
    case kBarUpdate:
        // Without its bar a hit stops here, counted, with a null-reference
        // error: no flash, and no hit counts after it.
        if (!Exists(self.bossBar))
            throw Trellis::NullReferenceException();
        UpdateBar(self);
        break;
    default:
        // Events without a case of their own are first offered as a wait coroutine; SharedSignal
        // gets those that StartWaitCoroutine turns down.
        if (!StartWaitCoroutine<CobraBody>(self, event))
            SharedSignal<CobraBody>(self, event, "cobraDefeated", 0.1f, true);
        break;
    }
}

// The strings are the names that messages and remote calls use: bossHitBox sends "setupAttack" as
// text, so a method renamed in C++ must keep its string here.
const GameScript<cobraBehavior> s_CobraBehavior("cobraBehavior",
                                                [](auto& c)
                                                {
                                                    WalkerFields<cobraBehavior>(c);
                                                    c.Field("headTrigger", &cobraBehavior::headTrigger);
                                                    c.Field("headCollider", &cobraBehavior::headCollider);
                                                    c.Field("starParticle", &cobraBehavior::starParticle);
                                                    c.Field("attackSound", &cobraBehavior::attackSound);
                                                    c.Field("hurtSound", &cobraBehavior::hurtSound);
                                                    HuntMethods<cobraBehavior, VelkoEngine::RPC>(c);
                                                    c.template Method<&cobraBehavior::setupAttack>("setupAttack");
                                                    c.template Method<&cobraBehavior::stalactiteHit>("stalactiteHit");
                                                    c.template Method<&cobraBehavior::doDeath>("doDeath");
                                                    c.template Method<&cobraBehavior::doDestroy>("doDestroy").template Attribute<VelkoEngine::RPC>();
                                                    c.template Method<&cobraBehavior::networkTarget>("networkTarget").template Attribute<VelkoEngine::RPC>();
                                                    c.template Method<&cobraBehavior::networkHit>("networkHit").template Attribute<VelkoEngine::RPC>();
                                                    c.template Method<&cobraBehavior::materialChange>("materialChange");
                                                    c.template Method<&cobraBehavior::resetHurt>("resetHurt");
                                                    c.template Method<&cobraBehavior::resetDamage>("resetDamage");
                                                });
} // namespace cobraBehaviorFile
