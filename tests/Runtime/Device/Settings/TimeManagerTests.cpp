/*
 * Checks how the time manager turns a clock into game time, deltas and fixed steps, without
 * waiting for real time. The fixture hands the manager a fake clock, and its frame helper moves
 * that clock, updates the manager and drains the fixed steps. After a reset the first frame stays
 * at time 0 and the second advances by 0.02 whatever the clock did, so many tests run two frames
 * before measuring. The last tests cover refused time scales, correction of loaded settings and
 * the inverse of a delta.
 */
#include <cmath>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "Runtime/Objects/BaseClasses/TimeManager.h"
#include "tests/Runtime/Device/Settings/PlayerTestSupport.h"
#include "tests/Support/FakeStreamTransfer.h"

namespace TimeManagerTestsFile {

namespace
{
// A time manager on a fake clock, reset at the clock's start.
class TimeManagerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        m_Time.SetTimeSource(&FakeClock::Read, &m_Clock);
        // Comes after the source is set, so that the reset takes its start from the fake clock.
        m_Time.ResetTime(true);
    }

    // One frame of `realStep` seconds: the update, then the fixed-step loop
    // as the player loop runs it. Returns the number of fixed steps.
    int Frame(double realStep, std::vector<double>* fixedTimes = nullptr)
    {
        m_Clock.now += realStep;
        m_Time.Update();
        int steps = 0;
        // Inside the loop the current time is the fixed time. The call that returns false must
        // also switch back to the frame's time, which the checks after the loop confirm.
        while (m_Time.StepFixedTime())
        {
            EXPECT_TRUE(m_Time.IsInsideFixedStep());
            EXPECT_EQ(m_Time.GetCurTime(), m_Time.GetCurFixedTime());
            if (fixedTimes != nullptr)
                fixedTimes->push_back(m_Time.GetCurFixedTime());
            ++steps;
        }
        EXPECT_FALSE(m_Time.IsInsideFixedStep());
        EXPECT_EQ(m_Time.GetCurTime(), m_Time.GetCurFrameTime());
        return steps;
    }

    // Declared before m_Time, which reads it through a pointer, so it is destroyed after it.
    FakeClock m_Clock;
    TimeManager m_Time{kMemBaseObject, kCreateObjectDefault};
};

struct FrameCase
{
    const char* name;
    float timeScale;
    std::vector<double> realSteps;
    // Of the last frame.
    double time;
    float deltaTime;
    float invDeltaTime;
    int fixedSteps;
};

TEST_F(TimeManagerTest, FrameTable)
{
    // The longest game-time delta a frame may have at scale 1. The rows with scale 2 expect the
    // cap to be scaled as well.
    const float capped = 1.0f / 3.0f;
    // Fixed steps are counted for the last frame only. In "long frame capped" time goes from 0.02
    // to about 0.353, so steps run at 0.04, 0.06 and so on to 0.34, which makes 16. In "scale 2
    // cap" it goes from 0.04 to about 0.707, with steps from 0.06 to 0.70, which makes 33.
    const FrameCase cases[] = {
        // The reset's frame keeps time 0 with the reset's delta; the first
        // fixed step runs without advancing.
        {"first frame", 1.0f, {0.5}, 0.0, 0.02f, 50.0f, 1},
        {"second frame advances 0.02", 1.0f, {0.5, 0.5}, 0.02, 0.02f, 50.0f, 1},
        {"then real time", 1.0f, {0.5, 0.5, 0.05}, 0.07, 0.05f, 20.0f, 2},
        {"long frame capped", 1.0f, {0.5, 0.5, 1.0}, 0.02 + double(capped), capped, 1.0f / capped, 16},
        {"tiny frame raised", 1.0f, {0.5, 0.5, 0.000001}, 0.02001, 0.00001f, 1.0f, 0},
        {"scale 2 doubles", 2.0f, {0.5, 0.5, 0.01}, 0.06, 0.02f, 50.0f, 1},
        {"scale 2 cap", 2.0f, {0.5, 0.5, 1.0}, 0.04 + 2.0 * double(capped), 2.0f * capped, 1.0f / (2.0f * capped), 33},
        {"scale 0 stops time", 0.0f, {0.5, 0.5, 0.05}, 0.0, 0.0f, 1.0f, 0},
        {"scale 0.5 halves", 0.5f, {0.5, 0.5, 0.04}, 0.03, 0.02f, 50.0f, 1},
    };
    for (const FrameCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        m_Time.SetTimeScale(c.timeScale);
        // All rows share one manager and a clock that runs on, so each must reset. The frame count
        // checked below starts again from zero as well.
        m_Time.ResetTime(true);
        int steps = 0;
        for (double step : c.realSteps)
            steps = Frame(step);
        EXPECT_NEAR(m_Time.GetCurTime(), c.time, 1e-6);
        EXPECT_NEAR(m_Time.GetDeltaTime(), c.deltaTime, 1e-6f);
        EXPECT_NEAR(m_Time.GetInvDeltaTime(), c.invDeltaTime, 1e-3f);
        // Real time is never scaled or capped.
        EXPECT_NEAR(m_Time.GetUnscaledDeltaTime(), c.realSteps.back(), 1e-6);
        EXPECT_EQ(steps, c.fixedSteps);
        EXPECT_EQ(m_Time.GetFrameCount(), int(c.realSteps.size()));
    }
}

