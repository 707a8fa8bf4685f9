// The resting elder's own gravity through its character controller.
#include "game/GameScripts.h"
#include "game/enemies/ElderFigure.h"
#include "game/enemies/EnemyScriptSupport.h"
#include "scripting-api/Application/Time.h"

namespace elderGravityFile {
using namespace EnemyScripts;

// Lets the elder fall by its own speed, kept from frame to frame and worked out by ElderFallSpeed,
// and turns off collision between its controller and a deer that enters its trigger.
struct elderGravity : VelkoEngine::TrellisBehaviour
{
    CharacterController* controller = nullptr;
    float yVel = 0.0f;

    void Start() { controller = EngineComponent<CharacterController>(this, "CharacterController"); }

    void Update()
    {
        if (!Exists(controller))
            return;
        const float dt = VelkoEngine::Time::deltaTime();
        yVel = ElderFallSpeed(yVel, controller->isGrounded(), dt);
        // Move takes a distance, so the speed is multiplied by the time: -3 over 0.02 s is a step
        // of -0.06.
        controller->Move(Vector3(0.0f, yVel * dt, 0.0f));
    }

    void OnTriggerEnter(VelkoEngine::Collider* other)
    {
        if (IsDeer(other) && Exists(controller))
            VelkoEngine::Physics::IgnoreCollision(other, controller);
    }
};

const GameScript<elderGravity> s_ElderGravity("elderGravity", [](auto&) {});
} // namespace elderGravityFile
