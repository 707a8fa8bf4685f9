// Each morning the fog closes in to `fogMin` and clears again.
#include "game/GameScripts.h"
#include "game/world/WorldScriptSupport.h"
#include "scripting-api/Application/Time.h"
#include "scripting-api/Rendering/RenderingScriptClasses.h"

namespace morningFogFile
{
using namespace WorldScripts;

// `fogAmount` is the distance at which the fog ends, so lowering it thickens the fog. `doDay`
// starts the fall, and Update turns it round at `fogMin`.
struct morningFog : VelkoEngine::TrellisBehaviour
{
    float fogMin = 35.0f;
    float fogMax = 120.0f;
    bool addFog = false;
    bool removeFog = true;
    float fogAmount = 120.0f;

    void doDay()
    {
        addFog = true;
        removeFog = false;
    }

    void Update()
    {
        const float dt = VelkoEngine::Time::deltaTime();
        if (addFog && fogAmount >= fogMin)
        {
            // At 5 units a second the way from 120 down to 35 takes 17 s, and the way back as
            // long.
            fogAmount -= 5.0f * dt;
            if (fogAmount <= fogMin)
            {
                addFog = false;
                removeFog = true;
            }
        }
        // Tested before the step, so the distance can end one step past `fogMax`: 120 with a dt of
        // 0.1 becomes 120.5 and stays there.
        if (removeFog && fogAmount <= fogMax)
            fogAmount += 5.0f * dt;
        VelkoEngine::RenderSettings::set_fogEndDistance(fogAmount);
    }
};

const GameScript<morningFog> s_MorningFog("morningFog", [](auto& c) {
    c.Field("fogMin", &morningFog::fogMin);
    c.Field("fogMax", &morningFog::fogMax);
    c.Field("addFog", &morningFog::addFog);
    c.Field("removeFog", &morningFog::removeFog);
    c.Field("fogAmount", &morningFog::fogAmount);
    c.template Method<&morningFog::doDay>("doDay");
});
} // namespace morningFogFile
