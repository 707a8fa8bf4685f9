/*
 * Finds the colliders of objects and switches off collisions between pairs of them, for one object
 * or for those that carry a tag.
 */
#include "game/world/pickups/PickupScriptSupport.h"

#include "scripting-api/Physics/Physics.h"

namespace PickupScripts
{
using namespace WorldScripts;
Trellis::ScriptSystemType* ColliderType()
{
    static Trellis::ScriptSystemType* type = EngineType("Collider");
    return type;
}

Collider* FirstCollider(Ref<GameObject> object)
{
    return object && ColliderType() != nullptr ? static_cast<Collider*>(object->GetComponent(ColliderType())) : nullptr;
}

void IgnoreCollisionsWith(Ref<Collider> self, GameObject* other)
{
    Ref<Collider> theirs = FirstCollider(other);
    // The tagged objects may include self's own, which must not be paired with itself; a side
    // without a collider is skipped.
    if (self && theirs && theirs != self)
        VelkoEngine::Physics::IgnoreCollision(self, theirs);
}

void IgnoreTagged(Collider* self, const char* tag)
{
    Trellis::ScriptArrayOf<GameObject*>* tagged = GameObject::FindGameObjectsWithTag(Text(tag));
    if (tagged == nullptr)
        return;
    for (size_t i = 0; i < tagged->Length(); ++i)
        IgnoreCollisionsWith(self, tagged->Data()[i]);
}
} // namespace PickupScripts
