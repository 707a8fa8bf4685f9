// The walking animal: `GroundEnemyBrain` driving the object's character
// controller, with rays against the physics world.
#include <memory>

#include "Platform/Trellis/TrellisException.h"
#include "game/GameScripts.h"
#include "game/enemies/EnemyFrameAnimator.h"
#include "game/enemies/EnemyScriptSupport.h"
#include "game/enemies/GroundEnemyBrain.h"
#include "game/world/HostCalls.h"
#include "game/world/terrain/WorldGenerator.h"
#include "scripting-api/Application/Time.h"

namespace groundEnemyBehaviorFile {
using namespace EnemyScripts;

// Connects an animal's decisions, made in GroundEnemyBrain, to its game object. Messages, touches
// and Update go from the script into the brain, with a fresh GroundEnemySight where it needs to
// know about target and rider. The brain acts back through GroundEnemyScriptBody, which moves the
// controller, casts rays and turns signals into broadcasts, sounds and tag changes. Such a signal
// can come while a script method is still inside its brain call, so target, toucher and
// answeringHit are set before the call. The script is only named here because it holds the body by
// value, while the body needs just a reference to it.
struct groundEnemyBehavior;

// The animal's body as its brain sees it: one per animal, held by it.
struct GroundEnemyScriptBody final : GroundEnemyBody
{
    explicit GroundEnemyScriptBody(groundEnemyBehavior& owner) : owner(owner) {}
    bool Grounded() override;
    EnemyVector Velocity() override;
    EnemyVector Position() override;
    void SetDepth(float z) override;
    void Move(float dx, float dy) override;
    EnemyRayHit CastDown() override;
    EnemyRayHit CastSide(bool right) override;
    void Signal(Event event) override;
    bool Tame() override;

    // Refers back to the script that contains this body, so the two live equally long. A copied
    // script would carry a body that still points at the first one.
    groundEnemyBehavior& owner;
};

// The brain's settings are the script's own fields.
struct groundEnemyBehavior : VelkoEngine::TrellisBehaviour, GroundEnemySettings
{
    float attackJumpHeight = 4.0f;
    float walkSpeed = 3.0f;
    bool canAtkEnemies = false;
    GameObject* biteObject = nullptr;
    GameObject* tameParticle = nullptr;
    VelkoEngine::AudioClip* idleSound = nullptr;
    VelkoEngine::AudioClip* attackSound = nullptr;

    CharacterController* controller = nullptr;
    // Set on trial by newTarget and hitByTarget, and put back if the brain refuses the candidate.
    GameObject* target = nullptr;
    GameObject* ridingObject = nullptr;
    // The one whose touch the brain is answering.
    GameObject* toucher = nullptr;
    // A hit's attacker is ignored by collisions only while both colliders are on.
    bool answeringHit = false;
    // Declared before the brain, which is given this body: members are destroyed in reverse order,
    // so the brain goes first.
    GroundEnemyScriptBody body{*this};
    // Made on first need, as messages may come before Start.
    std::unique_ptr<GroundEnemyBrain> brain;

    GroundEnemyBrain& Brain()
    {
        if (brain == nullptr)
            brain = std::make_unique<GroundEnemyBrain>(*this, body, GetScriptRandom());
        return *brain;
    }

    // Takes a snapshot of what the brain may know of the world. The position, tag and rider scale
    // are filled only when their object exists, so hasTarget and hasRider must be checked before
    // those values are used.
    GroundEnemySight Sight()
    {
        GroundEnemySight sight;
        sight.hasTarget = Exists(target);
        if (sight.hasTarget)
        {
            sight.targetPosition = ToEnemy(target->transform()->position());
            sight.targetTag = TagOf(target);
        }
        sight.hasRider = Exists(ridingObject);
        if (sight.hasRider)
            sight.riderScaleX = ridingObject->transform()->localScale().x;
        sight.hasAttackSound = Exists(attackSound);
        sight.networkGame = InNetworkGame();
        return sight;
    }

    static EnemyVector ToEnemy(const Vector3& v) { return EnemyVector{v.x, v.y, v.z}; }

