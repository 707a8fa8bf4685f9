// The snapping turtle boss: `TurtleBossBrain` driving the character controller,
// with the fight's bar, song, hurt flash, touch damage and death.
#include "game/GameScripts.h"
#include "game/bosses/BossScriptSupport.h"
#include "scripting-api/Network/Network.h"
#include "game/bosses/TurtleBossBrain.h"
#include "scripting-api/Application/Time.h"

namespace turtleBossBehaviorFile {
using namespace BossScriptSupport;

// Ties TurtleBossBrain to the turtle's object. Update hands each frame to RunBossFrame, and hits,
// triggers and new targets go to the brain as they happen. The brain reports back through
// TurtleBossScriptBody::Signal, which starts this script's coroutines, switches the bite collider
// or broadcasts to the animator. Those coroutines mostly run the brain's own routines, so timing
// stays in the brain and scene work here.
struct turtleBossBehavior;

struct TurtleBossScriptBody final : ControllerBody<TurtleBossBody, turtleBossBehavior>
{
    void Signal(Event event) override;
};

// Fields used below but not declared here, such as health, speed, body, target and bite, come from
// the WalkingBoss base.
struct turtleBossBehavior : VelkoEngine::TrellisBehaviour, WalkingBoss<TurtleBossBrain, TurtleBossScriptBody>
{
    // The turtle plays the same on every peer.
    static constexpr bool kNetworked = false;
    // Its fight's steps need the music object.
    static constexpr bool kNeedsMusic = true;
    GameObject* reward = nullptr;

    TurtleBossBrain& Brain() { return BossBrain(*this, health, speed, body); }

    void Start() { TakeBossParts(*this); }

    void Update() { RunBossFrame(*this, VelkoEngine::Time::deltaTime()); }

    void newTarget(GameObject* other)
    {
        // A target already hunted is ignored, so repeated calls do not start the hunt over.
        if (!Exists(other) || VelkoEngine::Object::op_Equality(other, target))
            return;
        StartHunting(*this, other);
        // Uses brain directly and not through Brain(), so it must already be set.
        brain->NewTarget();
    }

    // The lunge, a hit with the hide that follows, the hurt flash and the
    // wait of the touch damage.
    ScriptEnumerator* setupAttack() { return RunRoutine(Brain().SetupAttack(Exists(target), TargetX())); }
    ScriptEnumerator* takeHealth(int32_t amount)
    {
        // The lambda copies the brain's health into the field. It captures this, so the script
        // must still be alive when it runs.
        return RunRoutine(Brain().TakeHealth(amount), [this] { health = brain->Health(); });
    }
    ScriptEnumerator* resetDamage() { return RunRoutine(Brain().ResetDamage()); }
    ScriptEnumerator* materialChange()
    {
        return HurtFlash(AnimalRenderer(this), static_cast<VelkoEngine::Material*>(hurtMaterial), origMaterial, 0.05f, false);
    }

    // What entered does not matter and the collider is not looked at; the brain learns only
    // whether there is a target.
    void OnTriggerEnter(Collider*) { Brain().TriggerEntered(Exists(target)); }

    void doDeath()
    {
        // No network flag is passed and the result is not used: each peer runs its own turtle and
        // destroys it itself.
        LeaveRemains(this, deathAnimation, reward, bossBar, music);
        Object::Destroy(gameObject());
    }

    void OnTriggerStay(Collider* other) { TouchDamage(*this, other); }
};

void TurtleBossScriptBody::Signal(Event event)
{
    turtleBossBehavior& self = *owner;
    GameObject* object = self.gameObject();
    switch (event)
    {
    // setupAttack reads the target's presence and x once, as its routine is created, and passes
    // them to the brain.
    case kSetupAttack:
        self.StartCoroutine(self.setupAttack());
        break;
    // The name must match turtleBossAnimator's method; doHide below works the same way.
    case kDoAttack:
        Broadcast(object, "doAttack");
        break;
    case kBiteOn:
    case kBiteOff:
        // One call serves both events: the comparison is true for kBiteOn and false for kBiteOff.
        SetColliderEnabled(self.bite, event == kBiteOn);
        break;
    case kDoHide:
        Broadcast(object, "doHide");
        break;
    case kDefeated:
        DefeatedBeforeTheManager("turtleDefeated");
        break;
    default:
        // Waits are tried first, and what is not one goes to the shared handling. The 0.05 and
        // false equal those in materialChange.
        if (!StartWaitCoroutine<TurtleBossBody>(self, event))
            SharedSignal<TurtleBossBody>(self, event, "turtleDefeated", 0.05f, false);
        break;
    }
}

// None of the three methods named here carries the RPC attribute, in keeping with kNetworked being
// false.
const GameScript<turtleBossBehavior> s_TurtleBossBehavior("turtleBossBehavior",
                                                          [](auto& c)
                                                          {
                                                              WalkerFields<turtleBossBehavior>(c);
                                                              HuntMethods<turtleBossBehavior, VelkoEngine::RPC>(c);
                                                              c.template Method<&turtleBossBehavior::setupAttack>("setupAttack");
                                                              c.template Method<&turtleBossBehavior::resetDamage>("resetDamage");
                                                              c.template Method<&turtleBossBehavior::materialChange>("materialChange");
                                                          });
} // namespace turtleBossBehaviorFile
