// The toad boss: `ToadBrain` on a toad that sits still, its tongue on an anchor
// left in the world at its start, the baby toads it spits, its bar, song, hurt
// flash, touch damage and death.
#include <memory>

#include "game/GameScripts.h"
#include "game/bosses/BossScriptSupport.h"
#include "scripting-api/Network/Network.h"
#include "game/bosses/ToadBrain.h"
#include "game/world/HostCalls.h"
#include "game/world/terrain/WorldGenerator.h"
#include "scripting-api/Application/Time.h"

namespace toadBehaviorFile {
using namespace BossScriptSupport;

// Joins the toad's fight logic to the game world. Update feeds ToadBrain the time and the
// positions, then copies its health back and draws the tongue by its length. The brain answers
// through ToadScriptBody, whose Signal turns events into coroutines, broadcasts, sounds and spawns
// on the owning toadBehavior. The attacks go round in a circle: an event starts a coroutine here,
// and that coroutine runs the brain's own routine. In a network game the host's call starts them
// instead.
struct toadBehavior;

// The brain's way out to the scene. It holds no state but a pointer back to its script.
struct ToadScriptBody final : ToadBody
{
    // Not owned. Signal and RunChosenAttack dereference it unchecked, so it must be set before the
    // brain can raise an event.
    toadBehavior* owner = nullptr;
    void Signal(Event event) override;
    bool RunChosenAttack(bool tongue) override;
};

struct toadBehavior : VelkoEngine::TrellisBehaviour
{
    // The host plays the fight for every peer.
    static constexpr bool kNetworked = true;
    // Its fight's steps need the music object.
    static constexpr bool kNeedsMusic = true;
    int32_t health = 30;
    GameObject* babyToad = nullptr;
    GameObject* babyToad2 = nullptr;
    GameObject* tonguePoint = nullptr;
    GameObject* tongue = nullptr;
    GameObject* tongueTip = nullptr;
    VelkoEngine::AudioClip* growlSound = nullptr;
    VelkoEngine::AudioClip* tongueSound = nullptr;
    GameObject* healthBar = nullptr;
    GameObject* blood = nullptr;
    // Declared as a plain Object and cast to a Material in materialChange; the cast checks
    // nothing, so the field must really hold a Material.
    Object* hurtMaterial = nullptr;
    GameObject* deathAnimation = nullptr;
    GameObjectArray* reward = nullptr;
    GameObject* toadParticle = nullptr;

    GameObject* target = nullptr;
    GameObject* bossBar = nullptr;
    GameObject* music = nullptr;
    // The material seen at Start, handed to the hurt flash along with the hurt one.
    VelkoEngine::Material* origMaterial = nullptr;
    ToadScriptBody body;
    std::unique_ptr<ToadBrain> brain;

    ToadBrain& Brain() { return BossBrain(*this, health, body, GetScriptRandom()); }

    void Start()
    {
        // Comes first because the brain made ready at the end of Start reports through body, which
        // needs its owner.
        body.owner = this;
        // The anchor stays where it is in the world.
        if (Exists(tonguePoint))
            tonguePoint->transform()->set_parent(nullptr);
        music = Find("Music");
        VelkoEngine::Renderer* picture = AnimalRenderer(this);
        if (Exists(picture))
            origMaterial = picture->material();
        // Called for its effect alone; the returned reference is not needed here.
        Brain();
    }