    void Start()
    {
        // The host moves the animal; a client's copy only shows it.
        if (VelkoEngine::Network::isClient())
        {
            // Removes only this script, so the client keeps the animal's object. The return
            // matters, as the rest of Start would still run and build a brain.
            Object::Destroy(this);
            return;
        }
        controller = EngineComponent<CharacterController>(this, "CharacterController");
        // The animal leaves the block it was spawned in.
        transform()->set_parent(nullptr);
        Brain().Start();
        // The brain settles these two values in its own Start, so they are copied back afterwards
        // to keep the script's fields in step with it.
        runSpeed = brain->RunSpeed();
        attackDist = brain->AttackDist();
        // An animal that is friendly from the start gets the same tag and the same disabled bite
        // that Tame() gives later, but here a missing bite is accepted.
        if (isFriendly)
        {
            set_tag(Text("Friendly"));
            if (Exists(biteObject))
                biteObject->SetActive(false);
        }
    }

    void Update()
    {
        // Without its controller the animal cannot move: the frame's update
        // stops with a null-reference error.
        if (!Exists(controller))
            throw Trellis::NullReferenceException();
        const GroundEnemySight sight = Sight();
        // Ridden by a rider that is gone: its transform cannot be read, and
        // the frame's update stops with a null-reference error.
        if (Brain().IsRiding() && !sight.hasRider)
            throw Trellis::NullReferenceException();
        Brain().Update(VelkoEngine::Time::deltaTime(), sight);
    }

    // Stops collisions between the animal and its target, on the brain's kIgnoreTarget signal. It
    // does nothing if either collider is missing or both are the same one.
    void IgnoreTarget()
    {
        Collider* own = EngineComponent<Collider>(this, "Collider");
        Collider* theirs = Exists(target) ? EngineComponent<Collider>(target->transform(), "Collider") : nullptr;
        if (!Exists(own) || !Exists(theirs) || VelkoEngine::Object::op_Equality(own, theirs))
            return;
        // For a target taken through newTarget the enabled state does not matter. While a hit is
        // answered, one disabled collider is enough to skip the call.
        if (!answeringHit || (own->enabled() && theirs->enabled()))
            VelkoEngine::Physics::IgnoreCollision(theirs, own);
    }

    void newTarget(GameObject* candidate)
    {
        if (!Exists(candidate))
            return;
        GameObject* previous = target;
        // The candidate goes in before the brain is asked, because a kStartAggro or kIgnoreTarget
        // signal sent during the call reads target. Set afterwards, those signals would act on the
        // previous one.
        target = candidate;
        if (!Brain().NewTarget(TagOf(candidate)))
            target = previous;
    }

    void hitByTarget(GameObject* attacker)
    {
        if (!Exists(attacker))
            return;
        GameObject* previous = target;
        target = attacker;
        // Raised just for the brain call, so that IgnoreTarget, if signalled from inside it,
        // applies the stricter collider test.
        answeringHit = true;
        if (!Brain().HitByTarget(TagOf(attacker)))
            target = previous;
        answeringHit = false;
    }

    // The remote call carries no attacker, so the player is looked up by object name. If none is
    // found, hitByTarget returns without changing the target.
    void networkTarget() { hitByTarget(Find("Player-new(Clone)")); }
    // The knockbacks.
    ScriptEnumerator* hitFromLeft() { return RunRoutine(Brain().HitFrom(true)); }
    ScriptEnumerator* hitFromRight() { return RunRoutine(Brain().HitFrom(false)); }

    // Fleeing needs a fresh view of the target; when the brain answers false, the call ends in an
    // error message and not in an exception.
    void scaredAway()
    {
        if (!Brain().ScaredAway(Sight()))
            PrintError("groundEnemyBehavior: scared with no one to flee from");
    }
    void scaredEnd() { Brain().ScaredEnd(); }
    void gotFrozen(float seconds) { Brain().GotFrozen(seconds); }
    void gotTamed() { Brain().GotTamed(); }

    void gotRide(GameObject* rider)
    {
        if (!Exists(rider))
            return;
        // Stored before the brain starts riding, since Update throws when the brain is riding and
        // no rider exists.
        ridingObject = rider;
        Brain().GotRide(rider->transform()->localScale().x);
    }

