// The volume under an icicle: the deer passing sets it shaking.
#include "game/GameScripts.h"
#include "game/world/WorldScriptSupport.h"
#include "scripting-api/Physics/Physics.h"

namespace iceFallTriggerFile
{
using namespace WorldScripts;

struct iceFallTrigger : VelkoEngine::TrellisBehaviour
{
    void OnTriggerEnter(VelkoEngine::Collider* other)
    {
        if (!EnteredByDeer(other) || !enabled())
            return;
        // Upwards: this object, then each parent in turn.
        for (Ref<Transform> level = transform(); level; level = level->parent())
            Send(level->gameObject(), "startFall");
        set_enabled(false);
    }
};

const GameScript<iceFallTrigger> s_IceFallTrigger("iceFallTrigger");
} // namespace iceFallTriggerFile
