// The time of day in the play scene: `DayCycle` on the engine's clock, its
// messages broadcast to the world and the display, the hour kept in the slot,
// and its look given to the scene: the light rig, the skybox's blend and
// tint, the fog and the ambient light.
#include <algorithm>
#include <optional>
#include <type_traits>
#include <utility>

#include "game/GameScripts.h"
#include "game/player/DayCycle.h"
#include "game/world/SlotKeys.h"
#include "game/world/WorldScriptSupport.h"
#include "scripting-api/Application/Application.h"
#include "scripting-api/Application/Time.h"
#include "scripting-api/Rendering/RenderingScriptClasses.h"
#include "scripting-api/Resources/Resources.h"

namespace
{
using namespace WorldScripts;

// The cycle's messages sent on to the scene.
struct DayScriptEvents final : DayCycleEvents
{
    void Broadcast(const std::string& target, const std::string& message) override
    {
        // The target is looked up by name for each message and not kept. The qualified call is
        // needed: a plain Broadcast in here would name this method and not the WorldScripts
        // function.
        WorldScripts::Broadcast(Find(target.c_str()), message.c_str());
    }
    void LogError(const std::string& line) override { PrintError(line); }
};

using VelkoEngine::Color;

// DayCycle knows no engine types, so colours cross between the two by component, here on the way
// in and in ToColor on the way out.
DayColor ToDayColor(const Color& color)
{
    return {color.r, color.g, color.b, color.a};
}

Color ToColor(const DayColor& color)
{
    return Color(color.r, color.g, color.b, color.a);
}

// The component owns the cycle and holds two kinds of fields. The settings are copied into the
// cycle once, in Start, so changing most of them later does not reach the running day. The state
// fields are copies in the other direction: ShowLook overwrites them from the cycle after every
// step. To move the time while the scene runs, go through set_BlendValue, which writes both sides.
struct DayOrNight : VelkoEngine::TrellisBehaviour
{
    // Copy of the cycle's time of day, 0 to 1; a direct write here is lost at the next ShowLook.
    float m_nBlendValue = 0.0f;
    Color dayColor;
    Color nightColor;
    // The colours at the six key times, four hours apart: night at 0:00, dawn at 4:00, morning at
    // 8:00, midday at 12:00, dusk at 16:00 and evening at 20:00. The fog and ambient sets below
    // follow the same times.
    Color nightTint, dawnTint, morningTint, middayTint, duskTint, eveningTint;
    Color nightFogColor, dawnFogColor, morningFogColor, middayFogColor, duskFogColor, eveningFogColor;
    Color nightAmbientColor, dawnAmbientColor, morningAmbientColor, middayAmbientColor, duskAmbientColor, eveningAmbientColor;
    // The cycle takes its own copy of these switches in Start, while ShowLook and Update read
    // hasLight, useTints, useFog and useAmbientLight from here every time. Set them before Start
    // so that both sides agree on what is computed and what is shown.
    bool hasLight = false;
    bool insertOwnTime = false;
    bool useTints = false;
    bool useFog = false;
    bool useAmbientLight = false;
    bool workingCycle = false;
    // Unit of timePerDay as a DayTimeUnit number: 0 seconds, 1 minutes, 2 hours. Another number
    // converts nothing and so counts as seconds.
    int32_t unit = 0;
    float blendStartValue = 0.0f;
    // Hour from 0 to 24. An hour stored in the slot can replace it inside the cycle, but this
    // field keeps its own value.
    float startTime = 0.0f;
    // Length of a day in `unit`. It counts only with insertOwnTime, otherwise a day lasts 86400
    // seconds; the conversion happens in the cycle's copy, so this stays as entered.
    float timePerDay = 0.0f;
    Ref<VelkoEngine::Light> rotatingLight = nullptr;
    Ref<VelkoEngine::Light> sun = nullptr;
    GameObject* moon = nullptr;
    // Distances used only when MakeLightSetup places the sun and the moon.
    float sunDis = 0.0f;
    float moonDis = 0.0f;
    // Tilt of the light's path in degrees; 90 gives a roll of 0.
    float sunAngle = 0.0f;
    float moonRadius = 0.0f;
    // Replaced by the scene's current skybox at every CheckForSkybox, so an assigned material does
    // not last.
    Ref<VelkoEngine::Material> blendedSkyBox = nullptr;
    bool validSkybox = false;
    // Copies for reading only: the cycle decides its announcements and its storing by its own
    // flags and counter.
    bool doDay = true;
    bool doNight = true;
    float timeCounter = 0.0f;
    // The slot found in Start. The cycle has its own copy, so a later change here does not
    // redirect the stored hour.
    int32_t saveNum = 0;
    // The cycle keeps a plain pointer to this member. Declared before the cycle, it is destroyed
    // after it.
    DayScriptEvents events;
    // Empty until Start, so the entry points test it first. The leading :: is needed because this
    // struct's DayCycle method hides the class of that name.
    std::optional<::DayCycle> cycle;

