// The robber follows the deer, jumps when it leaves and dies on landing.
#include "game/GameScripts.h"
#include "game/world/Train.h"
#include "game/world/TrainScriptSupport.h"
#include "game/world/WorldScriptSupport.h"
#include "scripting-api/Application/Time.h"
#include "scripting-api/Physics/Physics.h"

namespace robberFollowFile
{
using namespace WorldScripts;
using TrainScripts::EnableTalking;
using VelkoEngine::CharacterController;
using VelkoEngine::Collider;

// startFollow turns on the chase, playerLeft ends it and sends the robber falling, and Update
// moves him through both and calls doDeath when he lands. The three are registered by name, so
// other objects can call them by message.
struct robberFollow : VelkoEngine::TrellisBehaviour
{
    GameObject* movePoint = nullptr;
    GameObject* leaveTrigger = nullptr;
    GameObject* savedWoman = nullptr;
    CharacterController* controller = nullptr;
    bool isFalling = false;
    bool isFollowing = false;
    GameObject* target = nullptr;
    Vector3 vel;
    // The width scale at the start, kept with its sign; Update uses it or its negative to turn the
    // robber.
    float origX = 0.0f;
    bool isDead = false;

    void Start()
    {
        controller = EngineComponent<CharacterController>(this, ControllerType());
        origX = get_transform()->localScale().x;
    }

    void OnTriggerEnter(Collider* other)
    {
        if (EnteredByDeer(other))
            target = other->get_gameObject();
    }

    void startFollow()
    {
        Broadcast(get_gameObject(), "deleteKey");
        if (Object::op_Implicit(leaveTrigger))
            leaveTrigger->SetActive(true);
        EnableTalking(get_gameObject(), false);
        isFollowing = true;
    }

    void Update()
    {
        // Once he is dead, steering, gravity and turning all stop.
        if (isDead || !Object::op_Implicit(controller))
            return;
        const float dt = VelkoEngine::Time::deltaTime();
        Transform* transform = get_transform();
        // Only the sideways speed is steered. When he isn't following, vel.x keeps its last value,
        // which is how the -4 from playerLeft lasts through the fall.
        if (isFollowing && Object::op_Implicit(target))
            vel.x = RobberFollowSpeed(target->get_transform()->position().x, transform->position().x);
        // On the ground a small downward speed keeps him pressed to it, so isGrounded stays true.
        // In the air he gains 50 units per second each second: from -0.5, a tenth of a second
        // brings him to -5.5.
        vel.y = controller->isGrounded() ? -0.5f : vel.y - 50.0f * dt;
        // The facing follows the controller's measured speed, not the wanted one in vel, and at
        // zero he keeps the way he last faced.
        const float moving = controller->velocity().x;
        if (moving != 0.0f)
        {
            const Vector3 scale = transform->localScale();
            transform->set_localScale(Vector3(moving > 0.0f ? origX : -origX, scale.y, scale.z));
        }
        controller->Move(vel * dt);
        // Tested after Move, which refreshes isGrounded, so a landing counts in the same frame.
        if (isFalling && controller->isGrounded())
            doDeath();
    }

    ScriptEnumerator* playerLeft()
    {
        if (isDead)
            co_return;
        co_yield VelkoEngine::WaitForSeconds::New(0.25f);
        if (Object::op_Implicit(movePoint))
            get_transform()->set_position(movePoint->get_transform()->position());
        // Following must end before the new speed can hold, or Update would steer vel.x back
        // towards the deer.
        isFollowing = false;
        vel.x = -4.0f;
        isFalling = true;
    }

    void doDeath()
    {
        // Both Update and a message can get here, so the flag lets savedWoman hear of the death
        // only once.
        if (isDead)
            return;
        isDead = true;
        Broadcast(savedWoman, "robberKilled");
        Broadcast(get_gameObject(), "doDeathAnimation");
    }
};

const GameScript<robberFollow> s_RobberFollow("robberFollow", [](auto& c) {
    c.Field("movePoint", &robberFollow::movePoint);
    c.Field("leaveTrigger", &robberFollow::leaveTrigger);
    c.Field("savedWoman", &robberFollow::savedWoman);
    c.Field("controller", &robberFollow::controller);
    c.Field("isFalling", &robberFollow::isFalling);
    c.Field("isFollowing", &robberFollow::isFollowing);
    c.Field("target", &robberFollow::target);
    c.Field("vel", &robberFollow::vel);
    c.Field("origX", &robberFollow::origX);
    c.Field("isDead", &robberFollow::isDead);
    c.template Method<&robberFollow::startFollow>("startFollow");
    c.template Method<&robberFollow::playerLeft>("playerLeft");
    c.template Method<&robberFollow::doDeath>("doDeath");
});
} // namespace robberFollowFile
