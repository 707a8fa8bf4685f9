// The thief that takes the fancy people's flower when the deer walks
// into it.
#include "game/GameScripts.h"
#include "game/story/StoryScriptSupport.h"

namespace stealFlowerFile {
using namespace StoryScripts;

struct stealFlower : VelkoEngine::TrellisBehaviour
{
    void OnTriggerEnter(Collider* other)
    {
        if (DeerOf(other) == nullptr)
            return;
        SendMessageUpwards(Text("lostFlower"), nullptr, VelkoEngine::SendMessageOptions::DontRequireReceiver);
        Object::Destroy(gameObject());
    }
};

const GameScript<stealFlower> s_StealFlower("stealFlower");
} // namespace stealFlowerFile
