// The cobra boss: `CobraBrain` driving the character controller, with the
// fight's bar, song, hurt flash, touch damage, daze and death; its
// animator's frames (crawl, lunge, the daze's fall, lying and rise); the
// stalactites over its arena that shake, fall and daze it when they land
// on its head; and the ceiling points that grow them again.
#include <algorithm>
#include <cmath>
#include <memory>

#include "game/GameScripts.h"
#include "game/bosses/BossScriptSupport.h"
#include "scripting-api/Network/Network.h"
#include "game/bosses/CobraBrain.h"
#include "game/world/WorldGenerator.h"
#include "scripting-api/Application/Time.h"

namespace CobraScripts
{
using namespace BossScriptSupport;
using VelkoEngine::CharacterController;
using VelkoEngine::Collider;

// Runs the cobra's fight through scripts that reach each other by method name. `CobraBrain`
// decides and raises events on its body; `CobraScriptBody::Signal` turns them into sounds,
// collider switches, coroutines and messages to the animator. Those coroutines mostly run routines
// of the brain, so control loops from brain to script and back. The animator only draws and keeps
// its own clock. A stalactite that meets the head trigger broadcasts `stalactiteHit` to the cobra,
// and the daze signals then move the head's parts.
struct cobraBehavior;

// What the brain acts through. `Signal` is only declared here because its body uses members of
// `cobraBehavior`, which is still an incomplete type at this point.
struct CobraScriptBody final : ControllerBody<CobraBody, cobraBehavior>
{
    void Signal(Event event) override;
};

struct cobraBehavior : VelkoEngine::TrellisBehaviour, WalkingBoss<CobraBrain, CobraScriptBody>
{
    // The host plays the fight for every peer.
    static constexpr bool kNetworked = true;
    // In a network game its fight's song is told through the music's view.
    static bool NeedsMusic() { return InNetworkGame(); }
    // Stalactites find the head by the object name "headTrigger", not through this field, and take
    // that object's parent as the cobra. Renaming or reparenting the object breaks the daze.
    GameObject* headTrigger = nullptr;
    GameObject* headCollider = nullptr;
    GameObject* starParticle = nullptr;
    VelkoEngine::AudioClip* attackSound = nullptr;
    VelkoEngine::AudioClip* hurtSound = nullptr;
    GameObjectArray* reward = nullptr;

    // Each method here that reads `brain` directly calls `Brain()` first; keep that order in new
    // methods.
    CobraBrain& Brain() { return BossBrain(*this, health, speed, body, GetScriptRandom()); }

    void Start() { TakeBossParts(*this); }

    void Update() { RunBossFrame(*this, VelkoEngine::Time::deltaTime()); }

    void newTarget(GameObject* other)
    {
        if (!Exists(other) || !Brain().NewTarget(TagOf(other), Exists(target)))
            return;
        // The new bar replaces the old pointer at once, but `target` is set last: if the host
        // finds no music and throws, `target` keeps its former value.
        bossBar = StartFight(bossBar, healthBar, music, brain->Health(), get_gameObject(), kNetworked);
        // Only the host starts the song, through the music's view.
        if (VelkoEngine::Network::isServer() && !Exists(music))
            throw Trellis::NullReferenceException();
        target = other;
    }

    void takeHealth(int32_t amount)
    {
        Brain().TakeHealth(amount);
        // The brain holds the count during the fight; this copies it back so that the script's own
        // `health` agrees.
        health = brain->Health();
    }
    // The lunge, the daze, the hurt flash and the waits of the hit and
    // the touch damage.
    ScriptEnumerator* setupAttack() { return RunRoutine(Brain().SetupAttack(Exists(target), TargetX())); }
    ScriptEnumerator* stalactiteHit() { return RunRoutine(Brain().StalactiteHit()); }
    ScriptEnumerator* materialChange()
    {
        // The cast is unchecked, so the hurt material's field must hold a Material or null.
        return HurtFlash(AnimalRenderer(this), static_cast<VelkoEngine::Material*>(hurtMaterial), origMaterial, 0.1f, true);
    }
    ScriptEnumerator* resetHurt() { return RunRoutine(Brain().ResetHurt()); }
    ScriptEnumerator* resetDamage() { return RunRoutine(Brain().ResetDamage()); }
    // This one and `networkHit` do nothing, yet both stay registered by name below, so a message
    // with either name finds a method.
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
        // `LeaveRemains` decides by its result whether the cobra is destroyed here; otherwise it
        // stays until something calls `doDestroy`, which is registered as an RPC.
        if (LeaveRemains(this, deathAnimation, reward, bossBar, music, kNetworked, true))
            Object::Destroy(get_gameObject());
    }
    void doDestroy() { Object::Destroy(get_gameObject()); }

