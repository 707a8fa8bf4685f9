/*
 * Carries a hopper through one frame: StepHop animates, turns and bounces it and applies the fall,
 * and MoveBy then carries out newVel. The velocity read from the controller decides the facing,
 * while newVel holds the commanded speed between frames.
 */
#include "game/enemies/HopperMotion.h"

#include "game/world/HostCalls.h"

namespace SmallSpeciesScripts
{
bool MovedElsewhere()
{
    return VelkoEngine::Network::isClient();
}

void FaceAndBounce(Transform* transform, CharacterController* controller, float origX, float vx, Vector3& newVel)
{
    FaceMotion(transform, vx, origX);
    if (Exists(controller) && (controller->collisionFlags() & VelkoEngine::CollisionFlags::Sides) != 0)
        newVel.x = -newVel.x;
}

HopState Hopper::StepHop(VelkoEngine::Component* self, ObjectArray* frames, float dt)
{
    Vector3 vel;
    bool grounded = false;
    ReadMotion(self, controller, vel, grounded);
    air.Step(picture, frames, dt, newVel.y, grounded);
    FaceAndBounce(self->transform(), controller, origX, vel.x, newVel);
    // Leaving only here lets a peer that does not move the hopper still show its frames and
    // facing.
    if (MovedElsewhere())
        return HopState::kElsewhere;
    if (!grounded)
    {
        newVel.y -= 50.0f * dt;
        return HopState::kAir;
    }
    // Restarts both frame counters, so the next hop begins at its first picture.
    air = HopperFrames();
    return HopState::kGround;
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
