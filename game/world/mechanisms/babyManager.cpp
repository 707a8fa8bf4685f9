// The eagle's young: once all are gone the eagle is told and the water
// blockers go.
#include "game/GameScripts.h"
#include "game/world/WorldScriptSupport.h"

namespace babyManagerFile
{
using namespace WorldScripts;

// Watches by polling: the young send nothing themselves, and their references are tested every
// frame.
struct babyManager : VelkoEngine::TrellisBehaviour
{
    Ref<GameObject> baby1 = nullptr;
    Ref<GameObject> baby2 = nullptr;
    Ref<GameObject> baby3 = nullptr;
    Ref<GameObject> waterBlocker1 = nullptr;
    Ref<GameObject> waterBlocker2 = nullptr;
    GameObject* eagleBoss = nullptr;

    void Update()
    {
        // Relies on a reference testing false once its object is gone. A field left unset counts
        // as gone too, so a nest of two needs only two fields filled.
        if (baby1 || baby2 || baby3)
            return;
        Broadcast(eagleBoss, "babiesDied");
        if (waterBlocker1)
            Object::Destroy(waterBlocker1);
        if (waterBlocker2)
            Object::Destroy(waterBlocker2);
        // Removing the manager ends its updates, which keeps the eagle from being told again on
        // later frames.
        Object::Destroy(gameObject());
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