    void OnTriggerStay(Collider* other) { TouchDamage(*this, other); }

    void Dazed(bool down)
    {
        if (down)
            Broadcast(Find("001 - Camera"), "startShaking", Boxed(0.5f));
        if (Exists(starParticle))
            starParticle->SetActive(down);
        // Switched on when the cobra goes down and off when it gets up.
        SetColliderEnabled(headCollider, down);
        // Both places are fixed local positions, not offsets from the current one, so repeated
        // calls can't make the trigger drift. Going down moves it 0.35 along x and 0.59 lower.
        if (Exists(headTrigger))
            headTrigger->get_transform()->set_localPosition(down ? Vector3(0.405f, -0.35f, 0.0f) : Vector3(0.055f, 0.24f, 0.0f));
    }
};

void CobraScriptBody::Signal(Event event)
{
    // `owner` is used unchecked, so the body must be tied to its script before the brain raises an
    // event.
    cobraBehavior& self = *owner;
    switch (event)
    {
    case kHiss:
        PlayOnce(&self, self.hurtSound);
        break;
    case kAttackSound:
        PlayOnce(&self, self.attackSound);
        break;
    // The brain asks for the coroutine, and the coroutine runs the brain's own `SetupAttack`.
    // Whether there is a target, and its x, are worked out once when the coroutine is made, not at
    // each resume.
    case kSetupAttack:
        self.StartCoroutine(self.setupAttack());
        break;
    // Reaches `cobraAnimator::doAttack` by its registered name.
    case kDoAttack:
        TellParts(&self, "doAttack", cobraBehavior::kNetworked);
        break;
    case kHurtFlash:
        self.StartCoroutine(self.materialChange());
        break;
    case kResetHurt:
        self.StartCoroutine(self.resetHurt());
        break;
    case kResetDamage:
        self.StartCoroutine(self.resetDamage());
        break;
    case kBiteOn:
    case kBiteOff:
        SetColliderEnabled(self.bite, event == kBiteOn);
        break;
    // Starts the animator's daze, which times its rise itself with a 3.5 s wait. The head's
    // collider and trigger follow `kDazedDown` and `kDazedUp` instead, so a change to either
    // timing needs the other checked.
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
        SharedSignal<CobraBody>(self, event, "cobraDefeated", 0.1f, true);
        break;
    }
}

// The strings are the names messages look up: "stalactiteHit" must match the text the stalactite
// broadcasts, or a hit on the head no longer dazes.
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
                                                    c.template Method<&cobraBehavior::networkTarget>("networkTarget");
                                                    c.template Method<&cobraBehavior::networkHit>("networkHit");
                                                    c.template Method<&cobraBehavior::materialChange>("materialChange");
                                                    c.template Method<&cobraBehavior::resetHurt>("resetHurt");
                                                    c.template Method<&cobraBehavior::resetDamage>("resetDamage");
                                                });

// Plays one of three sequences per Update: the daze comes before the lunge, the lunge before the
// crawl. They share `counter`, the time measured in frames, and `i`, the next frame to draw, so
// whatever starts a sequence must reset both. A frame is due once `counter` passes `i`, and at
// most one is drawn per Update, so after a long frame the pictures catch up one by one.
struct cobraAnimator : VelkoEngine::TrellisBehaviour
{
    ObjectArray* walkTextures = nullptr;
    ObjectArray* attackTextures = nullptr;
    ObjectArray* dazedTextures = nullptr;
    GameObject* headTrigger = nullptr;

    VelkoEngine::Renderer* picture = nullptr;
    bool isAttacking = false;
    int32_t i = 0;
    float counter = 0.0f;
    bool isDazed = false;
    // With `doRise` this picks the daze's stage: neither set is the fall, `didFall` alone is
    // lying, both are the rise.
    bool didFall = false;
    bool doRise = false;

    void Start() {}

