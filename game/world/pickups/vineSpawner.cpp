// A vine that grows in three pieces with a platform rising beside it.
#include "game/GameScripts.h"
#include "game/world/pickups/Pickups.h"
#include "game/world/WorldScriptSupport.h"
#include "scripting-api/Application/Time.h"

namespace vineSpawnerFile
{
using namespace WorldScripts;

// Start places three vine pieces 2 units apart in height, pausing 1.7 seconds between them, while
// Update raises the platform on its own clock.
struct vineSpawner : VelkoEngine::TrellisBehaviour
{
    GameObject* vine = nullptr;
    GameObject* platform = nullptr;
    float goTime = 0.0f;
    Ref<GameObject> plat = nullptr;
    // The platform's starting height, 0.75 below the spawner. Update works from it each frame
    // instead of adding to the current height, so no error builds up.
    float origY = 0.0f;

    ScriptEnumerator* Start()
    {
        const Vector3 at = transform()->position();
        plat = InstantiateAt(platform, at - Vector3(0.0f, 0.75f, 0.0f));
        if (plat)
            origY = plat->transform()->position().y;
        InstantiateAt(vine, at);
        co_yield VelkoEngine::WaitForSeconds::New(1.7f);
        InstantiateAt(vine, at + Vector3(0.0f, 2.0f, 0.0f));
        co_yield VelkoEngine::WaitForSeconds::New(1.7f);
        InstantiateAt(vine, at + Vector3(0.0f, 4.0f, 0.0f));
    }

    void Update()
    {
        // 5.1 seconds is three times the 1.7 second pause, so goTime reaches 1 after 5.1 seconds.
        // The last piece appears at 3.4 seconds, when goTime is about 0.67.
        goTime += VelkoEngine::Time::deltaTime() / 5.1f;
        if (!plat)
            return;
        Transform* transform = plat->transform();
        Vector3 position = transform->position();
        position.y = VinePlatformY(origY, goTime);
        transform->set_position(position);
    }
};

const GameScript<vineSpawner> s_VineSpawner("vineSpawner", [](auto& c) {
    c.Field("vine", &vineSpawner::vine);
    c.Field("platform", &vineSpawner::platform);
});
} // namespace vineSpawnerFile
