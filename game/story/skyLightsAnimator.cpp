// The sun or the moon through the day: its light fades in and out from
// the slot's time of day, and stays off at the two lowest qualities.
#include "game/GameScripts.h"
#include "game/story/StoryComponents.h"
#include "game/story/StoryFigures.h"
#include "game/story/StoryScriptSupport.h"
#include "scripting-api/Application/Time.h"
#include "scripting-api/Math/Mathf.h"
#include "scripting-api/Rendering/RenderingScriptClasses.h"

namespace skyLightsAnimatorFile {
using namespace StoryComponents;

// Start gives the light the strength that fits the stored time of day. doDay and doNight go
// through Begin, which picks a goal for the sun or the moon, notes the present strength and resets
// goTime; Update then fades from one to the other. apply is false until the first Begin and is not
// cleared afterwards, so Update goes on setting the strength.
struct skyLightsAnimator : VelkoEngine::TrellisBehaviour
{
    bool sun = false;
    bool moon = false;
    // Seconds for a whole fade: at 40, a fade from 0 to 1 stands at 0.5 after 20 s.
    float speed = 40.0f;
    bool apply = false;
    float currentIntensity = 0.0f;
    float goalIntensity = 0.0f;
    float goTime = 0.0f;
    int32_t saveNum = 0;

    void Start()
    {
        saveNum = CurrentSlot();
        VelkoEngine::Light* light = OwnLight(this);
        SwitchOffOnLowQuality(this, light);
        if (!Alive(light))
            return;
        light->set_intensity(SkyLightStartIntensity(sun, moon, StoredTimeOfDay(saveNum), light->intensity()));
        // Read back from the light, so the field matches what it really has.
        currentIntensity = light->intensity();
    }

    void Update()
    {
        if (!apply)
            return;
        goTime += VelkoEngine::Time::deltaTime() / speed;
        if (VelkoEngine::Light* light = OwnLight(this); Alive(light))
            light->set_intensity(VelkoEngine::Mathf::Lerp(currentIntensity, goalIntensity, goTime));
    }

    void Begin(bool day)
    {
        goalIntensity = SkyLightIntensity(sun, moon, day, goalIntensity);
        apply = true;
        VelkoEngine::Light* light = OwnLight(this);
        // Starting from the light's own strength lets a fade be turned round midway without a
        // jump: one stopped at 0.5 goes on from 0.5.
        currentIntensity = Alive(light) ? light->intensity() : currentIntensity;
        goTime = 0.0f;
    }

    void doDay() { Begin(true); }
    void doNight() { Begin(false); }
};

const GameScript<skyLightsAnimator> s_SkyLightsAnimator("skyLightsAnimator", [](auto& c) {
    c.Field("sun", &skyLightsAnimator::sun);
    c.Field("moon", &skyLightsAnimator::moon);
    c.Field("speed", &skyLightsAnimator::speed);
    c.Field("apply", &skyLightsAnimator::apply);
    c.Field("currentIntensity", &skyLightsAnimator::currentIntensity);
    c.Field("goalIntensity", &skyLightsAnimator::goalIntensity);
    c.Field("goTime", &skyLightsAnimator::goTime);
    c.Field("saveNum", &skyLightsAnimator::saveNum);
    c.template Method<&skyLightsAnimator::doDay>("doDay");
    c.template Method<&skyLightsAnimator::doNight>("doNight");
});
} // namespace skyLightsAnimatorFile
