/*
 * Checks the built-in shader vectors that SetBuiltinTimeAndColorSpaceValues writes to the current
 * device, reading them back from a null device. The first fixture installs a function as the
 * source of time and colour space, so a test sets plain numbers and looks at the result. The
 * second installs no source and drives the same call through the manager context. Both put the
 * device pointer and whatever else they changed back in TearDown, because those are shared by the
 * whole process.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "Runtime/Objects/BaseClasses/DestroyObject.h"
#include "Runtime/Objects/BaseClasses/ManagerContext.h"
#include "Runtime/Device/GfxDevice/GfxDeviceRecording.h"
#include "Runtime/Device/Shaders/BuiltinShaderValues.h"
#include "tests/Support/FakeTimeManager.h"

namespace
{
// Kept at namespace scope because the time source is a plain function pointer and cannot reach
// into the fixture.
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
        // Values left by the test before would otherwise carry over, since the struct outlives the
        // fixture.
        s_Values = ShaderTimeValues();
        SetShaderTimeSource(&ReadValues);
        SetGfxDevice(&m_Device);
    }
    void TearDown() override
    {
        // m_Device dies with the fixture, so the global pointer to it has to be cleared first.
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
    // A negative argument means that the time comes from the source. With 4 seconds, x of the time
    // vector is 4 * 0.05 = 0.2 and w is 3 * 4 = 12; the first sine is of 4 / 8 = 0.5, and y of the
    // pi vector is 8 modulo pi, about 1.717.
    SetBuiltinTimeAndColorSpaceValues(-1.0f);
    EXPECT_FLOAT_EQ(Vec(kShaderVecTime).x, 4.0f * 0.05f);
    EXPECT_EQ(Vec(kShaderVecTime).w, 12.0f);
    EXPECT_FLOAT_EQ(Vec(kShaderVecSinTime).x, std::sin(0.5f));
    EXPECT_FLOAT_EQ(Vec(kShaderVecPiTime).y, std::fmod(8.0f, 3.1415927f));
}

// The delta is held between 0.005 and 0.2 seconds, and y is the reciprocal of the held value. A
// delta of 0 gives 0.005 and 200, a delta of 1 gives 0.2 and 5, and 0.05 passes unchanged and
// gives 20. The lower bound also keeps the reciprocal finite.
TEST_F(BuiltinValuesTest, DeltaTimesAreClamped)
{
    const struct
    {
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
    // The value -1 gives the same vectors as an empty player settings slot, which the last test of
    // this file checks.
    s_Values.activeColorSpace = -1;
    SetBuiltinTimeAndColorSpaceValues(0.0f);
    EXPECT_EQ(Vec(kShaderVecColorSpaceGrey), Vector4f(0.5f, 0.5f, 0.5f, 0.5f));
    EXPECT_EQ(Vec(kShaderVecLightGammaCorrectionConsts), Vector4f(0.78539819f, 0.15915494f, 8.0f, 0.79788452f));
    s_Values.activeColorSpace = 1;
    SetBuiltinTimeAndColorSpaceValues(0.0f);
    // In this colour space the three colour channels change but alpha stays at 0.5.
    EXPECT_EQ(Vec(kShaderVecColorSpaceGrey), Vector4f(0.21404114f, 0.21404114f, 0.21404114f, 0.5f));
    EXPECT_EQ(Vec(kShaderVecColorSpaceLuminance).w, 1.0f);
    EXPECT_FLOAT_EQ(Vec(kShaderVecColorSpaceDielectricSpec).w, 1.0f - 0.04000205f);
    s_Values.activeColorSpace = 0;
    SetBuiltinTimeAndColorSpaceValues(0.0f);
    EXPECT_EQ(Vec(kShaderVecColorSpaceDouble), Vector4f(2, 2, 2, 2));
    EXPECT_EQ(Vec(kShaderVecLightGammaCorrectionConsts), Vector4f(0.57937318f, 0.02177416f, 97.005867f, 0.60024792f));
}

namespace
{
// No source installed: the values come from the time manager in the
// managers' context and the player settings' slot.
class EngineBuiltinValuesTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The slot is emptied so that each test starts without settings, and the old pointer is
        // kept for TearDown.
        m_SavedSettings = GetManagerFromContext(ManagerContext::kPlayerSettings);
        SetManagerPtrInContext(ManagerContext::kPlayerSettings, nullptr);
        SetGfxDevice(&m_Device);
    }
    void TearDown() override
    {
        SetGfxDevice(nullptr);
        SetManagerPtrInContext(ManagerContext::kPlayerSettings, m_SavedSettings);
    }
    const Vector4f& Vec(int index) { return m_Device.GetBuiltinVector(index); }
    GfxDeviceNull m_Device;
    Object* m_SavedSettings = nullptr;
};
} // namespace

TEST_F(EngineBuiltinValuesTest, TimeValuesFollowTheTimeManager)
{
    ScopedFakeTimeManager time;
    // These times are all exact in float, so the conversion below loses nothing and the expected
    // values start from the same number.
    const double times[] = {0.5, 4.0, 100.0, 1000.25};
    for (double now : times)
    {
        SCOPED_TRACE(now);
        time.Get().SetCurFrameTime(now);
        SetBuiltinTimeAndColorSpaceValues(-1.0f);
        const float t = float(now);
        EXPECT_EQ(Vec(kShaderVecTime), Vector4f(t * 0.05f, t, 2.0f * t, 3.0f * t));
        EXPECT_EQ(Vec(kShaderVecSinTime), Vector4f(std::sin(t / 8.0f), std::sin(t / 4.0f), std::sin(t / 2.0f), std::sin(t)));
        EXPECT_EQ(Vec(kShaderVecCosTime), Vector4f(std::cos(t / 8.0f), std::cos(t / 4.0f), std::cos(t / 2.0f), std::cos(t)));
        EXPECT_EQ(Vec(kShaderVecPiTime).w, std::fmod(4.0f * t, 3.1415927f));
    }
    // An argument of 0 or more still wins over the clock.
    SetBuiltinTimeAndColorSpaceValues(0.0f);
    EXPECT_EQ(Vec(kShaderVecTime), Vector4f(0, 0, 0, 0));
}

TEST_F(EngineBuiltinValuesTest, DeltaValuesFollowTheTimeManagersFrames)
{
    ScopedFakeTimeManager time;
    // Past the reset's first frames, which do not follow the clock.
    time.Advance(0.05);
    time.Advance(0.05);
    // The steps lie inside the 0.005 to 0.2 range, so the clamp does not hide the time manager's
    // own delta.
    const double steps[] = {0.05, 0.1, 0.02};
    for (double step : steps)
    {
        SCOPED_TRACE(step);
        time.Advance(step);
        SetBuiltinTimeAndColorSpaceValues(-1.0f);
        EXPECT_FLOAT_EQ(Vec(kShaderVecDeltaTime).x, time.Get().GetDeltaTime());
        // The delta passes through the manager's clock, so it is compared with the step within a
        // small tolerance.
        EXPECT_NEAR(Vec(kShaderVecDeltaTime).x, float(step), 1e-5f);
        EXPECT_FLOAT_EQ(Vec(kShaderVecDeltaTime).z, time.Get().GetSmoothDeltaTime());
        EXPECT_GT(Vec(kShaderVecTime).y, 0.0f);
    }
}

TEST_F(EngineBuiltinValuesTest, WithoutATimeManagerTimeIsZero)
{
    Object* saved = GetManagerFromContext(ManagerContext::kTimeManager);
    SetManagerPtrInContext(ManagerContext::kTimeManager, nullptr);
    SetBuiltinTimeAndColorSpaceValues(-1.0f);
    EXPECT_EQ(Vec(kShaderVecTime), Vector4f(0, 0, 0, 0));
    // Without a manager the delta counts as 0 and is raised to the lower bound.
    EXPECT_FLOAT_EQ(Vec(kShaderVecDeltaTime).x, 0.005f);
    SetManagerPtrInContext(ManagerContext::kTimeManager, saved);
}

TEST_F(EngineBuiltinValuesTest, ColourSpaceFollowsThePlayerSettingsSlot)
{
    // An empty slot: settings not loaded yet.
    SetBuiltinTimeAndColorSpaceValues(-1.0f);
    EXPECT_EQ(Vec(kShaderVecColorSpaceGrey), Vector4f(0.5f, 0.5f, 0.5f, 0.5f));
    EXPECT_EQ(Vec(kShaderVecLightGammaCorrectionConsts), Vector4f(0.78539819f, 0.15915494f, 8.0f, 0.79788452f));
    // Something other than player settings there answers gamma.
    Object* other = Object::Produce(ClassID::TimeManager);
    SetManagerPtrInContext(ManagerContext::kPlayerSettings, other);
    SetBuiltinTimeAndColorSpaceValues(-1.0f);
    EXPECT_EQ(Vec(kShaderVecColorSpaceGrey), Vector4f(0.5f, 0.5f, 0.5f, 0.5f));
    EXPECT_EQ(Vec(kShaderVecLightGammaCorrectionConsts), Vector4f(0.57937318f, 0.02177416f, 97.005867f, 0.60024792f));
    // The slot is emptied before the object is destroyed, so the context never holds a dangling
    // pointer.
    SetManagerPtrInContext(ManagerContext::kPlayerSettings, nullptr);
    DestroyObjectWithChecks(other, true);
}
