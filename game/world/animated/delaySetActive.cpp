// Switches an object on after a delay.
#include "game/GameScripts.h"
#include "game/world/WorldScriptSupport.h"

namespace delaySetActiveFile
{
using namespace WorldScripts;

// Has to sit on an active object other than its target, since Start does not run on an inactive
// one.
struct delaySetActive : VelkoEngine::TrellisBehaviour
{
    Ref<GameObject> objectToActivate = nullptr;
    float delay = 1.0f;

    ScriptEnumerator* Start()
    {
        co_yield VelkoEngine::WaitForSeconds::New(delay);
        // Tested after the wait, so the reference counts as it is then.
        if (objectToActivate)
            objectToActivate->SetActive(true);
        // The work is done once: Start does not run again when the component is enabled later.
        set_enabled(false);
    }
};

const GameScript<delaySetActive> s_DelaySetActive("delaySetActive",
                                                  [](auto& c)
                                                  {
                                                      c.Field("objectToActivate", &delaySetActive::objectToActivate);
                                                      c.Field("delay", &delaySetActive::delay);
                                                  });
} // namespace delaySetActiveFile
