// The actor kit's patrolling agent: patrol, idle, chase and attack by its
// state machine, after the registered player.
#include <optional>

#include "game/GameScripts.h"
#include "game/actors/ActorKitSupport.h"
#include "game/actors/AgentStates.h"
#include "game/actors/GameManager.h"
#include "game/actors/Health.h"
#include "game/actors/PatrolPath.h"
#include "game/actors/PlayerController.h"
#include "game/player/DeerScriptSupport.h"
#include "game/world/WorldScriptSupport.h"
#include "kits/sprite/SpriteAnimatorCallbacks.h"
#include "scripting-api/Application/Time.h"
#include "scripting-api/Math/Random.h"

namespace AgentFile {
using namespace ActorKitSupport;
using namespace ActorKitScripts;

struct Agent;

// Each frame the state machine runs first: its states read distances and path nodes through the
// accessors here and answer by setting target and speed. Update then turns those two into motion.
// An attack runs beside this loop as a coroutine, started by Attack, and ends in
// OnAttackCompleted, reached from the clip callback or from the routine itself.
struct Agent : VelkoEngine::TrellisBehaviour
{
    using Node = Transform*;

    float speed = 0.0f;
    float walkSpeed = 4.0f;
    float runSpeed = 7.0f;
    float gravity = -100.0f;
    // Compared with squared distances, so 40 means about 6.3 units.
    float chaseDistance = 40.0f;
    int32_t attackDamage = 1;
    // Seconds from one attack to the earliest next one while the attack state lasts.
    float attackRatio = 2.0f;
    // Squared like chaseDistance: 10 is reached at about 3.2 units.
    float attackDistance = 10.0f;
    VelkoEngine::AudioClip* AttackSound = nullptr;
    Ref<Transform> target = nullptr;
    // Kept between frames so that a fall builds up while the agent is off the ground.
    Vector3 moveDirection;
    bool attacking = false;
    bool canMove = false;
    Ref<PatrolPath> path = nullptr;
    Ref<CharacterController> motor = nullptr;
    // The sprite kit's animator that plays the agent's clips.
    VelkoEngine::Behaviour* animator = nullptr;
    Ref<Transform> cachedTransform = nullptr;
    std::unique_ptr<Tarnwell::StateKit::SKStateMachine<Agent>> machine;

    // Its own transform, found at start (and before it, when asked).
    Transform* Own()
    {
        if (!cachedTransform)
            cachedTransform = transform();
        return cachedTransform;
    }
    // The behaviour: patrolling, idle, chase and attack.
    Tarnwell::StateKit::SKStateMachine<Agent>* FSM() { return machine.get(); }

    // What the states use.
    bool HasPath() { return path && path->Count() > 0; }
    // Needs a live path; the states ask HasPath first, as for PathNextNode.
    Node PathCurrentNode() { return path->CurrentNode(); }
    Node PathNextNode() { return path->GetNextNode(); }
    void SetTarget(Node node) { target = node; }
    // A node that is gone counts as distance 0, hence as reached, so the states move on to the
    // next one.
    float DistanceToNode(Node node) { return Ref(node) ? CheckSqrTargetDistance(node->position()) : 0.0f; }
    std::optional<float> DistanceToPlayer()
    {
        PlayerController* player = GameManager::Player();
        // No player gives an empty value and not 0, which the states would take for a player
        // within reach.
        return player != nullptr ? std::optional<float>(CheckSqrTargetDistance(player->Position())) : std::nullopt;
    }
    float FaceTarget(Node node) { return Ref(node) ? FacePoint(Own(), node->position()) : 0.0f; }
    void FacePlayer()
    {
        if (PlayerController* player = GameManager::Player())
            FacePoint(Own(), player->Position());
    }
    void SetSpeed(float value) { speed = value; }
    float WalkSpeed() { return walkSpeed; }
    float RunSpeed() { return runSpeed; }
    float ChaseDistance() { return chaseDistance; }
    float AttackDistance() { return attackDistance; }
    float AttackRatio() { return attackRatio; }
    bool Attacking() { return attacking; }
    // The script side's operations and properties.
    PatrolPath* GetPatrolPath() { return path; }
    // The small first letter keeps this member from hiding the free RotateToward it calls; scripts
    // know it by the capitalised name.
    void rotateToward(int32_t facing) { RotateToward(Own(), facing); }
    float faceTarget(Transform* node) { return FaceTarget(node); }
    float checkSqrTargetDistance(Vector3 point) { return CheckSqrTargetDistance(point); }
    bool get_CanMove() { return canMove; }
    void set_CanMove(bool value) { canMove = value; }
    bool get_Attacking() { return attacking; }
    void set_Attacking(bool value) { attacking = value; }
    Transform* get_CachedTransform() { return Own(); }
    int32_t get_AttackDamage() { return attackDamage; }
    VelkoEngine::Behaviour* get_Animator() { return animator; }
    void PlayClip(const char* clip) { SpriteClips::Of(gameObject()).Play(clip); }
    double Now() { return VelkoEngine::Time::time(); }
    int RandomRange(int min, int max) { return VelkoEngine::Random::Range(min, max); }
    // The attack by its name, so that a subclass's replaces it.
    void Attack()
    {
        // Looked up by name, DoAttack gives the routine object; null when there is none, and then
        // no attack starts.
        if (auto* routine = static_cast<ScriptEnumerator*>(CallMemberByName(this, "DoAttack")))
            StartCoroutine(routine);
    }
    float CheckSqrTargetDistance(const Vector3& point) { return SqrDistance(Own()->position(), point); }

