// The divine healing field: whatever is in it in its first half second is
// healed.
#include "game/GameScripts.h"
#include "game/player/PowerEffectScriptSupport.h"

namespace PowerEffectScripts
{
struct divineHeal : VelkoEngine::TrellisBehaviour
{
    ScriptEnumerator* Start() { return CloseFieldAfterHalfASecond(this); }
    void OnTriggerEnter(VelkoEngine::Collider* other) { Broadcast(ObjectOf(other), "gotHealed"); }
};

const GameScript<divineHeal> s_DivineHeal("divineHeal", [](auto&) {});
} // namespace PowerEffectScripts
