// Creates its animal 0.6 s after it is made.
#include "game/GameScripts.h"
#include "game/player/PowerEffectScriptSupport.h"

namespace PowerEffectScripts
{
struct spawnAnimal : VelkoEngine::TrellisBehaviour
{
    GameObject* animal = nullptr;

    ScriptEnumerator* Start()
    {
        co_yield WaitForSeconds::New(0.6f);
        InstantiateAt(animal, transform()->position());
    }
};

const GameScript<spawnAnimal> s_SpawnAnimal("spawnAnimal", [](auto& c) { c.Field("animal", &spawnAnimal::animal); });
} // namespace PowerEffectScripts
