// Stops its object's particles a number of seconds after its start.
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

namespace DisableEmissionAfterSecondsFile {
using namespace ActorKitSupport;

struct DisableEmissionAfterSeconds : VelkoEngine::TrellisBehaviour
{
    float Seconds = 2.0f;

    void Start() { Invoke(Text("DoDisable"), Seconds); }
    void DoDisable()
    {
        if (auto* particles = ComponentOf<VelkoEngine::ParticleSystem>(get_gameObject(), "ParticleSystem"))
            particles->Stop();
    }
};

const GameScript<DisableEmissionAfterSeconds> s_DisableEmissionAfterSeconds("DisableEmissionAfterSeconds", [](auto& c) {
    c.Field("Seconds", &DisableEmissionAfterSeconds::Seconds);
    c.template Method<&DisableEmissionAfterSeconds::DoDisable>("DoDisable");
});
} // namespace DisableEmissionAfterSecondsFile
