// The robber follows the deer, jumps when it leaves and dies on landing.
#include "game/GameScripts.h"
#include "game/world/cutscenes/Train.h"
#include "game/world/cutscenes/TrainScriptSupport.h"
#include "game/world/WorldScriptSupport.h"
#include "scripting-api/Application/Time.h"
#include "scripting-api/Physics/Physics.h"

namespace robberFollowFile
{
using namespace WorldScripts;
using TrainScripts::EnableTalking;
using VelkoEngine::CharacterController;

// Drives the robber's CharacterController from following to death. After startFollow, Update
// steers him toward target, the last visitor EnteredByDeer accepted; playerLeft then moves him to
// movePoint and sends him off sideways with isFalling set. The first Update that finds him on the
// ground after that calls doDeath, which tells savedWoman and his own object. Gravity and facing
// are handled in every phase until isDead.
struct robberFollow : VelkoEngine::TrellisBehaviour
{
    Ref<GameObject> movePoint = nullptr;
    Ref<GameObject> leaveTrigger = nullptr;
    GameObject* savedWoman = nullptr;
    Ref<CharacterController> controller = nullptr;
    bool isFalling = false;
    bool isFollowing = false;
    Ref<GameObject> target = nullptr;
    Vector3 vel;
    float origX = 0.0f;
    bool isDead = false;

    void Start()
    {
        controller = EngineComponent<CharacterController>(this, ControllerType());
        // Kept because Update mirrors him through the sign of the x scale and needs the starting
        // value to switch back to.
        origX = transform()->localScale().x;
    }

    void OnTriggerEnter(Collider* other)
    {
        if (EnteredByDeer(other))
            target = other->gameObject();
    }

    void startFollow()
    {
        Broadcast(gameObject(), "deleteKey");
        if (leaveTrigger)
            leaveTrigger->SetActive(true);
        EnableTalking(gameObject(), false);
        isFollowing = true;
    }

    void Update()
    {
        if (isDead || !controller)
            return;
        const float dt = VelkoEngine::Time::deltaTime();
        Transform* transform = this->transform();
        // When he is not following, vel.x keeps its last value, which is how the -4 set in
        // playerLeft lasts through the fall.
        if (isFollowing && target)
            vel.x = RobberFollowSpeed(target->transform()->position().x, transform->position().x);
        // On the ground a small downward speed keeps him pressed to the floor so that isGrounded
        // stays true. In the air he gains 50 units a second each second: 0.1 seconds after leaving
        // the ground, -0.5 has become -5.5.
        vel.y = controller->isGrounded() ? -0.5f : vel.y - 50.0f * dt;
        const float moving = controller->velocity().x;
        // At speed 0 he keeps the way he last faced. With an origX of 2, a speed of -3 gives an x
        // scale of -2.
        if (moving != 0.0f)
        {
            const Vector3 scale = transform->localScale();
            transform->set_localScale(Vector3(moving > 0.0f ? origX : -origX, scale.y, scale.z));
        }
        controller->Move(vel * dt);
        // Tested after Move, so isGrounded reflects this frame's step.
        if (isFalling && controller->isGrounded())
            doDeath();
    }

    ScriptEnumerator* playerLeft()
    {
        if (isDead)
            co_return;
        co_yield VelkoEngine::WaitForSeconds::New(0.25f);
        // Without a movePoint he begins the fall from where he is.
        if (movePoint)
            transform()->set_position(movePoint->transform()->position());
        // Must be cleared along with setting the speed below, or Update would replace the -4 with
        // the following speed.
        isFollowing = false;
        vel.x = -4.0f;
        isFalling = true;
    }

    void doDeath()
    {
        // The method can also be called by name, and this test keeps both broadcasts from going
        // out twice.
        if (isDead)
            return;
        isDead = true;
        Broadcast(savedWoman, "robberKilled");
        Broadcast(gameObject(), "doDeathAnimation");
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
