// The deer's powers component, as far as the world needs it today: a life
// essence picked up ("doEssence") is counted in the slot, and the skull that
// shows the count is made or told of the new one.
#include "game/GameScripts.h"
#include "game/player/DeathDecision.h"
#include "game/world/SlotKeys.h"
#include "game/world/WorldScriptSupport.h"
#include "scripting-api/Math/Vector.h"

namespace
{
using namespace WorldScripts;

struct playerPowers : VelkoEngine::TrellisBehaviour
{
    GameObjectArray* powers = nullptr;
    GameObject* deathSkull = nullptr;
    int32_t saveNum = 0;

    void Start() { saveNum = CurrentSlot(); }

    // A single game owns its deer, so the essence applies here.
    void doEssence(VelkoEngine::Vector2 info) { applyEssence(info); }

    void applyEssence(VelkoEngine::Vector2 info)
    {
        const int32_t before = AddLifeEssence(GetScriptPreferences(), saveNum);
        if (before == 0 || !Object::op_Implicit(deathSkull))
            deathSkull = NewSkull(int32_t(info.y) - 1);
        if (before != 0)
            Send(deathSkull, "updateAmount");
    }

private:
    // The skull prefab is the powers' entry `index`; a scene without it
    // keeps the count only.
    GameObject* NewSkull(int32_t index)
    {
        if (powers == nullptr || index < 0 || index >= int32_t(powers->Length()))
            return nullptr;
        return InstantiateAt(powers->At(index), Vector3(0.5f, 0.3f, -10.0f));
    }
};

const GameScript<playerPowers> s_PlayerPowers("playerPowers", [](auto& c) {
    c.Field("powers", &playerPowers::powers);
    c.Field("deathSkull", &playerPowers::deathSkull);
    c.Field("saveNum", &playerPowers::saveNum);
    c.template Method<&playerPowers::doEssence>("doEssence");
    c.template Method<&playerPowers::applyEssence>("applyEssence");
});
} // namespace