TEST_F(TimeManagerTest, AtScaleOneGameTimeIsExactlyRealTimeSinceTheZeroTime)
{
    Frame(0.5);
    Frame(0.5);
    // After two frames game time is 0.02, so this is the clock reading at which it would have been
    // 0.
    const double zeroTime = m_Clock.now - 0.02;
    for (double step : {0.016, 0.017, 0.0163, 0.1, 0.0001})
    {
        Frame(step);
        // Exact equality is meant: time must come from one subtraction, as adding up deltas would
        // gather rounding errors. The steps stay under the cap, which would shift the zero time.
        EXPECT_EQ(m_Time.GetCurTime(), m_Clock.now - zeroTime);
    }
}

TEST_F(TimeManagerTest, ACappedFrameDropsTheRestOfTheStall)
{
    Frame(0.5);
    Frame(0.5);
    Frame(1.0);
    const double afterCap = m_Time.GetCurTime();
    // The stall of 1.0 advanced time by only a third. The remaining two thirds must not be caught
    // up here, so this frame adds just its own 0.01.
    Frame(0.01);
    EXPECT_NEAR(m_Time.GetDeltaTime(), 0.01f, 1e-6f);
    EXPECT_NEAR(m_Time.GetCurTime(), afterCap + 0.01, 1e-9);
}

TEST_F(TimeManagerTest, FixedStepsFollowTheDynamicClock)
{
    Frame(0.0);  // time 0; the first fixed step runs at 0
    Frame(0.01); // time 0.02; a fixed step at 0.02
    Frame(0.03); // time 0.05; a fixed step at 0.04
    ASSERT_NEAR(m_Time.GetCurFrameTime(), 0.05, 1e-9);
    ASSERT_NEAR(m_Time.GetCurFixedTime(), 0.04, 1e-6);

    std::vector<double> fixedTimes;
    // Time goes from 0.05 to 0.105 and the last fixed step was at 0.04, so 0.06, 0.08 and 0.10 are
    // due while 0.12 is not.
    EXPECT_EQ(Frame(0.055, &fixedTimes), 3);
    ASSERT_EQ(fixedTimes.size(), 3u);
    EXPECT_NEAR(fixedTimes[0], 0.06, 1e-6);
    EXPECT_NEAR(fixedTimes[1], 0.08, 1e-6);
    EXPECT_NEAR(fixedTimes[2], 0.10, 1e-6);
    // Once the loop is over the delta is the frame's again, not the fixed step's 0.02.
    EXPECT_FLOAT_EQ(m_Time.GetDeltaTime(), 0.055f);
}

TEST_F(TimeManagerTest, TheFirstFixedStepAfterAResetDoesNotAdvance)
{
    std::vector<double> fixedTimes;
    Frame(0.0, &fixedTimes);
    Frame(0.01, &fixedTimes);
    ASSERT_EQ(fixedTimes.size(), 2u);
    EXPECT_EQ(fixedTimes[0], 0.0);
    EXPECT_NEAR(fixedTimes[1], 0.02, 1e-6);
}

TEST_F(TimeManagerTest, SmoothedDeltaStartsAtTheDeltaThenFollowsIt)
{
    Frame(0.5);
    Frame(0.5);
    EXPECT_FLOAT_EQ(m_Time.GetSmoothDeltaTime(), 0.02f);
    Frame(0.04);
    // Weight 0.2 after the pause frame: the new delta takes over at once.
    EXPECT_NEAR(m_Time.GetSmoothDeltaTime(), 0.04f, 1e-6f);
    Frame(0.04);
    // After steady frames of 0.04 a single shorter one may pull the value only part of the way.
    // The strict bounds below leave the exact weight open.
    Frame(0.02);
    const float smoothed = m_Time.GetSmoothDeltaTime();
    EXPECT_GT(smoothed, 0.02f);
    EXPECT_LT(smoothed, 0.04f);
}

TEST_F(TimeManagerTest, AfterALevelLoadTheNextFrameKeepsTimeAndTheOneAfterAdvances)
{
    Frame(0.5);
    Frame(0.5);
    Frame(0.3);
    m_Time.SetTimeScale(0.5f);
    m_Time.MarkLevelLoaded();
    Frame(0.3);
    EXPECT_FLOAT_EQ(m_Time.GetTimeSinceLevelLoad(), 0.0f);
    // The frame after the kept one advances by the startup step times the scale, 0.02 * 0.5 =
    // 0.01, and not by 0.3 * 0.5 = 0.15.
    Frame(0.3);
    EXPECT_NEAR(m_Time.GetTimeSinceLevelLoad(), 0.01f, 1e-6f);
}

