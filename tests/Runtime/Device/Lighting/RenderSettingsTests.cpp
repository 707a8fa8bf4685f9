#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "Runtime/Objects/BaseClasses/BaseObject.h"
#include "Runtime/Device/GfxDevice/BuiltinShaderParamNames.h"
#include "Runtime/Device/GfxDevice/GfxDeviceRecording.h"
#include "Runtime/Device/Lighting/LightOverlays.h"
#include "Runtime/Device/Lighting/RenderSettings.h"
#include "Runtime/Device/Shaders/PropertySheet.h"
#include "Runtime/Device/Shaders/ShaderKeywords.h"
#include "Runtime/Device/Shaders/TexEnv.h"
#include "Runtime/Device/Textures/Texture2D.h"
#include "tests/Runtime/Device/Lighting/LightingTestSupport.h"

namespace
{
Vector4f ReadBuiltin(GfxDevice& device, const char* name)
{
    int index = -1;
    EXPECT_TRUE(IsBuiltinVectorName(name, &index)) << name;
    return index >= 0 ? device.GetBuiltinVector(index) : Vector4f();
}

class RenderSettingsTest : public LightingTest
{
protected:
    void SetUp() override
    {
        m_Settings = static_cast<RenderSettings*>(Object::Produce(ClassID::RenderSettings));
        m_Settings->Reset();
    }
    void TearDown() override
    {
        DeleteObjectUnderLock(m_Settings);
        LightingTest::TearDown();
    }

    RenderSettings* m_Settings = nullptr;
    GfxDeviceRecording m_Device{false};
};
} // namespace

TEST_F(RenderSettingsTest, FogFactorIsExponentialSquaredWhateverTheModeAndZeroWithoutFog)
{
    EXPECT_EQ(m_Settings->CalcFogFactor(100.0f), 0.0f);
    m_Settings->SetUseFog(true);
    for (int mode : {1, 2, 3})
    {
        m_Settings->SetFogMode(mode);
        EXPECT_FLOAT_EQ(m_Settings->CalcFogFactor(100.0f), 1.0f - std::exp(-1.0f)) << mode;
    }
    EXPECT_EQ(GetCurrentFogMode(), 3);
    m_Settings->SetUseFog(false);
    EXPECT_EQ(GetCurrentFogMode(), 0);
}

TEST_F(RenderSettingsTest, FogShaderValuesFollowTheModeTable)
{
    const struct
    {
        bool fog;
        int mode;
        Vector4f start, params;
        const char* keyword;
    } cases[] = {
        {false, 3, Vector4f(10000, 10000, 10000, 10000), Vector4f(0, 0, 0, 0), nullptr},
        {true, 1, Vector4f(20, 20, 20, 20), Vector4f(0.01f * 1.2011224f, 0.01f * 1.442695f, -1.0f / 80.0f, 100.0f / 80.0f), "FOG_LINEAR"},
        {true, 2, Vector4f(20, 20, 20, 20), Vector4f(0.01f * 1.2011224f, 0.01f * 1.442695f, 0, 0), "FOG_EXP"},
        {true, 3, Vector4f(20, 20, 20, 20), Vector4f(0.01f * 1.2011224f, 0.01f * 1.442695f, 0, 0), "FOG_EXP2"},
        {false, 1, Vector4f(10000, 10000, 10000, 10000), Vector4f(0, 0, 0, 0), nullptr},
    };
    const char* const fogKeywords[] = {"FOG_LINEAR", "FOG_EXP", "FOG_EXP2"};
    m_Settings->SetLinearFogStart(20.0f);
    m_Settings->SetLinearFogEnd(100.0f);
    for (const auto& c : cases)
    {
        m_Settings->SetUseFog(c.fog);
        m_Settings->SetFogMode(c.mode);
        m_Settings->ApplyFog(m_Device);
        EXPECT_EQ(ReadBuiltin(m_Device, "velko_FogStart"), c.start) << c.mode;
        const Vector4f params = ReadBuiltin(m_Device, "velko_FogParams");
        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR(params[i], c.params[i], 1e-6f) << c.mode << " " << i;
        EXPECT_EQ(ReadBuiltin(m_Device, "velko_FogColor"), Vector4f(0.5f, 0.5f, 0.5f, 1.0f));
        // The mode's keyword alone; none with fog off.
        for (const char* keyword : fogKeywords)
            EXPECT_EQ(GetGlobalShaderState().IsKeywordEnabled(keyword), c.keyword != nullptr && std::string(c.keyword) == keyword)
                << c.fog << " " << c.mode << " " << keyword;
    }
}

TEST_F(RenderSettingsTest, FlatAmbientFillsTheProbeWithTheSkyColourAlone)
{
    m_Settings->SetAmbientMode(kAmbientFlat);
    m_Settings->SetAmbientSkyColor(ColorRGBAf(0.5f, 0.25f, 0.125f, 1.0f));
    SphericalHarmonicsL2 expected;
    SHAddAmbient(expected, ColorRGBAf(0.5f, 0.25f, 0.125f, 1.0f));
    for (int i = 0; i < 27; ++i)
        EXPECT_NEAR(m_Settings->GetAmbientProbe().sh[i], expected.sh[i], 1e-6f) << i;

    m_Settings->UpdateAmbientAndFog(m_Device);
    EXPECT_EQ(ReadBuiltin(m_Device, "velko_AmbientSky"), Vector4f(0.5f, 0.25f, 0.125f, 1.0f));
}