    // Clearing the rider and telling the brain belong together: with the rider gone and the brain
    // still riding, the next Update would throw.
    void lostRide()
    {
        ridingObject = nullptr;
        Brain().LostRide();
    }

    void checkForRideAchievement()
    {
        if (!Brain().CheckForRideAchievement())
            return;
        // The stored value makes the message a one-time matter. A missing key reads as 0, so the
        // first success sends it and stores 1; later ones read 1 and skip it.
        if (PlayerPrefs::GetInt(Text("tortoiseMaster")) == 0)
        {
            GameObject* manager = Find("achievementManager");
            if (Exists(manager))
                manager->SendMessage(Text("completedAchievement"), Text("tortoiseMaster"),
                                     VelkoEngine::SendMessageOptions::RequireReceiver);
        }
        PlayerPrefs::SetInt(Text("tortoiseMaster"), 1);
    }

    void OnTriggerEnter(Collider* other)
    {
        if (!Exists(other))
            return;
        Transform* theirs = other->transform();
        // Kept for the kStoleFood signal, which is broadcast to the toucher and not to the animal,
        // and may come during TouchEnter.
        toucher = other->gameObject();
        Brain().TouchEnter(TagOf(other), theirs->position().y, theirs->localScale().y, transform()->position().y);
    }
};

// Without a controller the two readings have quiet answers, not grounded and zero velocity, while
// Move throws.
bool GroundEnemyScriptBody::Grounded()
{
    return Exists(owner.controller) ? owner.controller->isGrounded() : false;
}

EnemyVector GroundEnemyScriptBody::Velocity()
{
    return Exists(owner.controller) ? groundEnemyBehavior::ToEnemy(owner.controller->velocity()) : EnemyVector{};
}

EnemyVector GroundEnemyScriptBody::Position()
{
    return groundEnemyBehavior::ToEnemy(owner.transform()->position());
}

void GroundEnemyScriptBody::SetDepth(float z)
{
    Transform* transform = owner.transform();
    const Vector3 position = transform->position();
    // Writes the position only when the depth differs, so an animal already at the wanted z is not
    // repositioned. Moves pass 0 for z, which leaves depth to this method.
    if (position.z != z)
        transform->set_position(Vector3(position.x, position.y, z));
}

void GroundEnemyScriptBody::Move(float dx, float dy)
{
    if (!Exists(owner.controller))
        throw Trellis::NullReferenceException();
    owner.controller->Move(Vector3(dx, dy, 0.0f));
}

EnemyRayHit GroundEnemyScriptBody::CastDown()
{
    return NearestHit(owner.transform(), Vector3(0.0f, -1.0f, 0.0f));
}

EnemyRayHit GroundEnemyScriptBody::CastSide(bool right)
{
    // The side rays follow the animal's own right axis, not the world's. Turned half round about
    // y, that axis is (-1, 0, 0), so a cast to the right goes toward negative world x.
    const Vector3 axis = owner.transform()->right();
    return NearestHit(owner.transform(), right ? axis : Vector3(-axis.x, -axis.y, -axis.z));
}

// Turns each brain event into its effect on the object. Most become broadcasts, which reach
// scripts on the animal and its children, such as groundEnemyAnimator for groundAttack and doIdle.
void GroundEnemyScriptBody::Signal(Event event)
{
    groundEnemyBehavior& self = owner;
    GameObject* object = self.gameObject();
    const auto required = VelkoEngine::SendMessageOptions::RequireReceiver;
    switch (event)
    {
    case kStartAggro: object->BroadcastMessage(Text("startAggro"), self.target, required); break;
    case kEndAggro: object->BroadcastMessage(Text("endAggro"), nullptr, required); break;
    case kGroundAttack: Broadcast(object, "groundAttack"); break;
    case kDoIdle: Broadcast(object, "doIdle"); break;
    case kIdleSound: PlayOnce(&self, self.idleSound); break;
    case kAttackSound: PlayOnce(&self, self.attackSound); break;
    case kIgnoreTarget: self.IgnoreTarget(); break;
    case kStoleFood: Broadcast(self.toucher, "stoleFood"); break;
    case kAddHealth: Broadcast(object, "addHealth", Boxed<int32_t>(1)); break;
    // Nothing to do at the signal: the achievement is handled in checkForRideAchievement, which
    // asks the brain itself.
    case kRideAchievement: break;
    case kTamed: Tame(); break;
    case kDestroy:
        // The server removes the object for the connected peers too; otherwise, as in a game
        // without a network, a local destroy is enough.
        if (VelkoEngine::Network::isServer())
            VelkoEngine::Network::Destroy(object);
        else
            Object::Destroy(object);
        break;
    }
}

// Reports whether the taming was completed. The tag is changed last, so an animal that lacks its
// particle or its bite gives false and does not become Friendly here.
bool GroundEnemyScriptBody::Tame()
{
    if (!Exists(owner.tameParticle))
    {
        PrintError("groundEnemyBehavior: tamed with no tame particle");
        return false;
    }
    owner.tameParticle->SetActive(true);
    if (!Exists(owner.biteObject))
    {
        PrintError("groundEnemyBehavior: tamed with no bite to take away");
        return false;
    }
    owner.biteObject->SetActive(false);
    owner.set_tag(Text("Friendly"));
    return true;
}

// Settings inherited from GroundEnemySettings are registered beside the script's own fields, so
// both are reached under one script name. The method names are the message names that other
// scripts send, so renaming one here breaks its senders.
const GameScript<groundEnemyBehavior> s_GroundEnemyBehavior("groundEnemyBehavior", [](auto& c) {
    c.Field("jumpHeight", &GroundEnemySettings::jumpHeight);
    c.Field("attackJumpHeight", &groundEnemyBehavior::attackJumpHeight);
    c.Field("runSpeed", &GroundEnemySettings::runSpeed);
    c.Field("attackSpeed", &GroundEnemySettings::attackSpeed);
    c.Field("walkSpeed", &groundEnemyBehavior::walkSpeed);
    c.Field("attackDist", &GroundEnemySettings::attackDist);
    c.Field("groundAttack", &GroundEnemySettings::groundAttack);
    c.Field("canAggro", &GroundEnemySettings::canAggro);
    c.Field("canJump", &GroundEnemySettings::canJump);
    c.Field("isFriendly", &GroundEnemySettings::isFriendly);
    c.Field("canAtkEnemies", &groundEnemyBehavior::canAtkEnemies);
    c.Field("canEat", &GroundEnemySettings::canEat);
    c.Field("friendlyFollow", &GroundEnemySettings::friendlyFollow);
    c.Field("biteObject", &groundEnemyBehavior::biteObject);
    c.Field("tameParticle", &groundEnemyBehavior::tameParticle);
    c.Field("idleSound", &groundEnemyBehavior::idleSound);
    c.Field("attackSound", &groundEnemyBehavior::attackSound);
    c.Field("canTame", &GroundEnemySettings::canTame);
    c.Field("isTortoise", &GroundEnemySettings::isTortoise);
    c.template Method<&groundEnemyBehavior::newTarget>("newTarget");
    c.template Method<&groundEnemyBehavior::hitByTarget>("hitByTarget");
    // Marked as a remote call so that another peer can invoke it over the network.
    c.template Method<&groundEnemyBehavior::networkTarget>("networkTarget").template Attribute<VelkoEngine::RPC>();
    c.template Method<&groundEnemyBehavior::hitFromLeft>("hitFromLeft");
    c.template Method<&groundEnemyBehavior::hitFromRight>("hitFromRight");
    c.template Method<&groundEnemyBehavior::scaredAway>("scaredAway");
    c.template Method<&groundEnemyBehavior::scaredEnd>("scaredEnd");
    c.template Method<&groundEnemyBehavior::gotFrozen>("gotFrozen");
    c.template Method<&groundEnemyBehavior::gotTamed>("gotTamed");
    c.template Method<&groundEnemyBehavior::gotRide>("gotRide");
    c.template Method<&groundEnemyBehavior::lostRide>("lostRide");
    c.template Method<&groundEnemyBehavior::checkForRideAchievement>("checkForRideAchievement");
});
} // namespace groundEnemyBehaviorFile
