// Takes its object away (or only switches it off) after its life time.
#include "game/GameScripts.h"
#include "game/world/WorldScriptSupport.h"
#include "scripting-api/Application/Time.h"

namespace objectLifeFile
{
using namespace WorldScripts;

// Time counts only while the component is enabled and its object active, since Update does the
// counting.
struct objectLife : VelkoEngine::TrellisBehaviour
{
    bool completeDestroy = false;
    float lifeTime = 8.0f;
    float counter = 0.0f;

    void Update()
    {
        counter += VelkoEngine::Time::deltaTime();
        if (counter <= lifeTime)
            return;
        // Switching off leaves the counter past its limit. Whoever activates the object again must
        // set it back to 0, or the next update switches it off.
        if (completeDestroy)
            Object::Destroy(gameObject());
        else
            gameObject()->SetActive(false);
    }
};

const GameScript<objectLife> s_ObjectLife("objectLife", [](auto& c) {
    c.Field("completeDestroy", &objectLife::completeDestroy);
    c.Field("lifeTime", &objectLife::lifeTime);
    c.Field("counter", &objectLife::counter);
});
} // namespace objectLifeFile
