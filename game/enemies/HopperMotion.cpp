#include "game/enemies/HopperMotion.h"

#include "game/world/HostCalls.h"

namespace SmallSpeciesScripts
{
using VelkoEngine::CharacterController;

bool IsDeerTag(const std::string& tag)
{
    return tag == "Player" || tag == "invisible";
}

void ReadMotion(VelkoEngine::Component* self, CharacterController* controller, Vector3& vel, bool& grounded)
{
    if (NetworkCopyMotion(self, vel, grounded))
        return;
    vel = ControllerVelocity(controller);
    grounded = ControllerGrounded(controller);
}

bool MovedElsewhere()
{
    return VelkoEngine::Network::isClient();
}

void FaceAndBounce(Transform* transform, CharacterController* controller, float origX, float vx, Vector3& newVel)
{
    if (vx < 0.0f)
        SetScaleX(transform, -origX);
    else if (vx > 0.0f)
        SetScaleX(transform, origX);
    if (Exists(controller) && (controller->collisionFlags() & VelkoEngine::CollisionFlags::Sides) != 0)
        newVel.x = -newVel.x;
}

void MoveBy(CharacterController* controller, Transform* transform, const Vector3& newVel, float dt)
{
    const Vector3 step(newVel.x * dt, newVel.y * dt, 0.0f);
    if (Exists(controller))
        controller->Move(step);
    else
        transform->set_position(transform->position() + step);
}
} // namespace SmallSpeciesScripts
