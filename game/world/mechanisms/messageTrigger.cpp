// A trigger that sends a message as the deer enters.
#include "game/GameScripts.h"
#include "game/world/WorldScriptSupport.h"
#include "scripting-api/Physics/Physics.h"

namespace messageTriggerFile
{
using namespace WorldScripts;

// Sends the configured message to targetObject when the deer enters, and by default does so for
// one entry only.
struct messageTrigger : VelkoEngine::TrellisBehaviour
{
    Trellis::ScriptString* message = nullptr;
    Ref<GameObject> targetObject = nullptr;
    bool oneTimeUse = true;

    void OnTriggerEnter(Collider* other)
    {
        if (!EnteredByDeer(other) || !enabled())
            return;
        if (targetObject && message != nullptr)
            Send(targetObject, ToText(message).c_str());
        // Being disabled is the mark of a used trigger, since the test at the top returns on it.
        // An entry with no target or message set uses the trigger up too.
        if (oneTimeUse)
            set_enabled(false);
    }
};

const GameScript<messageTrigger> s_MessageTrigger("messageTrigger", [](auto& c) {
    c.Field("message", &messageTrigger::message);
    c.Field("targetObject", &messageTrigger::targetObject);
    c.Field("oneTimeUse", &messageTrigger::oneTimeUse);
});
} // namespace messageTriggerFile
