/*
 * Sets fog, ambient light and sun on a freshly reset settings object, then reads back either its
 * own answers or the shader values it sent to a recording device. The settings are made anew for
 * each test, so expectations that set no value first rely on the defaults from Reset.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/GfxDevice/BuiltinShaderParamNames.h"
#include "Runtime/GfxDevice/GfxDeviceRecording.h"
#include "Runtime/Lighting/RenderSettings.h"
#include "tests/Runtime/Lighting/LightingTestSupport.h"

namespace
{
// Looks a shader vector up by name and returns what the device last got for it. An unknown name
// fails the test and yields a default vector, so the device is not asked for index -1. EXPECT is
// used because ASSERT needs a function that returns void.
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
        // The settings go before the base fixture takes down the rest.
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
        // The default density is 0.01, so at distance 100 the exponent is -(0.01 * 100)^2 = -1 in
        // each mode.
        EXPECT_FLOAT_EQ(m_Settings->CalcFogFactor(100.0f), 1.0f - std::exp(-1.0f)) << mode;
    }
    EXPECT_EQ(GetCurrentFogMode(), 3);
    m_Settings->SetUseFog(false);
    // The stored mode is still 3, but with fog off the current mode reads 0.
    EXPECT_EQ(GetCurrentFogMode(), 0);
}

TEST_F(RenderSettingsTest, FogShaderValuesFollowTheModeTable)
{
    // The first two parameters are the density 0.01 over sqrt(ln 2) and over ln 2. The last two
    // are filled only in mode 1, as -1 / (end - start) and end / (end - start): with 20 and 100, z
    // * -1/80 + 100/80 gives 1 at the start and 0 at the end.
    const struct
    {
        bool fog;
        int mode;
        Vector4f start, params;
    } cases[] = {
        {false, 3, Vector4f(10000, 10000, 10000, 10000), Vector4f(0, 0, 0, 0)},
        {true, 1, Vector4f(20, 20, 20, 20), Vector4f(0.01f * 1.2011224f, 0.01f * 1.442695f, -1.0f / 80.0f, 100.0f / 80.0f)},
        {true, 3, Vector4f(20, 20, 20, 20), Vector4f(0.01f * 1.2011224f, 0.01f * 1.442695f, 0, 0)},
    };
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
        // The default grey is sent even when fog is off.
        EXPECT_EQ(ReadBuiltin(m_Device, "velko_FogColor"), Vector4f(0.5f, 0.5f, 0.5f, 1.0f));
    }
}

TEST_F(RenderSettingsTest, FlatAmbientFillsTheProbeWithTheSkyColourAlone)
{
    m_Settings->SetAmbientMode(kAmbientFlat);
    m_Settings->SetAmbientSkyColor(ColorRGBAf(0.5f, 0.25f, 0.125f, 1.0f));
    SphericalHarmonicsL2 expected;
    SHAddAmbient(expected, ColorRGBAf(0.5f, 0.25f, 0.125f, 1.0f));
    // Nine coefficients for each of three colour channels.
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
    // Uniform light has only the constant coefficient 0, so a nonzero value in 1 to 3 shows a
    // direction. Accepting any of the three keeps the test independent of which one holds y.
    EXPECT_TRUE(red[1] != 0.0f || red[2] != 0.0f || red[3] != 0.0f);
}

TEST_F(RenderSettingsTest, TheSunIsTheBrightestDirectionalLightWhenNoneIsSet)
{
    EXPECT_EQ(m_Settings->GetSun(), nullptr);
    // The dimmer light is made first, so taking the first directional light found would fail. The
    // other keeps the intensity MakeLight gave it, which has to be above 0.5.
    Light& dim = MakeLight(kLightDirectional);
    dim.SetIntensity(0.5f);
    Light& bright = MakeLight(kLightDirectional);
    EXPECT_EQ(m_Settings->GetSun(), &bright);
}
