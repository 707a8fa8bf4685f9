// Small creatures with scripts of their own: the baboon that lobs a
// projectile every 2.5 s, the baby toad hopping at random until it touches
// the deer, the poison frog hopping in place, and the ghost's fireball.
#include "game/GameScripts.h"
#include "game/enemies/EnemyScriptSupport.h"
#include "game/enemies/RangedEnemyRules.h"
#include "game/world/HostCalls.h"
#include "game/world/WorldGenerator.h"
#include "scripting-api/Application/Time.h"

namespace SmallSpeciesScripts
{
using namespace EnemyScripts;
using VelkoEngine::CharacterController;
using VelkoEngine::Collider;

// Both tags count as the deer for the toad's and the fireball's triggers; the comparison is exact,
// so any other tag is left alone.
bool IsDeerTag(const std::string& tag)
{
    return tag == "Player" || tag == "invisible";
}

// The motion the hoppers and the fireball go by: another peer's copy moves
// as its owner says, the owner (or single play) as its own controller does.
void ReadMotion(VelkoEngine::Component* self, CharacterController* controller, Vector3& vel, bool& grounded)
{
    // A true result means vel and grounded are already filled in, so the local controller must not
    // overwrite them.
    if (NetworkCopyMotion(self, vel, grounded))
        return;
    vel = ControllerVelocity(controller);
    grounded = ControllerGrounded(controller);
}

// Only a client that does not own the object leaves its moving to the owner.
bool MovedElsewhere()
{
    return VelkoEngine::Network::isClient();
}

// Plays one of two strips on the baboon's renderer. The idle strip loops; attackAnimation switches
// to the throw strip, which runs through once and then hands back to idle. Both strips share
// counter and i.
struct baboonAnimator : VelkoEngine::TrellisBehaviour
{
    ObjectArray* idleTextures = nullptr;
    ObjectArray* throwTextures = nullptr;

    bool isAttacking = false;
    // Counted in frames, not seconds: it grows by 14 a second during a throw and by 8 a second at
    // idle.
    float counter = 0.0f;
    int32_t i = 0;
    VelkoEngine::Renderer* picture = nullptr;

    void Start() { picture = AnimalRenderer(this); }

    void Update()
    {
        const float dt = VelkoEngine::Time::deltaTime();
        // The renderer may be missing at Start or replaced later, so it is looked up again
        // whenever it is gone.
        if (!Exists(picture))
            picture = AnimalRenderer(this);
        ObjectArray* frames = isAttacking ? throwTextures : idleTextures;
        counter += dt * (isAttacking ? 14.0f : 8.0f);
        const int32_t length = static_cast<int32_t>(FrameCount(frames));
        // Frame i is shown once counter has passed i, and at most one frame is shown per update,
        // so a long update delays frames but skips none. At idle, frame 4 is due just after 0.5 s,
        // since 8 * 0.5 = 4.
        if (counter > static_cast<float>(i) && i < length)
        {
            ShowFrame(picture, FrameAt(frames, static_cast<size_t>(i)), false);
            ++i;
        }
        // An empty strip arrives here at once, so a throw without textures ends in its first
        // update and the idle strip takes over.
        if (i >= length)
        {
            counter = 0.0f;
            i = 0;
            isAttacking = false;
        }
    }

    // Restarts the throw even if one is running. Both counters must go back to zero, or the throw
    // strip would begin wherever the idle strip had got to.
    void attackAnimation()
    {
        isAttacking = true;
        counter = 0.0f;
        i = 0;
    }
};

const GameScript<baboonAnimator> s_BaboonAnimator("baboonAnimator", [](auto& c) {
    c.Field("idleTextures", &baboonAnimator::idleTextures);
    c.Field("throwTextures", &baboonAnimator::throwTextures);
    // baboonBehavior calls this method by its string name, by RPC on a host and by broadcast in
    // single play, so the name and the RPC attribute must both stay.
    c.template Method<&baboonAnimator::attackAnimation>("attackAnimation").template Attribute<VelkoEngine::RPC>();
});

// Horizontal distance beyond which the baboon gives up its target; height does not count.
constexpr float kBaboonReach = 24.0f;

// newTarget gives the baboon a deer. From then on Update times the throws and idle sounds, turns
// the baboon towards the deer and drops the target beyond kBaboonReach. The throw itself runs as a
// coroutine, so it can outlast the target that caused it.
struct baboonBehavior : VelkoEngine::TrellisBehaviour
{
    GameObject* projectile = nullptr;
    GameObject* projectilePoint = nullptr;
    VelkoEngine::AudioClip* attackSound = nullptr;
    VelkoEngine::AudioClip* idleSound = nullptr;

