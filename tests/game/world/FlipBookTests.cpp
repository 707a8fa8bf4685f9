#include <vector>

#include <gtest/gtest.h>

#include "tests/game/GameScriptChecks.h"

#include "game/world/animated/FlipBook.h"

namespace
{
TEST(FlipBook, AOneShotShowsEachFrameOnceTheCounterPassesIt)
{
    // 4 frames at 8 frames a second, stepped by 0.05 s: the counter grows
    // by 0.4 a step.
    FlipBookClock clock;
    std::vector<int32_t> shown;
    FlipBookClock::Step step = FlipBookClock::kPlaying;
    int steps = 0;
    while (step == FlipBookClock::kPlaying && steps < 100)
    {
        int32_t frame = -1;
        step = clock.Advance(0.05f, 4, frame);
        if (frame >= 0)
            shown.push_back(frame);
        ++steps;
    }
    EXPECT_EQ(step, FlipBookClock::kFinished);
    // The counter reaches 3.2 in the eighth step, past 3: frame 3 shows too.
    EXPECT_EQ(steps, 8);
    EXPECT_EQ(shown, (std::vector<int32_t>{0, 1, 2, 3}));

    // Reaching 3 exactly ends it without the last frame.
    FlipBookClock exact;
    exact.frameRate = 1.0f;
    int32_t frame = -1;
    EXPECT_EQ(exact.Advance(0.5f, 4, frame), FlipBookClock::kPlaying);
    EXPECT_EQ(frame, 0);
    EXPECT_EQ(exact.Advance(2.5f, 4, frame), FlipBookClock::kFinished);
    EXPECT_EQ(frame, 1); // one frame a step at most
}

TEST(FlipBook, ALoopRestartsAndACutsceneEndsAtItsCount)
{
    FlipBookClock clock;
    clock.loop = true;
    clock.frameRate = 1.0f;
    int32_t frame = -1;
    EXPECT_EQ(clock.Advance(1.5f, 3, frame), FlipBookClock::kPlaying);
    EXPECT_EQ(clock.Advance(1.0f, 3, frame), FlipBookClock::kLooped);
    EXPECT_EQ(frame, 1);
    EXPECT_EQ(clock.counter, 0.0f);
    EXPECT_EQ(clock.i, 0);

    CutsceneClock cutscene;
    cutscene.frameRate = 1.0f;
    EXPECT_FALSE(cutscene.Advance(2.5f, 3, false, frame));
    EXPECT_EQ(frame, 0);
    EXPECT_TRUE(cutscene.Advance(1.0f, 3, false, frame));
    EXPECT_EQ(frame, -1); // 3.5 is past the last frame's time
}

TEST(ReincarnationForm, TypesNameFormsFromOneAndTheTestSettingNamesTheFormsIndex)
{
    const struct
    {
        int32_t stored;
        bool test;
        int32_t testNum;
        int32_t form;
    } cases[] = {
        {0, false, 0, -1}, // the deer
        {3, false, 0, 2},   {1, false, 0, 0}, {5, false, 0, -1},
        {-1, false, 0, -1}, {0, true, 2, 2}, // forced 2 is playerTypes[2], also over the deer
        {3, true, 0, 0},                     // forced 0 is the first form
        {0, true, 3, 3},    {0, true, 4, -1}, {0, true, -1, -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReincarnationFormIndex(c.stored, c.test, c.testNum, 4), c.form) << c.stored << " " << c.test << " " << c.testNum;
}
} // namespace

// The components that carry the clocks, with the messages they answer.
TEST(FlipBookScriptTest, TimersAndFlipBooksAreGameScripts)
{
    ExpectGameScriptMethods({
        {"delayActivate", "Start", 0},
        {"animateObject", "Update", 0},
        {"animateObject", "resetLoop", 0},
        {"cutsceneAnimator", "turnOffLoop", 0},
        {"cutsceneAnimator", "turnOnLoop", 0},
        {"delaySetActive", "Start", 0},
    });
}
