// The shadow light through the day: it turns between its day and night
// angles and blends colour and strength, from the slot's time of day, and
// stays off at the two lowest qualities.
#include "game/GameScripts.h"
#include "game/story/StoryComponents.h"
#include "game/story/StoryFigures.h"
#include "game/story/StoryScriptSupport.h"
#include "scripting-api/Application/Time.h"
#include "scripting-api/Math/Mathf.h"
#include "scripting-api/Rendering/RenderingScriptClasses.h"

namespace shadowAnimatorFile {
using namespace StoryComponents;

// Start puts the light straight into its day or night state, from the stored time of day. Later
// doDay or doNight calls Begin, which notes where the change starts and sets goTime to zero, and
// Update carries angle, colour and strength towards the new end. Both doing flags are false until
// the first Begin, so Update does nothing before it; after that one of them stays set and Update
// keeps running.
struct shadowAnimator : VelkoEngine::TrellisBehaviour
{
    // Seconds for a whole change: at 30 each second adds 1/30 to goTime, so 15 s is halfway.
    float speed = 30.0f;
    float max = 75.0f;
    float min = 0.0f;
    float dayIntensity = 0.25f;
    float nightIntensity = 0.4f;
    bool doingDay = false;
    bool doingNight = false;
    float dayDir = 0.0f;
    float nightDir = 0.0f;
    float currentDir = 0.0f;
    Color currentColor;
    float goTime = 0.0f;
    Color dayColor = Color(0.95f, 0.65f, 0.41f, 1.0f);
    Color nightColor = Color(0.43f, 0.47f, 0.64f, 1.0f);
    int32_t saveNum = 0;

    void Turn(float angle) { transform()->set_rotation(VelkoEngine::Quaternion::Euler(angle, 180.0f, 180.0f)); }

    void Start()
    {
        saveNum = CurrentSlot();
        VelkoEngine::Light* light = OwnLight(this);
        SwitchOffOnLowQuality(this, light);
        // The two angles are taken from max and min on each Start, so those are the fields to set;
        // it must happen before Turn uses them below.
        dayDir = max;
        nightDir = min;
        // Both colours are set again here, so a value given to these fields before Start does not
        // last.
        dayColor = Color(0.95f, 0.65f, 0.41f, 1.0f);
        nightColor = Color(0.43f, 0.47f, 0.64f, 1.0f);
        const bool day = ShadowLightStartsInDay(StoredTimeOfDay(saveNum));
        currentColor = day ? dayColor : nightColor;
        if (Alive(light))
        {
            light->set_color(currentColor);
            light->set_intensity(day ? dayIntensity : nightIntensity);
        }
        Turn(day ? dayDir : nightDir);
    }

    void Update()
    {
        if (!doingDay && !doingNight)
            return;
        goTime += VelkoEngine::Time::deltaTime() / speed;
        VelkoEngine::Light* light = OwnLight(this);
        // The turn comes before the light check, so the object goes on turning without a light.
        // Halfway from day to night, with 75 and 0, the angle is 37.5.
        Turn(VelkoEngine::Mathf::LerpAngle(currentDir, doingDay ? dayDir : nightDir, goTime));
        if (!Alive(light))
            return;
        light->set_color(Color::Lerp(currentColor, doingDay ? dayColor : nightColor, goTime));
        // Strength runs between the two fixed values, while colour starts from what the light had
        // at Begin. Halfway to night it is 0.325, between 0.25 and 0.4.
        light->set_intensity(doingDay ? VelkoEngine::Mathf::Lerp(nightIntensity, dayIntensity, goTime)
                                      : VelkoEngine::Mathf::Lerp(dayIntensity, nightIntensity, goTime));
    }

    void Begin(bool day)
    {
        doingDay = day;
        doingNight = !day;
        // The turn starts at the full angle of the opposite time, not at the object's present one.
        currentDir = day ? nightDir : dayDir;
        VelkoEngine::Light* light = OwnLight(this);
        // Without a light the last known colour is kept as the start.
        currentColor = Alive(light) ? light->color() : currentColor;
        goTime = 0.0f;
    }

    void doDay() { Begin(true); }
    void doNight() { Begin(false); }
};

const GameScript<shadowAnimator> s_ShadowAnimator("shadowAnimator", [](auto& c) {
    c.Field("speed", &shadowAnimator::speed);
    c.Field("max", &shadowAnimator::max);
    c.Field("min", &shadowAnimator::min);
    c.Field("dayIntensity", &shadowAnimator::dayIntensity);
    c.Field("nightIntensity", &shadowAnimator::nightIntensity);
    c.Field("doingDay", &shadowAnimator::doingDay);
    c.Field("doingNight", &shadowAnimator::doingNight);
    c.Field("dayDir", &shadowAnimator::dayDir);
    c.Field("nightDir", &shadowAnimator::nightDir);
    c.Field("currentDir", &shadowAnimator::currentDir);
    c.Field("currentColor", &shadowAnimator::currentColor);
    c.Field("goTime", &shadowAnimator::goTime);
    c.Field("dayColor", &shadowAnimator::dayColor);
    c.Field("nightColor", &shadowAnimator::nightColor);
    c.Field("saveNum", &shadowAnimator::saveNum);
    c.template Method<&shadowAnimator::doDay>("doDay");
    c.template Method<&shadowAnimator::doNight>("doNight");
});
} // namespace shadowAnimatorFile
