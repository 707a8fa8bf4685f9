#pragma once

#include "game/world/HostCalls.h"
#include "game/world/pickups/PickupScriptSupport.h"
#include "scripting-api/Physics/Physics.h"

// What both pickups share: the pop-out, the flight, the fall out of the
// world and the half second before they can be taken.
namespace PickupScripts
{
struct pickupBase : VelkoEngine::TrellisBehaviour
{
    Ref<GameObject> cam = nullptr;
    bool canPickup = false;
    Ref<CharacterController> controller = nullptr;
    Vector3 vel;
    float goTime = 0.0f;

    // Who flies this pickup and decides who collects it.
    SharedObjectRole Role() { return SharedRoleOf(this); }

    void PopOut();

    void Update();

    // The touch of a deer that may take it: collected here at once, or, on
    // the host, given to the machine whose deer touched it (`mine`: the
    // host's). A client's touch waits for the host's word.
    template <class Pickup> void Touched(Pickup& pickup, Collider* other)
    {
        const SharedObjectRole role = Role();
        if (role == SharedObjectRole::kLocal)
        {
            pickup.pickupItem();
            return;
        }
        if (role != SharedObjectRole::kHost)
            return;
        Ref<Transform> root = other->transform()->root();
        const bool mine = root && ViewIsMine(root->gameObject());
        CallOnView(gameObject(), "networkPickup", VelkoEngine::RPCMode::AllBuffered, {Boxed(mine)});
    }

    // The host's word: the machine of the deer that touched it collects it,
    // the other drops its copy.
    template <class Pickup> void Given(Pickup& pickup, bool mine)
    {
        if (mine == VelkoEngine::Network::isServer())
            pickup.pickupItem();
        else
            Object::Destroy(gameObject());
    }

    // Whether the deer takes the pickup now; enemies and friendly animals
    // pass through it from now on.
    bool TakenBy(Collider* other);

    void Taken(GameObject* takeParticle);

    void alreadyUsed() { Object::Destroy(gameObject()); }
    // Pickups take no damage.
    void networkHit(int32_t) {}
};
} // namespace PickupScripts
