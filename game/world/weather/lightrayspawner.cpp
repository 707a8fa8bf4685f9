// Makes a light ray after a moment, and again when the deer fakes its
// death.
#include "game/GameScripts.h"
#include "game/world/WorldScriptSupport.h"

namespace lightrayspawnerFile
{
using namespace WorldScripts;

struct lightrayspawner : VelkoEngine::TrellisBehaviour
{
    Ref<GameObject> lightray = nullptr;

    ScriptEnumerator* SpawnAfter(float seconds)
    {
        co_yield VelkoEngine::WaitForSeconds::New(seconds);
        if (lightray)
            Object::Instantiate(lightray, transform()->position(), VelkoEngine::Quaternion::Euler(-90.0f, 0.0f, 0.0f));
    }

    ScriptEnumerator* Start() { return SpawnAfter(1.5f); }
    ScriptEnumerator* fakeDeath() { return SpawnAfter(2.5f); }
};

const GameScript<lightrayspawner> s_LightRaySpawner("lightrayspawner", [](auto& c) {
    c.Field("lightray", &lightrayspawner::lightray);
    c.template Method<&lightrayspawner::fakeDeath>("fakeDeath");
});
} // namespace lightrayspawnerFile
