// The taming field: whatever is in it in its first half second is tamed.
#include "game/GameScripts.h"
#include "game/player/PowerEffectScriptSupport.h"

namespace PowerEffectScripts
{
struct tameAnimal : VelkoEngine::TrellisBehaviour
{
    ScriptEnumerator* Start() { return CloseFieldAfterHalfASecond(this); }
    void OnTriggerEnter(VelkoEngine::Collider* other) { Broadcast(ObjectOf(other), "gotTamed"); }
};

const GameScript<tameAnimal> s_TameAnimal("tameAnimal", [](auto&) {});
} // namespace PowerEffectScripts
