// What both pickups share: the pop-out, the flight, the fall out of the
// world and the half second before they can be taken.
#include "game/world/pickups/pickupBase.h"

#include "game/GameScripts.h"
#include "game/world/pickups/Pickups.h"
#include "scripting-api/Application/Time.h"
#include "scripting-api/Math/Random.h"
#include "scripting-api/Physics/Physics.h"

namespace PickupScripts
{
using namespace WorldScripts;
void pickupBase::PopOut()
{
    if (Role() == SharedObjectRole::kClient)
        return;
    controller = EngineComponent<CharacterController>(this, ControllerType());
    // The rise is drawn first, then the side speed, whichever compiler built
    // it (arguments have no set order): the recorded runs were made so.
    const float up = VelkoEngine::Random::Range(10.0f, 17.0f);
    const float side = VelkoEngine::Random::Range(-9.0f, 9.0f);
    vel = Vector3(side, up, 0.0f);
}

void pickupBase::Update()
{
    const SharedObjectRole role = Role();
    if (role != SharedObjectRole::kClient)
    {
        const float dt = VelkoEngine::Time::deltaTime();
        PickupFlight flight{vel.x, vel.y, goTime};
        const PickupMove move = flight.Step(dt);
        vel.y = flight.velY;
        goTime = flight.goTime;
        if (controller)
            controller->Move(Vector3(move.x, move.y, 0.0f));
    }
    // Nothing under it: it fell out of the world. The host removes it
    // for every peer; a client waits for that.
    Transform* transform = this->transform();
    if (VelkoEngine::Physics::Raycast(transform->position(), transform->up() * -1.0f))
        return;
    if (role == SharedObjectRole::kHost)
        VelkoEngine::Network::Destroy(gameObject());
    else if (role == SharedObjectRole::kLocal)
        Object::Destroy(gameObject());
}

bool pickupBase::TakenBy(Collider* other)
{
    const std::string tag = ObjectTag(other);
    const bool taken = TagIsDeer(tag) && canPickup;
    if (taken)
        canPickup = false;
    if (tag == "Enemy" || tag == "Friendly")
        VelkoEngine::Physics::IgnoreCollision(FirstCollider(gameObject()), other);
    return taken;
}

void pickupBase::Taken(GameObject* takeParticle)
{
    InstantiateAt(takeParticle, transform()->position());
    Object::Destroy(gameObject());
}

const GameScript<pickupBase> s_PickupBase("pickupBase", [](auto& c) {
    c.template Method<&pickupBase::alreadyUsed>("alreadyUsed");
    c.template Method<&pickupBase::networkHit>("networkHit").template Attribute<VelkoEngine::RPC>();
});
} // namespace PickupScripts
