#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/enemies/EnemyFrameAnimator.h"
#include "tests/game/bosses/BossFloorBody.h"

namespace
{
using Set = EnemyFrameAnimator::Set;

const char* SetName(Set set)
{
    switch (set)
    {
    case Set::kWalk: return "walk";
    case Set::kRun: return "run";
    case Set::kJump: return "jump";
    case Set::kAttack: return "attack";
    case Set::kIdle: return "idle";
    }
    return "?";
}

// The pictures put on, as "walk0 walk1 ...", with the one shown kept so
// that "only if different" is answered as a material would.
struct Screen
{
    std::string shown;
    std::vector<std::string> log;

    EnemyFrameAnimator::Show Show()
    {
        return [this](Set set, size_t index, bool onlyIfDifferent) {
            const std::string frame = SetName(set) + std::to_string(index);
            if (onlyIfDifferent && frame == shown)
                return false;
            shown = frame;
            log.push_back(frame);
            return true;
        };
    }
    std::string Log() const
    {
        std::string all;
        for (const std::string& f : log)
            all += (all.empty() ? "" : " ") + f;
        return all;
    }
};

EnemyFrameAnimator::Settings Wolf()
{
    EnemyFrameAnimator::Settings s;
    s.frameRate = 12.0f;
    s.walkFrameRate = 10.0f;
    s.idleFrameRate = 4.0f;
    s.walkCount = 4;
    s.runCount = 4;
    s.jumpCount = 2;
    s.attackCount = 3;
    s.idleCount = 2;
    return s;
}

struct Case
{
    const char* what;
    float vx;
    float vy;
    bool grounded;
    int frames; // of 0.05 s
    const char* expected;
};

TEST(EnemyFrameAnimator, PicturesFollowSpeedAndGround)
{
    // Walk at 4: counter += (4 x 0.125 + 0.5) x 0.05 x 10 = 0.5 a frame, a
    // new picture every other frame. Run at 16: 16 x 0.05 x 12 x 0.125 = 1.2
    // a frame. Rising and falling: the jump set's halves, held.
    const Case cases[] = {
        {"standing shows the first idle picture", 0.0f, 0.0f, true, 2, "idle0 idle0"},
        {"creeping keeps the picture", 0.4f, 0.0f, true, 4, ""},
        {"exactly 6 keeps the picture", 6.0f, 0.0f, true, 4, ""},
        {"walking steps every other frame", 4.0f, 0.0f, true, 8, "walk0 walk1 walk2 walk3"},
        {"running", 16.0f, 0.0f, true, 4, "run0 run1 run2"},
        {"running left is the same", -16.0f, 0.0f, true, 4, "run0 run1 run2"},
        {"rising shows the first half, held", 3.0f, 5.0f, false, 3, "jump0"},
        {"falling shows the second half, held", 3.0f, -5.0f, false, 3, "jump1"},
        {"floating keeps the picture", 3.0f, 1.0f, false, 3, ""},
    };
    for (const Case& c : cases)
    {
        EnemyFrameAnimator animator(Wolf());
        Screen screen;
        for (int i = 0; i < c.frames; ++i)
            animator.Step(0.05f, c.vx, c.vy, c.grounded, screen.Show());
        EXPECT_EQ(screen.Log(), c.expected) << c.what;
    }
}

TEST(EnemyFrameAnimator, WalkLoopsBackToItsFirstPicture)
{
    EnemyFrameAnimator animator(Wolf());
    Screen screen;
    for (int i = 0; i < 18; ++i)
        animator.Step(0.05f, 4.0f, 0.0f, true, screen.Show());
    EXPECT_EQ(screen.Log(), "walk0 walk1 walk2 walk3 walk0 walk1 walk2 walk3");
}

TEST(EnemyFrameAnimator, BitePlaysOnceThenTheGaitReturns)
{
    EnemyFrameAnimator animator(Wolf());
    Screen screen;
    BossRoutineClock routines;
    routines.Start(animator.GroundAttack());
    EXPECT_TRUE(animator.Attacking());
    const auto frames = [&](int count) {
        for (int i = 0; i < count; ++i)
        {
            animator.Step(0.05f, 16.0f, 0.0f, true, screen.Show());
            routines.EndFrame(0.05f);
        }
    };
    // Three pictures at 12 a second: the coroutine waits 0.25 s, whatever
    // the speed, and ends the bite after the frame at 0.25 s.
    frames(4);
    EXPECT_TRUE(animator.Attacking());
    EXPECT_EQ(screen.Log(), "attack0 attack1 attack2");
    frames(2);
    EXPECT_FALSE(animator.Attacking());
    EXPECT_TRUE(routines.Idle());
    frames(1);
    EXPECT_EQ(screen.shown.rfind("run", 0), 0u) << screen.shown;
}

TEST(EnemyFrameAnimator, OneShotEdges)
{
    {
        // No bite pictures: the bite ends at once.
        EnemyFrameAnimator::Settings s = Wolf();
        s.attackCount = 0;
        EnemyFrameAnimator animator(s);
        BossRoutine bite = animator.GroundAttack();
        EXPECT_FALSE(bite.Resume()) << "no wait";
        EXPECT_FALSE(animator.Attacking());
    }
    {
        // A constant idle ignores "doIdle" and loops while standing.
        EnemyFrameAnimator::Settings s = Wolf();
        s.idleIsConstant = true;
        EnemyFrameAnimator animator(s);
        animator.StartIdle();
        EXPECT_FALSE(animator.Idling());
        Screen screen;
        for (int i = 0; i < 12; ++i)
            animator.Step(0.1f, 0.0f, 0.0f, true, screen.Show());
        EXPECT_EQ(screen.Log(), "idle0 idle1 idle0 idle1");
    }
    {
        // "doIdle" plays the idle pictures once, then the standing picture.
        EnemyFrameAnimator animator(Wolf());
        animator.StartIdle();
        Screen screen;
        for (int i = 0; i < 6; ++i)
            animator.Step(0.1f, 0.0f, 0.0f, true, screen.Show());
        EXPECT_FALSE(animator.Idling());
        EXPECT_EQ(screen.log.front(), "idle0");
        EXPECT_NE(std::find(screen.log.begin(), screen.log.end(), "idle1"), screen.log.end());
    }
}
} // namespace
