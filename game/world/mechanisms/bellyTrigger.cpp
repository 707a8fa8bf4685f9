// A trigger under a creature's belly: the deer entering makes it rise,
// leaving makes it stop.
#include "game/GameScripts.h"
#include "game/world/WorldScriptSupport.h"
#include "scripting-api/Physics/Physics.h"

namespace bellyTriggerFile
{
using namespace WorldScripts;

// Upwards: this object, then each parent in turn.
void SendUpwards(Transform* from, const char* message)
{
    for (Ref<Transform> level = from; level; level = level->parent())
        Send(level->gameObject(), message);
}

struct bellyTrigger : VelkoEngine::TrellisBehaviour
{
    void OnTriggerEnter(Collider* other)
    {
        if (EnteredByDeer(other))
            SendUpwards(transform(), "startRise");
    }
    void OnTriggerExit(Collider* other)
    {
        if (EnteredByDeer(other))
            SendUpwards(transform(), "stopRise");
    }
};

const GameScript<bellyTrigger> s_BellyTrigger("bellyTrigger");
} // namespace bellyTriggerFile
