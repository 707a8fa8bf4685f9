// The hunter: it strolls at random, walks up to a target until within 9, then
// stands, faces it and fires a bullet every 2 s. Freezing hunters counts toward
// an achievement.
#include "game/GameScripts.h"
#include "game/enemies/EnemyScriptSupport.h"
#include "game/enemies/RangedEnemyRules.h"
#include "game/world/HostCalls.h"
#include "game/world/terrain/WorldGenerator.h"
#include "scripting-api/Application/Time.h"

namespace hunterBehaviorFile {
using namespace EnemyScripts;

// Moves the hunter and decides when it shoots. Each Update either counts down a freeze or chooses
// between Patrol and Chase, lets KeepOutOfHarm correct the result, and only then applies gravity
// and moves the controller. Engage is the one way into aggro, reached from newTarget or
// hitByTarget, and Update leaves aggro when the target is gone or tagged invisible. Shots go from
// Chase through doAttack to the Fire coroutine. The flags goingLeft and goingRight record the
// walking order last given in a chase, so whatever stops the hunter must clear them before it can
// walk that way again.
constexpr float kHunterAimDistance = 9.0f;

// Sideways speed only, as Fire launches the bullet level. At 40 it covers the aim distance of 9 in
// about 0.23 s.
constexpr float kHunterBulletSpeed = 40.0f;

// How often the hunter checks that the ground under it is still there.
constexpr float kFallOutInterval = 0.15f;

struct hunterBehavior : VelkoEngine::TrellisBehaviour, RangedWalker
{
    float runSpeed = 6.0f;
    GameObject* bullet = nullptr;
    GameObject* firePosition = nullptr;
    VelkoEngine::AudioClip* idleSound = nullptr;
    VelkoEngine::AudioClip* attackSound = nullptr;

    bool onPatrol = true;
    float patrolCounter = 0.0f;
    // Takes the same constant that Chase compares with, so walking up, turning and shooting agree
    // on the distance.
    RangeShooter shooter{RangeShooterSettings{kHunterAimDistance, kHunterAimDistance, 2.0f, 0.0f, -1.0f}};
    float idleCounter = 0.0f;
    float origX = 1.0f;
    bool isFrozen = false;
    float frozenCounter = 0.0f;
    // Picks the save slot's own freeze counter in gotFrozen.
    int32_t saveNum = 0;
    bool alreadyFrozen = false;
    float fallOutCounter = 0.0f;
    // True for the quarter second of a knockback; KeepOutOfHarm then stops the hunter at a rim
    // instead of turning it round.
    bool knockedBack = false;

    // A disabled network copy still runs the rest of Start, because networkFaceLeft and
    // networkFaceRight need origX on that peer too.
    void Start()
    {
        saveNum = CurrentSlot();
        // Only the owner drives a networked hunter.
        if (InNetworkGame() && IsNetworkCopy(this))
            set_enabled(false);
        controller = EngineComponent<CharacterController>(this, "CharacterController");
        transform()->set_parent(nullptr);
        idleCounter = GetScriptRandom().RangeFloat(5.0f, 10.0f);
        // Read after the parent is dropped, since a local scale is relative to the parent.
        origX = transform()->localScale().x;
    }

    void Command(float x, float y) { motion.Command(controller, x, y); }

