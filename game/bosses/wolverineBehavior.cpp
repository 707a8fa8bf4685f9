// The wolverine boss: `WolverineBrain` driving the character controller, with
// the fight's bar, song, hurt flash, touch damage and death.
#include <memory>

#include "game/GameScripts.h"
#include "game/bosses/BossScriptSupport.h"
#include "game/bosses/WolverineBrain.h"
#include "game/world/HostCalls.h"
#include "game/world/terrain/WorldGenerator.h"
#include "scripting-api/Application/Time.h"
#include "scripting-api/Network/Network.h"

namespace wolverineBehaviorFile {
using namespace BossScriptSupport;

// Runs the wolverine boss by letting WolverineBrain decide and carrying out what it asks. Update
// gives the brain its view of the target, and hits, touches and new targets are passed to it as
// well; its events come back through WolverineScriptBody::Signal, which plays sounds, starts
// coroutines and informs the animator and the bar. In a network game the server sends the shared
// effects to every peer by RPC and a client mostly waits for them, while a game that is neither
// acts locally. The fight ends through EndFight or doDeath, which both see to the bar and the
// song.
struct wolverineBehavior;

// Signal follows owner back to the script, so owner has to be set before the brain raises its
// first event.
struct WolverineScriptBody final : ControllerBody<WolverineBody, wolverineBehavior>
{
    void Signal(Event event) override;
};

// Members used below without a declaration here, such as target, bossBar, music, controller and
// bite, come from the bases.
struct wolverineBehavior : VelkoEngine::TrellisBehaviour, WalkingBoss<WolverineBrain, WolverineScriptBody>
{
    // The host plays the fight for every peer.
    static constexpr bool kNetworked = true;
    // In a network game its fight's song is told through the music's view.
    static bool NeedsMusic() { return InNetworkGame(); }
    VelkoEngine::AudioClip* attackSound = nullptr;
    VelkoEngine::AudioClip* hurtSound = nullptr;
    // doDeath makes one spawn for each entry. An empty array drops nothing, which is different
    // from a null one.
    GameObjectArray* reward = nullptr;

    // Hands the script's health, speed, body and random source to BossBrain on each call. The
    // methods of this struct reach the brain this way; only Signal reads the brain member
    // directly.
    WolverineBrain& Brain() { return BossBrain(*this, health, speed, body, GetScriptRandom()); }

    void Start() { TakeBossParts(*this); }

    void Update()
    {
        KeepInPlaneFacing(this, controller, origX);

        // Without a target the position keeps its default, so hasTarget has to be checked before
        // the position means anything.
        WolverineSight sight;
        sight.hasTarget = Exists(target);
        if (sight.hasTarget)
        {
            const Vector3 at = target->transform()->position();
            sight.targetPosition = EnemyVector{at.x, at.y, at.z};
        }
        // The last argument tells the brain whether this peer is the one that decides.
        Brain().Update(VelkoEngine::Time::deltaTime(), sight, BossDecides(kNetworked));

        // Fallen out of the world: the fight ends with it.
        if (!VelkoEngine::Physics::Raycast(transform()->position(), Vector3(0.0f, -1.0f, 0.0f)))
        {
            // A ray straight down that hits nothing means there is no ground left below. This way
            // out does not pass through doDeath, so it leaves no rewards and no death animation,
            // and it has to end the bar and song itself before the object goes.
            EndFight(true);
            Object::Destroy(gameObject());
        }
    }

    static bool Server() { return VelkoEngine::Network::isServer(); }
    static bool Client() { return VelkoEngine::Network::isClient(); }

