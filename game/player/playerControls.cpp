// The deer's controls: the arrow keys (or "a" and "d") run, space jumps, and
// every move goes through the deer's character controller. Without one the
// deer is moved by its transform, so a scene still plays while it lacks one.
// Control comes 4.25 s after the start; gravity and the move run before it.
// A deer with nothing under it for a second is put back on its block.
#include "game/GameScripts.h"
#include "game/player/DeerMotion.h"
#include "game/world/WorldScriptSupport.h"
#include "Runtime/Scripting/ScriptingEngineClasses.h"
#include "scripting-api/Application/Time.h"
#include "scripting-api/Input/Input.h"
#include "scripting-api/Physics/Physics.h"
#include "scripting-api/Transform/Transform.h"

namespace
{
using namespace WorldScripts;
using VelkoEngine::Input;
using VelkoEngine::Vector3;

struct playerControls : VelkoEngine::TrellisBehaviour
{
    float gravity = 1.25f;
    float runSpeed = 14.0f;
    float jumpHeight = 24.0f;
    VelkoEngine::CharacterController* controller = nullptr;
    DeerMotion motion;
    bool canControl = false;
    bool canCeiling = true;
    bool isDead = false;
    float worldFallCount = 0.0f;

    ScriptEnumerator* Start()
    {
        motion.gravity = gravity;
        motion.runSpeed = runSpeed;
        motion.origSpeed = runSpeed;
        motion.jumpHeight = jumpHeight;
        if (ControllerType() != nullptr)
            controller = static_cast<VelkoEngine::CharacterController*>(GetComponent(ControllerType()));
        Send(Find("001 - Camera/Gameplay Camera"), "getTarget", get_transform());
        co_yield VelkoEngine::WaitForSeconds::New(4.25f);
        getControl();
    }

    void getControl()
    {
        if (!isDead)
            canControl = true;
    }

    void died()
    {
        isDead = true;
        canControl = false;
    }

    ScriptEnumerator* ceilingHit()
    {
        co_yield VelkoEngine::WaitForSeconds::New(0.1f);
        canCeiling = true;
    }

    // Nothing under the deer for over a second: the world puts it back.
    void CheckFallThrough(float dt)
    {
        Transform* transform = get_transform();
        if (VelkoEngine::Physics::Raycast(transform->position(), transform->up() * -1.0f))
        {
            worldFallCount = 0.0f;
            return;
        }
        worldFallCount += dt;
        if (worldFallCount > 1.0f)
        {
            Broadcast(Find("Generators"), "repositionPlayer");
            worldFallCount = 0.0f;
        }
    }

    bool Held(const char* key, const char* other) { return Input::GetKey(Text(key)) || Input::GetKey(Text(other)); }

    void Update()
    {
        const float dt = VelkoEngine::Time::deltaTime();
        const bool hasController = VelkoEngine::Object::op_Implicit(controller);
        DeerMotionInput input;
        input.grounded = hasController ? controller->isGrounded() : true;
        input.controllerVelocityX = hasController ? controller->velocity().x : motion.VelocityX();
        motion.ApplyGravity(input, dt);
        CheckFallThrough(dt);
        // The deer stays in its plane.
        VelkoEngine::Transform* transform = get_transform();
        const Vector3 planar = transform->position();
        if (planar.z != 0.5f)
            transform->set_position(Vector3(planar.x, planar.y, 0.5f));
        if (hasController && (controller->collisionFlags() & VelkoEngine::CollisionFlags::Above) != 0)
        {
            if (canCeiling)
            {
                canCeiling = false;
                motion.CeilingHit();
                StartCoroutine(ceilingHit());
            }
            if (Object::op_Implicit(transform->parent()))
            {
                transform->set_parent(nullptr);
                const Vector3 p = transform->position();
                transform->set_position(Vector3(p.x, p.y - 0.1f, p.z));
            }
        }
        if (!canControl)
        {
            motion.LoseDirection();
            MoveDeer(input, dt, hasController);
            return;
        }

        const bool left = Held("left", "a");
        const bool right = Held("right", "d");
        if (left && !right)
            motion.StartLeft(input.controllerVelocityX);
        else if (right && !left)
            motion.StartRight(input.controllerVelocityX);
        else
            motion.Stop(input.controllerVelocityX);
        if (Input::GetKeyDown(Text("space")))
        {
            motion.SetHoldingJump(true);
            if (motion.PressJump(input.grounded))
                Broadcast(get_gameObject(), "gotExp", Boxed<int32_t>(1));
        }
        if (Input::GetKeyUp(Text("space")))
            motion.SetHoldingJump(false);

        MoveDeer(input, dt, hasController);
    }

    void MoveDeer(const DeerMotionInput& input, float dt, bool hasController)
    {
        float dx = 0.0f;
        float dy = 0.0f;
        motion.Move(input, dt, dx, dy);
        if (hasController)
        {
            controller->Move(Vector3(dx, dy, 0.0f));
            return;
        }
        VelkoEngine::Transform* transform = get_transform();
        const Vector3 position = transform->position();
        transform->set_position(Vector3(position.x + dx, position.y, position.z));
    }
};

const GameScript<playerControls> s_PlayerControls("playerControls", [](auto& c) {
    c.Field("gravity", &playerControls::gravity);
    c.Field("runSpeed", &playerControls::runSpeed);
    c.Field("jumpHeight", &playerControls::jumpHeight);
    c.template Method<&playerControls::getControl>("getControl");
    c.template Method<&playerControls::died>("died");
    c.template Method<&playerControls::ceilingHit>("ceilingHit");
});
} // namespace