    GameObject* target = nullptr;
    // Seconds of aggro since the last throw. Losing the target does not reset it, so time gathered
    // before counts towards the next throw.
    float attackCounter = 0.0f;
    float idleCounter = 3.0f;
    bool isAggro = false;
    // The x scale at Start, sign included. Facing is set as origX or -origX, so it must be read
    // before the first turn.
    float origX = 1.0f;

    void Start() { origX = get_transform()->localScale().x; }

    void newTarget(GameObject* other)
    {
        // The first target is kept: others are ignored until Update has cleared both isAggro and
        // target.
        if (Exists(target) || isAggro || !Exists(other))
            return;
        isAggro = true;
        target = other;
    }

    void Update()
    {
        const float dt = VelkoEngine::Time::deltaTime();
        if (isAggro)
        {
            attackCounter += dt;
            // The counter restarts from zero, not from the remainder, so throws are always a
            // little more than 2.5 s apart.
            if (attackCounter > 2.5f)
            {
                attackCounter = 0.0f;
                doAttack();
            }
            idleCounter -= dt;
            if (idleCounter <= 0.0f)
            {
                PlayOnce(this, idleSound);
                idleCounter = GetScriptRandom().RangeFloat(4.0f, 8.0f);
            }
        }
        if (!Exists(target))
            return;
        const float targetX = target->get_transform()->position().x;
        Transform* transform = get_transform();
        const float ownX = transform->position().x;
        const float scaleX = transform->localScale().x;
        // The scale test makes a turn happen once per change of side, which on a host saves an RPC
        // every update. With origX 1, the deer at x 3 and the baboon at 5, scale 1 differs from -1
        // and it turns; the next update finds -1 and does nothing.
        if (targetX < ownX && scaleX != -origX)
            Turn(false);
        else if (targetX > ownX && scaleX != origX)
            Turn(true);
        const float gap = targetX - ownX;
        if ((gap < 0.0f ? -gap : gap) > kBaboonReach)
        {
            // Both must be cleared together, because newTarget refuses a new deer while either is
            // still set.
            isAggro = false;
            target = nullptr;
        }
    }

    // Sets the facing outright instead of toggling it, so a repeated call with the same value
    // changes nothing.
    void switchDir(bool dir) { SetScaleX(get_transform(), dir ? origX : -origX); }

    // A host turns it on every peer; a client leaves it to the host.
    void Turn(bool dir)
    {
        if (VelkoEngine::Network::isServer())
            CallOnView(get_gameObject(), "switchDir", VelkoEngine::RPCMode::All, {Boxed(dir)});
        else if (!VelkoEngine::Network::isClient())
            switchDir(dir);
    }

    void doAttack() { StartCoroutine(Throw()); }

    // The sound and the animation start at once and the projectile follows half a second later, so
    // everything after the wait has to check the world afresh.
    ScriptEnumerator* Throw()
    {
        PlayOnce(this, attackSound);
        if (VelkoEngine::Network::isServer())
            CallOnView(get_gameObject(), "attackAnimation", VelkoEngine::RPCMode::All);
        else if (!VelkoEngine::Network::isClient())
            Broadcast(get_gameObject(), "attackAnimation");
        // At 14 frames a second the throw strip is about 7 frames in when the projectile leaves.
        co_yield VelkoEngine::WaitForSeconds::New(0.5f);
        // Update may have dropped the target during the wait, and then the throw ends without a
        // projectile.
        if (!Exists(target))
            co_return;
        // The host's networked coconut reaches a client by itself.
        if (VelkoEngine::Network::isClient())
            co_return;
        // Measured after the wait, so the throw goes by where the deer is at release. It runs from
        // the baboon's own position even when the projectile starts at projectilePoint.
        const Vector3 own = get_transform()->position();
        const Vector3 dist = target->get_transform()->position() - own;
        GameObject* shot = SpawnShared(projectile, Exists(projectilePoint) ? projectilePoint->get_transform()->position() : own);
        if (!Exists(shot))
            co_return;
        // The coconut passes through the deer, so that its trigger reaches
        // it: its controller would land on the deer's shoulder and break it
        // before the trigger reported the touch.
        auto* body = EngineComponent<Collider>(shot->get_transform(), "Collider");
        auto* deer = EngineComponent<Collider>(target->get_transform(), "Collider");
        if (Exists(body) && Exists(deer))
            VelkoEngine::Physics::IgnoreCollision(body, deer);
        // The projectile gets the whole offset to the deer, not a unit direction. With no receiver
        // required, a projectile lacking such a method is still spawned without an error.
        shot->SendMessage(Text("distance"), Boxed(dist), VelkoEngine::SendMessageOptions::DontRequireReceiver);
    }
};

// switchDir carries the RPC attribute because Turn calls it across the network; the other two
// methods are registered for calls by name.
const GameScript<baboonBehavior> s_BaboonBehavior("baboonBehavior", [](auto& c) {
    c.Field("projectile", &baboonBehavior::projectile);
    c.Field("projectilePoint", &baboonBehavior::projectilePoint);
    c.Field("attackSound", &baboonBehavior::attackSound);
    c.Field("idleSound", &baboonBehavior::idleSound);
    c.template Method<&baboonBehavior::newTarget>("newTarget");
    c.template Method<&baboonBehavior::switchDir>("switchDir").template Attribute<VelkoEngine::RPC>();
    c.template Method<&baboonBehavior::doAttack>("doAttack");
});

// The air frames of a hopper: the first half of `frames` while rising
// faster than 2, the second half while falling faster than 2.
struct HopperFrames
{
    // Both counters are in frames and run at 12 a second. The hoppers start them afresh by
    // assigning a new HopperFrames on landing.
    float jumpCounter = 0.0f;
    float fallCounter = 0.0f;

