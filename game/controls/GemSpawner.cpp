// While a key "1" to "4" is held, a copy of its gem appears each frame,
// scattered within `spread` of the spawner.
#include "game/GameScripts.h"
#include "game/world/WorldScriptSupport.h"
#include "scripting-api/Input/Input.h"
#include "scripting-api/Math/Random.h"

namespace GemSpawnerFile {
using namespace WorldScripts;

// Checks four keys on each Update and instantiates the gem of each one held at a random point
// around the spawner; a key with no gem assigned is passed over.
struct GemSpawner : VelkoEngine::TrellisBehaviour
{
    Transform* gem1 = nullptr;
    Transform* gem2 = nullptr;
    Transform* gem3 = nullptr;
    Transform* gem4 = nullptr;
    // Radius of the scatter: the random point lies within a sphere of radius 1, so 5 places gems
    // up to 5 units away, in depth as well.
    float spread = 5.0f;

    void Update()
    {
        // Built again on each Update, so a gem reassigned during play takes effect at once.
        const struct
        {
            VelkoEngine::KeyCode key;
            Ref<Transform> gem;
        } keys[] = {{VelkoEngine::KeyCode::Alpha1, gem1}, {VelkoEngine::KeyCode::Alpha2, gem2}, {VelkoEngine::KeyCode::Alpha3, gem3},
                    {VelkoEngine::KeyCode::Alpha4, gem4}};
        for (const auto& k : keys)
        {
            // GetKey stays true for the whole press, so a key held for 60 frames makes 60 gems.
            if (!VelkoEngine::Input::GetKey(k.key) || !k.gem)
                continue;
            const Vector3 at = transform()->position() + VelkoEngine::Random::insideUnitSphere() * spread;
            Object::Instantiate(k.gem, at, VelkoEngine::Quaternion::identity());
        }
    }
};

const GameScript<GemSpawner> s_GemSpawner("GemSpawner", [](auto& c) {
    c.Field("gem1", &GemSpawner::gem1);
    c.Field("gem2", &GemSpawner::gem2);
    c.Field("gem3", &GemSpawner::gem3);
    c.Field("gem4", &GemSpawner::gem4);
    c.Field("spread", &GemSpawner::spread);
});
} // namespace GemSpawnerFile
