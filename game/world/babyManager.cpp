// The eagle's young: once all are gone the eagle is told and the water
// blockers go.
#include "game/GameScripts.h"
#include "game/world/WorldScriptSupport.h"

namespace babyManagerFile
{
using namespace WorldScripts;

// Checks the three young every frame and returns while one of them still exists. On the first
// frame with none left it tells the eagle, removes the blockers that are still there and then
// removes its own object.
struct babyManager : VelkoEngine::TrellisBehaviour
{
    GameObject* baby1 = nullptr;
    GameObject* baby2 = nullptr;
    GameObject* baby3 = nullptr;
    GameObject* waterBlocker1 = nullptr;
    GameObject* waterBlocker2 = nullptr;
    GameObject* eagleBoss = nullptr;

    void Update()
    {
        if (Object::op_Implicit(baby1) || Object::op_Implicit(baby2) || Object::op_Implicit(baby3))
            return;
        Broadcast(eagleBoss, "babiesDied");
        if (Object::op_Implicit(waterBlocker1))
            Object::Destroy(waterBlocker1);
        if (Object::op_Implicit(waterBlocker2))
            Object::Destroy(waterBlocker2);
        // This ends the polling. Without it the babies would still be gone next frame and the
        // eagle would be told again.
        Object::Destroy(get_gameObject());
    }
};

const GameScript<babyManager> s_BabyManager("babyManager", [](auto& c) {
    c.Field("baby1", &babyManager::baby1);
    c.Field("baby2", &babyManager::baby2);
    c.Field("baby3", &babyManager::baby3);
    c.Field("waterBlocker1", &babyManager::waterBlocker1);
    c.Field("waterBlocker2", &babyManager::waterBlocker2);
    c.Field("eagleBoss", &babyManager::eagleBoss);
});
} // namespace babyManagerFile
