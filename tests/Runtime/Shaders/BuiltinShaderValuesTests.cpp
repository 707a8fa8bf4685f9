/*
 * Checks the time, delta-time and colour-space vectors that one call to
 * SetBuiltinTimeAndColorSpaceValues leaves in a null graphics device. The tests put their input in
 * a shared static, which the call reads back through a registered function, and then compare the
 * vectors the device recorded. The source and the device are global settings, so the fixture
 * installs them before each test and clears them after.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "Runtime/GfxDevice/GfxDeviceRecording.h"
#include "Runtime/Shaders/BuiltinShaderValues.h"

namespace
{
ShaderTimeValues s_Values;
ShaderTimeValues ReadValues()
{
    return s_Values;
}

class BuiltinValuesTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The static outlives each test, so values such as the 4.0 time would leak into the next
        // test without this reset.
        s_Values = ShaderTimeValues();
        SetShaderTimeSource(&ReadValues);
        SetGfxDevice(&m_Device);
    }
    void TearDown() override
    {
        SetGfxDevice(nullptr);
        SetShaderTimeSource(nullptr);
    }
    const Vector4f& Vec(int index) { return m_Device.GetBuiltinVector(index); }
    GfxDeviceNull m_Device;
};
} // namespace

TEST_F(BuiltinValuesTest, TimeZeroAndTheCurrentTime)
{
    SetBuiltinTimeAndColorSpaceValues(0.0f);
    EXPECT_EQ(Vec(kShaderVecTime), Vector4f(0, 0, 0, 0));
    EXPECT_EQ(Vec(kShaderVecCosTime), Vector4f(1, 1, 1, 1));
    s_Values.time = 4.0;
    // The negative argument takes the time from the source: 4 gives w = 3 * 4 = 12 and a first
    // sine of 4 / 8 = 0.5.
    SetBuiltinTimeAndColorSpaceValues(-1.0f);
    EXPECT_FLOAT_EQ(Vec(kShaderVecTime).x, 4.0f * 0.05f);
    EXPECT_EQ(Vec(kShaderVecTime).w, 12.0f);
    EXPECT_FLOAT_EQ(Vec(kShaderVecSinTime).x, std::sin(0.5f));
    EXPECT_FLOAT_EQ(Vec(kShaderVecPiTime).y, std::fmod(8.0f, 3.1415927f));
}

TEST_F(BuiltinValuesTest, DeltaTimesAreClamped)
{
    const struct
    {
        // The delta is held to 0.005..0.2 and y is the reciprocal of the held value, so a zero
        // delta gives 200 and no division by zero.
        float delta;
        float x, y;
    } cases[] = {{0.0f, 0.005f, 200.0f}, {1.0f, 0.2f, 5.0f}, {0.05f, 0.05f, 20.0f}};
    for (const auto& c : cases)
    {
        s_Values.deltaTime = s_Values.smoothDeltaTime = c.delta;
        SetBuiltinTimeAndColorSpaceValues(0.0f);
        EXPECT_FLOAT_EQ(Vec(kShaderVecDeltaTime).x, c.x);
        EXPECT_FLOAT_EQ(Vec(kShaderVecDeltaTime).y, c.y);
        EXPECT_FLOAT_EQ(Vec(kShaderVecDeltaTime).z, c.x);
    }
}

TEST_F(BuiltinValuesTest, ColourSpaceConstants)
{
    s_Values.activeColorSpace = -1;
    SetBuiltinTimeAndColorSpaceValues(0.0f);
    EXPECT_EQ(Vec(kShaderVecColorSpaceGrey), Vector4f(0.5f, 0.5f, 0.5f, 0.5f));
    EXPECT_EQ(Vec(kShaderVecLightGammaCorrectionConsts), Vector4f(0.78539819f, 0.15915494f, 8.0f, 0.79788452f));
    s_Values.activeColorSpace = 1;
    SetBuiltinTimeAndColorSpaceValues(0.0f);
    EXPECT_EQ(Vec(kShaderVecColorSpaceGrey), Vector4f(0.21404114f, 0.21404114f, 0.21404114f, 0.5f));
    EXPECT_EQ(Vec(kShaderVecColorSpaceLuminance).w, 1.0f);
    EXPECT_FLOAT_EQ(Vec(kShaderVecColorSpaceDielectricSpec).w, 1.0f - 0.04000205f);
    // Spaces 0 and -1 get different light constants.
    s_Values.activeColorSpace = 0;
    SetBuiltinTimeAndColorSpaceValues(0.0f);
    EXPECT_EQ(Vec(kShaderVecColorSpaceDouble), Vector4f(2, 2, 2, 2));
    EXPECT_EQ(Vec(kShaderVecLightGammaCorrectionConsts), Vector4f(0.57937318f, 0.02177416f, 97.005867f, 0.60024792f));
}
