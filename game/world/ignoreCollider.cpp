// A collider that ignores another.
#include "game/GameScripts.h"
#include "game/world/WorldScriptSupport.h"
#include "scripting-api/Physics/Physics.h"

namespace ignoreColliderFile
{
using namespace WorldScripts;

// The static type is looked up once and serves both the object itself and its target.
VelkoEngine::Collider* ColliderOf(GameObject* object)
{
    static Trellis::ScriptSystemType* type = EngineType("Collider");
    return ComponentOfType<VelkoEngine::Collider>(object, type);
}

struct ignoreCollider : VelkoEngine::TrellisBehaviour
{
    GameObject* target = nullptr;

    void Start()
    {
        VelkoEngine::Collider* own = ColliderOf(get_gameObject());
        VelkoEngine::Collider* other = ColliderOf(target);
        // Both colliders must exist when Start runs. If either is missing, the error names this
        // object and the pair goes on colliding; there is no later attempt.
        if (!Object::op_Implicit(own) || !Object::op_Implicit(other))
        {
            PrintError("ignoreCollider: " + NameOf(get_gameObject()) + " needs a collider on itself and on its target");
            return;
        }
        // Only this one pair is exempted; both colliders still hit everything else.
        VelkoEngine::Physics::IgnoreCollision(own, other);
    }
};

const GameScript<ignoreCollider> s_IgnoreCollider("ignoreCollider", [](auto& c) { c.Field("target", &ignoreCollider::target); });
} // namespace ignoreColliderFile