    void Update()
    {
        const float dt = VelkoEngine::Time::deltaTime();
        Transform* transform = this->transform();
        // Stays 0 while the hunter is frozen or has no target. The idle sound below then counts as
        // near, and the removal beyond 300 cannot happen.
        float d = 0.0f;
        if (isFrozen)
        {
            // Keeps the present vertical speed, so a hunter frozen in the air still falls. Old and
            // new velocity are set alike to leave no sideways speed to blend from.
            const float vertical = ControllerVelocity(controller).y;
            motion.oldVel = Vector3(0.0f, vertical, 0.0f);
            motion.vel = Vector3(0.0f, vertical, 0.0f);
            frozenCounter -= dt;
            // The walking flags are cleared with the freeze. Chase gives an order only when the
            // direction flag is not yet set, so a flag left over would keep the thawed hunter
            // standing.
            if (frozenCounter <= 0.0f)
                isFrozen = goingLeft = goingRight = false;
        }
        else
        {
            GameObject* object = gameObject();
            const auto required = VelkoEngine::SendMessageOptions::RequireReceiver;
            // Covers a target destroyed during the chase: aggro ends, the animator is told through
            // outAggro, and the walk toward it stops.
            if (!Exists(target) && isAggro)
            {
                isAggro = false;
                object->BroadcastMessage(Text("endAggro"), nullptr, required);
                onPatrol = true;
                Broadcast(object, "outAggro");
                Command(0.0f, 0.0f);
            }
            // An invisible target is dropped from aggro but stays in target, so d is still
            // measured to it below.
            if (Exists(target) && TagOf(target) == "invisible")
            {
                isAggro = false;
                object->BroadcastMessage(Text("endAggro"), nullptr, required);
                onPatrol = true;
            }
            if (Exists(target))
                d = Vector3::Distance(target->transform()->position(), transform->position());
            const Vector3 position = transform->position();
            // Holds the hunter in the plane z = 0.5, writing the position only when it has
            // drifted.
            if (position.z != 0.5f)
                transform->set_position(Vector3(position.x, position.y, 0.5f));
            if (onPatrol && !isAggro)
                Patrol(dt);
            if (isAggro && Exists(target))
                Chase(dt, d);
            // Comes after Patrol and Chase and before Move, so it judges the velocity just ordered
            // and its correction takes effect this frame.
            KeepOutOfHarm();
        }
        motion.Fall(controller, gravity);
        motion.Move(controller, transform, dt, transitionSpeed);
        if (d < 18.0f)
        {
            idleCounter -= dt;
            // The first sound waits the random 5 to 10 s set in Start, later ones 1 s each. The
            // count runs only while d is under 18.
            if (idleCounter < 0.0f)
            {
                PlayOnce(this, idleSound);
                idleCounter = 1.0f;
            }
        }
        // Runs while frozen as well, but looks down only about seven times a second rather than
        // every frame.
        fallOutCounter += dt;
        if (fallOutCounter > kFallOutInterval)
        {
            fallOutCounter = 0.0f;
            // Nothing at all below: it has fallen out of the world.
            if (!LookBelow(transform, transform->position()).ground)
            {
                Object::Destroy(gameObject());
                return;
            }
        }
        if (d > 300.0f)
            Object::Destroy(gameObject());
    }

    // A walker does not step into water deeper than it is tall, nor off a
    // drop with nothing under it: on patrol it turns back there, chasing it
    // stands at the brink (as it does when knocked toward it). Both take effect at once, so it halts on the rim.
    void KeepOutOfHarm()
    {
        // With no sideways speed there is no rim to walk over, so a standing hunter is left alone.
        const float side = motion.vel.x > 0.0f ? 1.0f : motion.vel.x < 0.0f ? -1.0f : 0.0f;
        if (side == 0.0f || !Exists(controller))
            return;
        const VelkoEngine::Bounds body = controller->bounds();
        const Vector3 middle = body.center();
        const float tall = body.size().y;
        // Looks down from a quarter unit beyond the leading edge, at the height of the body's top.
        // Moving right with its centre at x = 10 and a half width of 0.5, it probes x = 10.75.
        const Vector3 ahead(middle.x + side * (body.extents().x + 0.25f), middle.y + body.extents().y, middle.z);
        const GroundAhead below = LookBelow(transform(), ahead);
        // Ground must exist and the water on it be no deeper than the body is tall: a body 2 high
        // enters water 1.5 deep but not 2.5.
        if (below.ground && below.waterDepth <= tall)
            return;
        // Only an undisturbed patrol turns back. A chasing hunter would run straight at the rim
        // again, so it gets speed 0, and so does one being knocked.
        const float speed = onPatrol && !isAggro && !knockedBack ? -motion.vel.x : 0.0f;
        motion.vel.x = speed;
        motion.oldVel = motion.vel;
        motion.goTime = 1.0f;
    }

    // Draws a new order whenever the timer runs out, then keeps it for 2 to 4 s. The timer starts
    // at 0, so the first choice falls in the first patrol frame.
    void Patrol(float dt)
    {
        patrolCounter -= dt;
        if (patrolCounter >= 0.0f)
            return;
        // 0 strolls left at 3, 1 strolls right at 3, and any higher draw stands still.
        const int32_t r = GetScriptRandom().RangeInt(0, 4);
        float speed = 0.0f;
        if (r >= 2)
            goingLeft = goingRight = false;
        else
            speed = r == 1 ? 3.0f : -3.0f;
        // Passes the current vertical speed along, so a new order in mid-air does not cancel the
        // fall.
        Command(speed, ControllerVelocity(controller).y);
        patrolCounter = GetScriptRandom().RangeFloat(2.0f, 4.0f);
    }

