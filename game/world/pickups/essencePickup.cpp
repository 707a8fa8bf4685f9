// Life essence for the deer: it pops out like an item and, once the deer
// takes it, fills the deer's essence.
#include "game/GameScripts.h"
#include "game/world/pickups/PickupScriptSupport.h"
#include "game/world/WorldScriptSupport.h"
#include "game/world/pickups/pickupBase.h"
#include "scripting-api/Physics/Physics.h"
#include "scripting-api/Rendering/Camera.h"

namespace essencePickupFile
{
using namespace WorldScripts;
using PickupScripts::FirstCollider;
using PickupScripts::IgnoreCollisionsWith;
using PickupScripts::IgnoreTagged;
using PickupScripts::pickupBase;

// The flight, the fall check and the canPickup gate come from pickupBase; this type adds whom to
// pass through and what a taken essence does.
struct essencePickup : pickupBase
{
    GameObject* takeParticle = nullptr;
    Ref<GameObject> target = nullptr;

    ScriptEnumerator* Start()
    {
        PopOut();
        // The deer may carry either tag; if neither is found, target stays null and
        // IgnoreCollisionsWith leaves it out.
        target = GameObject::FindGameObjectWithTag(Text("Player"));
        if (!target)
            target = GameObject::FindGameObjectWithTag(Text("invisible"));
        Collider* self = FirstCollider(gameObject());
        IgnoreTagged(self, "pickup");
        IgnoreCollisionsWith(self, target);
        cam = Find("001 - Camera/Gameplay Camera");
        co_yield VelkoEngine::WaitForSeconds::New(0.5f);
        canPickup = true;
    }

    void OnTriggerEnter(Collider* other)
    {
        if (!TakenBy(other))
            return;
        // Sent to the object that touched, not to target, and without asking for the network role:
        // the peer that sees the touch acts on it.
        Broadcast(other->gameObject(), "doEssence", Boxed(VelkoEngine::Vector2(16.0f, 16.0f)));
        Taken(takeParticle);
    }
};

const GameScript<essencePickup, pickupBase> s_EssencePickup("essencePickup", [](auto& c) {
    c.Field("takeParticle", &essencePickup::takeParticle);
});
} // namespace essencePickupFile