    void Step(VelkoEngine::Renderer* picture, ObjectArray* frames, float dt, float vy, bool grounded)
    {
        if (grounded)
            return;
        // Whole division: with 9 frames half is 4, so rising uses 0 to 3, falling uses 4 to 7 and
        // frame 8 is not shown.
        const size_t half = FrameCount(frames) / 2;
        if (vy > 2.0f)
        {
            jumpCounter += dt * 12.0f;
            // Past the half nothing new is drawn, so the last rising frame stays. With a half of 6
            // the frames run out after 0.5 s.
            if (jumpCounter < static_cast<float>(half))
                ShowFrame(picture, FrameAt(frames, static_cast<size_t>(jumpCounter)), true);
        }
        else if (vy < 2.0f)
        {
            fallCounter += dt * 12.0f;
            // The offset moves into the second half: of 12 frames, a fallCounter of 2.4 shows
            // frame 2 + 6 = 8. The bound keeps the index inside the strip.
            if (fallCounter < static_cast<float>(half))
                ShowFrame(picture, FrameAt(frames, static_cast<size_t>(fallCounter) + half), true);
        }
    }
};

// Faces the hopper by its velocity and turns it back from a wall.
void FaceAndBounce(Transform* transform, CharacterController* controller, float origX, float vx, Vector3& newVel)
{
    // A velocity of exactly zero keeps the present facing, so a hopper at rest does not flip.
    if (vx < 0.0f)
        SetScaleX(transform, -origX);
    else if (vx > 0.0f)
        SetScaleX(transform, origX);
    // The flags tell of the last Move, so this has to run before MoveBy: the coming step then
    // already leads away from the wall.
    if (Exists(controller) && (controller->collisionFlags() & VelkoEngine::CollisionFlags::Sides) != 0)
        newVel.x = -newVel.x;
}

// Turns a velocity into this frame's step, with z left out so that movers stay in their plane.
// Without a controller the position is shifted directly, and walls no longer stop it.
void MoveBy(CharacterController* controller, Transform* transform, const Vector3& newVel, float dt)
{
    const Vector3 step(newVel.x * dt, newVel.y * dt, 0.0f);
    if (Exists(controller))
        controller->Move(step);
    else
        transform->set_position(transform->position() + step);
}

// Update hops the toad about at random: each landing draws a new jump at once. A touch of the
// deer, a spike or an RPC ends it through doDeath. Clients just animate and face it; the moving is
// done on the host or in single play.
struct babyToad : VelkoEngine::TrellisBehaviour
{
    ObjectArray* textures = nullptr;
    GameObject* deathAnimation = nullptr;
    VelkoEngine::AudioClip* jumpSound = nullptr;

    CharacterController* controller = nullptr;
    VelkoEngine::Renderer* picture = nullptr;
    // The velocity the toad wants, carried from frame to frame. The measured velocity in Update is
    // a separate value, used for facing.
    Vector3 newVel{0.0f, 0.0f, 0.0f};
    float origX = 1.0f;
    HopperFrames air;
    VelkoEngine::TrellisBehaviour* syncScript = nullptr;
    // Several paths lead to doDeath, and a destroyed object lives on until the end of the frame,
    // so this keeps the death effect from appearing twice.
    bool dead = false;

