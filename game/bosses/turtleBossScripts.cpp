// The snapping turtle boss: `TurtleBossBrain` driving the character
// controller, with the fight's bar, song, hurt flash, touch damage and
// death; and its animator's frames (walk, lunge, the head into the shell).
#include <memory>

#include "game/GameScripts.h"
#include "game/bosses/BossScriptSupport.h"
#include "scripting-api/Network/Network.h"
#include "game/bosses/TurtleBossBrain.h"
#include "scripting-api/Application/Time.h"

namespace TurtleBossScripts
{
using namespace BossScriptSupport;
using VelkoEngine::CharacterController;
using VelkoEngine::Collider;

// Holds both halves of the turtle boss, the fight and its pictures, as two scripts that share no
// fields. turtleBossBehavior passes frames, hits and targets to TurtleBossBrain, and the brain's
// events come back through TurtleBossScriptBody::Signal. From there the lunge and the hide reach
// turtleBossAnimator as broadcasts of its method names. The animator sets its flags in those
// coroutines, and its Update chooses the frame by them. Both scripts are registered by name at the
// end of their code.
struct turtleBossBehavior;

// Receives the brain's events. Signal is defined after turtleBossBehavior because it needs that
// type complete.
struct TurtleBossScriptBody final : ControllerBody<TurtleBossBody, turtleBossBehavior>
{
    void Signal(Event event) override;
};

struct turtleBossBehavior : VelkoEngine::TrellisBehaviour, WalkingBoss<TurtleBossBrain, TurtleBossScriptBody>
{
    // The turtle plays the same on every peer.
    static constexpr bool kNetworked = false;
    // Its fight's steps need the music object.
    static constexpr bool kNeedsMusic = true;
    // One object, left behind through LeaveRemains when the turtle dies.
    GameObject* reward = nullptr;

    // The script's own health and speed fields are handed over together with the body that will
    // carry out the brain's orders.
    TurtleBossBrain& Brain() { return BossBrain(*this, health, speed, body); }

    void Start() { TakeBossParts(*this); }

    void Update() { RunBossFrame(*this, VelkoEngine::Time::deltaTime()); }

    void newTarget(GameObject* other)
    {
        // Missing objects and the current target are turned away, so the hunt and the brain's
        // NewTarget run only on a real change.
        if (!Exists(other) || VelkoEngine::Object::op_Equality(other, target))
            return;
        StartHunting(*this, other);
        // Comes after StartHunting and dereferences brain without a check, so brain has to be set
        // before a target arrives.
        brain->NewTarget();
    }

    // The lunge, a hit with the hide that follows, the hurt flash and the
    // wait of the touch damage.
    ScriptEnumerator* setupAttack() { return RunRoutine(Brain().SetupAttack(Exists(target), TargetX())); }
    // The brain's routine covers the hit and the hide after it; the lambda brings the health it
    // leaves back into the field.
    ScriptEnumerator* takeHealth(int32_t amount)
    {
        return RunRoutine(Brain().TakeHealth(amount), [this] { health = brain->Health(); });
    }
    ScriptEnumerator* resetDamage() { return RunRoutine(Brain().ResetDamage()); }
    ScriptEnumerator* materialChange()
    {
        // static_cast does no check at run time, so hurtMaterial must hold a Material. The
        // duration 0.05 also appears in Signal's default case.
        return HurtFlash(AnimalRenderer(this), static_cast<VelkoEngine::Material*>(hurtMaterial), origMaterial, 0.05f, false);
    }

    // Anything that enters counts, as the collider is left unnamed.
    void OnTriggerEnter(Collider*) { Brain().TriggerEntered(Exists(target)); }

    void doDeath()
    {
        // The remains are made first, while the object they are made from is still there.
        LeaveRemains(this, deathAnimation, reward, bossBar, music);
        Object::Destroy(get_gameObject());
    }

    void OnTriggerStay(Collider* other) { TouchDamage(*this, other); }
};

void TurtleBossScriptBody::Signal(Event event)
{
    // owner is dereferenced unchecked, so it must be set before the brain raises its first event.
    turtleBossBehavior& self = *owner;
    GameObject* object = self.get_gameObject();
    switch (event)
    {
    case kSetupAttack:
        self.StartCoroutine(self.setupAttack());
        break;
    case kDoAttack:
        Broadcast(object, "doAttack");
        break;
    // The flash and the damage wait are started on the script itself, so these two events do not
    // reach the shared handling below.
    case kHurtFlash:
        self.StartCoroutine(self.materialChange());
        break;
    case kResetDamage:
        self.StartCoroutine(self.resetDamage());
        break;
    case kBiteOn:
    case kBiteOff:
        // Enables the bite on kBiteOn and disables it on kBiteOff, so each on needs its off or the
        // bite stays live.
        SetColliderEnabled(self.bite, event == kBiteOn);
        break;
    case kDoHide:
        Broadcast(object, "doHide");
        break;
    // Passes the same name as the default case does; the two strings have to stay equal.
    case kDefeated:
        DefeatedBeforeTheManager("turtleDefeated");
        break;
    default:
        SharedSignal<TurtleBossBody>(self, event, "turtleDefeated", 0.05f, false);
        break;
    }
}

// Field and method names are matched as strings, so a renamed method needs its name changed here
// and wherever it is called by name.
const GameScript<turtleBossBehavior> s_TurtleBossBehavior("turtleBossBehavior",
                                                          [](auto& c)
                                                          {
                                                              WalkerFields<turtleBossBehavior>(c);
                                                              HuntMethods<turtleBossBehavior, VelkoEngine::RPC>(c);
                                                              c.template Method<&turtleBossBehavior::setupAttack>("setupAttack");
                                                              c.template Method<&turtleBossBehavior::resetDamage>("resetDamage");
                                                              c.template Method<&turtleBossBehavior::materialChange>("materialChange");
                                                          });

// Shows one of three picture sets. Update draws the walk and the lunge, doHide draws its own
// frames, and isAttacking and isHiding keep them from drawing over each other.
struct turtleBossAnimator : VelkoEngine::TrellisBehaviour
{
    ObjectArray* walkTextures = nullptr;
    ObjectArray* hideTextures = nullptr;
    ObjectArray* attackTextures = nullptr;
    GameObject* headTrigger = nullptr;