    void Update()
    {
        // Looked up on the first Update, as `Start` does nothing.
        if (picture == nullptr)
            picture = AnimalRenderer(this);
        const float dt = VelkoEngine::Time::deltaTime();
        if (!isAttacking && !isDazed)
        {
            // Eight frames a second. At 60 updates a second `counter` grows by about 0.133, so
            // frame 0 shows on the first Update and frame 1 on the eighth, at about 1.07.
            counter += 8.0f * dt;
            const int32_t length = static_cast<int32_t>(FrameCount(walkTextures));
            if (counter > static_cast<float>(i) && i < length)
                ShowFrame(picture, FrameAt(walkTextures, static_cast<size_t>(i++)), false);
            // With no crawl frames the length is 0, so nothing is drawn and both stay at 0.
            if (i >= length)
                i = 0, counter = 0.0f;
        }
        if (isAttacking && !isDazed)
        {
            counter += 12.0f * dt;
            const int32_t length = static_cast<int32_t>(FrameCount(attackTextures));
            if (counter > static_cast<float>(i) && i < length)
            {
                // Once time has run past the end, the frames left are counted but not drawn. With
                // 6 frames, `counter` 6.5 and `i` 4, frames 4 and 5 pass unseen and the lunge
                // ends.
                if (counter <= static_cast<float>(length))
                    ShowFrame(picture, FrameAt(attackTextures, static_cast<size_t>(i)), false);
                ++i;
            }
            // Clearing the flag hands over to the crawl, which starts at its frame 0 on the next
            // Update.
            if (i >= length)
                isAttacking = false, i = 0, counter = 0.0f;
        }
        if (isDazed)
            Daze(dt);
    }

    // The fall (frames 0-1), lying (2-8 looping) and the rise (8 to the end).
    void Daze(float dt)
    {
        counter += 8.0f * dt;
        if (!didFall)
        {
            // Frame 0 shows at once and frame 1 when `counter` passes 1, so the fall lasts about
            // 0.125 s.
            if (counter > static_cast<float>(i) && i <= 1)
                ShowFrame(picture, FrameAt(dazedTextures, static_cast<size_t>(i++)), false);
            if (i >= 2)
                didFall = true, i = 0, counter = 0.0f;
        }
        else if (!doRise)
        {
            // `i` runs from 0 to 6 here and the added 2 turns that into frames 2 to 8.
            if (counter > static_cast<float>(i) && i <= 6)
                ShowFrame(picture, FrameAt(dazedTextures, static_cast<size_t>(i++ + 2)), false);
            // Waits on the time rather than on `i`, so frame 8 stays up for its share before the
            // loop returns to frame 2. One round takes 7 / 8 = 0.875 s.
            if (counter >= 7.0f)
                i = 0, counter = 0.0f;
        }
        else
        {
            // No offset here, since `gotDazed` has already set `i` to 8. With 12 frames it draws 8
            // to 11, then clears all three flags, and a later daze starts with the fall again.
            const int32_t length = static_cast<int32_t>(FrameCount(dazedTextures));
            if (counter > static_cast<float>(i) && i < length)
                ShowFrame(picture, FrameAt(dazedTextures, static_cast<size_t>(i++)), false);
            if (i >= length)
                isDazed = didFall = doRise = false, i = 0, counter = 0.0f;
        }
    }

    void doAttack()
    {
        isAttacking = true;
        i = 0;
        counter = 0.0f;
    }

    // Starts the fall and, 3.5 s later, the rise. The wait must outlast the fall: were `didFall`
    // still false with `i` at 8, `Daze` would end the fall by setting `i` to 0 and the rise would
    // play from frame 0.
    ScriptEnumerator* gotDazed()
    {
        isDazed = true;
        i = 0;
        counter = 0.0f;
        co_yield VelkoEngine::WaitForSeconds::New(3.5f);
        doRise = true;
        i = 8;
        // Must match `i`. From 0, `counter` would need a full second at 8 frames a second before
        // the first rising frame came due.
        counter = 8.0f;
    }
};

const GameScript<cobraAnimator> s_CobraAnimator("cobraAnimator",
                                                [](auto& c)
                                                {
                                                    c.Field("walkTextures", &cobraAnimator::walkTextures);
                                                    c.Field("attackTextures", &cobraAnimator::attackTextures);
                                                    c.Field("dazedTextures", &cobraAnimator::dazedTextures);
                                                    c.Field("headTrigger", &cobraAnimator::headTrigger);
                                                    c.template Method<&cobraAnimator::doAttack>("doAttack").template Attribute<VelkoEngine::RPC>();
                                                    c.template Method<&cobraAnimator::gotDazed>("gotDazed").template Attribute<VelkoEngine::RPC>();
                                                });

// A stalactite: slides 2 out of the ceiling, shakes 2 s when the deer
// comes under it or strikes it, falls, and breaks on the floor's stopper,
// on the cobra's head (dazing it) or after 3 s of falling.
struct stalactite : VelkoEngine::TrellisBehaviour
{
    GameObject* breakParticle = nullptr;

    bool falling = false;
    bool shaking = false;
    Vector3 vel{0.0f, 0.0f, 0.0f};
    float origY = 0.0f;
    float origX = 0.0f;
    float goTime = 0.0f;
    CharacterController* controller = nullptr;
    float counter = 0.0f;