    // Walks until the shooter says stop, then stands with canAttack set until the shooter says
    // leave. Needs a live target, which Update checks before the call.
    void Chase(float dt, float d)
    {
        const float targetX = target->transform()->position().x;
        const float ownX = transform()->position().x;
        if (d > kHunterAimDistance && !canAttack)
        {
            // Orders a run only when the side changes; while the flag for that side is set, the
            // earlier command stands.
            if (targetX > ownX && !goingRight)
            {
                goingRight = true;
                goingLeft = false;
                Command(runSpeed, 0.0f);
            }
            else if (targetX < ownX && !goingLeft)
            {
                goingLeft = true;
                goingRight = false;
                Command(-runSpeed, 0.0f);
            }
        }
        const RangeShooter::Step step = shooter.Update(dt, d);
        if (step.stop)
        {
            canAttack = true;
            Command(0.0f, 0.0f);
            motion.vel.y = 0.0f;
        }
        if (d < kHunterAimDistance)
            Face(targetX < ownX);
        if (step.fire)
        {
            PlayOnce(this, attackSound);
            // A host starts the attack on all peers, itself included. A client does nothing here
            // and waits for that call, and single play attacks directly.
            if (VelkoEngine::Network::isServer())
                CallOnView(gameObject(), "doAttack", VelkoEngine::RPCMode::All);
            else if (!VelkoEngine::Network::isClient())
                doAttack();
        }
        if (step.leave)
        {
            canAttack = false;
            // Without this a target leaving on the same side as before would find its flag still
            // set, and no new run would be ordered.
            goingLeft = goingRight = false;
        }
    }

    // Turns toward the target; a host tells the other peers.
    void Face(bool left)
    {
        // origX faces right and its negative left. Stopping when the scale already matches keeps a
        // host from sending a call every frame.
        const float x = left ? -origX : origX;
        if (transform()->localScale().x == x)
            return;
        SetScaleX(transform(), x);
        if (VelkoEngine::Network::isServer())
            CallOnView(gameObject(), left ? "networkFaceLeft" : "networkFaceRight", VelkoEngine::RPCMode::All);
    }

    // Runs on every peer in a network game and directly in single play; the split between host and
    // client comes later, in Fire.
    void doAttack()
    {
        shooter.Fired();
        StartCoroutine(Fire());
    }

    ScriptEnumerator* Fire()
    {
        if (VelkoEngine::Network::isServer())
            CallOnView(gameObject(), "groundAttack", VelkoEngine::RPCMode::All);
        else
            Broadcast(gameObject(), "groundAttack");
        // Lets the gun come up first: at the animator's default rate of 12, half a second brings
        // its counter to about 6.
        co_yield VelkoEngine::WaitForSeconds::New(0.5f);
        // Checked again because the target may have been destroyed during the wait.
        if (!Exists(target))
            co_return;
        // A client sees the host's networked bullet.
        if (VelkoEngine::Network::isClient())
            co_return;
        // Falls back to the hunter's own position when no fire position is set.
        const Vector3 from = Exists(firePosition) ? firePosition->transform()->position() : transform()->position();
        GameObject* shot = SpawnShared(bullet, from);
        // The side is judged as the bullet leaves, not when the attack began, so a target that has
        // jumped over the hunter is still shot at.
        const bool right = target->transform()->position().x > transform()->position().x;
        Launch(shot, right ? kHunterBulletSpeed : -kHunterBulletSpeed, 0.0f, true);
    }

    // Clears the walking flags so that the first Chase step orders a run, even if the hunter was
    // already heading that way for an earlier target.
    void Engage(GameObject* other)
    {
        target = other;
        GameObject* object = gameObject();
        object->BroadcastMessage(Text("startAggro"), other, VelkoEngine::SendMessageOptions::RequireReceiver);
        isAggro = true;
        onPatrol = false;
        goingLeft = goingRight = false;
    }

    // A hunter in aggro ignores new targets here. hitByTarget has no such check, so whoever hits
    // the hunter takes over as its target.
    void newTarget(GameObject* other)
    {
        if (isAggro || !Exists(other))
            return;
        target = other;
        auto* theirs = ComponentOf<Collider>(other, "Collider");
        if (!Exists(theirs))
        {
            PrintError("hunterBehavior: the target " + NameOf(other) + " has no collider");
            return;
        }
        auto* own = EngineComponent<Collider>(this, "Collider");
        // Lets hunter and target pass through each other; the equality test keeps a collider from
        // being paired with itself.
        if (Exists(own) && !VelkoEngine::Object::op_Equality(own, theirs))
            VelkoEngine::Physics::IgnoreCollision(theirs, own);
        Engage(other);
        Broadcast(gameObject(), "inAggro");
    }

    void hitByTarget(GameObject* other)
    {
        if (!Exists(other))
            return;
        IgnoreEachOther(this, other);
        Engage(other);
    }

