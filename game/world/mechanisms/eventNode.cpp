// A lost object's place: the object brought into it tells the event's
// manager.
#include "game/GameScripts.h"
#include "game/world/WorldScriptSupport.h"
#include "scripting-api/Physics/Physics.h"

namespace eventNodeFile
{
using namespace WorldScripts;

// Waits for a collider whose tag equals triggerTag, sends "lostObject" to the target held in
// eventTarget, then destroys its own object, not the one that entered.
struct eventNode : VelkoEngine::TrellisBehaviour
{
    Trellis::ScriptString* triggerTag = Text("triggerobject");
    GameObject* eventTarget = nullptr;

    // Replaces whatever target the field held; an entry that comes before this call is reported to
    // the earlier value.
    void eventObject(GameObject* manager) { eventTarget = manager; }

    void OnTriggerEnter(Ref<Collider> other)
    {
        if (!other || ObjectTag(other) != ToText(triggerTag))
            return;
        Send(eventTarget, "lostObject");
        Object::Destroy(gameObject());
    }
};

const GameScript<eventNode> s_EventNode("eventNode", [](auto& c) {
    c.Field("triggerTag", &eventNode::triggerTag);
    c.Field("eventTarget", &eventNode::eventTarget);
    c.template Method<&eventNode::eventObject>("eventObject");
});
} // namespace eventNodeFile
