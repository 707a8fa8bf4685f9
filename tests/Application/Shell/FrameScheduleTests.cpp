#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>

#include "Application/Shell/FrameSchedule.h"
#include "Application/Shell/ShellRunLoop.h"

namespace
{
typedef FrameSchedule::Clock Clock;
using std::chrono::milliseconds;
using std::chrono::nanoseconds;

double Seconds(Clock::duration d)
{
    return std::chrono::duration<double>(d).count();
}

// Runs `frames` frames that each take `work` after they fall due (the sleep
// ends exactly at the due time) and answers when the last one fell due.
Clock::time_point RunFrames(FrameSchedule& schedule, Clock::time_point start, int frames, Clock::duration work, int interval)
{
    Clock::time_point now = start;
    Clock::time_point due = start;
    for (int i = 0; i < frames; ++i)
    {
        due = schedule.NextDue(now, interval);
        now = std::max(now, due) + work;
    }
    return due;
}

TEST(FrameSchedule, FramesFallDueOnAnAbsoluteScheduleWhateverTheyTake)
{
    struct Case
    {
        int interval;
        int frames;
        Clock::duration work;
        double seconds;
    };
    const Case cases[] = {
        {1, 600, milliseconds(0), 10.0},
        {1, 600, milliseconds(9), 10.0},
        {1, 600, milliseconds(16), 10.0},
        {2, 300, milliseconds(30), 10.0},
        {1, 6000, nanoseconds(16666000), 100.0},
    };
    for (const Case& c : cases)
    {
        const Clock::time_point start{};
        FrameSchedule schedule(start, 4);
        const Clock::time_point last = RunFrames(schedule, start, c.frames, c.work, c.interval);
        EXPECT_NEAR(Seconds(last - start), c.seconds, 1e-6) << c.interval << " " << c.frames;
    }
}

TEST(FrameSchedule, ALateFrameIsCaughtUpButALongStopStartsANewSchedule)
{
    const Clock::time_point start{};
    FrameSchedule schedule(start, 4);
    EXPECT_EQ(schedule.NextDue(start, 1) - start, nanoseconds(16666666));

    // 40 ms late: the next frames fall due at once until the schedule is met.
    const Clock::time_point late = start + milliseconds(56);
    EXPECT_NEAR(Seconds(schedule.NextDue(late, 1) - start), 2.0 / 60.0, 1e-9);
    EXPECT_NEAR(Seconds(schedule.NextDue(late, 1) - start), 3.0 / 60.0, 1e-9);

    // A second's stop: the frames after it are 1/60 s apart from its end.
    const Clock::time_point resumed = start + milliseconds(1100);
    const Clock::time_point first = schedule.NextDue(resumed, 1);
    EXPECT_NEAR(Seconds(first - resumed), 1.0 / 60.0, 1e-9);
    EXPECT_NEAR(Seconds(schedule.NextDue(first, 1) - first), 1.0 / 60.0, 1e-9);
}

TEST(FrameSchedule, ANewIntervalStartsAtTheLastDueFrame)
{
    const Clock::time_point start{};
    FrameSchedule schedule(start, 4);
    Clock::time_point due = RunFrames(schedule, start, 60, milliseconds(1), 1);
    EXPECT_NEAR(Seconds(due - start), 1.0, 1e-9);
    due = RunFrames(schedule, due, 30, milliseconds(1), 2);
    EXPECT_NEAR(Seconds(due - start), 2.0, 1e-9);
}
} // namespace

