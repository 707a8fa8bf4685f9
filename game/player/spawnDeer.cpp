// Creates a deer to its right and sends it walking left.
#include "game/GameScripts.h"
#include "game/player/PowerEffectScriptSupport.h"

namespace PowerEffectScripts
{
struct spawnDeer : VelkoEngine::TrellisBehaviour
{
    GameObject* deer = nullptr;

    ScriptEnumerator* Start()
    {
        GameObject* made = InstantiateAt(deer, transform()->position() + Vector3(20.0f, 4.0f, 0.0f));
        co_yield WaitForSeconds::New(0.25f);
        Broadcast(made, "goLeft");
    }
};

const GameScript<spawnDeer> s_SpawnDeer("spawnDeer", [](auto& c) { c.Field("deer", &spawnDeer::deer); });
} // namespace PowerEffectScripts
