// The sky's lights through the day: the shadow light turns between its day
// and night angles and blends colour and strength; the sun and the moon
// fade. Both start from the slot's time of day and stay off at the two
// lowest qualities. Also the spider's web that holds the deer for 2.5 s.
#include "game/GameScripts.h"
#include "game/story/StoryFigures.h"
#include "game/story/StoryScriptSupport.h"
#include "game/world/SlotKeys.h"
#include "scripting-api/Application/QualitySettings.h"
#include "scripting-api/Application/Time.h"
#include "scripting-api/Math/Mathf.h"
#include "scripting-api/Rendering/RenderingScriptClasses.h"

namespace
{
using namespace StoryScripts;

// Moves the lights between day and night on doDay and doNight, and holds the deer in a web.
// shadowAnimator and skyLightsAnimator share a pattern: Start sets the light from the slot's
// stored time of day, Begin notes where the blend starts and resets goTime, and Update blends
// towards the goal as goTime grows. Neither animator moves until one of the two messages arrives.
// spiderSpit is separate: touching the deer fastens the web to it, and playerCaught frees the deer
// and removes the web after its wait.
VelkoEngine::Light* OwnLight(VelkoEngine::Component* self)
{
    static Trellis::ScriptSystemType* type = EngineType("Light");
    return EngineComponent<VelkoEngine::Light>(self, type);
}

// On the two lowest qualities a light and its animator stay off.
void SwitchOffOnLowQuality(VelkoEngine::Behaviour* self, VelkoEngine::Light* light)
{
    // Level 1 is switched off, level 2 is left alone. Only the component is disabled; the caller's
    // Start goes on after this call and still sets colour, angle or intensity.
    if (VelkoEngine::QualitySettings::GetQualityLevel() > 1)
        return;
    Show(light, false);
    self->set_enabled(false);
}

float StoredTimeOfDay(int32_t slot)
{
    return PlayerPrefs::GetFloat(Text(SlotKey("startTime", slot)));
}

struct shadowAnimator : VelkoEngine::TrellisBehaviour
{
    // Seconds for a whole change, so a higher value is slower: Update adds deltaTime / speed, and
    // at 30 goTime reaches 0.5 after 15 s.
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

    void Turn(float angle) { get_transform()->set_rotation(VelkoEngine::Quaternion::Euler(angle, 180.0f, 180.0f)); }

    void Start()
    {
        saveNum = CurrentSlot();
        VelkoEngine::Light* light = OwnLight(this);
        SwitchOffOnLowQuality(this, light);
        dayDir = max;
        nightDir = min;
        // Both colours are set again here, so values given to these two fields before Start do not
        // last; a new colour has to be changed here as well as in the field's default.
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
        // Halfway to night, at goTime 0.5, the angle is 37.5 between 75 and 0 and the intensity
        // 0.325 between 0.25 and 0.4. The turn comes before the light check, so it goes on without
        // a live light.
        Turn(VelkoEngine::Mathf::LerpAngle(currentDir, doingDay ? dayDir : nightDir, goTime));
        if (!Alive(light))
            return;
        light->set_color(Color::Lerp(currentColor, doingDay ? dayColor : nightColor, goTime));
        light->set_intensity(doingDay ? VelkoEngine::Mathf::Lerp(nightIntensity, dayIntensity, goTime)
                                      : VelkoEngine::Mathf::Lerp(dayIntensity, nightIntensity, goTime));
    }