    void Start()
    {
        controller = EngineComponent<CharacterController>(this, "CharacterController");
        const Vector3 position = get_transform()->position();
        origY = position.y;
        origX = position.x;
    }

    void Update()
    {
        const float dt = VelkoEngine::Time::deltaTime();
        Transform* transform = get_transform();
        if (!falling)
        {
            // `goTime` is the share of the remaining way covered in each Update, and reaches 1
            // after 2 s, which puts it exactly at `origY` - 2. With `origY` 10, y 9.6 and `goTime`
            // 0.25, the step is 0.4, to 9.2.
            goTime += 0.5f * dt;
            Vector3 position = transform->position();
            position.y = position.y + (origY - 2.0f - position.y) * std::clamp(goTime, 0.0f, 1.0f);
            transform->set_position(position);
        }
        if (shaking)
        {
            Vector3 position = transform->position();
            // Swings up to 0.1 to either side of the starting x. Building on `origX` and not on
            // the current x keeps the shake from drifting.
            position.x = origX + std::sin(30.0f * VelkoEngine::Time::time()) / 10.0f;
            transform->set_position(position);
        }
        if (falling)
        {
            vel.y -= 50.0f * dt;
            if (Exists(controller))
                controller->Move(vel * dt);
            else
                transform->set_position(transform->position() + vel * dt);
            // Counts falling time only, so a stalactite can hang for as long as it likes.
            counter += dt;
            if (counter > 3.0f)
                Break();
        }
    }

    void Break()
    {
        InstantiateAt(breakParticle, get_transform()->position());
        Object::Destroy(get_gameObject());
    }

    ScriptEnumerator* Loosen()
    {
        // A second start during the shake waits beside the first, and the earlier one still drops
        // the stalactite at its own 2 s.
        shaking = true;
        co_yield VelkoEngine::WaitForSeconds::New(2.0f);
        falling = true;
        shaking = false;
    }
    void gotHit() { StartCoroutine(Loosen()); }

    void OnTriggerEnter(Collider* other)
    {
        if (!Exists(other))
            return;
        IgnoreEachOther(this, other->get_gameObject());
        // The tests below go by scene object names, so the stopper and the head trigger must keep
        // them. Neither test asks whether the stalactite is falling.
        const std::string name = NameOf(other->get_gameObject());
        if (EnteredByDeer(other))
            StartCoroutine(Loosen());
        if (name == "stalactiteStopper")
        {
            Break();
        }
        else if (name == "headTrigger")
        {
            Transform* cobra = other->get_transform()->parent();
            // A head trigger without a parent dazes nobody, but the stalactite still breaks.
            if (Exists(cobra))
                cobra->get_gameObject()->BroadcastMessage(Text("stalactiteHit"), nullptr,
                                                          VelkoEngine::SendMessageOptions::DontRequireReceiver);
            Break();
        }
    }
};

const GameScript<stalactite> s_Stalactite("stalactite",
                                          [](auto& c)
                                          {
                                              c.Field("breakParticle", &stalactite::breakParticle);
                                              c.template Method<&stalactite::gotHit>("gotHit");
                                          });

// A point of the ceiling that grows a stalactite, and a new one 3 s after
// the last is gone.
struct stalactiteSpawner : VelkoEngine::TrellisBehaviour
{
    // Inside this struct the name means this field, the object to copy, and not the type above.
    GameObject* stalactite = nullptr;

    GameObject* obj = nullptr;
    float counter = 0.0f;

    void Grow()
    {
        if (!Exists(stalactite))
            return;
        // Turned half round about z. `obj` is what `Update` watches, so the next wait starts only
        // when this one is gone.
        obj = static_cast<GameObject*>(
            Object::Instantiate(stalactite, get_transform()->position(), VelkoEngine::Quaternion::Euler(0.0f, 0.0f, 180.0f)));
    }

    void Start() { Grow(); }

    void Update()
    {
        if (Exists(obj))
            return;
        // Runs only while no stalactite hangs or falls here. If there is nothing to copy, `Grow`
        // leaves `obj` as it is and the wait simply starts over.
        counter += VelkoEngine::Time::deltaTime();
        if (counter > 3.0f)
        {
            Grow();
            counter = 0.0f;
        }
    }
};

const GameScript<stalactiteSpawner> s_StalactiteSpawner("stalactiteSpawner",
                                                        [](auto& c) { c.Field("stalactite", &stalactiteSpawner::stalactite); });
} // namespace CobraScripts
