// The cardinal companion: `CardinalBrain` driving the character controller
// after the deer or the enemy it is sent after, with rays against the physics
// world.
#include <memory>

#include "game/GameScripts.h"
#include "game/enemies/CardinalBrain.h"
#include "game/enemies/EnemyScriptSupport.h"
#include "game/world/HostCalls.h"
#include "scripting-api/Application/Time.h"

namespace cardinalBehaviorFile {
using namespace EnemyScripts;

// Ties a CardinalBrain to the engine. Update tells the brain what the bird sees, lets it act, then
// copies its attack state and choice of target back into the component. The brain acts only
// through CardinalScriptBody, which turns moves, rays and signals into calls on the owner. Signals
// for timed events start coroutines that run the brain's own routines. The brain is made on first
// need, so a trigger or a newTarget message may come before Start.
struct cardinalBehavior;

struct CardinalScriptBody final : CardinalBody
{
    // Has to be set before the brain uses the body, as the methods follow it without a check.
    cardinalBehavior* owner = nullptr;
    EnemyVector Velocity() override;
    EnemyVector Position() override;
    void Move(float dx, float dy) override;
    EnemyRayHit SideRay(float side) override;
    EnemyRayHit DownRay() override;
    void Signal(Event event) override;
};

EnemyVector CardinalPoint(GameObject* object)
{
    const Vector3 p = object->transform()->position();
    return EnemyVector{p.x, p.y, p.z};
}

struct cardinalBehavior : VelkoEngine::TrellisBehaviour
{
    float flightSpeed = 7.0f;
    float transitionSpeed = 1.0f;
    bool canAttack = false;
    bool tameBirds = false;
    int32_t attackAmount = 4;
    VelkoEngine::AudioClip* atkSound = nullptr;

    GameObject* target = nullptr;
    GameObject* playerTarget = nullptr;
    CharacterController* controller = nullptr;
    // The x scale found at Start. Facing left is its negative, so a bird scaled to 2 turns between
    // 2 and -2.
    float xScale = 1.0f;
    // The enemy last touched, told to be tame or pecked.
    GameObject* touched = nullptr;
    // Declared ahead of the brain that is handed it, so it is destroyed after the brain.
    CardinalScriptBody body;
    std::unique_ptr<CardinalBrain> brain;

    CardinalBrain& Brain()
    {
        if (brain == nullptr)
        {
            body.owner = this;
            brain = std::make_unique<CardinalBrain>(flightSpeed, transitionSpeed, canAttack, tameBirds, attackAmount, body);
        }
        return *brain;
    }

    void Start()
    {
        // Only the owner flies a networked cardinal.
        if (InNetworkGame() && IsNetworkCopy(this))
            set_enabled(false);
        body.owner = this;
        xScale = transform()->localScale().x;
        // Both begin as the player, so Update reports no enemy until newTarget puts another object
        // in target.
        playerTarget = target = Find("Player");
        controller = EngineComponent<CharacterController>(this, "CharacterController");
        if (Exists(playerTarget))
            IgnoreEachOther(this, playerTarget);
        Brain();
    }

    void Update()
    {
        Transform* transform = this->transform();
        Vector3 position = transform->position();
        // Holds the bird on the z = 0 plane before its position is read for this frame's
        // decisions.
        if (position.z != 0.0f)
            transform->set_position(Vector3(position.x, position.y, 0.0f));
        CardinalSight sight;
        sight.hasPlayer = Exists(playerTarget);
        if (sight.hasPlayer)
            sight.player = CardinalPoint(playerTarget);
        // One pointer serves for the player and for an enemy, so a target that is the player must
        // not be reported as an enemy too.
        sight.hasEnemy = Exists(target) && !VelkoEngine::Object::op_Equality(target, playerTarget);
        if (sight.hasEnemy)
            sight.enemy = CardinalPoint(target);

        // Movement decides the facing first. Only at a vx of exactly 0 does the target's side
        // count: with the target at x 3 and the bird at 5 it faces left.
        const float vx = ControllerVelocity(controller).x;
        if (vx < 0.0f)
            SetScaleX(transform, -xScale);
        else if (vx > 0.0f)
            SetScaleX(transform, xScale);
        else if (Exists(target))
            SetScaleX(transform, target->transform()->position().x < transform->position().x ? -xScale : xScale);

        Brain().Update(VelkoEngine::Time::deltaTime(), sight);
        // The brain keeps the working values and the fields follow it. Using brain directly is
        // fine here because the Brain() call above has made it.
        attackAmount = brain->AttackAmount();
        canAttack = brain->CanAttack();
        // The brain names only the kind of target, while the object is held here. For an enemy the
        // object set by newTarget stays.
        switch (brain->CurrentTarget())
        {
        case CardinalBrain::kNoTarget: target = nullptr; break;
        case CardinalBrain::kPlayerTarget: target = playerTarget; break;
        case CardinalBrain::kEnemyTarget: break;
        }
    }

