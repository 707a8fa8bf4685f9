// The area under the perch: the deer entering it is reported to the eagle.
#include "game/GameScripts.h"
#include "game/bosses/BossScriptSupport.h"
#include "game/bosses/EagleBrain.h"

namespace eagleGrabTriggerFile {
using namespace BossScriptSupport;

struct eagleGrabTrigger : VelkoEngine::TrellisBehaviour
{
    GameObject* eagle = nullptr;

    void OnTriggerEnter(Collider* other)
    {
        if (EnteredByDeer(other))
            Send(eagle, "getPlayer", other->gameObject());
    }
};

const GameScript<eagleGrabTrigger> s_EagleGrabTrigger("eagleGrabTrigger", [](auto& c) { c.Field("eagle", &eagleGrabTrigger::eagle); });
} // namespace eagleGrabTriggerFile