TEST_F(TimeManagerTest, APauseChangeAdvancesTheNextFrameByTheStartupStep)
{
    Frame(0.5);
    Frame(0.5);
    m_Time.MarkPauseChange();
    const double before = m_Time.GetCurTime();
    // Game time skips the long gap, but the real-time values don't: the unscaled delta is 30, and
    // the time since startup is 0.5 + 0.5 + 30 = 31.
    Frame(30.0);
    EXPECT_NEAR(m_Time.GetCurTime() - before, 0.02, 1e-9);
    EXPECT_NEAR(m_Time.GetUnscaledDeltaTime(), 30.0f, 1e-3f);
    EXPECT_NEAR(m_Time.GetRealtimeSinceStartup(), 31.0, 1e-9);
}

TEST_F(TimeManagerTest, TimeScaleOutsideTheRangeIsRefused)
{
    ReportCapture capture;
    // A valid value other than the usual 1 shows that a refused call keeps the previous scale and
    // doesn't reset it.
    m_Time.SetTimeScale(3.0f);
    // NaN compares false with every number, so it needs a range check that rejects whatever isn't
    // proven to be inside.
    for (float bad : {-0.5f, 100.5f, std::numeric_limits<float>::quiet_NaN()})
    {
        m_Time.SetTimeScale(bad);
        EXPECT_EQ(m_Time.GetTimeScale(), 3.0f);
    }
    EXPECT_EQ(capture.Count("Time.timeScale is out of range. Needs to be between 0 and 100."), 3);
    // Both ends of the range are allowed. The total staying at 3 reports shows that neither call
    // was refused.
    m_Time.SetTimeScale(100.0f);
    m_Time.SetTimeScale(0.0f);
    EXPECT_EQ(m_Time.GetTimeScale(), 0.0f);
    EXPECT_EQ(capture.TakeReports().size(), 3u);
}

// The stored settings as a read leaves them, then the after-load checks.
TEST_F(TimeManagerTest, LoadedSettingsAreCheckedAndApplied)
{
    struct Case
    {
        float fixed, maximum, expectedFixed, expectedMaximum;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The fixed step is brought into 0.0001 to 10, with NaN going to the lower end. The maximum is
    // then raised to at least the corrected fixed step: 20 with a third gives 10 and 10, and a NaN
    // maximum beside 0.02 becomes 0.02.
    const Case cases[] = {
        {0.02f, 1.0f / 3.0f, 0.02f, 1.0f / 3.0f},
        {0.0f, 1.0f / 3.0f, 0.0001f, 1.0f / 3.0f},
        {-1.0f, 1.0f / 3.0f, 0.0001f, 1.0f / 3.0f},
        {nan, 0.1f, 0.0001f, 0.1f},
        {20.0f, 1.0f / 3.0f, 10.0f, 10.0f},
        {0.5f, 0.1f, 0.5f, 0.5f},
        {0.02f, nan, 0.02f, 0.02f},
    };
    for (const Case& c : cases)
    {
        TestTransfer::FakeStreamWrite stored;
        // The stream has no names, so the order of the three writes must match the order in which
        // the manager reads them.
        float fixed = c.fixed, maximum = c.maximum, scale = 0.5f;
        stored.TransferBasicData(fixed);
        stored.TransferBasicData(maximum);
        stored.TransferBasicData(scale);
        TestTransfer::ReadFromBytes(m_Time, stored.m_Bytes);
        m_Time.CheckConsistency();
        m_Time.AwakeAfterLoad(kAwakeLoadedFromFile);
        EXPECT_FLOAT_EQ(m_Time.GetFixedDeltaTime(), c.expectedFixed);
        EXPECT_FLOAT_EQ(m_Time.GetMaximumDeltaTime(), c.expectedMaximum);
        EXPECT_EQ(m_Time.GetTimeScale(), 0.5f);
        // The fixed clock must be rebuilt from the corrected step, not the stored one: a stored 0
        // becomes 0.0001, with an inverse of 10000.
        EXPECT_FLOAT_EQ(m_Time.GetFixedClock().invDeltaTime, 1.0f / c.expectedFixed);
        EXPECT_FLOAT_EQ(m_Time.GetFixedClock().smoothDeltaTime, c.expectedFixed);
    }
    // Written back in the same order.
    EXPECT_EQ(TestTransfer::WriteToBytes(m_Time).size(), 12u);
}

// The limit itself, 0.00001, still gives 1, so zero and negative deltas never reach the division.
TEST(InverseDeltaTimeTest, SmallOrZeroDeltaGivesOne)
{
    EXPECT_EQ(InverseDeltaTime(0.0f), 1.0f);
    EXPECT_EQ(InverseDeltaTime(0.00001f), 1.0f);
    EXPECT_EQ(InverseDeltaTime(-1.0f), 1.0f);
    EXPECT_FLOAT_EQ(InverseDeltaTime(0.5f), 2.0f);
}
} // namespace

} // namespace TimeManagerTestsFile
