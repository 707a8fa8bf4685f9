// The day component in a scene: what its cycle computes reaches the scene's
// skybox material ("_Blend", "_Tint"), the rotating light (colour,
// intensity), the fog colour and the ambient light, and differs between two
// hours of the day.
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "Runtime/Objects/BaseClasses/DestroyObject.h"
#include "Runtime/Device/GfxDevice/FastPropertyName.h"
#include "Runtime/Device/Lighting/Light.h"
#include "Runtime/Device/Lighting/RenderSettings.h"
#include "Runtime/Device/Shaders/Material.h"
#include "Runtime/Device/Shaders/Shader.h"
#include "Runtime/Device/Shaders/ShaderSystem.h"
#include "scripting-api/Rendering/RenderingScriptClasses.h"
#include "game/world/WorldScriptSupport.h"
#include "tests/game/ScriptWorld.h"

namespace
{
std::string ReadText(const std::string& path)
{
    std::ifstream file(path);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// The play scene's render settings with the blended sky, for one test.
class DaySky
{
public:
    DaySky()
    {
        InitializeShaderSystem();
        m_Shader = static_cast<Shader*>(Object::Produce(ClassID::Shader));
        m_ShaderParsed = m_Shader->SetScriptAndParse(ReadText(VELKO_CONTENT_FOLDER "/shaders/Skybox-Blended.shader"));
        m_Material = Velko::Material::CreateMaterial(m_Shader, 0);
        m_SavedSettings = GetManagerFromContext(ManagerContext::kRenderSettings);
        m_Settings = static_cast<RenderSettings*>(Object::Produce(ClassID::RenderSettings));
        m_Settings->Reset();
        m_Settings->SetSkyboxMaterialInstanceID(m_Material->GetInstanceID());
        SetManagerPtrInContext(ManagerContext::kRenderSettings, m_Settings);
    }
    ~DaySky()
    {
        SetManagerPtrInContext(ManagerContext::kRenderSettings, m_SavedSettings);
        DestroyObjectWithChecks(m_Settings, true);
        DestroyObjectWithChecks(m_Material, true);
        DestroyObjectWithChecks(m_Shader, true);
        Shader::CleanupShaderAssets();
        CleanupShaderSystem();
    }

    bool ShaderParsed() const { return m_ShaderParsed; }
    float Blend() { return m_Material->GetFloat(FastPropertyName::FindOrCreate("_Blend")); }
    Vector4f Tint() { return m_Material->GetColor(FastPropertyName::FindOrCreate("_Tint")); }
    const RenderSettings& Settings() const { return *m_Settings; }

private:
    Shader* m_Shader = nullptr;
    bool m_ShaderParsed = false;
    Velko::Material* m_Material = nullptr;
    RenderSettings* m_Settings = nullptr;
    Object* m_SavedSettings = nullptr;
};

struct SceneLook
{
    float blend;
    Vector4f tint;
    ColorRGBAf lightColor;
    float intensity;
    ColorRGBAf fog;
    ColorRGBAf ambient;
};

// A day component over the sky and a rotating light, started at `hour`, after
// its first frame. Key colours tell the key times apart: key i has i / 10 in
// the tint's red, the fog's green and the ambient light's blue.
SceneLook LookAt(float hour)
{
    DaySky sky;
    EXPECT_TRUE(sky.ShaderParsed());
    ScriptWorld world;
    GameObject& lightObject = world.Make("Rotating Light");
    AddComponentsByName(lightObject, "Light", nullptr);
    Light& light = *lightObject.QueryComponent<Light>();
    light.SetIntensity(5.0f);
    GameObject& dayObject = world.Make("Day or Night");
    TrellisBehaviour* day = world.AddScript(dayObject, "DayOrNight");
    EXPECT_NE(day, nullptr);
    if (day == nullptr)
        return {};
    using VelkoEngine::Color;
    ScriptField<Color>(day, "dayColor") = Color(1.0f, 1.0f, 1.0f, 1.0f);
    ScriptField<Color>(day, "nightColor") = Color(0.0f, 0.0f, 0.5f, 1.0f);
    const char* const keys[] = {"night", "dawn", "morning", "midday", "dusk", "evening"};
    for (int i = 0; i < 6; ++i)
    {
        const float value = static_cast<float>(i) / 10.0f;
        ScriptField<Color>(day, (std::string(keys[i]) + "Tint").c_str()) = Color(value, 0.0f, 0.0f, 1.0f);
        ScriptField<Color>(day, (std::string(keys[i]) + "FogColor").c_str()) = Color(0.0f, value, 0.0f, 1.0f);
        ScriptField<Color>(day, (std::string(keys[i]) + "AmbientColor").c_str()) = Color(0.0f, 0.0f, value, 1.0f);
    }
    for (const char* flag : {"hasLight", "useTints", "useFog", "useAmbientLight", "workingCycle"})
        ScriptField<bool>(day, flag) = true;
    ScriptField<float>(day, "startTime") = hour;
    ScriptField<VelkoEngine::Light*>(day, "rotatingLight") = static_cast<VelkoEngine::Light*>(ScriptingWrapperFor(&light));
    world.RunFrame(0.02);
    return {sky.Blend(), sky.Tint(), light.GetColor(), light.GetIntensity(), sky.Settings().GetFogColor(),
            sky.Settings().GetAmbientSkyColor()};
}
} // namespace

TEST(DayOrNightScene, TheHourOfTheDayIsGivenToTheSkyTheLightTheFogAndTheAmbientLight)
{
    // 2:00 lies a third of the way from night to dawn, 14:00 a third of the
    // way from midday to dusk (the cycle's own table).
    const SceneLook night = LookAt(2.0f);
    EXPECT_NEAR(night.blend, 1.0f / 6, 1e-3f);
    EXPECT_NEAR(night.tint.x, 0.05f, 1e-3f);
    EXPECT_NEAR(night.lightColor.b, 0.5f + 0.5f / 6, 1e-3f);
    EXPECT_NEAR(night.intensity, 0.15f, 1e-3f);
    EXPECT_NEAR(night.fog.g, 0.05f, 1e-3f);
    EXPECT_NEAR(night.ambient.b, 0.05f, 1e-3f);

    const SceneLook afternoon = LookAt(14.0f);
    EXPECT_NEAR(afternoon.blend, 5.0f / 6, 1e-3f);
    EXPECT_NEAR(afternoon.tint.x, 0.35f, 1e-3f);
    EXPECT_NEAR(afternoon.lightColor.b, 1.0f - 0.5f / 6, 1e-3f);
    EXPECT_NEAR(afternoon.intensity, 0.7166667f, 1e-3f);
    EXPECT_NEAR(afternoon.fog.g, 0.35f, 1e-3f);
    EXPECT_NEAR(afternoon.ambient.b, 0.35f, 1e-3f);
}

// The day component's properties write their fields; the time of day and
// the hours are held to their ranges.
TEST(DayOrNightScene, ThePropertiesHoldTheTimeOfDayAndTheHoursToTheirRanges)
{
    ScriptWorld world;
    GameObject& dayObject = world.Make("Day or Night");
    TrellisBehaviour* day = world.AddScript(dayObject, "DayOrNight");
    ASSERT_NE(day, nullptr);
    auto* wrapped = static_cast<VelkoEngine::GameObject*>(ScriptingWrapperFor(&dayObject));
    struct Case
    {
        const char* setter;
        float value;
        const char* field;
        float stored;
    };
    const Case cases[] = {{"set_StartTime", 30.0f, "startTime", 24.0f},      {"set_StartTime", -2.0f, "startTime", 0.0f},
                          {"set_BlendValue", 1.5f, "m_nBlendValue", 1.0f},    {"set_BlendStartValue", -1.0f, "blendStartValue", 0.0f},
                          {"set_SunDis", 250.0f, "sunDis", 250.0f},           {"set_TimePerDay", -3.0f, "timePerDay", -3.0f}};
    for (const Case& c : cases)
    {
        WorldScripts::Send(wrapped, c.setter, WorldScripts::Boxed(c.value));
        EXPECT_EQ(ScriptField<float>(day, c.field), c.stored) << c.setter << " " << c.value;
    }
}