    void Update()
    {
        ToadBrain& toad = Brain();
        const bool hasTarget = Exists(target);
        // Without a target the x passed on is a plain 0, so hasTarget has to go with it to the
        // brain.
        const float targetX = hasTarget ? target->transform()->position().x : 0.0f;
        // Read before the brain takes its step, so the fall check and the tongue below go by the
        // state the frame began with.
        const bool fighting = hasTarget && toad.IsAggro();
        toad.Update(VelkoEngine::Time::deltaTime(), hasTarget, targetX, transform()->position().x);
        // The brain holds the working health; the field is refreshed here, so a hit taken between
        // two updates shows in it at the next one.
        health = toad.Health();
        // The brain's step may have ended the fight, and a dead toad must neither be dropped as
        // fallen nor move its tongue.
        if (toad.Dead())
            return;
        if (fighting && FellOut(this))
        {
            // A toad that fell out goes without doDeath, so no remains and no reward are left.
            DropFight(bossBar, music, kNetworked);
            NeedMusic(*this);
            Object::Destroy(gameObject());
            return;
        }
        if (!fighting)
            return;
        ShowTongue(toad.TongueLength());
        // The anchor turns toward the target only while the tongue is in. Once it is out the
        // direction stays fixed, so a target can step aside. The target is tested again because
        // the brain's step ran in between.
        if (!toad.TongueOut() && Exists(tonguePoint) && Exists(target))
            tonguePoint->transform()->LookAt(target->transform()->position(), Vector3(0.0f, 1.0f, 0.0f));
    }

    // The tongue stretches forward from the anchor along its z axis, the tip
    // at its far end.
    void ShowTongue(float length)
    {
        // Half the length as the offset keeps the near end at the anchor: for a piece one unit
        // long, length 6 gives scale 6 and a centre at 3, so it spans 0 to 6 and the tip below
        // sits at 6.
        if (Exists(tongue))
        {
            Transform* stretch = tongue->transform();
            Vector3 scale = stretch->localScale();
            scale.x = length;
            stretch->set_localScale(scale);
            Vector3 at = stretch->localPosition();
            at.z = length * 0.5f;
            stretch->set_localPosition(at);
        }
        if (Exists(tongueTip))
        {
            Transform* tip = tongueTip->transform();
            Vector3 at = tip->localPosition();
            at.z = length;
            tip->set_localPosition(at);
        }
    }

    void newTarget(GameObject* other)
    {
        // The brain decides from the tag and from whether a target is already held; the hunt
        // starts only if it agrees.
        if (Exists(other) && Brain().NewTarget(TagOf(other), Exists(target)))
            StartHunting(*this, other);
    }

    // Does nothing, but is registered below as an RPC, so a call by this name finds a method.
    void networkTarget() {}
    // The two attacks (offline started here, in a network game by the
    // host's call on every peer), the hurt flash and the waits of the hit
    // and the touch damage.
    ScriptEnumerator* doTongueAttack() { return RunRoutine(Brain().DoTongueAttack()); }
    ScriptEnumerator* doBabyAttack() { return RunRoutine(Brain().DoBabyAttack()); }
    ScriptEnumerator* resetDamage() { return RunRoutine(Brain().ResetDamage()); }
    ScriptEnumerator* resetHurt() { return RunRoutine(Brain().ResetHurt()); }
    ScriptEnumerator* materialChange()
    {
        // The 0.1 and true are the same values that Signal passes to SharedSignal; change them
        // together.
        return HurtFlash(AnimalRenderer(this), static_cast<VelkoEngine::Material*>(hurtMaterial), origMaterial, 0.1f, true);
    }
    void takeHealth(int32_t amount) { Brain().TakeHealth(amount); }
    // Called by name from the tongue's tip when it enters the deer.
    void tongueHitTarget()
    {
        Print("hit worked");
        Brain().TongueHitTarget();
    }

    void doDeath()
    {
        // The result tells whether this peer may destroy the toad now. If not, the object stays
        // until doDestroy is called.
        const bool here = LeaveRemains(this, deathAnimation, reward, bossBar, music, kNetworked);
        // Start took the anchor out of the toad's hierarchy, so destroying the toad would leave it
        // in the world.
        if (Exists(tonguePoint))
            Object::Destroy(tonguePoint);
        NeedMusic(*this);
        if (here)
            Object::Destroy(gameObject());
    }
    // Every peer removes the dead toad when its host says so.
    void doDestroy() { Object::Destroy(gameObject()); }