    // The fight's end: the host has every peer end it; otherwise the bar
    // goes at once and the song ends (a client that gave up leaves it all
    // to the host).
    void EndFight(bool fellOut)
    {
        // A missing bar means the fight has ended already or never began, so a repeated call does
        // nothing.
        if (!Exists(bossBar))
            return;
        if (Server())
        {
            CallOnView(bossBar, "deleteBar", VelkoEngine::RPCMode::All);
            // Has to come before the next call, which goes to the view of music.
            NeedMusic(*this);
            CallOnView(music, "stopBossSong", VelkoEngine::RPCMode::All);
        }
        else if (fellOut || !Client())
        {
            // A client gets here only when the wolverine fell out of the world; a peer that is
            // neither server nor client gets here for both endings.
            Send(music, "stopBossSong");
            Object::Destroy(bossBar);
        }
        // Cleared on every path, even for a client that gave up and leaves the bar object standing
        // for the host to delete. From here on EndFight returns at its first check.
        bossBar = nullptr;
    }

    // `message` to its animator: every peer's through the host, none from a client.
    void TellAnimator(const char* message)
    {
        if (Server())
            CallOnView(gameObject(), message, VelkoEngine::RPCMode::All);
        else if (!Client())
            Broadcast(gameObject(), message);
    }

    void newTarget(GameObject* other)
    {
        // The brain learns the newcomer's tag and whether it is the present target already, and
        // the hunt starts only if it accepts.
        if (Exists(other) && Brain().NewTarget(TagOf(other), VelkoEngine::Object::op_Equality(other, target)))
            StartHunting(*this, other);
    }

    // The amount is dropped, so a hit of 1 and a hit of 50 count the same. ThornsHit below does
    // receive its amount.
    void gotHit(int32_t) { Brain().GotHit(); }
    void networkHit(int32_t amount) { gotHit(amount); }
    void thornsHit(int32_t amount) { Brain().ThornsHit(amount); }
    // Its two attacks, the drop of a stomp, the knockbacks, and the waits of
    // the hit and the touch damage.
    ScriptEnumerator* setupDash() { return RunRoutine(Brain().SetupDash(Exists(target), TargetX())); }
    // Both arguments are evaluated when the routine is made, before its first wait.
    ScriptEnumerator* setupStomp() { return RunRoutine(Brain().SetupStomp(Exists(target), TargetX())); }
    ScriptEnumerator* stomp() { return RunRoutine(Brain().Stomp()); }
    // The flag picks the side: true is left, false is right.
    ScriptEnumerator* knockbackLeft() { return RunRoutine(Brain().Knockback(true)); }
    ScriptEnumerator* knockbackRight() { return RunRoutine(Brain().Knockback(false)); }
    ScriptEnumerator* resetHurt() { return RunRoutine(Brain().ResetHurt()); }
    ScriptEnumerator* resetDamage() { return RunRoutine(Brain().ResetDamage()); }
    // This and networkDamage are registered as RPCs below, so a call by either name finds a
    // receiver here and changes nothing.
    void networkTarget() {}
    void networkDamage() {}

    // Runs on every peer when the host sends it as an RPC, and directly in a game without a
    // network. The checks for server and client inside keep rewards and further RPCs from being
    // made once per peer.
    void doDeath()
    {
        const Vector3 position = transform()->position();
        InstantiateAt(deathAnimation, position);
        // Without its rewards the death stops here, with a null-reference
        // error: the bar and the wolverine stay.
        if (reward == nullptr)
            throw Trellis::NullReferenceException();
        for (size_t i = 0; i < reward->Length(); ++i)
        {
            // The rise first, then the side speed, whichever compiler built it.
            const float up = GetScriptRandom().RangeFloat(10.0f, 22.0f);
            const float side = GetScriptRandom().RangeFloat(-14.0f, 14.0f);
            const Vector3 velocity(side, up, 0.0f);
            // The host's rewards are every peer's; a client makes none.
            GameObject* made = Client() ? nullptr : SpawnShared(reward->Data()[i], position);
            // The wolverine's own rigidbody serves only as a condition: without one the rewards
            // still appear but get no starting speed.
            auto* own = EngineComponent<VelkoEngine::Rigidbody>(this, "Rigidbody");
            auto* theirs = Exists(made) ? EngineComponent<VelkoEngine::Rigidbody>(made->transform(), "Rigidbody") : nullptr;
            if (Exists(own) && Exists(theirs))
                theirs->set_velocity(velocity);
        }
        if (Server())
        {
            // A client takes neither branch, because these RPCs reach its bar and song from the
            // host.
            CallOnView(bossBar, "deleteBar", VelkoEngine::RPCMode::All);
            NeedMusic(*this);
            CallOnView(music, "stopBossSong", VelkoEngine::RPCMode::All);
        }
        else if (!Client())
        {
            Broadcast(bossBar, "deleteBar");
            Send(music, "stopBossSong");
        }
        // Comes last, since the steps above still use this script's parts. Each peer running
        // doDeath removes its own wolverine.
        Object::Destroy(gameObject());
    }