    void Start()
    {
        syncScript = GameScriptOf<VelkoEngine::TrellisBehaviour>(get_gameObject(), "objectNetUpdate");
        controller = EngineComponent<CharacterController>(this, "CharacterController");
        picture = AnimalRenderer(this);
        origX = get_transform()->localScale().x;
        GeneratorRandom& random = GetScriptRandom();
        // The first hop drifts left at up to 9 and rises at 3 to 6, weaker than the hops that
        // follow.
        newVel = Vector3(-random.RangeFloat(0.0f, 9.0f), random.RangeFloat(3.0f, 6.0f), 0.0f);
    }

    void Update()
    {
        const float dt = VelkoEngine::Time::deltaTime();
        Vector3 vel;
        bool grounded = false;
        ReadMotion(this, controller, vel, grounded);
        air.Step(picture, textures, dt, newVel.y, grounded);
        FaceAndBounce(get_transform(), controller, origX, vel.x, newVel);
        // Frames and facing are done by now; gravity, jumping and moving are left out here so that
        // a client does not pull against the synced position.
        if (MovedElsewhere())
            return;
        // Gravity of 50 a second: a hop begun at 20 peaks after 20 / 50 = 0.4 s.
        if (!grounded)
            newVel.y -= 50.0f * dt;
        else
        {
            air = HopperFrames();
            if (InNetworkGame())
                CallOnView(get_gameObject(), "playSound", VelkoEngine::RPCMode::All);
            else
                PlayOnce(this, jumpSound);
            GeneratorRandom& random = GetScriptRandom();
            newVel.y = random.RangeFloat(16.0f, 24.0f);
            const int32_t side = random.RangeInt(0, 2);
            // Side 1 hops right and any other value left. The speed is at least 12 either way, so
            // the toad does not hop on the spot.
            newVel.x = side == 1 ? random.RangeFloat(12.0f, 19.0f) : -random.RangeFloat(12.0f, 19.0f);
        }
        MoveBy(controller, get_transform(), newVel, dt);
    }

    // The toad hurts the deer by 1 and dies of the touch.
    void OnTriggerEnter(Collider* other)
    {
        if (!Exists(other) || !IsDeerTag(TagOf(other)))
            return;
        GameObject* deer = other->get_gameObject();
        if (!InNetworkGame())
        {
            Broadcast(deer, "OnDamage", Boxed<int32_t>(1));
            doDeath();
            return;
        }
        CallOnView(deer, "networkDamage", VelkoEngine::RPCMode::All, {Boxed(ViewIsMine(deer)), Boxed<int32_t>(1)});
        // doDeath does nothing on a client, so a client that sees the touch has to ask the host
        // for it.
        if (VelkoEngine::Network::isServer())
            doDeath();
        else
            CallOnView(get_gameObject(), "doDeath", VelkoEngine::RPCMode::Server);
    }

    void doDeath()
    {
        // A client leaves the toad's death to the host.
        if (dead || VelkoEngine::Network::isClient())
            return;
        dead = true;
        if (VelkoEngine::Network::isServer())
        {
            // The position is read and the effect spawned before the toad is destroyed; the
            // network calls do both for the peers as well.
            SpawnShared(deathAnimation, get_transform()->position());
            VelkoEngine::Network::Destroy(get_gameObject());
            return;
        }
        InstantiateAt(deathAnimation, get_transform()->position());
        Object::Destroy(get_gameObject());
    }

    void spikeHit() { doDeath(); }
    void playSound() { PlayOnce(this, jumpSound); }
    // Takes the hit RPC that the fireball sends to a Friendly object and leaves the toad unhurt.
    void networkHit(int32_t) {}
};

const GameScript<babyToad> s_BabyToad("babyToad", [](auto& c) {
    c.Field("textures", &babyToad::textures);
    c.Field("deathAnimation", &babyToad::deathAnimation);
    c.Field("jumpSound", &babyToad::jumpSound);
    c.template Method<&babyToad::playSound>("playSound").template Attribute<VelkoEngine::RPC>();
    c.template Method<&babyToad::spikeHit>("spikeHit");
    c.template Method<&babyToad::networkHit>("networkHit").template Attribute<VelkoEngine::RPC>();
    // The RPC attribute is needed here because a client's OnTriggerEnter reaches the host's
    // doDeath by this name.
    c.template Method<&babyToad::doDeath>("doDeath").template Attribute<VelkoEngine::RPC>();
});

// The frog waits on the ground, then leaps straight up whenever the delay has passed and choice
// accepts a draw. It shares frames, facing and moving with the toad, but its sideways speed is
// zeroed on each landing.
struct poisonFrog : VelkoEngine::TrellisBehaviour
{
    ObjectArray* idleTextures = nullptr;
    ObjectArray* jumpTextures = nullptr;
    // An upward speed, not a height: against a gravity of 50, 22 lifts the frog about 22 * 22 /
    // 100 = 4.84 units.
    float jumpHeight = 22.0f;
    VelkoEngine::AudioClip* jumpSound = nullptr;

