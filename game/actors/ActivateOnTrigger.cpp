// Activates its target a delay after the first object of its tag enters it.
#include "game/GameScripts.h"
#include "game/actors/ActorKitSupport.h"
#include "game/player/DeerScriptSupport.h"
#include "game/world/WorldScriptSupport.h"

namespace ActivateOnTriggerFile {
using namespace ActorKitSupport;

struct ActivateOnTrigger : VelkoEngine::TrellisBehaviour
{
    Ref<GameObject> Target = nullptr;
    float Delay = 0.0f;
    Trellis::ScriptString* TriggerTag = Text("Player");
    bool triggered = false;

    void OnTriggerEnter(Ref<Collider> other)
    {
        // triggered is never cleared, so later entries are ignored; a collider that is gone does
        // not count.
        if (triggered || !other)
            return;
        triggered = true;
        const std::string tag = ToText(TriggerTag);
        // An empty TriggerTag lets any collider through.
        if (!tag.empty() && ToText(other->tag()) != tag)
            return;
        // Without a target, or with one destroyed, the component's own object stands in.
        if (!Target)
            Target = gameObject();
        // Runs by name after Delay seconds, so DoActivate must stay registered under that name
        // below.
        Invoke(Text("DoActivate"), Delay);
    }
    void DoActivate()
    {
        // Tested again because the target may be destroyed or switched on during the delay.
        if (Target && !Target->activeSelf())
            Target->SetActive(true);
    }
};

const GameScript<ActivateOnTrigger> s_ActivateOnTrigger("ActivateOnTrigger", [](auto& c) {
    c.Field("Target", &ActivateOnTrigger::Target);
    c.Field("Delay", &ActivateOnTrigger::Delay);
    c.Field("TriggerTag", &ActivateOnTrigger::TriggerTag);
    c.template Method<&ActivateOnTrigger::DoActivate>("DoActivate");
});
} // namespace ActivateOnTriggerFile
