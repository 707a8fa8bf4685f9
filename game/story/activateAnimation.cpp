// Plays its object's default animation once, when a sub-quest's end asks
// for it by name.
#include "game/GameScripts.h"
#include "game/story/StoryScriptSupport.h"
#include "scripting-api/Animation/Animation.h"

namespace activateAnimationFile {
using namespace StoryScripts;

struct activateAnimation : VelkoEngine::TrellisBehaviour
{
    bool canAnimate = true;

    void startAnimation()
    {
        if (!canAnimate)
            return;
        // Cleared before the component is looked up, so the one chance is spent even if the object
        // has no live Animation.
        canAnimate = false;
        static Trellis::ScriptSystemType* type = EngineType("Animation");
        if (auto* animation = EngineComponent<VelkoEngine::Animation>(this, type); Alive(animation))
            animation->PlayDefaultAnimation(VelkoEngine::PlayMode::StopSameLayer);
    }
};

// Binds the members to their script names. startAnimation is asked for by that string, so renaming
// it here would break the callers that send it.
const GameScript<activateAnimation> s_ActivateAnimation("activateAnimation", [](auto& c) {
    c.Field("canAnimate", &activateAnimation::canAnimate);
    c.template Method<&activateAnimation::startAnimation>("startAnimation");
});
} // namespace activateAnimationFile
