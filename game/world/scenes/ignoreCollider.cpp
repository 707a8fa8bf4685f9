// A collider that ignores another.
#include "game/GameScripts.h"
#include "game/world/WorldScriptSupport.h"
#include "scripting-api/Physics/Physics.h"

namespace ignoreColliderFile
{
using namespace WorldScripts;

// Fetches the collider of this object and of its target at Start and has the physics ignore
// collisions between the two.
VelkoEngine::Collider* ColliderOf(GameObject* object)
{
    // The static holds the type found on the first call, so later calls skip the lookup.
    static Trellis::ScriptSystemType* type = EngineType("Collider");
    return ComponentOfType<VelkoEngine::Collider>(object, type);
}

struct ignoreCollider : VelkoEngine::TrellisBehaviour
{
    GameObject* target = nullptr;

    void Start()
    {
        Ref<VelkoEngine::Collider> own = ColliderOf(gameObject());
        Ref<VelkoEngine::Collider> other = ColliderOf(target);
        // With either collider missing, the message names this object and no pair is set.
        if (!own || !other)
        {
            PrintError("ignoreCollider: " + NameOf(gameObject()) + " needs a collider on itself and on its target");
            return;
        }
        VelkoEngine::Physics::IgnoreCollision(own, other);
    }
};

const GameScript<ignoreCollider> s_IgnoreCollider("ignoreCollider", [](auto& c) { c.Field("target", &ignoreCollider::target); });
} // namespace ignoreColliderFile
