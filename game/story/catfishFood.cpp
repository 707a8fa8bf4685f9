// Fish food the deer drops in the pond: eaten by a catfish after half a
// second, it tells the sub-quest and goes.
#include "game/GameScripts.h"
#include "game/story/StoryScriptSupport.h"

namespace catfishFoodFile {
using namespace StoryScripts;

struct catfishFood : VelkoEngine::TrellisBehaviour
{
    GameObject* particleObject = nullptr;
    bool canEat = false;

    ScriptEnumerator* Start()
    {
        co_yield VelkoEngine::WaitForSeconds::New(0.5f);
        canEat = true;
    }

    void eatFishFood()
    {
        if (!canEat)
            return;
        InstantiateAt(particleObject, transform()->position());
        SendMessageUpwards(Text("subtractFood"), nullptr, VelkoEngine::SendMessageOptions::DontRequireReceiver);
        Object::Destroy(gameObject());
    }
};

const GameScript<catfishFood> s_CatfishFood("catfishFood", [](auto& c) {
    c.Field("particleObject", &catfishFood::particleObject);
    c.Field("canEat", &catfishFood::canEat);
    c.template Method<&catfishFood::eatFishFood>("eatFishFood");
});
} // namespace catfishFoodFile