    void Start()
    {
        DayCycleSettings settings;
        settings.dayColor = ToDayColor(dayColor);
        settings.nightColor = ToDayColor(nightColor);
        // The order must be that of DayKeyTime, since the cycle picks colours by that index; the
        // fog and ambient lists follow the same rule.
        settings.tints = {ToDayColor(nightTint), ToDayColor(dawnTint), ToDayColor(morningTint),
                          ToDayColor(middayTint), ToDayColor(duskTint), ToDayColor(eveningTint)};
        settings.fogColors = {ToDayColor(nightFogColor), ToDayColor(dawnFogColor), ToDayColor(morningFogColor),
                              ToDayColor(middayFogColor), ToDayColor(duskFogColor), ToDayColor(eveningFogColor)};
        settings.ambientColors = {ToDayColor(nightAmbientColor), ToDayColor(dawnAmbientColor), ToDayColor(morningAmbientColor),
                                  ToDayColor(middayAmbientColor), ToDayColor(duskAmbientColor), ToDayColor(eveningAmbientColor)};
        settings.hasLight = hasLight;
        settings.insertOwnTime = insertOwnTime;
        settings.useTints = useTints;
        settings.useFog = useFog;
        settings.useAmbientLight = useAmbientLight;
        settings.workingCycle = workingCycle;
        settings.unit = static_cast<DayTimeUnit>(unit);
        settings.startTime = startTime;
        settings.timePerDay = timePerDay;
        settings.sunAngle = sunAngle;
        // Comes before the cycle starts, which needs the answer for its first look, and also fills
        // blendedSkyBox for the tint below.
        validSkybox = CheckForSkybox();
        const bool lightPresent = static_cast<bool>(rotatingLight);
        // A rig that is assigned but not wanted is switched off here; nothing in this component
        // switches it on again.
        if (!hasLight && lightPresent)
            rotatingLight->gameObject()->SetActive(false);
        // Each Start builds a new cycle from the fields, so the length of the day is converted
        // from the entered number every time. The preferences are held by reference and must
        // outlive the cycle.
        cycle.emplace(settings, GetScriptPreferences(), &events);
        // The settings above carry the hour unchecked; this call holds it to 0..24 and must
        // precede the cycle's Start, which turns it into the time of day. An hour of 30 becomes
        // 24.
        cycle->SetStartTime(startTime);
        saveNum = CurrentSlot();
        cycle->Start(saveNum, ToText(VelkoEngine::Application::loadedLevelName()), lightPresent, validSkybox);
        // ShowLook writes the tint only with useTints, so the neutral one is set once here.
        if (!useTints && blendedSkyBox)
            blendedSkyBox->SetColor(Text("_Tint"), Color(0.5f, 0.5f, 0.5f, 0.5f));
        // Shows the starting hour at once, without waiting for the first Update.
        ShowLook();
    }

    void Update()
    {
        if (!cycle)
            return;
        VelkoEngine::RenderSettings::set_fog(useFog);
        // Asked again each frame, so a skybox changed during play is picked up. The result must
        // reach the cycle before its Update, which leaves the sky's blend and tint alone without a
        // valid skybox.
        validSkybox = CheckForSkybox();
        cycle->SetSkyboxValid(validSkybox);
        cycle->Update(VelkoEngine::Time::deltaTime());
        ShowLook();
    }

    // The scene's skybox, usable when its shader blends by "_Blend".
    bool CheckForSkybox()
    {
        blendedSkyBox = VelkoEngine::RenderSettings::skybox();
        if (!blendedSkyBox)
            return false;
        Ref<VelkoEngine::Shader> shader = blendedSkyBox->shader();
        if (shader && NameOf(shader) == "Atmosphere/Skybox Blended")
            return true;
        // Reached only by a skybox with another shader or none; a scene without a skybox returns
        // false above with no message.
        PrintError("The skybox has no shader named SkyboxBlended");
        return false;
    }

    // Advances and shows the time of day; the frame update's own step.
    void DayCycle()
    {
        if (!cycle)
            return;
        // Moves the time even with workingCycle off, and adds to the step Update makes in the same
        // frame. Day or night reached this way is announced by the next Update.
        cycle->Advance(VelkoEngine::Time::deltaTime());
        ShowLook();
    }