    void OnTriggerStay(Collider* other) { TouchDamage(*this, other); }
};

bool ToadScriptBody::RunChosenAttack(bool tongue)
{
    // Only the host chooses; it runs the attack on every peer, itself included.
    if (VelkoEngine::Network::isServer())
        CallOnView(owner->gameObject(), tongue ? "doTongueAttack" : "doBabyAttack", VelkoEngine::RPCMode::All);
    // True only outside a network game, where the attack is to be started locally. In one, the
    // host has just called it on every peer, itself included, and a client waits for that call;
    // true here would start the attack a second time.
    return !InNetworkGame();
}

void ToadScriptBody::Signal(Event event)
{
    // A reference for short; the events below act on this script's fields and coroutines.
    toadBehavior& self = *owner;
    GameObject* object = self.gameObject();
    switch (event)
    {
    case kDoTongueAttack:
        self.StartCoroutine(self.doTongueAttack());
        break;
    case kDoBabyAttack:
        self.StartCoroutine(self.doBabyAttack());
        break;
    case kDefeated:
        DefeatedBeforeTheManager("toadDefeated");
        break;
    // The name is that of toadAnimator's method, which opens the mouth for 0.75 s.
    case kTongueOpen:
        Broadcast(object, "tongueAttack");
        break;
    case kTongueSound:
        PlayOnce(&self, self.tongueSound);
        break;
    case kBabyOpen:
        Broadcast(object, "babyAttack");
        SetParticles(self.toadParticle, true);
        PlayOnce(&self, self.growlSound);
        // The camera shakes for the same 3.4 that toadAnimator's babyAttack keeps the mouth open,
        // so the two values belong together.
        Broadcast(Find("001 - Camera/Gameplay Camera"), "startShaking", Boxed(3.4f));
        break;
    case kBabyToad:
        // The host's baby toads are every peer's; a client spits none.
        if (Exists(self.tonguePoint) && !VelkoEngine::Network::isClient())
            SpawnShared(self.babyToad, self.tonguePoint->transform()->position());
        break;
    case kBabyEnd:
        SetParticles(self.toadParticle, false);
        break;
    default:
        // Events not handled above are first offered as waits to start as coroutines; only one
        // that is not taken goes on to the shared handling.
        if (!StartWaitCoroutine<ToadBody>(self, event))
            SharedSignal<ToadBody>(self, event, "toadDefeated", 0.1f, true);
        break;
    }
}

// The strings are the names by which other scripts and the network reach these members, so
// renaming a method here means renaming it in each Send, Broadcast or CallOnView too.
const GameScript<toadBehavior> s_ToadBehavior("toadBehavior",
                                              [](auto& c)
                                              {
                                                  FightFields<toadBehavior>(c);
                                                  c.Field("babyToad", &toadBehavior::babyToad);
                                                  c.Field("babyToad2", &toadBehavior::babyToad2);
                                                  c.Field("tonguePoint", &toadBehavior::tonguePoint);
                                                  c.Field("tongue", &toadBehavior::tongue);
                                                  c.Field("tongueTip", &toadBehavior::tongueTip);
                                                  c.Field("growlSound", &toadBehavior::growlSound);
                                                  c.Field("tongueSound", &toadBehavior::tongueSound);
                                                  c.Field("toadParticle", &toadBehavior::toadParticle);
                                                  HuntMethods<toadBehavior, VelkoEngine::RPC>(c);
                                                  c.template Method<&toadBehavior::networkTarget>("networkTarget").template Attribute<VelkoEngine::RPC>();
                                                  c.template Method<&toadBehavior::tongueHitTarget>("tongueHitTarget");
                                                  // RunChosenAttack calls this and doBabyAttack
                                                  // through the network view, hence the RPC attribute
                                                  // on both.
                                                  c.template Method<&toadBehavior::doTongueAttack>("doTongueAttack").template Attribute<VelkoEngine::RPC>();
                                                  c.template Method<&toadBehavior::doBabyAttack>("doBabyAttack").template Attribute<VelkoEngine::RPC>();
                                                  c.template Method<&toadBehavior::doDeath>("doDeath");
                                                  c.template Method<&toadBehavior::doDestroy>("doDestroy").template Attribute<VelkoEngine::RPC>();
                                                  c.template Method<&toadBehavior::resetDamage>("resetDamage");
                                                  c.template Method<&toadBehavior::resetHurt>("resetHurt");
                                                  c.template Method<&toadBehavior::materialChange>("materialChange");
                                              });
} // namespace toadBehaviorFile