    CharacterController* controller = nullptr;
    VelkoEngine::Renderer* picture = nullptr;
    Vector3 newVel{0.0f, 0.0f, 0.0f};
    FrogHopChoice choice;
    HopperFrames air;
    // Seconds spent on the ground since the last jump; time in the air does not count.
    float jumpDelay = 0.0f;
    float origX = 1.0f;
    bool canJump = false;
    VelkoEngine::TrellisBehaviour* syncScript = nullptr;

    // The lookups come before the wait because Update already runs during it. The random wait
    // keeps frogs created together from jumping in step.
    ScriptEnumerator* Start()
    {
        controller = EngineComponent<CharacterController>(this, "CharacterController");
        syncScript = GameScriptOf<VelkoEngine::TrellisBehaviour>(get_gameObject(), "objectNetUpdate");
        picture = AnimalRenderer(this);
        origX = get_transform()->localScale().x;
        co_yield VelkoEngine::WaitForSeconds::New(GetScriptRandom().RangeFloat(1.0f, 3.0f));
        canJump = true;
    }

    void Update()
    {
        const float dt = VelkoEngine::Time::deltaTime();
        Vector3 vel;
        bool grounded = false;
        ReadMotion(this, controller, vel, grounded);
        air.Step(picture, jumpTextures, dt, newVel.y, grounded);
        FaceAndBounce(get_transform(), controller, origX, vel.x, newVel);
        if (MovedElsewhere())
            return;
        if (!grounded)
            newVel.y -= 50.0f * dt;
        else
        {
            air = HopperFrames();
            // Just x is cleared. The downward speed from the fall stays in y, so MoveBy keeps
            // pressing the frog to the ground until it jumps.
            newVel.x = 0.0f;
            jumpDelay += dt;
            if (jumpDelay > 1.0f && canJump)
                chooseJump();
        }
        MoveBy(controller, get_transform(), newVel, dt);
    }

    void chooseJump()
    {
        // A refused draw leaves jumpDelay above 1, so the frog draws again at its next update on
        // the ground instead of waiting another second.
        if (!choice.Accept(GetScriptRandom().RangeInt(0, 3)))
            return;
        newVel = Vector3(0.0f, jumpHeight, 0.0f);
        jumpDelay = 0.0f;
        PlayOnce(this, jumpSound);
    }
};

const GameScript<poisonFrog> s_PoisonFrog("poisonFrog", [](auto& c) {
    c.Field("idleTextures", &poisonFrog::idleTextures);
    c.Field("jumpTextures", &poisonFrog::jumpTextures);
    c.Field("jumpHeight", &poisonFrog::jumpHeight);
    c.Field("jumpSound", &poisonFrog::jumpSound);
    c.template Method<&poisonFrog::chooseJump>("chooseJump");
});

// The ball grows on its parent, then detaches and flies in a straight line towards where the
// target stood at launch. It ends on touching the deer or a Friendly object, or when its flight is
// stopped.
struct ghostFireball : VelkoEngine::TrellisBehaviour
{
    GameObject* impactParticle = nullptr;
    float speed = 14.0f;
    int32_t damageAmount = 4;

    bool shotBall = false;
    float scale = 0.0f;
    GameObject* target = nullptr;
    CharacterController* controller = nullptr;
    // Unit direction fixed at launch; the ball does not follow a target that moves afterwards.
    Vector3 dir{0.0f, 0.0f, 0.0f};
    VelkoEngine::TrellisBehaviour* syncScript = nullptr;
    // Seconds of flight, counted just where the ball is owned, so the check for a stopped ball
    // does not fire on other peers.
    float shotCounter = 0.0f;

