// The stars: they fade in at night and out by day.
#include "game/GameScripts.h"
#include "game/world/weather/Sky.h"
#include "game/world/weather/SkyMaterials.h"
#include "game/world/WorldScriptSupport.h"
#include "scripting-api/Application/Time.h"

namespace starsFile
{
using namespace WorldScripts;
using SkyScripts::MaterialAlpha;
using SkyScripts::SetMaterialAlpha;
using SkyScripts::ShowWhileVisible;

// StarsFade works out the step from the two flags, and the material's alpha holds the progress, so
// a change between day and night midway goes on from the current alpha.
struct stars : VelkoEngine::TrellisBehaviour
{
    float speed = 32.0f;
    bool doingDay = false;
    bool doingNight = false;

    // Update writes only when the alpha changes, so stars stored at alpha 0 need their renderer
    // matched to it here.
    void Start() { ShowWhileVisible(this, MaterialAlpha(this)); }

    void Update()
    {
        StarsFade fade;
        fade.speed = speed;
        fade.doingDay = doingDay;
        fade.doingNight = doingNight;
        const float alpha = MaterialAlpha(this);
        const float next = fade.Step(alpha, VelkoEngine::Time::deltaTime());
        // An unchanged alpha leaves both material and renderer alone.
        if (next != alpha)
            SetMaterialAlpha(this, next);
    }

    void doDay()
    {
        // Each handler clears the other's flag, so the two directions are not both asked for.
        doingDay = true;
        doingNight = false;
    }

    void doNight()
    {
        doingNight = true;
        doingDay = false;
    }
};

const GameScript<stars> s_Stars("stars", [](auto& c) {
    c.Field("speed", &stars::speed);
    c.Field("doingDay", &stars::doingDay);
    c.Field("doingNight", &stars::doingNight);
    c.template Method<&stars::doDay>("doDay");
    c.template Method<&stars::doNight>("doNight");
});
} // namespace starsFile
