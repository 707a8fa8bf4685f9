#include <gtest/gtest.h>

#include "game/world/Train.h"

TEST(TrainTest, TheRobberFollowsOnlyToTheRightAndKeepsTwoBehind)
{
    EXPECT_EQ(RobberFollowSpeed(11.5f, 10.0f), 0.0f);
    EXPECT_EQ(RobberFollowSpeed(12.0f, 10.0f), 0.0f);
    EXPECT_EQ(RobberFollowSpeed(12.5f, 10.0f), 5.0f);
    EXPECT_EQ(RobberFollowSpeed(6.0f, 10.0f), 0.0f);
}

TEST(TrainTest, SixGettingUpFramesEndAboutTwoThirdsOfASecondAfterTheStart)
{
    FrameClock clock;
    int32_t last = -1;
    int frames = 0;
    while (clock.i < 6 && frames < 1000)
    {
        const int32_t shown = clock.Step(8.0f / 60.0f, 6);
        if (shown >= 0)
        {
            EXPECT_EQ(shown, last + 1);
            last = shown;
        }
        ++frames;
    }
    EXPECT_EQ(last, 5);
    // Frame k once the clock passes k at 8 a second: the last at ~0.63 s.
    EXPECT_NEAR(frames / 60.0f, 0.63f, 0.02f);
}

TEST(TrainTest, TheHermitTopsOutAfterAboutOneAndAHalfSecondsAndFallsAtThirtyAtMost)
{
    HermitFlight flight;
    float z = 0.0f, y = 0.0f;
    float top = -1.0f;
    for (int frame = 1; frame <= 600; ++frame)
    {
        const HermitFlight::Step step = flight.Update(z, 1.0f / 60.0f);
        z += step.dz;
        y += step.dy;
        if (top < 0.0f && flight.speed <= 0.0f)
            top = frame / 60.0f;
        EXPECT_NEAR(step.dAngle, -4.5f, 1e-4f);
    }
    EXPECT_NEAR(top, 23.0f / 15.0f, 0.02f);
    EXPECT_LE(flight.speed, -30.0f);
    EXPECT_GT(flight.speed, -30.3f);
    EXPECT_GE(z, 57.5f);
    EXPECT_LT(z, 57.5f + 35.0f / 60.0f + 1e-3f);
}