    // Carries no object over the network: each receiving peer looks the player up by name, and
    // hitByTarget ignores a failed search.
    void networkTarget() { hitByTarget(Find("Player-new(Clone)")); }
    void hitFromLeft() { StartCoroutine(Knockback(-1.0f)); }
    void hitFromRight() { StartCoroutine(Knockback(1.0f)); }

    // Pushes for 0.25 s, then stops the sideways motion but keeps the vertical speed, so a hunter
    // knocked off its feet goes on falling. Clearing the flags lets Chase order a run again.
    ScriptEnumerator* Knockback(float side)
    {
        motion.Knock(side, KnockbackSpeed(runSpeed));
        knockedBack = true;
        co_yield VelkoEngine::WaitForSeconds::New(0.25f);
        knockedBack = false;
        Command(0.0f, ControllerVelocity(controller).y);
        goingLeft = goingRight = false;
    }

    void gotFrozen(float seconds)
    {
        isFrozen = true;
        // A second freeze replaces the time left rather than adding to it: 3 s on top of 2 s
        // remaining gives 3 s.
        frozenCounter = seconds;
        // One hunter counts once however often it is frozen, and one named Eskimo(Clone) freezes
        // without counting.
        if (NameOf(gameObject()) == "Eskimo(Clone)" || alreadyFrozen)
            return;
        alreadyFrozen = true;
        // The count is kept per slot, so slot 2 uses hunterFreezeCount2. The achievement's own key
        // has no slot number and is shared by all slots.
        const std::string key = "hunterFreezeCount" + std::to_string(saveNum);
        const int32_t count = PlayerPrefs::GetInt(Text(key)) + 1;
        PlayerPrefs::SetInt(Text(key), count);
        if (count < 5)
            return;
        // The message goes out only while the key is still 0; from the fifth hunter on, the key is
        // set whether or not a manager was found.
        if (PlayerPrefs::GetInt(Text("putEmOnIce")) == 0)
        {
            GameObject* manager = Find("achievementManager");
            if (Exists(manager))
                manager->SendMessage(Text("completedAchievement"), Text("putEmOnIce"), VelkoEngine::SendMessageOptions::RequireReceiver);
        }
        PlayerPrefs::SetInt(Text("putEmOnIce"), 1);
    }

    void OnTriggerEnter(Collider* other)
    {
        if (!Exists(other) || TagOf(other) != "bouncy")
            return;
        Transform* theirs = other->transform();
        // Only a hunter above the object's top bounces. An object at y = 2 with a vertical scale
        // of 1 has its top at 2.5.
        if (transform()->position().y > theirs->position().y + theirs->localScale().y * 0.5f)
        {
            motion.vel.y = 30.0f;
            motion.goTime = 1.0f;
        }
    }

    // Remote calls: inert in single play, kept so that they find a receiver.
    void networkFaceLeft() { SetScaleX(transform(), -origX); }
    // Sets a fixed scale instead of flipping the present one, so the host, which has already
    // turned, is unchanged by its own call.
    void networkFaceRight() { SetScaleX(transform(), origX); }
};

// The strings are the names that Broadcast and CallOnView look up, so renaming one means changing
// its senders too. Methods reached through CallOnView carry the RPC attribute.
const GameScript<hunterBehavior> s_HunterBehavior("hunterBehavior", [](auto& c) {
    c.Field("runSpeed", &hunterBehavior::runSpeed);
    c.Field("bullet", &hunterBehavior::bullet);
    c.Field("firePosition", &hunterBehavior::firePosition);
    c.Field("idleSound", &hunterBehavior::idleSound);
    c.Field("attackSound", &hunterBehavior::attackSound);
    c.template Method<&hunterBehavior::newTarget>("newTarget");
    c.template Method<&hunterBehavior::hitByTarget>("hitByTarget");
    c.template Method<&hunterBehavior::networkTarget>("networkTarget").template Attribute<VelkoEngine::RPC>();
    c.template Method<&hunterBehavior::hitFromLeft>("hitFromLeft");
    c.template Method<&hunterBehavior::hitFromRight>("hitFromRight");
    c.template Method<&hunterBehavior::gotFrozen>("gotFrozen");
    c.template Method<&hunterBehavior::doAttack>("doAttack").template Attribute<VelkoEngine::RPC>();
    c.template Method<&hunterBehavior::networkFaceLeft>("networkFaceLeft").template Attribute<VelkoEngine::RPC>();
    c.template Method<&hunterBehavior::networkFaceRight>("networkFaceRight").template Attribute<VelkoEngine::RPC>();
});
} // namespace hunterBehaviorFile
