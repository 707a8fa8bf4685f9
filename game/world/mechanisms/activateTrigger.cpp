// A trigger that switches an object on or off as the deer enters.
#include "game/GameScripts.h"
#include "game/world/mechanisms/WorldEvents.h"
#include "game/world/WorldScriptSupport.h"
#include "scripting-api/Physics/Physics.h"

namespace activateTriggerFile
{
using namespace WorldScripts;

// Works once: the deer's first entry disables the script, and the enabled check turns later
// entries away.
struct activateTrigger : VelkoEngine::TrellisBehaviour
{
    Ref<GameObject> target = nullptr;
    bool activateOnEnter = false;
    bool deactivateOnEnter = false;

    void OnTriggerEnter(Collider* other)
    {
        if (!EnteredByDeer(other) || !enabled())
            return;
        // The present state is passed in because with neither flag set it must come back
        // unchanged; an inactive target stays inactive.
        if (target)
            target->SetActive(SwitchedActive(target->activeSelf(), activateOnEnter, deactivateOnEnter));
        // Reached even without a target, so the trigger is spent either way.
        set_enabled(false);
    }
};

const GameScript<activateTrigger> s_ActivateTrigger("activateTrigger", [](auto& c) {
    c.Field("target", &activateTrigger::target);
    c.Field("activateOnEnter", &activateTrigger::activateOnEnter);
    c.Field("deactivateOnEnter", &activateTrigger::deactivateOnEnter);
});
} // namespace activateTriggerFile