    CharacterController* controller = nullptr;
    VelkoEngine::Renderer* picture = nullptr;
    bool isAttacking = false;
    bool isHiding = false;
    // The next frame to show, in the walk and the lunge alike, which is why doAttack sets it back
    // to 0.
    int32_t i = 0;
    // Time measured in frames: a frame is due when this passes its index.
    float counter = 0.0f;

    void Start()
    {
        controller = EngineComponent<CharacterController>(this, "CharacterController");
        picture = AnimalRenderer(this);
    }

    void Update()
    {
        const float dt = VelkoEngine::Time::deltaTime();
        const float s = std::abs(ControllerVelocity(controller).x);
        if (!isAttacking && !isHiding)
        {
            if (s > 0.25f)
            {
                // Twice the speed in frames a second, so at speed 1 a picture lasts half a second.
                counter += s * 2.0f * dt;
                // The update that wraps shows nothing new; frame 0 follows at the next one. An
                // empty set always lands here, so FrameAt is not asked for a frame it lacks.
                if (counter > static_cast<float>(FrameCount(walkTextures)))
                    i = 0, counter = 0.0f;
                else if (counter > static_cast<float>(i))
                    ShowFrame(picture, FrameAt(walkTextures, static_cast<size_t>(i++)), false);
            }
            else if (s < 0.25f)
            {
                // Standing still shows the first walk picture and leaves i and counter for the
                // next step.
                ShowFrame(picture, FrameAt(walkTextures, 0), true);
            }
        }
        if (isAttacking)
        {
            counter += dt * 12.0f;
            const float length = static_cast<float>(FrameCount(attackTextures));
            // One frame at most per update. When counter has run past the set, nothing is drawn
            // and the lunge ends: with 3 pictures that is after 0.25 s.
            if (counter > static_cast<float>(i))
            {
                if (counter <= length)
                    ShowFrame(picture, FrameAt(attackTextures, static_cast<size_t>(i)), false);
                ++i;
                if (counter > length)
                    isAttacking = false, i = 0, counter = 0.0f;
            }
        }
    }

    ScriptEnumerator* doAttack()
    {
        isAttacking = true;
        i = 0;
        counter = 0.0f;
        // Clears the flag after a second even if pictures are left; a set of up to 12 has normally
        // finished by itself.
        co_yield VelkoEngine::WaitForSeconds::New(1.0f);
        isAttacking = false;
    }

    void HeadIsTrigger(bool trigger)
    {
        // The collider is looked up at each call, so nothing is cached and a missing head is
        // simply passed over.
        auto* collider = Exists(headTrigger) ? EngineComponent<Collider>(headTrigger->get_transform(), "Collider") : nullptr;
        if (Exists(collider))
            collider->set_isTrigger(trigger);
    }

    // The head into the shell and out again, 1.7 s in all.
    ScriptEnumerator* doHide()
    {
        // Both flags matter: the first stops the lunge's drawing, the second the walk's, leaving
        // the picture to this coroutine.
        isAttacking = false;
        isHiding = true;
        HeadIsTrigger(true);
        // Each entry is a frame and how long it stays: 0.15 s going in, 1.5 s hidden and 0.05 s
        // coming out.
        static constexpr struct
        {
            size_t frame;
            float seconds;
        } kSteps[] = {{0, 0.05f}, {1, 0.05f}, {2, 0.05f}, {3, 1.5f}, {2, 0.025f}, {1, 0.025f}};
        for (const auto& step : kSteps)
        {
            // The sequence needs its four pictures; a missing one stops it
            // with an index error.
            if (step.frame >= FrameCount(hideTextures))
                Trellis::RaiseIndexOutOfRange();
            ShowFrame(picture, FrameAt(hideTextures, step.frame), false);
            co_yield VelkoEngine::WaitForSeconds::New(step.seconds);
        }
        // Shown after the loop because the table ends on frame 1; then the head collider and the
        // walk are given back.
        ShowFrame(picture, FrameAt(hideTextures, 0), false);
        HeadIsTrigger(false);
        isHiding = false;
    }
};

const GameScript<turtleBossAnimator> s_TurtleBossAnimator("turtleBossAnimator",
                                                          [](auto& c)
                                                          {
                                                              c.Field("walkTextures", &turtleBossAnimator::walkTextures);
                                                              c.Field("hideTextures", &turtleBossAnimator::hideTextures);
                                                              c.Field("attackTextures", &turtleBossAnimator::attackTextures);
                                                              c.Field("headTrigger", &turtleBossAnimator::headTrigger);
                                                              c.template Method<&turtleBossAnimator::doAttack>("doAttack");
                                                              c.template Method<&turtleBossAnimator::doHide>("doHide");
                                                          });
} // namespace TurtleBossScripts