    void Start()
    {
        controller = EngineComponent<CharacterController>(this, "CharacterController");
        if (!Exists(syncScript))
            syncScript = GameScriptOf<VelkoEngine::TrellisBehaviour>(get_gameObject(), "objectNetUpdate");
    }

    // In a network game only the fireball's owner flies it and deals its hurt.
    bool Owned() { return !InNetworkGame() || ViewIsMine(get_gameObject()); }

    // Stores the target. It has to be called before the ball is full grown, because the direction
    // is worked out once, at launch.
    void getTarget(GameObject* other) { target = other; }

    void Update()
    {
        const float dt = VelkoEngine::Time::deltaTime();
        Transform* transform = get_transform();
        Vector3 vel;
        bool grounded = false;
        ReadMotion(this, controller, vel, grounded);
        if (scale < 1.0f && !shotBall)
        {
            FireballGrowth growth{scale, shotBall};
            growth.Step(dt);
            scale = growth.scale;
            Vector3 size(scale, scale, scale);
            Transform* parent = transform->parent();
            if (growth.launched)
            {
                shotBall = true;
                if (Exists(target))
                {
                    // Detaching stops the parent's movement from carrying the ball along. The
                    // local pointer is cleared too, so the size below is not divided by a scale
                    // that no longer applies.
                    transform->set_parent(nullptr);
                    parent = nullptr;
                    dir = (target->get_transform()->position() - transform->position()).normalized();
                }
            }
            if (Exists(parent))
            {
                const Vector3 by = parent->localScale();
                // Dividing cancels the parent's scale: at scale 0.5 under a parent of 2 the local
                // size is 0.25, which shows as 0.5. A mirrored parent of -1 is cancelled likewise.
                // An axis of zero keeps the plain scale and avoids a division by zero.
                size = Vector3(by.x != 0.0f ? scale / by.x : scale, by.y != 0.0f ? scale / by.y : scale, by.z != 0.0f ? scale / by.z : scale);
            }
            transform->set_localScale(size);
        }
        if (shotBall && Exists(target) && Owned())
        {
            shotCounter += dt;
            MoveBy(controller, transform, dir * speed, dt);
        }
        // The velocity was read at the top of Update, before this frame's move. The ball starts
        // from rest, so without the first quarter second of grace it would burst at launch.
        if (shotCounter > 0.25f && (vel.x == 0.0f || vel.y == 0.0f))
        {
            SpawnShared(impactParticle, transform->position());
            if (!InNetworkGame())
                Print("destroyed here");
            Object::Destroy(get_gameObject());
        }
    }

    void OnTriggerEnter(Collider* other)
    {
        // A ball still growing touches nothing, so the deer can brush it without being hurt.
        if (!shotBall || !Exists(other))
            return;
        const std::string tag = TagOf(other);
        GameObject* touched = other->get_gameObject();
        const bool networked = InNetworkGame();
        if (IsDeerTag(tag))
        {
            // In a network game every peer may see the touch, but the owner alone sends the
            // damage, so it counts once.
            if (!networked)
                Send(touched, "OnDamage", Boxed(damageAmount));
            else if (Owned())
                CallOnView(touched, "networkDamage", VelkoEngine::RPCMode::AllBuffered, {Boxed(ViewIsMine(touched)), Boxed(damageAmount)});
        }
        else if (tag == "Friendly")
        {
            if (!networked)
                Send(touched, "gotHit", Boxed(damageAmount));
            else if (Owned())
                CallOnView(touched, "networkHit", VelkoEngine::RPCMode::AllBuffered, {Boxed(damageAmount)});
        }
        else
        {
            // Fellow enemies are passed through from now on. Any other touch also leaves the ball
            // alive, and a wall is left to the check for a stopped flight in Update.
            if (tag == "Enemy")
            {
                auto* own = EngineComponent<Collider>(this, "Collider");
                if (Exists(own))
                    VelkoEngine::Physics::IgnoreCollision(other, own);
            }
            return;
        }
        // Reached after the deer or a Friendly object, on owners and copies alike. Each peer makes
        // its own effect and removes its own ball, hence the plain local calls.
        InstantiateAt(impactParticle, get_transform()->position());
        Object::Destroy(get_gameObject());
    }
};

const GameScript<ghostFireball> s_GhostFireball("ghostFireball", [](auto& c) {
    c.Field("impactParticle", &ghostFireball::impactParticle);
    c.Field("speed", &ghostFireball::speed);
    c.Field("damageAmount", &ghostFireball::damageAmount);
    c.template Method<&ghostFireball::getTarget>("getTarget");
});
} // namespace SmallSpeciesScripts
