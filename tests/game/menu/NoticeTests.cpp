/*
 * Steps the on-screen notices through simulated frames and checks their motion, their fading and
 * when they ask to be destroyed. Each Step takes the previous NoticeFrame and returns the next, so
 * position and alpha travel in the frame while the notice object keeps its own progress. The loops
 * give up at 1000 frames, so a notice that never finishes fails its test instead of hanging it.
 */
#include <gtest/gtest.h>

#include "game/menu/Notices.h"

namespace NoticeTestsFile
{
constexpr float kFrame = 1.0f / 60.0f;

TEST(ItemNotice, GlidesToTheCornerAndLivesThreeTimesItsAlpha)
{
    struct Case
    {
        float alpha;
        int frames;
    };
    // Alpha falls by a third per second: 0.5 lasts 1.5 s, or 90 frames, and 0.1 lasts 0.3 s, or
    // 18.
    for (const Case& c : {Case{0.5f, 90}, Case{1.0f, 180}, Case{0.1f, 18}})
    {
        SCOPED_TRACE(c.alpha);
        NoticeGlide glide;
        NoticeFrame frame{0.5f, 0.3f, c.alpha, false};
        int frames = 0;
        while (!frame.destroy && frames < 1000)
        {
            frame = glide.Step(frame, kFrame);
            ++frames;
        }
        EXPECT_NEAR(frames, c.frames, 1);
        EXPECT_LT(frame.x, 0.5f);
        EXPECT_GT(frame.y, 0.3f);
    }
    // Each frame moves a growing share of the way.
    NoticeGlide glide;
    // goTime grows by a quarter of the frame time, so 0.4 s gives 0.1. A tenth of the way from x
    // 0.56 to 0.06 leaves 0.51, and from y 0.4 to 0.9 gives 0.45.
    NoticeFrame frame = glide.Step({0.56f, 0.4f, 1.0f, false}, 0.4f);
    EXPECT_NEAR(glide.goTime, 0.1f, 1e-6f);
    EXPECT_NEAR(frame.x, 0.51f, 1e-6f);
    EXPECT_NEAR(frame.y, 0.45f, 1e-6f);
    frame = glide.Step(frame, 4.0f);
    EXPECT_NEAR(frame.x, 0.06f, 1e-6f) << "the factor is clamped at 1";
    EXPECT_TRUE(frame.destroy);
}

TEST(PowerNotice, FadesInWaitsThenGlidesAndAPauseRemovesIt)
{
    PowerNotice notice;
    NoticeFrame frame{0.5f, 0.15f, 0.0f, false};
    bool startWait = false;
    int frames = 0;
    while (!startWait && frames < 1000)
    {
        frame = notice.Step(frame, kFrame, 1.0f, startWait);
        ++frames;
    }
    EXPECT_NEAR(frames, 90, 1) << "1.5 s to reach half alpha";
    EXPECT_FALSE(notice.fadingIn);
    // Waiting: it stays put until the wait sets moveFade.
    const NoticeFrame waiting = notice.Step(frame, kFrame, 1.0f, startWait);
    // Step itself lowers startWait again, so the wait is requested for a single frame.
    EXPECT_FALSE(startWait);
    EXPECT_EQ(waiting.x, frame.x);
    EXPECT_EQ(waiting.alpha, frame.alpha);
    notice.moveFade = true;
    frame = notice.Step(frame, kFrame, 1.0f, startWait);
    EXPECT_LT(frame.x, 0.5f);
    EXPECT_LT(frame.alpha, waiting.alpha);
    EXPECT_FALSE(frame.destroy);

    // A paused game removes it whatever it is doing.
    for (bool fadingIn : {true, false})
    {
        PowerNotice paused;
        paused.fadingIn = fadingIn;
        EXPECT_TRUE(paused.Step({0.5f, 0.15f, 0.2f, false}, 0.0f, 0.0f, startWait).destroy);
    }
}
} // namespace NoticeTestsFile
