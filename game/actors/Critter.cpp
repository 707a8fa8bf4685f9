// A harmless walker that only follows its patrol path.
#include "game/GameScripts.h"
#include "game/actors/ActorKitSupport.h"
#include "game/actors/PatrolPath.h"
#include "game/player/DeerScriptSupport.h"
#include "game/world/WorldScriptSupport.h"
#include "scripting-api/Application/Time.h"

namespace CritterFile {
using namespace ActorKitSupport;
using namespace ActorKitScripts;

// A harmless walker that only follows its path.
struct Critter : VelkoEngine::TrellisBehaviour
{
    // Multiplies the whole step in Update. Start sets it to walkSpeed, and SetSpeed can replace it
    // at any later time.
    float speed = 0.0f;
    float walkSpeed = 4.0f;
    float runSpeed = 7.0f;
    // Added to a direction rebuilt in each moving frame, so the fall keeps a steady rate and does
    // not build up.
    float gravity = -100.0f;
    // The node being walked to. SetTarget can replace it, but Update picks a new one once the
    // critter is near the path's current node.
    Ref<Transform> target = nullptr;
    Vector3 moveDirection;
    Ref<PatrolPath> path = nullptr;
    Ref<CharacterController> motor = nullptr;
    // The sprite kit's animator; the critter plays no clip itself.
    VelkoEngine::Behaviour* animator = nullptr;
    Ref<Transform> cachedTransform = nullptr;
    bool canMove = false;

    // Fills the cache on first use, so methods called before Start still get a transform.
    Transform* Own()
    {
        if (!cachedTransform)
            cachedTransform = transform();
        return cachedTransform;
    }

    void Start()
    {
        path = GameScriptOf<PatrolPath>(gameObject(), "PatrolPath");
        cachedTransform = transform();
        motor = ComponentOf<CharacterController>(gameObject(), "CharacterController");
        animator = SpriteClips::Of(gameObject()).animator;
        canMove = true;
        // Without a path the target starts null, and Update then leaves before any movement.
        target = path ? path->CurrentNode() : nullptr;
        speed = walkSpeed;
    }

    void SetSpeed(float value) { speed = value; }
    void SetTarget(Transform* node) { target = node; }
    PatrolPath* GetPatrolPath() { return path; }
    void rotateToward(int32_t facing) { RotateToward(Own(), facing); }
    // Returns FacePoint's result, or 0 for a null node, in which case the facing stays as it was.
    float FaceTarget(Ref<Transform> node) { return node ? FacePoint(Own(), node->position()) : 0.0f; }
    // The result is squared, so compare it with a squared radius: 9 for a reach of 3 units.
    float CheckSqrTargetDistance(Vector3 point) { return SqrDistance(Own()->position(), point); }
    bool get_CanMove() { return canMove; }
    void set_CanMove(bool value) { canMove = value; }
    Transform* get_CachedTransform() { return Own(); }
    VelkoEngine::Behaviour* get_Animator() { return animator; }
    float get_WalkSpeed() { return walkSpeed; }
    float get_RunSpeed() { return runSpeed; }

    void Update()
    {
        const float dt = VelkoEngine::Time::deltaTime();
        Transform* transform = Own();
        const Vector3 at = transform->position();
        // Pins the critter to the z = 0 plane before any distance is measured, so its own drift in
        // depth cannot affect the arrival test.
        if (at.z != 0.0f)
            transform->set_position(Vector3(at.x, at.y, 0.0f));
        // Without a current node the frame ends here, so gravity is not applied either.
        if (!path || !Ref(path->CurrentNode()))
            return;
        // The limit is a squared distance, about 1.41 units. The new target is used for the rest
        // of this same frame.
        if (SqrDistance(transform->position(), path->CurrentNode()->position()) < 2.0f)
            target = path->GetNextNode();
        if (!target)
            return;
        FacePoint(transform, target->position());
        moveDirection = (target->position() - transform->position()).normalized();
        // Gravity joins after normalizing, so it does not shorten the horizontal part. With dt
        // 0.02 it adds -2 to y; at speed 4 the step below then moves -2 * 4 * 0.02 = -0.16 units
        // from gravity.
        moveDirection.y += gravity * dt;
        if (motor)
            motor->Move(moveDirection * speed * dt);
    }
};

const GameScript<Critter> s_Critter("Critter", [](auto& c) {
    c.Field("walkSpeed", &Critter::walkSpeed);
    c.Field("runSpeed", &Critter::runSpeed);
    c.Field("gravity", &Critter::gravity);
    c.template Method<&Critter::SetSpeed>("SetSpeed");
    c.template Method<&Critter::SetTarget>("SetTarget");
    c.template Method<&Critter::GetPatrolPath>("GetPatrolPath");
    c.template Method<&Critter::rotateToward>("RotateToward");
    c.template Method<&Critter::FaceTarget>("FaceTarget");
    c.template Method<&Critter::CheckSqrTargetDistance>("CheckSqrTargetDistance");
    c.template Method<&Critter::get_CanMove>("get_CanMove");
    c.template Method<&Critter::set_CanMove>("set_CanMove");
    c.template Method<&Critter::get_CachedTransform>("get_CachedTransform");
    c.template Method<&Critter::get_Animator>("get_Animator");
    c.template Method<&Critter::get_WalkSpeed>("get_WalkSpeed");
    c.template Method<&Critter::get_RunSpeed>("get_RunSpeed");
});
} // namespace CritterFile
