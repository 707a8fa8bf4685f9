#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "Runtime/Objects/BaseClasses/TimeManager.h"
#include "scripting-api/Application/Time.h"
#include "tests/scripting-api/Application/ApplicationTestSupport.h"

namespace TimeBindingTestsFile {

using VelkoEngine::Time;

namespace
{
// A time manager in its slot on a clock the test moves by hand.
class TimeBindingTest : public ApplicationTests::ManagerTest
{
protected:
    void SetUp() override
    {
        ManagerTest::SetUp();
        m_Time = Install<TimeManager>(ManagerContext::kTimeManager);
        ASSERT_NE(m_Time, nullptr);
        m_Time->SetTimeSource(&Read, this);
        m_Time->ResetTime(true);
    }

    // One frame of `realStep` seconds, without its fixed steps.
    void Frame(double realStep)
    {
        m_Now += realStep;
        m_Time->Update();
    }

    // Every value scripts read equals the manager's, converted as stated.
    void ExpectScriptValuesMatch()
    {
        EXPECT_EQ(Time::time(), float(m_Time->GetCurTime()));
        EXPECT_EQ(Time::deltaTime(), m_Time->GetDeltaTime());
        EXPECT_EQ(Time::smoothDeltaTime(), m_Time->GetSmoothDeltaTime());
        EXPECT_EQ(Time::unscaledDeltaTime(), m_Time->GetUnscaledDeltaTime());
        EXPECT_EQ(Time::maximumDeltaTime(), m_Time->GetMaximumDeltaTime());
        EXPECT_EQ(Time::timeScale(), m_Time->GetTimeScale());
        EXPECT_EQ(Time::frameCount(), m_Time->GetFrameCount());
        EXPECT_EQ(Time::realtimeSinceStartup(), float(m_Time->GetRealtimeSinceStartup()));
        EXPECT_EQ(Time::timeSinceLevelLoad(), m_Time->GetTimeSinceLevelLoad());
    }

    static double Read(void* self) { return static_cast<TimeBindingTest*>(self)->m_Now; }

    double m_Now = 1000.0;
    TimeManager* m_Time = nullptr;
};

TEST_F(TimeBindingTest, FrameValuesReachScripts)
{
    Frame(0.5);
    Frame(0.5);
    Frame(0.05);
    ExpectScriptValuesMatch();
    // The third frame: 0.02 after the reset's frame, then 0.05 of real time.
    EXPECT_FLOAT_EQ(Time::time(), 0.07f);
    EXPECT_FLOAT_EQ(Time::deltaTime(), 0.05f);
    EXPECT_FLOAT_EQ(Time::unscaledDeltaTime(), 0.05f);
    EXPECT_EQ(Time::maximumDeltaTime(), 1.0f / 3.0f);
    EXPECT_EQ(Time::timeScale(), 1.0f);

    const int32_t frames = Time::frameCount();
    Frame(0.03);
    EXPECT_EQ(Time::frameCount(), frames + 1);
    ExpectScriptValuesMatch();
}

TEST_F(TimeBindingTest, FixedStepReadsTheFixedClock)
{
    Frame(0.5);
    Frame(0.5);
    Frame(0.05);
    int steps = 0;
    while (m_Time->StepFixedTime())
    {
        ++steps;
        EXPECT_EQ(Time::time(), float(m_Time->GetCurFixedTime()));
        EXPECT_EQ(Time::deltaTime(), m_Time->GetFixedDeltaTime());
        ExpectScriptValuesMatch();
    }
    EXPECT_GT(steps, 0);
    // After the loop the frame's clock is back.
    EXPECT_EQ(Time::time(), float(m_Time->GetCurFrameTime()));
}

TEST_F(TimeBindingTest, TimeSinceLevelLoadCountsFromTheLoad)
{
    Frame(0.5);
    Frame(0.5);
    Frame(0.25);
    const double loadedAt = m_Time->GetCurFrameTime();
    m_Time->MarkLevelLoaded();
    Frame(0.1);
    Frame(0.1);
    ExpectScriptValuesMatch();
    EXPECT_NEAR(Time::timeSinceLevelLoad(), Time::time() - float(loadedAt), 1e-6f);
    EXPECT_EQ(Time::timeSinceLevelLoad(), float(m_Time->GetCurTime() - loadedAt));
}

TEST_F(TimeBindingTest, TimeScaleRange)
{
    struct Case
    {
        float value;
        bool accepted;
    } cases[] = {
        {100.0f, true}, {0.0f, true}, {2.5f, true}, {100.5f, false}, {-0.1f, false}, {std::numeric_limits<float>::quiet_NaN(), false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.value);
        Time::set_timeScale(1.0f);
        ApplicationTests::LogCapture log;
        Time::set_timeScale(c.value);
        std::vector<ApplicationTests::LoggedReport> reports = log.Take();
        if (c.accepted)
        {
            EXPECT_EQ(Time::timeScale(), c.value);
            EXPECT_TRUE(reports.empty());
        }
        else
        {
            EXPECT_EQ(Time::timeScale(), 1.0f);
            ASSERT_EQ(reports.size(), 1u);
            EXPECT_EQ(reports[0].message, "Time.timeScale is out of range. Needs to be between 0 and 100.");
        }
    }
}

class TimeWithoutManagerTest : public ApplicationTests::ManagerTest
{
};

TEST_F(TimeWithoutManagerTest, ValuesReadZero)
{
    EXPECT_EQ(Time::time(), 0.0f);
    EXPECT_EQ(Time::deltaTime(), 0.0f);
    EXPECT_EQ(Time::frameCount(), 0);
    EXPECT_EQ(Time::realtimeSinceStartup(), 0.0f);
    Time::set_timeScale(3.0f);
    EXPECT_EQ(Time::timeScale(), 0.0f);
}
} // namespace

} // namespace TimeBindingTestsFile
