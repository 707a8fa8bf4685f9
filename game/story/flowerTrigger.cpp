// The flower the deer takes to the fancy people: walking into it presents
// it.
#include "game/GameScripts.h"
#include "game/story/StoryScriptSupport.h"

namespace flowerTriggerFile {
using namespace StoryScripts;

struct flowerTrigger : VelkoEngine::TrellisBehaviour
{
    GameObject* triggerObject = nullptr;
    GameObject* takeParticle = nullptr;

    void OnTriggerEnter(Collider* other)
    {
        if (DeerOf(other) == nullptr)
            return;
        Broadcast(triggerObject, "presentFlower");
        InstantiateAt(takeParticle, transform()->position());
        Object::Destroy(gameObject());
    }
};

const GameScript<flowerTrigger> s_FlowerTrigger("flowerTrigger", [](auto& c) {
    c.Field("triggerObject", &flowerTrigger::triggerObject);
    c.Field("takeParticle", &flowerTrigger::takeParticle);
});
} // namespace flowerTriggerFile
