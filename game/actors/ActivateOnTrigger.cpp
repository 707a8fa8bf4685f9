// Activates its target a delay after the first object of its tag enters it.
#include <cmath>
#include <optional>

#include "Platform/Trellis/TrellisGCAllocator.h"
#include "Runtime/Scripting/ScriptingEngineClasses.h"
#include "game/GameScripts.h"
#include "game/ScriptInstanceSlot.h"
#include "game/actors/ActorKitRegistry.h"
#include "game/actors/ActorKitSupport.h"
#include "game/actors/AgentStates.h"
#include "game/actors/Facing.h"
#include "game/actors/LevelRun.h"
#include "game/actors/PlatformPlayer.h"
#include "game/controls/VirtualControlRegistry.h"
#include "game/player/DeerScriptSupport.h"
#include "game/world/HostCalls.h"
#include "game/world/WorldScriptSupport.h"
#include "scripting-api/Animation/Animation.h"
#include "scripting-api/Application/Application.h"
#include "scripting-api/Application/Time.h"
#include "scripting-api/Audio/Audio.h"
#include "scripting-api/Math/Random.h"
#include "scripting-api/Network/Network.h"
#include "scripting-api/ParticleSystem/ParticleSystem.h"
#include "scripting-api/Physics/Physics.h"
#include "scripting-api/Rendering/Camera.h"
#include "scripting-api/Rendering/RenderingScriptClasses.h"

namespace ActivateOnTriggerFile {
using namespace ActorKitSupport;

struct ActivateOnTrigger : VelkoEngine::TrellisBehaviour
{
    GameObject* Target = nullptr;
    float Delay = 0.0f;
    Trellis::ScriptString* TriggerTag = Text("Player");
    bool triggered = false;

    void OnTriggerEnter(Collider* other)
    {
        if (triggered || !Object::op_Implicit(other))
            return;
        triggered = true;
        const std::string tag = ToText(TriggerTag);
        if (!tag.empty() && ToText(other->get_tag()) != tag)
            return;
        if (!Object::op_Implicit(Target))
            Target = get_gameObject();
        Invoke(Text("DoActivate"), Delay);
    }
    void DoActivate()
    {
        if (Object::op_Implicit(Target) && !Target->get_activeSelf())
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
