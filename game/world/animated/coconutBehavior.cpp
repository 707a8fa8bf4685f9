// A thrown coconut: spins, falls toward its target and breaks on the ground.
#include "game/GameScripts.h"
#include "game/world/HostCalls.h"
#include "game/world/WorldScriptSupport.h"
#include "scripting-api/Application/Time.h"
#include "scripting-api/Physics/Physics.h"

namespace coconutBehaviorFile
{
using namespace WorldScripts;

// The flight adds two velocities: speed, set once by the throw, and vel, which gathers the fall.
// Only the local or host copy moves and breaks; the host's network calls carry the result to
// clients.
struct coconutBehavior : VelkoEngine::TrellisBehaviour
{
    Ref<GameObject> breakParticle = nullptr;
    Vector3 speed;
    Vector3 vel;
    Ref<VelkoEngine::CharacterController> controller = nullptr;

    void Start() { controller = EngineComponent<VelkoEngine::CharacterController>(this, ControllerType()); }

    // The thrower's offset to its target; only x is used.
    void distance(Vector3 offset)
    {
        // An offset of 10 gives a sideways speed of 20 and a vertical speed of 2; an offset of 4
        // gives 8 and -1.
        speed.x = 2.0f * offset.x;
        speed.y = 0.5f * offset.x - 3.0f;
    }

    void Update()
    {
        const float dt = VelkoEngine::Time::deltaTime();
        Transform* transform = this->transform();
        const Vector3 euler = transform->eulerAngles();
        transform->set_eulerAngles(Vector3(euler.x, euler.y, euler.z + 360.0f * dt));
        // A client's copy of the host's coconut only spins.
        if (SharedRoleOf(this) == SharedObjectRole::kClient || !controller)
            return;
        // The fall builds up in vel alone. After 0.1 seconds it is -5, so a throw with speed.y 2
        // is then moving at -3.
        vel.y += -50.0f * dt;
        // Move takes a distance, hence the factor dt. The zero keeps the flight in the x-y plane.
        controller->Move(Vector3(speed.x, vel.y + speed.y, 0.0f) * dt);
        // Read after Move, because the grounded state describes the latest move.
        if (controller->isGrounded())
            doDestroy();
    }

    // Also callable by name, so it checks the role again instead of relying on the test in Update.
    void doDestroy()
    {
        switch (SharedRoleOf(this))
        {
        case SharedObjectRole::kLocal:
            InstantiateAt(breakParticle, transform()->position());
            Object::Destroy(gameObject());
            break;
        case SharedObjectRole::kHost:
            // The prefab is tested here by hand, while InstantiateAt in the local case does so
            // itself. The coconut goes away with or without a particle.
            if (breakParticle)
                VelkoEngine::Network::Instantiate(breakParticle, transform()->position(), VelkoEngine::Quaternion::identity(), 0);
            VelkoEngine::Network::Destroy(gameObject());
            break;
        // A client leaves its copy alone; removing it is up to the host.
        case SharedObjectRole::kClient:
            break;
        }
    }
};

const GameScript<coconutBehavior> s_Coconut("coconutBehavior", [](auto& c) {
    c.Field("breakParticle", &coconutBehavior::breakParticle);
    c.Field("speed", &coconutBehavior::speed);
    c.Field("vel", &coconutBehavior::vel);
    c.Field("controller", &coconutBehavior::controller);
    c.template Method<&coconutBehavior::distance>("distance");
    c.template Method<&coconutBehavior::doDestroy>("doDestroy");
});
} // namespace coconutBehaviorFile
