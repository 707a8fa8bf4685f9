// The hermit inside the whale: lit by the deer's fire, he walks left to
// his fire place and lights it.
#include <cmath>

#include "game/GameScripts.h"
#include "game/enemies/EnemyScriptSupport.h"
#include "scripting-api/Application/Time.h"

namespace whaleHermitFile {
using namespace EnemyScripts;

// Update does all the moving, every frame; lightFire only changes vel.x and lets Update carry it
// out. The vertical part of vel belongs to Update alone.
struct whaleHermit : VelkoEngine::TrellisBehaviour
{
    ObjectArray* idleTextures = nullptr;
    ObjectArray* walkTextures = nullptr;
    GameObject* fireTarget = nullptr;

    CharacterController* controller = nullptr;
    VelkoEngine::Renderer* picture = nullptr;
    float origX = 1.0f;
    float counter = 0.0f;
    int32_t i = 0;
    Vector3 vel{0.0f, 0.0f, 0.0f};

    void Start()
    {
        controller = EngineComponent<CharacterController>(this, "CharacterController");
        picture = AnimalRenderer(this);
        // Taken before Update first passes it to FaceMotion, so it holds the scale the hermit was
        // placed with.
        origX = transform()->localScale().x;
    }

    void Update()
    {
        const float dt = VelkoEngine::Time::deltaTime();
        const float vx = ControllerVelocity(controller).x;
        const float speed = std::fabs(vx);
        FaceMotion(transform(), vx, origX);
        // Idle counts 8 a second; walking at speed 3 counts 12.
        counter += (speed == 0.0f ? 8.0f : speed * 4.0f) * dt;
        StepCycle(picture, speed == 0.0f ? idleTextures : walkTextures, counter, i, false);
        // On the ground a steady -1 presses him down and keeps fall speed from building up. In the
        // air, a frame of 0.02 s takes -1 to -2.
        vel.y = ControllerGrounded(controller) ? -1.0f : vel.y - 50.0f * dt;
        if (Exists(controller))
            controller->Move(vel * dt);
    }

    ScriptEnumerator* lightFire()
    {
        vel.x = -3.0f;
        // At 3 units a second for 1.1 s he covers about 3.3 units if nothing blocks him.
        co_yield VelkoEngine::WaitForSeconds::New(1.1f);
        vel.x = 0.0f;
        co_yield VelkoEngine::WaitForSeconds::New(2.0f);
        // Sent 3.1 s after the start, this sets off whaleFire's own lightFire.
        Broadcast(fireTarget, "lightFire");
    }
};

const GameScript<whaleHermit> s_WhaleHermit("whaleHermit", [](auto& c) {
    c.Field("idleTextures", &whaleHermit::idleTextures);
    c.Field("walkTextures", &whaleHermit::walkTextures);
    c.Field("fireTarget", &whaleHermit::fireTarget);
    c.template Method<&whaleHermit::lightFire>("lightFire");
});
} // namespace whaleHermitFile
