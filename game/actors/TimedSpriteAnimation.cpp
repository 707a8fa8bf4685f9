// Plays its sprite clip from the first frame when enabled, and disables its
// object after the duration.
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

namespace TimedSpriteAnimationFile {
using namespace ActorKitSupport;

struct TimedSpriteAnimation : VelkoEngine::TrellisBehaviour
{
    float duration = 0.5f;

    void OnEnable()
    {
        // From the clip's first frame every time.
        SpriteClips::Of(get_gameObject()).StopAndResetFrame();
        SpriteClips::Of(get_gameObject()).Play();
        StartCoroutine(Stop());
    }
    ScriptEnumerator* Stop()
    {
        co_yield VelkoEngine::WaitForSeconds::New(duration);
        SpriteClips::Of(get_gameObject()).StopAndResetFrame();
        get_gameObject()->SetActive(false);
    }
};

const GameScript<TimedSpriteAnimation> s_TimedSpriteAnimation("TimedSpriteAnimation", [](auto& c) {
    c.Field("duration", &TimedSpriteAnimation::duration);
    c.template Method<&TimedSpriteAnimation::Stop>("Stop");
});
} // namespace TimedSpriteAnimationFile
