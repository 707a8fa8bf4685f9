// The aggression trigger that starts a boss fight.
#include "game/GameScripts.h"
#include "game/enemies/EnemyScriptSupport.h"

namespace bossAggroFile {
using namespace EnemyScripts;

// A deer entering this trigger sends newTarget up its parents; a boss such as the cobra then lets
// its brain accept or refuse it.
struct bossAggro : VelkoEngine::TrellisBehaviour
{
    bool ignorePhysics = false;

    void OnTriggerEnter(Collider* other)
    {
        if (!Exists(other) || !IsDeer(other))
            return;
        // Set when the boss's body should pass through the deer; without a parent collider the
        // step is skipped and the message still goes out.
        if (ignorePhysics)
        {
            Collider* body = ParentCollider(this);
            if (Exists(body))
                VelkoEngine::Physics::IgnoreCollision(body, other);
        }
        SendMessageUpwards(Text("newTarget"), other->gameObject(), VelkoEngine::SendMessageOptions::RequireReceiver);
    }
};

const GameScript<bossAggro> s_BossAggro("bossAggro", [](auto& c) { c.Field("ignorePhysics", &bossAggro::ignorePhysics); });
} // namespace bossAggroFile
