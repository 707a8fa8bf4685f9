// A point of the ceiling that grows a stalactite, and a new one 3 s after
// the last is gone.
#include "game/GameScripts.h"
#include "game/bosses/BossScriptSupport.h"
#include "game/bosses/CobraBrain.h"
#include "scripting-api/Application/Time.h"

namespace stalactiteSpawnerFile {
using namespace BossScriptSupport;

// Start grows the first stalactite and Update watches it through obj, counting time and growing
// the next once it no longer exists.
struct stalactiteSpawner : VelkoEngine::TrellisBehaviour
{
    GameObject* stalactite = nullptr;

    GameObject* obj = nullptr;
    float counter = 0.0f;

    void Grow()
    {
        if (!Exists(stalactite))
            return;
        obj = static_cast<GameObject*>(
            Object::Instantiate(stalactite, transform()->position(), VelkoEngine::Quaternion::Euler(0.0f, 0.0f, 180.0f)));
    }

    void Start() { Grow(); }

    void Update()
    {
        if (Exists(obj))
            return;
        // Time is added only while nothing hangs here, and the reset after Grow makes the next
        // wait start from 0. With no stalactite set, Grow leaves obj as it was and the wait simply
        // repeats.
        counter += VelkoEngine::Time::deltaTime();
        if (counter > 3.0f)
        {
            Grow();
            counter = 0.0f;
        }
    }
};

const GameScript<stalactiteSpawner> s_StalactiteSpawner("stalactiteSpawner",
                                                        [](auto& c) { c.Field("stalactite", &stalactiteSpawner::stalactite); });
} // namespace stalactiteSpawnerFile