    void Start()
    {
        path = GameScriptOf<PatrolPath>(gameObject(), "PatrolPath");
        cachedTransform = transform();
        motor = ComponentOf<CharacterController>(gameObject(), "CharacterController");
        animator = SpriteClips::Of(gameObject()).animator;
        // Comes after path, since the patrolling state asks for the path's current node as it
        // begins.
        machine = AgentStates::MakeAgentMachine(*this);
        canMove = true;
    }

    void Update()
    {
        const float dt = VelkoEngine::Time::deltaTime();
        // Runs before the move so that a target or speed chosen now counts in this frame.
        if (machine != nullptr)
            machine->update(dt);
        Transform* transform = Own();
        const Vector3 at = transform->position();
        if (at.z != 0.0f)
            transform->set_position(Vector3(at.x, at.y, 0.0f));
        if (!motor)
            return;
        // A grounded agent with a target takes a fresh unit direction, which also drops the fall
        // gathered so far; in the air the old heading stays.
        if (motor->isGrounded() && target && canMove)
            moveDirection = (target->position() - transform->position()).normalized();
        // With gravity -100 and a frame of 0.02 s, y drops by 2 per frame. The move below scales
        // the whole vector by speed, so at speed 0 the agent stays put.
        moveDirection.y += gravity * dt;
        motor->Move(moveDirection * speed * dt);
    }

    ScriptEnumerator* DoAttack()
    {
        // While this is set the attack state does not go back to chasing, however far the player
        // runs.
        attacking = true;
        moveDirection = Vector3(0.0f, 0.0f, 0.0f);
        SpriteClips::Of(gameObject()).Play("Attack");
        // The clip's end lands the hit. Without a sprite animator to report
        // it the attack ends after this frame, so that the agent goes on.
        const bool reported = VexoScripts::SetSpriteClipCompleted(gameObject(), &AttackClipEnded, static_cast<void*>(this));
        PlayOnceOn(this, AttackSound);
        co_yield nullptr;
        // attacking is read again after the frame's wait, as set_Attacking may have ended the
        // attack meanwhile.
        if (!reported && attacking)
            CallMemberByName(this, "OnAttackCompleted");
    }

    // The sprite animator's completion callback: the agent's member by name.
    static void AttackClipEnded(void* user, const char*)
    {
        auto* agent = static_cast<Agent*>(user);
        // The agent may have been destroyed since it was registered; Ref then tests false.
        if (Ref(agent))
            CallMemberByName(agent, "OnAttackCompleted");
    }

    void OnAttackCompleted()
    {
        // Cleared before the player is looked for, so the attack ends whether or not the hit
        // lands.
        attacking = false;
        canMove = true;
        PlayerController* player = GameManager::Player();
        // Squared distances again: four times the limit is twice the reach, so with 10 the hit
        // lands up to 40, about 6.3 units. A player who steps back a little is still hit.
        if (player != nullptr && CheckSqrTargetDistance(player->Position()) <= 4.0f * attackDistance)
            if (Health* health = GameScriptOf<Health>(player->gameObject(), "Health"))
                health->OnDamage(attackDamage);
        // Takes the callback off so that the end of a later clip lands no second hit.
        VexoScripts::SetSpriteClipCompleted(gameObject(), nullptr, nullptr);
    }

    // An agent that goes mid-attack leaves the animator no callback into it.
    void OnDestroy()
    {
        if (attacking)
            VexoScripts::SetSpriteClipCompleted(gameObject(), nullptr, nullptr);
    }
};

const GameScript<Agent> s_Agent("Agent", [](auto& c) {
    c.Field("walkSpeed", &Agent::walkSpeed);
    c.Field("runSpeed", &Agent::runSpeed);
    c.Field("gravity", &Agent::gravity);
    c.Field("chaseDistance", &Agent::chaseDistance);
    c.Field("attackDamage", &Agent::attackDamage);
    c.Field("attackRatio", &Agent::attackRatio);
    c.Field("attackDistance", &Agent::attackDistance);
    c.Field("AttackSound", &Agent::AttackSound);
    // CallMemberByName finds these two by the names given here; without them no attack starts or
    // ends.
    c.template Method<&Agent::DoAttack>("DoAttack");
    c.template Method<&Agent::OnAttackCompleted>("OnAttackCompleted");
    c.template Method<&Agent::SetSpeed>("SetSpeed");
    c.template Method<&Agent::SetTarget>("SetTarget");
    c.template Method<&Agent::GetPatrolPath>("GetPatrolPath");
    c.template Method<&Agent::rotateToward>("RotateToward");
    c.template Method<&Agent::faceTarget>("FaceTarget");
    c.template Method<&Agent::checkSqrTargetDistance>("CheckSqrTargetDistance");
    c.template Method<&Agent::Attack>("Attack");
    c.template Method<&Agent::get_CanMove>("get_CanMove");
    c.template Method<&Agent::set_CanMove>("set_CanMove");
    c.template Method<&Agent::get_Attacking>("get_Attacking");
    c.template Method<&Agent::set_Attacking>("set_Attacking");
    c.template Method<&Agent::get_CachedTransform>("get_CachedTransform");
    c.template Method<&Agent::AttackRatio>("get_AttackRatio");
    c.template Method<&Agent::AttackDistance>("get_AttackDistance");
    c.template Method<&Agent::ChaseDistance>("get_ChaseDistance");
    c.template Method<&Agent::WalkSpeed>("get_WalkSpeed");
    c.template Method<&Agent::RunSpeed>("get_RunSpeed");
    c.template Method<&Agent::get_AttackDamage>("get_AttackDamage");
    c.template Method<&Agent::get_Animator>("get_Animator");
});
} // namespace AgentFile