    // The fields' properties: each reads and writes its field as it is,
    // but for the time of day and the hours, held to their ranges.
    template <auto Member> auto Get() { return this->*Member; }
    // The parameter type is taken from the member pointer: the member access yields a reference,
    // which is stripped so that the value arrives in the field's plain type. Only the field is
    // written, not the running cycle.
    template <auto Member> void Set(std::remove_reference_t<decltype(std::declval<DayOrNight&>().*Member)> value) { this->*Member = value; }
    float get_BlendValue() { return m_nBlendValue; }
    void set_BlendValue(float value)
    {
        // The scene follows at the next step, not at once. Before Start there is no cycle to
        // receive the value, and Start then sets the time from the hour instead.
        m_nBlendValue = std::clamp(value, 0.0f, 1.0f);
        if (cycle)
            cycle->SetBlendValue(m_nBlendValue);
    }
    void set_BlendStartValue(float value) { blendStartValue = std::clamp(value, 0.0f, 1.0f); }
    void set_StartTime(float hour)
    {
        // With the day already running this changes only the cycle's starting hour; the current
        // time does not jump.
        startTime = std::clamp(hour, 0.0f, 24.0f);
        if (cycle)
            cycle->SetStartTime(startTime);
    }

    // The rig of a directional light with a sun and a moon on it; made once.
    void MakeLightSetup()
    {
        Transform* self = transform();
        // A child with this name marks the rig as already made, and the fields then stay as they
        // are. Renaming the caster below without changing this test would build a second rig.
        for (int32_t i = 0, n = self->childCount(); i < n; ++i)
            if (NameOf(self->GetChild(i)) == "Shadow Caster")
                return;
        Print("Made light setup");
        // Looked up on the first call that gets this far and kept for later ones, whichever
        // component makes them.
        static Trellis::ScriptSystemType* lightType = EngineType("Light");
        static Trellis::ScriptSystemType* flareType = EngineType("Flare");
        static Trellis::ScriptSystemType* materialType = EngineType("Material");
        GameObject* caster = GameObject::New(Text("Shadow Caster"));
        auto* casterLight = static_cast<VelkoEngine::Light*>(caster->AddComponent(lightType));
        casterLight->set_type(VelkoEngine::LightType::Directional);
        casterLight->set_shadows(VelkoEngine::LightShadows::Soft);
        caster->transform()->set_parent(self);
        // A world position set after parenting, so the caster sits exactly on this object.
        caster->transform()->set_position(self->position());

        GameObject* sunObject = GameObject::New(Text("Sun"));
        auto* sunLight = static_cast<VelkoEngine::Light*>(sunObject->AddComponent(lightType));
        sunLight->set_type(VelkoEngine::LightType::Point);
        // The cast relies on the type passed to Load, so the two must name the same class.
        sunLight->set_flare(static_cast<VelkoEngine::Flare*>(VelkoEngine::Resources::Load(Text("Cold Clear Sun"), flareType)));
        sunObject->transform()->set_parent(caster->transform());
        // Sun and moon lie on opposite sides along the caster's own z axis: with distances of 50
        // and 40 they are at -50 and +40. As children they swing round with it when ShowLook turns
        // the caster.
        sunObject->transform()->set_localPosition(Vector3(0.0f, 0.0f, -sunDis));

        GameObject* moonObject = GameObject::CreatePrimitive(VelkoEngine::PrimitiveType::Sphere);
        moonObject->set_name(Text("Moon"));
        moonObject->transform()->set_parent(caster->transform());
        moonObject->transform()->set_localPosition(Vector3(0.0f, 0.0f, moonDis));
        static Trellis::ScriptSystemType* rendererType = EngineType("Renderer");
        // The sphere's own renderer is dressed as the moon; without one the moon stays in the rig
        // undressed.
        if (auto* renderer = EngineComponent<VelkoEngine::Renderer>(moonObject->transform(), rendererType))
        {
            renderer->set_material(static_cast<VelkoEngine::Material*>(VelkoEngine::Resources::Load(Text("Moon"), materialType)));
            renderer->set_castShadows(false);
            renderer->set_receiveShadows(false);
        }
        // From here ShowLook drives the new rig. The cycle asks for the light only in Start, so
        // make the rig before Start if its angle, colour and intensity are to follow the day.
        sun = sunLight;
        moon = moonObject;
        rotatingLight = casterLight;
    }

private:
    // What the cycle computed, onto the scene.
    void ShowLook()
    {
        // Needs a cycle and does not test for it: Start has just made one, and the other callers
        // return early without it.
        const DayLook& look = cycle->Look();
        m_nBlendValue = cycle->BlendValue();
        doDay = cycle->DoDay();
        doNight = cycle->DoNight();
        timeCounter = cycle->TimeCounter();
        if (hasLight && rotatingLight)
        {
            // The right-hand rotation applies first: the pitch turns the light through the day, 0
            // degrees at 06:00 and 90 at noon, and the roll then tilts that whole path.
            rotatingLight->transform()->set_localRotation(VelkoEngine::Quaternion::Euler(0.0f, 0.0f, look.lightRoll) *
                                                              VelkoEngine::Quaternion::Euler(look.lightPitch, 0.0f, 0.0f));
            rotatingLight->set_color(ToColor(look.lightColor));
            rotatingLight->set_intensity(look.lightIntensity);
            // The sun takes its intensity from the same value, but only while the rotating light
            // is there too.
            if (sun)
                sun->set_intensity(look.lightIntensity);
        }
        // CheckForSkybox answers true only with a material in blendedSkyBox, which is why there is
        // no null test here.
        if (validSkybox)
        {
            blendedSkyBox->SetFloat(Text("_Blend"), look.skyBlend);
            if (useTints)
                blendedSkyBox->SetColor(Text("_Tint"), ToColor(look.skyTint));
        }
        if (useFog)
            VelkoEngine::RenderSettings::set_fogColor(ToColor(look.fogColor));
        if (useAmbientLight)
            VelkoEngine::RenderSettings::set_ambientLight(ToColor(look.ambientColor));
    }
};

// Registers the component and ties each text name to a member. The two are separate, so renaming a
// member in the code leaves its registered name as it was. The events and the cycle are internal
// and not registered.
const GameScript<DayOrNight> s_DayOrNight("DayOrNight", [](auto& c) {
    c.Field("m_nBlendValue", &DayOrNight::m_nBlendValue);
    c.Field("dayColor", &DayOrNight::dayColor);
    c.Field("nightColor", &DayOrNight::nightColor);
    c.Field("nightTint", &DayOrNight::nightTint);
    c.Field("dawnTint", &DayOrNight::dawnTint);
    c.Field("morningTint", &DayOrNight::morningTint);
    c.Field("middayTint", &DayOrNight::middayTint);
    c.Field("duskTint", &DayOrNight::duskTint);
    c.Field("eveningTint", &DayOrNight::eveningTint);
    c.Field("nightFogColor", &DayOrNight::nightFogColor);
    c.Field("dawnFogColor", &DayOrNight::dawnFogColor);
    c.Field("morningFogColor", &DayOrNight::morningFogColor);
    c.Field("middayFogColor", &DayOrNight::middayFogColor);
    c.Field("duskFogColor", &DayOrNight::duskFogColor);
    c.Field("eveningFogColor", &DayOrNight::eveningFogColor);
    c.Field("nightAmbientColor", &DayOrNight::nightAmbientColor);
    c.Field("dawnAmbientColor", &DayOrNight::dawnAmbientColor);
    c.Field("morningAmbientColor", &DayOrNight::morningAmbientColor);
    c.Field("middayAmbientColor", &DayOrNight::middayAmbientColor);
    c.Field("duskAmbientColor", &DayOrNight::duskAmbientColor);
    c.Field("eveningAmbientColor", &DayOrNight::eveningAmbientColor);
    c.Field("hasLight", &DayOrNight::hasLight);
    c.Field("insertOwnTime", &DayOrNight::insertOwnTime);
    c.Field("useTints", &DayOrNight::useTints);
    c.Field("useFog", &DayOrNight::useFog);
    c.Field("useAmbientLight", &DayOrNight::useAmbientLight);
    c.Field("workingCycle", &DayOrNight::workingCycle);
    c.Field("unit", &DayOrNight::unit);
    c.Field("blendStartValue", &DayOrNight::blendStartValue);
    c.Field("startTime", &DayOrNight::startTime);
    c.Field("timePerDay", &DayOrNight::timePerDay);
    c.Field("rotatingLight", &DayOrNight::rotatingLight);
    c.Field("sun", &DayOrNight::sun);
    c.Field("moon", &DayOrNight::moon);
    c.Field("sunDis", &DayOrNight::sunDis);
    c.Field("moonDis", &DayOrNight::moonDis);
    c.Field("sunAngle", &DayOrNight::sunAngle);
    c.Field("moonRadius", &DayOrNight::moonRadius);
    c.Field("blendedSkyBox", &DayOrNight::blendedSkyBox);
    c.Field("validSkybox", &DayOrNight::validSkybox);
    c.Field("doDay", &DayOrNight::doDay);
    c.Field("doNight", &DayOrNight::doNight);
    c.Field("timeCounter", &DayOrNight::timeCounter);
    c.Field("saveNum", &DayOrNight::saveNum);
    // The word template is required because c has a generic type here; without it the < would be
    // read as a comparison.
    c.template Method<&DayOrNight::CheckForSkybox>("CheckForSkybox");
    c.template Method<&DayOrNight::DayCycle>("DayCycle");
    c.template Method<&DayOrNight::get_BlendValue>("get_BlendValue");
    c.template Method<&DayOrNight::set_BlendValue>("set_BlendValue");
    // BlendStartValue and StartTime are written out, not made by the macro below, because their
    // setters clamp; the plain Set would let values out of range through.
    c.template Method<&DayOrNight::template Get<&DayOrNight::blendStartValue>>("get_BlendStartValue");
    c.template Method<&DayOrNight::set_BlendStartValue>("set_BlendStartValue");
    c.template Method<&DayOrNight::template Get<&DayOrNight::startTime>>("get_StartTime");
    c.template Method<&DayOrNight::set_StartTime>("set_StartTime");
// Name must be a string literal, since it is joined to the prefix at compile time: "Unit" with
// unit gives get_Unit and set_Unit.
#define DAY_PROPERTY(Name, field)                                                                                                          \
    c.template Method<&DayOrNight::template Get<&DayOrNight::field>>("get_" Name);                                                          \
    c.template Method<&DayOrNight::template Set<&DayOrNight::field>>("set_" Name);
    // These setters are plain field writes, so the rules of the fields hold: a new colour or
    // TimePerDay takes effect at the next Start, and a written DoDay, DoNight or TimeCounter is
    // replaced at the next ShowLook.
    DAY_PROPERTY("DayColor", dayColor)
    DAY_PROPERTY("NightColor", nightColor)
    DAY_PROPERTY("NightTint", nightTint)
    DAY_PROPERTY("DawnTint", dawnTint)
    DAY_PROPERTY("MorningTint", morningTint)
    DAY_PROPERTY("MiddayTint", middayTint)
    DAY_PROPERTY("DuskTint", duskTint)
    DAY_PROPERTY("EveningTint", eveningTint)
    DAY_PROPERTY("NightFogColor", nightFogColor)
    DAY_PROPERTY("DawnFogColor", dawnFogColor)
    DAY_PROPERTY("MorningFogColor", morningFogColor)
    DAY_PROPERTY("MiddayFogColor", middayFogColor)
    DAY_PROPERTY("DuskFogColor", duskFogColor)
    DAY_PROPERTY("EveningFogColor", eveningFogColor)
    DAY_PROPERTY("NightAmbientColor", nightAmbientColor)
    DAY_PROPERTY("DawnAmbientColor", dawnAmbientColor)
    DAY_PROPERTY("MorningAmbientColor", morningAmbientColor)
    DAY_PROPERTY("MiddayAmbientColor", middayAmbientColor)
    DAY_PROPERTY("DuskAmbientColor", duskAmbientColor)
    DAY_PROPERTY("EveningAmbientColor", eveningAmbientColor)
    DAY_PROPERTY("HasLight", hasLight)
    DAY_PROPERTY("InsertOwnTime", insertOwnTime)
    DAY_PROPERTY("UseTints", useTints)
    DAY_PROPERTY("UseFog", useFog)
    DAY_PROPERTY("UseAmbientLight", useAmbientLight)
    DAY_PROPERTY("WorkingCycle", workingCycle)
    DAY_PROPERTY("Unit", unit)
    DAY_PROPERTY("TimePerDay", timePerDay)
    DAY_PROPERTY("RotatingLight", rotatingLight)
    DAY_PROPERTY("Sun", sun)
    DAY_PROPERTY("Moon", moon)
    DAY_PROPERTY("SunDis", sunDis)
    DAY_PROPERTY("MoonDis", moonDis)
    DAY_PROPERTY("SunAngle", sunAngle)
    DAY_PROPERTY("MoonRadius", moonRadius)
    DAY_PROPERTY("BlendedSkyBox", blendedSkyBox)
    DAY_PROPERTY("ValidSkybox", validSkybox)
    DAY_PROPERTY("DoDay", doDay)
    DAY_PROPERTY("DoNight", doNight)
    DAY_PROPERTY("TimeCounter", timeCounter)
    DAY_PROPERTY("SaveNum", saveNum)
#undef DAY_PROPERTY
    c.template Method<&DayOrNight::MakeLightSetup>("MakeLightSetup");
});
} // namespace