    void Begin(bool day)
    {
        doingDay = day;
        doingNight = !day;
        // The angle starts from the opposite end, not from where the light points now, while the
        // colour is read from the light itself.
        currentDir = day ? nightDir : dayDir;
        VelkoEngine::Light* light = OwnLight(this);
        currentColor = Alive(light) ? light->color() : currentColor;
        // goTime has to go back to 0, or the new blend would start where the last one stood.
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

struct skyLightsAnimator : VelkoEngine::TrellisBehaviour
{
    bool sun = false;
    bool moon = false;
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
        currentIntensity = light->intensity();
    }

    void Update()
    {
        if (!apply)
            return;
        // At the default speed of 40, 10 s bring the blend a quarter of the way.
        goTime += VelkoEngine::Time::deltaTime() / speed;
        if (VelkoEngine::Light* light = OwnLight(this); Alive(light))
            light->set_intensity(VelkoEngine::Mathf::Lerp(currentIntensity, goalIntensity, goTime));
    }

    void Begin(bool day)
    {
        goalIntensity = SkyLightIntensity(sun, moon, day, goalIntensity);
        apply = true;
        VelkoEngine::Light* light = OwnLight(this);
        // Starting from the present intensity keeps a change that interrupts another from jumping.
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

struct spiderSpit : VelkoEngine::TrellisBehaviour
{
    bool isCaught = false;
    GameObject* target = nullptr;

    void OnTriggerEnter(VelkoEngine::Collider* other)
    {
        if (!Alive(other))
            return;
        // While target is alive, further deer contacts skip this block, so the web is fastened and
        // the coroutine started only once.
        if (GameObject* deer = DeerOf(other); deer != nullptr && !Alive(target))
        {
            Transform* transform = get_transform();
            // The parent comes first because the scale and position below are local to it.
            transform->set_parent(other->get_transform());
            transform->set_localScale(Vector3(0.5f, 0.5f, 0.5f));
            transform->set_localPosition(Vector3(0.0f, -0.15f, 0.0f));
            static Trellis::ScriptSystemType* colliderType = EngineType("Collider");
            if (auto* own = EngineComponent<VelkoEngine::Collider>(this, colliderType); Alive(own))
                own->set_enabled(false);
            static Trellis::ScriptSystemType* bodyType = EngineType("Rigidbody");
            // A kinematic body is no longer driven by physics and so stays with its new parent.
            if (auto* body = EngineComponent<VelkoEngine::Rigidbody>(this, bodyType); Alive(body))
                body->set_isKinematic(true);
            // Set before the coroutine starts, since its first step broadcasts to target; it also
            // stops the check below from destroying the web.
            target = deer;
            StartCoroutine(playerCaught());
        }
        const std::string tag = ToText(other->get_gameObject()->get_tag());
        // A web that has caught nobody ends on anything else it touches, such as a wall with none
        // of these tags; characters and an object named aggroCollider let it fly on.
        if (tag != "Player" && tag != "invisible" && tag != "Enemy" && tag != "Friendly" && NameOf(other->get_gameObject()) != "aggroCollider" &&
            !Alive(target))
            Object::Destroy(get_gameObject());
    }

    ScriptEnumerator* playerCaught()
    {
        Broadcast(target, "caughtInWeb");
        co_yield VelkoEngine::WaitForSeconds::New(2.5f);
        Broadcast(target, "breakFromWeb");
        Object::Destroy(get_gameObject());
    }

    void Update()
    {
        if (!Alive(target))
            return;
        Transform* transform = get_transform();
        Vector3 at = transform->localPosition();
        // Replaces the z of 0 set on the catch and leaves x and y: with the x scale of 0.5 z
        // becomes -0.1, and a mirrored web gets 0.1.
        at.z = transform->localScale().x >= 0.0f ? -0.1f : 0.1f;
        transform->set_localPosition(at);
    }
};

const GameScript<spiderSpit> s_SpiderSpit("spiderSpit", [](auto& c) {
    c.Field("isCaught", &spiderSpit::isCaught);
    c.Field("target", &spiderSpit::target);
});

// A splash trigger kept for the scenes that carry it; it does nothing.
struct waterSplash : VelkoEngine::TrellisBehaviour
{
    float counter = 0.0f;

    void OnTriggerStay(VelkoEngine::Collider*) {}
};

const GameScript<waterSplash> s_WaterSplash("waterSplash", [](auto& c) { c.Field("counter", &waterSplash::counter); });
} // namespace