    // The engine calls this again on each physics step while the colliders overlap, so the brain's
    // answer sets how often a touch hurts. Zero damage leaves early, without knockback or blood.
    void OnTriggerStay(Collider* other)
    {
        if (!Exists(other))
            return;
        const Vector3 theirs = other->transform()->position();
        const WolverineTouch touch = Brain().Touch(TagOf(other), theirs.x);
        if (touch.damage == 0)
            return;
        GameObject* struck = other->gameObject();
        if (Server())
        {
            // ViewIsMine is evaluated here on the host, so every peer receives the host's answer
            // and not its own.
            CallOnView(struck, "networkDamage", VelkoEngine::RPCMode::All, {Boxed(ViewIsMine(struck)), Boxed<int32_t>(touch.damage)});
            // The sign of knock gives the direction: below zero is left, above zero is right, and
            // zero sends no knockback.
            if (touch.knock != 0)
                CallOnView(struck, touch.knock < 0 ? "networkKnockLeft" : "networkKnockRight", VelkoEngine::RPCMode::All,
                           {Boxed(ViewIsMine(struck))});
        }
        else if (!Client())
        {
            Broadcast(struck, "OnDamage", Boxed<int32_t>(touch.damage));
            if (touch.knock != 0)
                Send(struck, touch.knock < 0 ? "knockbackLeft" : "knockbackRight");
        }
        // The blood appears halfway between the two: with x at 4 and 7 it is at 5.5. A client
        // skips both branches above but still reaches this line, so it draws its own blood.
        const Vector3 own = transform()->position();
        InstantiateAt(blood, Vector3((own.x + theirs.x) * 0.5f, (own.y + theirs.y) * 0.5f, (own.z + theirs.z) * 0.5f));
    }

