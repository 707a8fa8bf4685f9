// The animals of the air and the water: the owl that dives at the deer in
// its hunting hours and flies home, the bat that hangs from a ceiling and
// swoops down at the deer, and the piranha that chases the deer through its
// pool. Their brains are `OwlBrain`, `BatBrain` and `PiranhaBrain`; these
// components drive the character controller and send the messages.
#include <functional>
#include <memory>

#include "game/GameScripts.h"
#include "game/enemies/EnemyScriptSupport.h"
#include "game/enemies/FlyingEnemyBrain.h"
#include "game/world/HostCalls.h"
#include "game/world/SlotKeys.h"
#include "game/world/WorldGenerator.h"
#include "scripting-api/Application/Time.h"

namespace FlyingEnemyScripts
{
using namespace EnemyScripts;
using VelkoEngine::CharacterController;
using VelkoEngine::Collider;

// Runs the owl, the bat and the piranha on one pattern: the component reports the frame time and
// what SightOf sees, the brain decides, and a script body carries out its moves and signals on the
// owner. Brains are made on first need, since triggers and messages may come before Start. Timed
// states end in coroutines that call back into the brain. The owl and the piranha have separate
// animators that go by velocity, and the piranha's is also told of lunges and swimming by
// broadcast messages.
EnemyVector ToEnemy(const Vector3& v)
{
    return EnemyVector{v.x, v.y, v.z};
}

Vector3 FromEnemy(const EnemyVector& v)
{
    return Vector3(v.x, v.y, v.z);
}

FlyingSight SightOf(GameObject* target)
{
    FlyingSight sight;
    // Without a target the position and tag keep their defaults, so hasTarget has to be looked at
    // before either.
    sight.hasTarget = Exists(target);
    if (sight.hasTarget)
    {
        sight.targetPosition = ToEnemy(target->get_transform()->position());
        sight.targetTag = TagOf(target);
    }
    return sight;
}

// A flying animal's body: its controller (or, without one, its transform).
struct FlyingScriptBody final : FlyingEnemyBody
{
    // Has to be set before the brain uses the body, because position, moves and signals follow it
    // without a check.
    VelkoEngine::TrellisBehaviour* owner = nullptr;
    CharacterController* controller = nullptr;
    VelkoEngine::AudioClip* idleSound = nullptr;
    VelkoEngine::AudioClip* attackSound = nullptr;
    // Picks the slot whose start time DayFraction reads. The owl fills it in Start.
    int32_t saveNum = 0;

    EnemyVector Velocity() override { return ToEnemy(ControllerVelocity(controller)); }
    EnemyVector Position() override { return ToEnemy(owner->get_transform()->position()); }
    void Move(const EnemyVector& step) override
    {
        // The step is a distance for this frame, not a speed. Without a controller it is added
        // straight to the position.
        if (Exists(controller))
        {
            controller->Move(FromEnemy(step));
            return;
        }
        Transform* transform = owner->get_transform();
        transform->set_position(transform->position() + FromEnemy(step));
    }
    bool TouchingCeiling() override
    {
        // The flags are a set of bits, so the upper one is masked out and a touch at the side does
        // not count. The inner brackets are needed, as != binds tighter than &. Without a
        // controller the answer is false.
        return Exists(controller) && (controller->collisionFlags() & VelkoEngine::CollisionFlags::Above) != 0;
    }
    // The stored hour becomes a part of the day: 6 gives 0.25 and 18 gives 0.75.
    float DayFraction() override { return PlayerPrefs::GetFloat(Text(SlotKey("startTime", saveNum))) / 24.0f; }
    void Signal(Event event) override
    {
        GameObject* object = owner->get_gameObject();
        switch (event)
        {
        // An enemyHealth on the same object has methods of these two names and passes them to its
        // model.
        case kHealthOn: Broadcast(object, "healthOn"); break;
        case kHealthOff: Broadcast(object, "healthOff"); break;
        case kAttackSound: PlayOnce(owner, attackSound); break;
        case kIdleSound: PlayOnce(owner, idleSound); break;
        case kDestroy: Object::Destroy(object); break;
        }
    }
};

struct owlBehavior : VelkoEngine::TrellisBehaviour, OwlSettings
{
    GameObject* bloodAnimation = nullptr;
    VelkoEngine::AudioClip* idleSound = nullptr;
    VelkoEngine::AudioClip* attackSound = nullptr;