    void newTarget(GameObject* other)
    {
        // The brain is asked only about an object that exists, and target changes only when it
        // agrees.
        if (Exists(other) && Brain().NewTarget())
            target = other;
    }

    // The wait before the next peck, and the leaving's end.
    ScriptEnumerator* resetDamage() { return RunRoutine(Brain().ResetDamage()); }
    ScriptEnumerator* timedDeath() { return RunRoutine(Brain().TimedDeath()); }

    void OnTriggerEnter(Collider* other)
    {
        if (!Exists(other))
            return;
        // Signal reads this for the peck and the taming, so it has to be set before TriggerEntered
        // and is cleared once the brain has answered.
        touched = other->gameObject();
        Brain().TriggerEntered(TagOf(other));
        // Follows the brain at once instead of leaving target on the old enemy until the next
        // Update.
        if (brain->CurrentTarget() == CardinalBrain::kPlayerTarget)
            target = playerTarget;
        touched = nullptr;
    }
};

EnemyVector CardinalScriptBody::Velocity()
{
    const Vector3 v = ControllerVelocity(owner->controller);
    return EnemyVector{v.x, v.y, v.z};
}

EnemyVector CardinalScriptBody::Position()
{
    return CardinalPoint(owner->gameObject());
}

void CardinalScriptBody::Move(float dx, float dy)
{
    if (Exists(owner->controller))
        owner->controller->Move(Vector3(dx, dy, 0.0f));
}

EnemyRayHit CardinalScriptBody::SideRay(float side)
{
    return NearestHit(owner->transform(), Vector3(side, 0.0f, 0.0f));
}

EnemyRayHit CardinalScriptBody::DownRay()
{
    return NearestHit(owner->transform(), Vector3(0.0f, -1.0f, 0.0f));
}

void CardinalScriptBody::Signal(Event event)
{
    cardinalBehavior& self = *owner;
    switch (event)
    {
    case kAttackSound: PlayOnce(&self, self.atkSound); break;
    case kPeck: Broadcast(self.touched, "enemyHit", Boxed<int32_t>(10)); break;
    case kTame: Broadcast(self.touched, "birdTame"); break;
    case kGoingUp: Print("should be going up"); break;
    case kGoingAway: Print("going away should happen"); break;
    // The brain cannot wait by itself: it signals, and the coroutine started here runs the brain's
    // own timed routine.
    case kTimedDeath: self.StartCoroutine(self.timedDeath()); break;
    case kResetDamage: self.StartCoroutine(self.resetDamage()); break;
    case kGone: Object::Destroy(self.gameObject()); break;
    }
}

const GameScript<cardinalBehavior> s_CardinalBehavior("cardinalBehavior", [](auto& c) {
    c.Field("flightSpeed", &cardinalBehavior::flightSpeed);
    c.Field("transitionSpeed", &cardinalBehavior::transitionSpeed);
    c.Field("canAttack", &cardinalBehavior::canAttack);
    c.Field("tameBirds", &cardinalBehavior::tameBirds);
    c.Field("attackAmount", &cardinalBehavior::attackAmount);
    c.Field("atkSound", &cardinalBehavior::atkSound);
    c.template Method<&cardinalBehavior::newTarget>("newTarget");
    c.template Method<&cardinalBehavior::resetDamage>("resetDamage");
    c.template Method<&cardinalBehavior::timedDeath>("timedDeath");
});
} // namespace cardinalBehaviorFile