TEST_F(RenderSettingsTest, GradientAmbientAddsSkyAndGroundAsDirectionalTerms)
{
    m_Settings->SetAmbientMode(kAmbientGradient);
    SphericalHarmonicsL2 flat;
    SHAddAmbient(flat, ColorRGBAf(0.114f, 0.125f, 0.133f, 1.0f));
    EXPECT_NE(m_Settings->GetAmbientProbe(), flat);
    // Sky above ground: a band-1 term along y.
    const float* red = m_Settings->GetAmbientProbe().sh;
    EXPECT_TRUE(red[1] != 0.0f || red[2] != 0.0f || red[3] != 0.0f);
}

TEST_F(RenderSettingsTest, TheSunIsTheBrightestDirectionalLightWhenNoneIsSet)
{
    EXPECT_EQ(m_Settings->GetSun(), nullptr);
    Light& dim = MakeLight(kLightDirectional);
    dim.SetIntensity(0.5f);
    Light& bright = MakeLight(kLightDirectional);
    EXPECT_EQ(m_Settings->GetSun(), &bright);
}

TEST_F(RenderSettingsTest, ConsistencyKeepsValuesInRangeAndLinearFogEndPastItsStart)
{
    const struct
    {
        float start, end, expectedEnd;
    } cases[] = {{0.0f, 300.0f, 300.0f}, {50.0f, 20.0f, 50.01f}, {50.0f, 50.0f, 50.01f}, {-5.0f, -4.995f, -4.99f}};
    for (const auto& c : cases)
    {
        m_Settings->SetLinearFogStart(c.start);
        m_Settings->SetLinearFogEnd(c.end);
        m_Settings->CheckConsistency();
        EXPECT_FLOAT_EQ(m_Settings->GetLinearFogEnd(), c.expectedEnd) << c.start << " " << c.end;
        EXPECT_EQ(m_Settings->GetLinearFogStart(), c.start);
    }
}

TEST_F(RenderSettingsTest, ResetRecomputesTheRuntimeProbeFromTheDefaultColours)
{
    m_Settings->SetAmbientMode(kAmbientFlat);
    m_Settings->SetAmbientSkyColor(ColorRGBAf(1, 0, 0, 1));
    m_Settings->Reset();
    SphericalHarmonicsL2 expected;
    SHAddAmbient(expected, ColorRGBAf(0.212f, 0.227f, 0.259f, 1.0f));
    for (int i = 0; i < 27; ++i)
        EXPECT_NEAR(m_Settings->GetAmbientProbe().sh[i], expected.sh[i], 1e-6f) << i;
    EXPECT_EQ(m_Settings->GetAmbientMode(), kAmbientSkybox);
    // Without the built-in resources there is no default cookie to name.
    EXPECT_EQ(m_Settings->GetSpotCookieInstanceID(), 0);
}

namespace
{
int s_HaloUpdates = 0;
} // namespace

TEST_F(RenderSettingsTest, AwakeSetsTheHaloFalloffAndRefreshesLightsUnlessTheModeSaysNot)
{
    Texture2D* halo = static_cast<Texture2D*>(Object::Produce(ClassID::Texture2D));
    m_Settings->SetHaloTextureInstanceID(halo->GetInstanceID());
    LightOverlayHooks& hooks = GetLightOverlayHooks();
    hooks.addHalo.Fill([]() { return int32_t(1); });
    hooks.updateHalo.Fill([](int32_t, ColorRGBA32, uint32_t, const Vector3f&, float) { ++s_HaloUpdates; });
    Light& light = MakeLight(kLightPoint);
    light.SetDrawHalo(true);
    s_HaloUpdates = 0;

    {
        ReportCollector reports;
        m_Settings->AwakeAfterLoad(kAwakeDefault);
        // No built-in resources here: no default spot cookie, with the loader's message.
        ASSERT_EQ(ReportCollector::Messages().size(), 1u);
        EXPECT_EQ(ReportCollector::Messages()[0], "The resource Soft.psd could not be loaded from the resource file!");
        EXPECT_EQ(m_Settings->GetSpotCookieInstanceID(), 0);
    }
    EXPECT_EQ(s_HaloUpdates, 1);
    static const ShaderPropertyID s_HaloFalloff("_HaloFalloff");
    Tintwork::PropertySheet::TextureProperty* property = GetGlobalProperties().GetTextureProperty(s_HaloFalloff);
    ASSERT_NE(property, nullptr);
    ASSERT_NE(property->texEnv, nullptr);
    EXPECT_EQ(property->texEnv->m_UserTexture, static_cast<ShaderTextureSource*>(halo));
    // Bit 0 of the mode leaves the lights as they are.
    {
        ReportCollector reports;
        m_Settings->AwakeAfterLoad(kAwakeLoadedFromFile);
    }
    EXPECT_EQ(s_HaloUpdates, 1);

    light.SetDrawHalo(false);
    hooks.addHalo.Fill(nullptr);
    hooks.updateHalo.Fill(nullptr);
    m_Settings->SetHaloTextureInstanceID(0);
    m_Settings->ApplyHaloTexture();
    DeleteObjectUnderLock(halo);
}