    GameObject* target = nullptr;
    FlyingScriptBody body;
    std::unique_ptr<OwlBrain> brain;

    OwlBrain& Brain()
    {
        if (brain == nullptr)
        {
            // The owner is set here as well as in Start, as a trigger may need the brain first.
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
        body.saveNum = PlayerPrefs::GetInt(Text("saveNum"));
        body.idleSound = idleSound;
        body.attackSound = attackSound;
        // The owl leaves the block it was spawned on.
        get_transform()->set_parent(nullptr);
        body.controller = EngineComponent<CharacterController>(this, "CharacterController");
        // Comes after the body has its slot, sounds and controller, since whatever the brain does
        // goes through that body.
        Brain().Start();
        findPlayer();
        if (Exists(target))
            IgnoreEachOther(this, target);
    }

    void findPlayer() { target = GameObject::FindGameObjectWithTag(Text("Player")); }

    void Update()
    {
        // The player may not exist yet at Start or may be replaced later, so the search is
        // repeated until one is found.
        if (!Exists(target))
            findPlayer();
        Brain().Update(VelkoEngine::Time::deltaTime(), SightOf(target));
    }

    void OnTriggerStay(Collider* other)
    {
        // Goes by the object's name, while OnTriggerEnter goes by its tag.
        if (Exists(other))
            Brain().TriggerStay(NameOf(other->get_gameObject()));
    }

    void OnTriggerEnter(Collider* other)
    {
        // The brain decides whether the touch is a strike. On a false answer nothing is hurt, no
        // blood is shown and no wait begins.
        if (!Exists(other) || !Brain().TriggerEnter(TagOf(other), SightOf(target)))
            return;
        StartCoroutine(freezeAggro());
        GameObject* struck = other->get_gameObject();
        // Exactly one of the two messages is sent. In a network game it goes through the struck
        // object's view, with a flag that tells whether that view belongs to this peer.
        if (InNetworkGame())
            CallOnView(struck, "networkDamage", VelkoEngine::RPCMode::AllBuffered, {Boxed(ViewIsMine(struck)), Boxed<int32_t>(attackPower)});
        else
            Broadcast(struck, "OnDamage", Boxed<int32_t>(attackPower));
        // Appears at the owl's own position, not at the one it struck.
        InstantiateAt(bloodAnimation, get_transform()->position());
    }

    ScriptEnumerator* freezeAggro()
    {
        // Every strike starts its own wait of half a second, and the brain hears of the end of
        // each.
        co_yield VelkoEngine::WaitForSeconds::New(0.5f);
        Brain().FreezeAggroEnd();
    }

    void doIdleSound() { PlayOnce(this, idleSound); }
    void birdTame() { Brain().BirdTame(); }
    void networkTarget() {}
};

const GameScript<owlBehavior> s_OwlBehavior("owlBehavior", [](auto& c) {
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

// The owl's frames by its velocity: perched, straight up or down, right,
// left; an owl with no ground under it is gone.
struct owlAnimator : VelkoEngine::TrellisBehaviour
{
    float frameRate = 8.0f;
    ObjectArray* textures = nullptr;

    CharacterController* controller = nullptr;
    VelkoEngine::Renderer* picture = nullptr;
    float counter = 0.0f;
    VelkoEngine::TrellisBehaviour* syncScript = nullptr;

    void Start()
    {
        controller = EngineComponent<CharacterController>(this, "CharacterController");
        // This is not a registered field, so it is looked up by its script name.
        if (!Exists(syncScript))
            syncScript = GameScriptOf<VelkoEngine::TrellisBehaviour>(get_gameObject(), "objectNetUpdate");
        picture = AnimalRenderer(this);
    }

    void Update()
    {
        // Tested every frame and not only at spawn, so an owl that flies out over a place with
        // nothing below it is removed as well.
        if (!VelkoEngine::Physics::Raycast(get_transform()->position(), Vector3(0.0f, -1.0f, 0.0f)))
        {
            Object::Destroy(get_gameObject());
            // The object is on its way out, so no picture is chosen for it.
            return;
        }
        // The renderer may not be there yet at Start, so the search goes on until it is found.
        if (!Exists(picture))
            picture = AnimalRenderer(this);
        // Another peer's owl flies as its owner says.
        Vector3 vel;
        bool grounded = false;
        if (!NetworkCopyMotion(this, vel, grounded))
            vel = ControllerVelocity(controller);
        const int32_t frame = OwlFrame(ToEnemy(vel), VelkoEngine::Time::deltaTime(), frameRate, counter);
        // A negative number means that the picture stays. It has to be caught before the cast,
        // which would make it a huge index.
        if (frame >= 0)
            ShowFrame(picture, FrameAt(textures, static_cast<size_t>(frame)), true);
    }
};

const GameScript<owlAnimator> s_OwlAnimator("owlAnimator", [](auto& c) {
    c.Field("frameRate", &owlAnimator::frameRate);
    c.Field("textures", &owlAnimator::textures);
});

struct batBehavior : VelkoEngine::TrellisBehaviour
{
    // The picture's frames: hanging, then two wing beats.
    ObjectArray* textures = nullptr;

    // Stays null until newTarget is accepted, and until then the brain is told that there is no
    // target.
    GameObject* target = nullptr;
    FlyingScriptBody body;
    std::unique_ptr<BatBrain> brain;
    VelkoEngine::Renderer* picture = nullptr;
    float frameCounter = 0.0f;

    BatBrain& Brain()
    {
        if (brain == nullptr)
        {
            body.owner = this;
            brain = std::make_unique<BatBrain>(body, GetScriptRandom());
        }
        return *brain;
    }

    void Start()
    {
        // Only the owner flies a networked bat.
        if (InNetworkGame() && IsNetworkCopy(this))
            set_enabled(false);
        body.owner = this;
        get_transform()->set_parent(nullptr);
        body.controller = EngineComponent<CharacterController>(this, "CharacterController");
        picture = AnimalRenderer(this);
    }

    void Update()
    {
        Transform* transform = get_transform();
        const Vector3 position = transform->position();
        // Brings the bat back to z = 0.5 before the brain reads its position.
        if (position.z != 0.5f)
            transform->set_position(Vector3(position.x, position.y, 0.5f));
        Brain().Update(VelkoEngine::Time::deltaTime(), SightOf(target));
        // Follows the brain, so that the picture goes by the ceiling contact left by this frame's
        // move.
        ShowWings();
    }

    // Hanging shows the first frame; in flight the wings beat 10 a second.
    void ShowWings()
    {
        // All three frames are needed below. With fewer the picture is left alone.
        if (FrameCount(textures) < 3)
            return;
        if (body.TouchingCeiling())
        {
            ShowFrame(picture, FrameAt(textures, 0), true);
            return;
        }
        frameCounter += VelkoEngine::Time::deltaTime() * 10.0f;
        // The wrap comes before the cast, or a counter of 2 would ask for a fourth frame. At 0.05
        // s an update the counter goes 0.5, 1.0, 1.5 and back to 0, which shows frames 1, 2, 2 and
        // 1.
        if (frameCounter >= 2.0f)
            frameCounter = 0.0f;
        ShowFrame(picture, FrameAt(textures, 1 + static_cast<size_t>(frameCounter)), true);
    }

    void newTarget(GameObject* candidate)
    {
        if (!Exists(candidate) || !Brain().NewTarget())
            return;
        target = candidate;
        // Tells the other scripts on the bat as well. enemyHealth keeps the candidate as its own
        // target, which it compares with whatever the animal touches.
        get_gameObject()->BroadcastMessage(Text("startAggro"), candidate, VelkoEngine::SendMessageOptions::RequireReceiver);
    }
};

const GameScript<batBehavior> s_BatBehavior("batBehavior", [](auto& c) {
    c.Field("textures", &batBehavior::textures);
    c.template Method<&batBehavior::newTarget>("newTarget");
});

// The piranha's body: the flying body with a ray down and its own messages.
struct SwimmingScriptBody final : SwimmingEnemyBody
{
    // Does the engine work for this body, so its owner and controller must be filled in before any
    // of the calls below.
    FlyingScriptBody flying;
    // The lunge's second, timed by the fish's own coroutine.
    std::function<void()> lungeStarted;

    EnemyVector Velocity() override { return flying.Velocity(); }
    EnemyVector Position() override { return flying.Position(); }
    void Move(const EnemyVector& step) override { flying.Move(step); }
    void Signal(Event event) override { flying.Signal(event); }
    bool GroundBelow() override { return VelkoEngine::Physics::Raycast(flying.owner->get_transform()->position(), Vector3(0.0f, -1.0f, 0.0f)); }
    void SignalSwim(SwimEvent event) override
    {
        // Indexed by the event's value, so the order has to match that of SwimEvent.
        static const char* const kMessages[] = {"doingAttack", "canSwim", "cantSwim"};
        // Calling an empty std::function throws, so it is tested first.
        if (event == kDoingAttack && lungeStarted)
            lungeStarted();
        // The messages have the names of piranhaAnimator's methods, which is how the brain's
        // decisions reach the pictures.
        Broadcast(flying.owner->get_gameObject(), kMessages[event]);
    }
};

struct piranhaBehavior : VelkoEngine::TrellisBehaviour, PiranhaSettings
{
    GameObject* target = nullptr;
    SwimmingScriptBody body;
    float origX = 1.0f;
    std::unique_ptr<PiranhaBrain> brain;

    PiranhaBrain& Brain()
    {
        if (brain == nullptr)
        {
            body.flying.owner = this;
            // The function holds a pointer to the component. It is stored in the component's own
            // body, so it does not outlive it.
            body.lungeStarted = [this] { StartCoroutine(doAttack()); };
            brain = std::make_unique<PiranhaBrain>(*this, body, GetScriptRandom());
        }
        return *brain;
    }

    void Start()
    {
        body.flying.owner = this;
        body.flying.controller = EngineComponent<CharacterController>(this, "CharacterController");
        origX = get_transform()->localScale().x;
        Brain().Start();
        // Copies back the speed the brain holds after its start, so that the field shows the one
        // in use.
        speed = brain->Speed();
        // findEnemy answers only to the tag "Enemy", so a friendly piranha does not set it off.
        if (isFriendly)
            set_tag(Text("Friendly"));
    }

    void Update()
    {
        const float dt = VelkoEngine::Time::deltaTime();
        // It faces the way it swam, before this frame's move.
        const float vx = ControllerVelocity(body.flying.controller).x;
        // At a speed of exactly 0 the old facing stays. With an origX of 2, swimming left sets -2
        // and swimming right sets 2.
        if (vx < 0.0f)
            SetScaleX(get_transform(), -origX);
        else if (vx > 0.0f)
            SetScaleX(get_transform(), origX);
        Brain().Update(dt, SightOf(target));
    }

    void newTarget(GameObject* candidate)
    {
        // Existence is tested first, because the tag is read from the candidate for the brain to
        // judge.
        if (!Exists(candidate) || !Brain().NewTarget(TagOf(candidate)))
            return;
        target = candidate;
        get_gameObject()->BroadcastMessage(Text("startAggro"), candidate, VelkoEngine::SendMessageOptions::RequireReceiver);
    }

    // The call carries no object, so this peer looks for the player by name. If there is none,
    // newTarget drops it.
    void networkTarget() { newTarget(Find("Player-new(Clone)")); }

    void OnTriggerEnter(Collider* other)
    {
        // Water is known by the object's name alone, here and on leaving, so a pool's trigger
        // object must be called exactly this.
        if (!Exists(other) || NameOf(other->get_gameObject()) != "underwater")
            return;
        Brain().EnterWater();
    }

    void OnTriggerExit(Collider* other)
    {
        if (!Exists(other) || NameOf(other->get_gameObject()) != "underwater")
            return;
        Brain().ExitWater();
    }

    // The lunge the brain started (its animator plays it): it ends a second
    // later.
    ScriptEnumerator* doAttack()
    {
        // The animator's doingAttack waits just as long and is set off by the same signal. Change
        // both together, or picture and lunge will end apart.
        co_yield VelkoEngine::WaitForSeconds::New(1.0f);
        Brain().LungeEnd();
    }
};

const GameScript<piranhaBehavior> s_PiranhaBehavior("piranhaBehavior", [](auto& c) {
    c.Field("speed", &PiranhaSettings::speed);
    c.Field("horizontalAttack", &PiranhaSettings::horizontalAttack);
    c.Field("attackSpeed", &PiranhaSettings::attackSpeed);
    c.Field("transSpeed", &PiranhaSettings::transSpeed);
    c.Field("isFriendly", &PiranhaSettings::isFriendly);
    c.template Method<&piranhaBehavior::newTarget>("newTarget");
    c.template Method<&piranhaBehavior::networkTarget>("networkTarget").template Attribute<VelkoEngine::RPC>();
    c.template Method<&piranhaBehavior::doAttack>("doAttack");
});

struct piranhaAnimator : VelkoEngine::TrellisBehaviour
{
    ObjectArray* swim = nullptr;
    ObjectArray* attack = nullptr;
    ObjectArray* attackUp = nullptr;

    CharacterController* controller = nullptr;
    VelkoEngine::Renderer* picture = nullptr;
    PiranhaFrames frames;

    void Start()
    {
        controller = EngineComponent<CharacterController>(this, "CharacterController");
        picture = AnimalRenderer(this);
    }

    void Update()
    {
        if (!Exists(picture))
            picture = AnimalRenderer(this);
        // The frame counts go in with every step, and a missing set has to count as well, so they
        // are taken here and not kept from Start.
        const PiranhaFrames::Shown shown =
            frames.Step(VelkoEngine::Time::deltaTime(), ToEnemy(ControllerVelocity(controller)), static_cast<int32_t>(FrameCount(swim)),
                        static_cast<int32_t>(FrameCount(attack)), static_cast<int32_t>(FrameCount(attackUp)));
        if (shown.index < 0)
            return;
        // The index belongs to the set named beside it, so the two must be used together. Whatever
        // is not an attack falls back to swimming.
        ObjectArray* set = shown.set == PiranhaFrames::kAttackUp ? attackUp : shown.set == PiranhaFrames::kAttack ? attack : swim;
        ShowFrame(picture, FrameAt(set, static_cast<size_t>(shown.index)), true);
    }

    ScriptEnumerator* doingAttack()
    {
        // Runs before the first wait, so the attack pictures begin with the message and not a
        // second later.
        frames.StartAttack();
        co_yield VelkoEngine::WaitForSeconds::New(1.0f);
        frames.EndAttack();
    }
    // Set by the brain's swim messages and kept until the opposite one comes.
    void canSwim() { frames.canAnimate = true; }
    void cantSwim() { frames.canAnimate = false; }
};

const GameScript<piranhaAnimator> s_PiranhaAnimator("piranhaAnimator", [](auto& c) {
    c.Field("swim", &piranhaAnimator::swim);
    c.Field("attack", &piranhaAnimator::attack);
    c.Field("attackUp", &piranhaAnimator::attackUp);
    // These three names must match the texts in kMessages, by which SignalSwim sends them.
    c.template Method<&piranhaAnimator::doingAttack>("doingAttack");
    c.template Method<&piranhaAnimator::canSwim>("canSwim");
    c.template Method<&piranhaAnimator::cantSwim>("cantSwim");
});
} // namespace FlyingEnemyScripts