namespace
{
// The run's summary keeps each scene's frames apart, and the frame in which
// a scene came in apart from that scene's own: the title's 10 ms frames, a
// 900 ms load of the play scene, its 20 ms frames with one of 50 ms.
TEST(ShellFrameStats, EachSceneIsSummedApartFromItsLoad)
{
    ShellFrameStats stats;
    for (int i = 0; i < 4; ++i)
        stats.Add(0.010, "mainMenu", "mainMenu");
    stats.Add(0.900, "mainMenu", "mainLevel");
    for (int i = 0; i < 9; ++i)
        stats.Add(0.020, "mainLevel", "mainLevel");
    stats.Add(0.050, "mainLevel", "mainLevel");
    const std::string summary = stats.Summary();
    EXPECT_NE(summary.find("headless run: 15 frames, average 78.000 ms, worst 900.000 ms\n"), std::string::npos) << summary;
    EXPECT_NE(summary.find("\nheadless scene \"mainMenu\": loaded in 0.000 ms, 4 frames, average 10.000 ms, worst 10.000 ms, 0 over "
                           "twice the average\n"),
              std::string::npos)
        << summary;
    EXPECT_NE(summary.find("\nheadless scene \"mainLevel\": loaded in 900.000 ms, 10 frames, average 23.000 ms, worst 50.000 ms, 1 over "
                           "twice the average (frames 15)"),
              std::string::npos)
        << summary;
    // A scene come back is a visit of its own.
    stats.Add(0.300, "mainLevel", "deathScene");
    stats.Add(0.400, "deathScene", "mainLevel");
    EXPECT_EQ(stats.scenes.size(), 4u);
    EXPECT_EQ(stats.scenes.back().name, "mainLevel");
    EXPECT_TRUE(stats.scenes.back().frameTimes.empty());
}

// Every frame over twice the average is named with its wall, processor and
// main-thread times, past the eight the scene's line names: a frame whose
// driver threads shared one core (processor time about its wall time, the
// main thread's short) is told from one that had more to do.
TEST(ShellFrameStats, EveryFrameOverTwiceIsNamedWithItsProcessorTimes)
{
    ShellFrameStats stats;
    for (int i = 0; i < 3; ++i)
        stats.Add(0.010, "mainMenu", "mainMenu", 0.011, 0.010);
    stats.Add(0.900, "mainMenu", "mainLevel");
    for (int i = 0; i < 90; ++i)
        stats.Add(0.010, "mainLevel", "mainLevel", 0.019, 0.002);
    for (int i = 0; i < 10; ++i)
        stats.Add(0.050, "mainLevel", "mainLevel", i == 9 ? 0.096 : 0.051, i == 9 ? 0.003 : 0.002);
    // A second visit with more such frames than a formatted text holds.
    stats.Add(0.900, "mainLevel", "deathScene");
    stats.Add(0.900, "deathScene", "mainLevel");
    for (int i = 0; i < 2400; ++i)
        stats.Add(i % 3 == 0 ? 0.045 : 0.010, "mainLevel", "mainLevel", 0.041, 0.002);
    const std::string summary = stats.Summary();
    EXPECT_NE(summary.find("14.000 ms, worst 50.000 ms, 10 over twice the average (frames 95 96 97 98 99 100 101 102)\n"), std::string::npos)
        << summary;
    const std::string prefix = "\nheadless scene \"mainLevel\": over twice the average, frame wall/processor/main thread ms: 95 50.0/51.0/2.0 96 ";
    ASSERT_NE(summary.find(prefix), std::string::npos) << summary;
    EXPECT_NE(summary.find(" 103 50.0/51.0/2.0 104 50.0/96.0/3.0\n"), std::string::npos) << summary;
    const size_t second = summary.rfind("\nheadless scene \"mainLevel\": over twice the average");
    ASSERT_NE(second, std::string::npos);
    const std::string last = summary.substr(second);
    // Two slashes in the line's heading, two a frame.
    EXPECT_EQ(std::count(last.begin(), last.end(), '/'), 2 + 2 * 800) << "every one of the visit's 800 frames named whole";
    EXPECT_NE(last.find(" 2504 45.0/41.0/2.0"), std::string::npos) << last.substr(last.size() - 80);
    // A scene with no such frame has no such line.
    EXPECT_EQ(summary.find("\nheadless scene \"mainMenu\": over twice"), std::string::npos) << summary;
}
} // namespace