    ScriptEnumerator* materialChange()
    {
        return HurtFlash(AnimalRenderer(this), static_cast<VelkoEngine::Material*>(hurtMaterial), origMaterial, 0.1f, true);
    }
};

// Turns the brain's events into engine work. Calling a method such as setupDash only makes the
// enumerator; StartCoroutine is what runs it, so both are needed. Events not named here fall
// through to the default case.
void WolverineScriptBody::Signal(Event event)
{
    wolverineBehavior& self = *owner;
    GameObject* object = self.gameObject();
    switch (event)
    {
    case kAttackSound:
        PlayOnce(&self, self.attackSound);
        break;
    case kSetupDash:
        self.StartCoroutine(self.setupDash());
        break;
    case kSetupStomp:
        self.StartCoroutine(self.setupStomp());
        break;
    case kStomp:
        self.StartCoroutine(self.stomp());
        break;
    case kHurtSound:
        PlayOnce(&self, self.hurtSound);
        break;
    case kDoDash:
        self.TellAnimator("doDash");
        break;
    case kDoStomp:
        self.TellAnimator("doStomp");
        break;
    case kBiteOn:
    case kBiteOff:
        // Both bite events share this line, and the comparison is true only for kBiteOn, which
        // enables the collider.
        SetColliderEnabled(self.bite, event == kBiteOn);
        break;
    case kCameraShake:
        // A client does nothing here, as the host's RPC shakes its camera too.
        if (wolverineBehavior::Server())
            CallOnView(Find("001 - Camera/Gameplay Camera"), "startShaking", VelkoEngine::RPCMode::All, {Boxed(0.5f)});
        else if (!wolverineBehavior::Client())
            Broadcast(Find("001 - Camera/Gameplay Camera"), "startShaking", Boxed(0.5f));
        break;
    case kGiveUp:
        // With the target cleared, the next Update reports none to the brain. The false passed to
        // EndFight says the wolverine did not fall, which makes a client leave the bar and song to
        // the host.
        self.target = nullptr;
        self.EndFight(false);
        break;
    case kBarUpdate:
        // Without its bar a hit stops here, counted, with a null-reference
        // error: no flash, and no hit counts after it.
        if (!Exists(self.bossBar))
            throw Trellis::NullReferenceException();
        // The host tells every peer's bar; any other peer its own.
        if (wolverineBehavior::Server())
            CallOnView(self.bossBar, "updateHealth", VelkoEngine::RPCMode::All, {Boxed<int32_t>(self.brain->Health())});
        else
            Broadcast(self.bossBar, "updateHealth", Boxed<int32_t>(self.brain->Health()));
        break;
    case kDeath:
        // A client does not act on a death its own brain reports; it waits for the host's doDeath.
        if (wolverineBehavior::Server())
            CallOnView(object, "doDeath", VelkoEngine::RPCMode::All);
        else if (!wolverineBehavior::Client())
            self.doDeath();
        break;
    default:
        // The event is first offered as a wait, and only if it is not one does the shared boss
        // handling receive it.
        if (!StartWaitCoroutine<WolverineBody>(self, event))
            SharedSignal<WolverineBody>(self, event, "wolverineDefeated", 0.1f, true);
        break;
    }
}

// Messages and RPCs find methods by these strings, so doDeath has to match the name Signal sends.
// Methods that other peers call carry the RPC attribute.
const GameScript<wolverineBehavior> s_WolverineBehavior("wolverineBehavior",
                                                        [](auto& c)
                                                        {
                                                            WalkerFields<wolverineBehavior>(c);
                                                            c.Field("attackSound", &wolverineBehavior::attackSound);
                                                            c.Field("hurtSound", &wolverineBehavior::hurtSound);
                                                            c.template Method<&wolverineBehavior::newTarget>("newTarget");
                                                            c.template Method<&wolverineBehavior::gotHit>("gotHit");
                                                            c.template Method<&wolverineBehavior::networkHit>("networkHit").template Attribute<VelkoEngine::RPC>();
                                                            c.template Method<&wolverineBehavior::thornsHit>("thornsHit").template Attribute<VelkoEngine::RPC>();
                                                            c.template Method<&wolverineBehavior::knockbackLeft>("knockbackLeft");
                                                            c.template Method<&wolverineBehavior::knockbackRight>("knockbackRight");
                                                            c.template Method<&wolverineBehavior::doDeath>("doDeath").template Attribute<VelkoEngine::RPC>();
                                                            c.template Method<&wolverineBehavior::networkTarget>("networkTarget").template Attribute<VelkoEngine::RPC>();
                                                            c.template Method<&wolverineBehavior::networkDamage>("networkDamage").template Attribute<VelkoEngine::RPC>();
                                                            c.template Method<&wolverineBehavior::materialChange>("materialChange");
                                                            c.template Method<&wolverineBehavior::setupDash>("setupDash");
                                                            c.template Method<&wolverineBehavior::setupStomp>("setupStomp");
                                                            c.template Method<&wolverineBehavior::stomp>("stomp");
                                                            c.template Method<&wolverineBehavior::resetHurt>("resetHurt");
                                                            c.template Method<&wolverineBehavior::resetDamage>("resetDamage");
                                                        });
} // namespace wolverineBehaviorFile
