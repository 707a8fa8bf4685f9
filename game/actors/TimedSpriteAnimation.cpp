// Plays its sprite clip from the first frame when enabled, and disables its
// object after the duration.
#include "game/GameScripts.h"
#include "game/actors/ActorKitSupport.h"
#include "game/player/DeerScriptSupport.h"
#include "game/world/WorldScriptSupport.h"

namespace TimedSpriteAnimationFile {
using namespace ActorKitSupport;

struct TimedSpriteAnimation : VelkoEngine::TrellisBehaviour
{
    float duration = 0.5f;

    void OnEnable()
    {
        // From the clip's first frame every time.
        SpriteClips::Of(gameObject()).StopAndResetFrame();
        SpriteClips::Of(gameObject()).Play();
        StartCoroutine(Stop());
    }
    ScriptEnumerator* Stop()
    {
        co_yield VelkoEngine::WaitForSeconds::New(duration);
        SpriteClips::Of(gameObject()).StopAndResetFrame();
        gameObject()->SetActive(false);
    }
};

const GameScript<TimedSpriteAnimation> s_TimedSpriteAnimation("TimedSpriteAnimation", [](auto& c) {
    c.Field("duration", &TimedSpriteAnimation::duration);
    c.template Method<&TimedSpriteAnimation::Stop>("Stop");
});
} // namespace TimedSpriteAnimationFile
