/*
 * Steps the story figures' timing and movement rules with fixed time slices, mostly sixtieths of a
 * second, and compares the outcome with frame counts worked out by hand. The fight and the flip
 * books carry their clocks from call to call, so each scenario starts with a fresh object. The
 * people and the lights are plain functions of their arguments and are checked value by value.
 */
#include <gtest/gtest.h>

#include <vector>

#include "game/story/StoryFigures.h"

namespace StoryFigureTestsFile
{
TEST(WitchFight, ThrowsAtPointEightSecondsThenEveryTwoPointEightAndTiresAfterThirty)
{
    WitchFight fight;
    std::vector<int> throws;
    int tiredAt = -1;
    for (int frame = 1; frame <= 60 * 70 && tiredAt < 0; ++frame)
    {
        const WitchFight::Step step = fight.Advance(1.0f / 60.0f);
        if (step.throwNow)
            throws.push_back(frame);
        if (step.tired)
            tiredAt = frame;
        // A hit at 29 s starts the count again.
        if (frame == 60 * 29)
            fight.Hit();
    }
    ASSERT_GE(throws.size(), 3u);
    // 0.8 s is 48 frames, and one more is allowed for the clock having to pass the mark. The 2.8 s
    // between throws are 168 frames.
    EXPECT_NEAR(throws[0], 49, 1) << "0.8 s into the fight";
    EXPECT_NEAR(throws[1] - throws[0], 168, 1) << "every 2.8 s";
    EXPECT_NEAR(tiredAt, 60 * 59, 2) << "30 s after the last hit";
}

TEST(StoryFlipBooks, FramesAdvanceOncePerStepAndTheHeartRunsOut)
{
    // A heart of 5 frames at 10 a second: gone after half a second.
    StoryFlipBook heart;
    bool restarted = false;
    std::vector<int32_t> shown;
    int frames = 0;
    while (!restarted && frames < 100)
    {
        const int32_t frame = heart.Step(1.0f / 60.0f, 10.0f, 5, restarted);
        // A negative result means that the picture does not change on this step. At 10 pictures a
        // second a new one is due about every sixth step, so most steps add nothing.
        if (frame >= 0)
            shown.push_back(frame);
        ++frames;
    }
    EXPECT_EQ(shown, (std::vector<int32_t>{0, 1, 2, 3, 4}));
    EXPECT_NEAR(frames, 30, 1);
    // A big step still shows one frame.
    StoryFlipBook run;
    // 0.3 s at 12 a second is worth 3.6 pictures, but the step shows picture 0 and moves the index
    // on by one. Slow frames delay the animation instead of skipping parts of it.
    EXPECT_EQ(run.Step(0.3f, 12.0f, 8, restarted), 0);
    EXPECT_EQ(run.i, 1);

    // The witch's attack plays once and frame 0 never shows.
    WitchFlipBook witch;
    witch.isAttacking = true;
    std::vector<int32_t> attack;
    for (int i = 0; i < 60 && witch.isAttacking; ++i)
        if (const int32_t frame = witch.Step(1.0f / 60.0f, 8.0f, 4, 6); frame >= 0)
            attack.push_back(frame);
    EXPECT_FALSE(witch.isAttacking);
    EXPECT_EQ(attack, (std::vector<int32_t>{1, 2, 3}));
}

TEST(FancyPeople, TheyRunInStandAndFollowOnlyLeftwards)
{
    // In church the run flag alone decides: speed 6 to the right, or standing, whatever follow
    // says. Outside, a follower runs left only when the target is more than 4 away on that side;
    // at 3.9, or with the target to the right, it stands. Without follow the previous speed, here
    // 2, is kept.
    const struct
    {
        bool inChurch, churchRun, follow;
        float ownX, targetX, previous, speed;
        bool faceLeft;
    } cases[] = {
        {true, true, true, 10, 0, 0, 6, false},    {true, false, true, 10, 0, 0, 0, false}, {false, false, true, 10, 0, 0, -6, true},
        {false, false, true, 3.9f, 0, 0, 0, false}, {false, false, true, 0, 10, 0, 0, false}, {false, false, false, 10, 0, 2, 2, false},
    };
    for (const auto& c : cases)
    {
        bool faceLeft = false;
        EXPECT_EQ(FancyPersonSpeed(c.inChurch, c.churchRun, c.follow, 6.0f, c.ownX, c.targetX, 4.0f, c.previous, faceLeft), c.speed)
            << c.ownX << " " << c.targetX;
        EXPECT_EQ(faceLeft, c.faceLeft);
    }
}

TEST(SkyLights, TheStoredTimeOfDayGivesTheStart)
{
    // The time is in hours of a 24 hour day: 13.2 / 24 is 0.55 and still day, 13.3 / 24 is just
    // over it.
    EXPECT_TRUE(ShadowLightStartsInDay(13.2f)) << "exactly 0.55 of the day is day";
    EXPECT_FALSE(ShadowLightStartsInDay(13.3f));
    EXPECT_EQ(SkyLightStartIntensity(true, false, 13.2f, 0.7f), 0.7f) << "exactly 0.55 keeps the configured intensity";
    EXPECT_EQ(SkyLightStartIntensity(true, false, 8.0f, 0.7f), 2.5f);
    EXPECT_EQ(SkyLightStartIntensity(false, true, 20.0f, 0.7f), 1.5f);
    EXPECT_EQ(SkyLightStartIntensity(false, true, 8.0f, 0.7f), 0.0f);
    EXPECT_EQ(SkyLightIntensity(false, false, true, 0.3f), 0.3f);
    // The time is chosen so that 8 * pi / 16 is a quarter turn, where the sine is 1. The third
    // argument divides the wave, giving 1/6 above the base height, or below it when the flag is
    // set.
    EXPECT_NEAR(SinWaveHeight(1.0f, 8.0f, 6.0f, false, 3.14159265f / 16.0f), 1.0f + 1.0f / 6.0f, 1e-5f);
    EXPECT_NEAR(SinWaveHeight(1.0f, 8.0f, 6.0f, true, 3.14159265f / 16.0f), 1.0f - 1.0f / 6.0f, 1e-5f);
}
} // namespace StoryFigureTestsFile
