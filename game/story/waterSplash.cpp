// A splash trigger kept for the scenes that carry it; it does nothing.
#include "game/GameScripts.h"
#include "game/story/StoryScriptSupport.h"

namespace waterSplashFile {
using namespace StoryScripts;

struct waterSplash : VelkoEngine::TrellisBehaviour
{
    float counter = 0.0f;

    void OnTriggerStay(VelkoEngine::Collider*) {}
};

const GameScript<waterSplash> s_WaterSplash("waterSplash", [](auto& c) { c.Field("counter", &waterSplash::counter); });
} // namespace waterSplashFile
