// Destroys its object, or disables it when enabled, a number of seconds on.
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

namespace DisableAfterSecondsFile {
using namespace ActorKitSupport;

struct DisableAfterSeconds : VelkoEngine::TrellisBehaviour
{
    float Seconds = 2.0f;
    bool Disable = false;

    void Start()
    {
        if (!Disable)
            Invoke(Text("DoDestroy"), Seconds);
    }
    void OnEnable()
    {
        if (Disable)
            Invoke(Text("DoDisable"), Seconds);
    }
    void DoDisable() { get_gameObject()->SetActive(false); }
    void DoDestroy() { Object::Destroy(get_gameObject()); }
};

const GameScript<DisableAfterSeconds> s_DisableAfterSeconds("DisableAfterSeconds", [](auto& c) {
    c.Field("Seconds", &DisableAfterSeconds::Seconds);
    c.Field("Disable", &DisableAfterSeconds::Disable);
    c.template Method<&DisableAfterSeconds::DoDisable>("DoDisable");
    c.template Method<&DisableAfterSeconds::DoDestroy>("DoDestroy");
});
} // namespace DisableAfterSecondsFile
