#include <gtest/gtest.h>

#include "game/enemies/RangedEnemyRules.h"

namespace RangedEnemyRulesTestsFile
{
constexpr float kFrame = 0.05f;

// Frames at distance `d` until the first shot; -1 when none comes within
// `limit` seconds.
float SecondsToFirstShot(RangeShooter& shooter, float d, float limit = 10.0f)
{
    for (float t = kFrame; t <= limit + 1e-4f; t += kFrame)
        if (shooter.Update(kFrame, d).fire)
            return t;
    return -1.0f;
}

TEST(RangedEnemyRules, KnockbackThrowsAtTwoThirdsOfTheRunSpeedAtLeastSix)
{
    const struct
    {
        float runSpeed;
        float expected;
    } cases[] = {{5.0f, 6.0f}, {6.0f, 6.0f}, {9.0f, 6.0f}, {12.0f, 8.0f}, {15.0f, 10.0f}};
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(KnockbackSpeed(c.runSpeed), c.expected) << c.runSpeed;
}

// A hunter stands within 9 and fires 2 s later, then every 2 s; stepping
// back beyond 9 makes it walk again; exactly 9 neither stops nor leaves.
TEST(RangedEnemyRules, HunterStandsWithinNineAndFiresEveryTwoSeconds)
{
    RangeShooter hunter(RangeShooterSettings{9.0f, 9.0f, 2.0f, 0.0f, -1.0f});
    EXPECT_FALSE(hunter.Update(kFrame, 9.5f).stop) << "approached at 9.5";
    EXPECT_FALSE(hunter.Update(kFrame, 9.0f).stop) << "exactly 9: no aim";
    const RangeShooter::Step first = hunter.Update(kFrame, 8.5f);
    EXPECT_TRUE(first.stop);
    EXPECT_FALSE(first.fire);
    EXPECT_NEAR(SecondsToFirstShot(hunter, 8.5f), 2.0f, kFrame + 1e-3f);
    hunter.Fired();
    EXPECT_NEAR(SecondsToFirstShot(hunter, 8.5f), 2.0f + kFrame, kFrame + 1e-3f);
    EXPECT_TRUE(hunter.Update(kFrame, 9.5f).leave);
    EXPECT_FALSE(hunter.InRange());
}

// A projectile enemy keeps a band of one unit against flicker, and its next
// shot comes 0.25 s after it re-enters the range.
TEST(RangedEnemyRules, ProjectileEnemyLeavesOneUnitBeyondItsRangeAndShootsSoonAfterReturning)
{
    RangeShooter enemy(RangeShooterSettings{10.0f, 11.0f, 2.0f, 0.0f, 1.75f});
    enemy.Update(kFrame, 30.0f);
    EXPECT_FALSE(enemy.Update(kFrame, 10.0f).stop) << "exactly the range: not in it";
    EXPECT_TRUE(enemy.Update(kFrame, 9.9f).stop);
    EXPECT_FALSE(enemy.Update(kFrame, 10.5f).leave) << "inside the band";
    EXPECT_FALSE(enemy.Update(kFrame, 11.0f).leave);
    EXPECT_TRUE(enemy.Update(kFrame, 11.1f).leave);
    EXPECT_FLOAT_EQ(enemy.Clock(), 1.75f);
    EXPECT_TRUE(enemy.Update(kFrame, 5.0f).stop);
    EXPECT_NEAR(SecondsToFirstShot(enemy, 5.0f), 0.25f, kFrame + 1e-3f);
}

// The spider's clock starts at 2.5 of 3: its first spit sequence 0.5 s after
// it first stands in range; leaving does not reset it; 7 is neither.
TEST(RangedEnemyRules, SpiderSpitsHalfASecondAfterComingInRangeThenEveryThreeSeconds)
{
    RangeShooter spider(RangeShooterSettings{7.0f, 7.0f, 3.0f, 2.5f, -1.0f});
    EXPECT_FALSE(spider.Update(kFrame, 7.0f).stop);
    spider.Update(kFrame, 6.0f);
    EXPECT_NEAR(kFrame + SecondsToFirstShot(spider, 6.0f), 0.5f, kFrame + 1e-3f);
    spider.Fired();
    spider.Update(kFrame, 7.5f);
    EXPECT_NEAR(spider.Clock(), 0.0f, 1e-6f) << "out of range the clock stands";
    EXPECT_NEAR(SecondsToFirstShot(spider, 6.0f), 3.0f, kFrame + 1e-3f);
}

TEST(RangedEnemyRules, LaunchSpeeds)
{
    // Projectile enemies: sideways only while one direction flag is set.
    const struct
    {
        bool left, right;
        float x;
    } launches[] = {{true, false, 10.0f}, {false, true, -10.0f}, {false, false, 0.0f}};
    for (const auto& c : launches)
    {
        const LaunchSpeed speed = ProjectileLaunchSpeed(c.left, c.right, 10.0f, 2.0f);
        EXPECT_FLOAT_EQ(speed.x, c.x);
        EXPECT_FLOAT_EQ(speed.y, 2.0f);
    }
    // Spiders: flat at 40 for a straight shot, else an arc, lower from the ceiling.
    const struct
    {
        bool straight;
        float scaleX;
        bool ceiling;
        float x, y;
    } spits[] = {
        {true, 1.0f, false, 40.0f, 0.0f}, {true, -1.0f, true, -40.0f, 0.0f}, {false, 1.0f, false, 18.0f, 8.0f},
        {false, -1.0f, false, -18.0f, 8.0f}, {false, 1.0f, true, 18.0f, -2.0f},
    };
    for (const auto& c : spits)
    {
        const LaunchSpeed speed = SpiderSpitSpeed(c.straight, c.scaleX, c.ceiling, 18.0f);
        EXPECT_FLOAT_EQ(speed.x, c.x);
        EXPECT_FLOAT_EQ(speed.y, c.y);
    }
}

TEST(RangedEnemyRules, StripFrameIsTheLargestIndexTheClockHasPassed)
{
    const struct
    {
        float clock;
        int32_t expected;
    } cases[] = {{0.0f, -1}, {0.5f, 0}, {1.0f, 0}, {1.01f, 1}, {5.9f, 5}, {9.0f, 5}};
    for (const auto& c : cases)
        EXPECT_EQ(StripFrame(c.clock, 6), c.expected) << c.clock;
}

// A frog that drew "left" last time and draws it again does not hop; the
// straight hop is always taken.
TEST(RangedEnemyRules, FrogNeverTakesTheSameSideTwiceInARow)
{
    FrogHopChoice frog;
    EXPECT_TRUE(frog.Accept(0));
    EXPECT_FALSE(frog.Accept(0));
    EXPECT_TRUE(frog.Accept(2));
    EXPECT_FALSE(frog.Accept(0)) << "a straight hop keeps the last side";
    EXPECT_TRUE(frog.Accept(1));
    EXPECT_FALSE(frog.Accept(1));
    EXPECT_TRUE(frog.Accept(0));
}

TEST(RangedEnemyRules, FireballGrowsToFullSizeInAboutHalfASecondThenLaunches)
{
    FireballGrowth ball;
    int frames = 0;
    while (!ball.launched && frames < 100)
    {
        ball.Step(1.0f / 60.0f);
        ++frames;
    }
    EXPECT_TRUE(ball.launched);
    EXPECT_FLOAT_EQ(ball.scale, 1.0f);
    EXPECT_NEAR(frames / 60.0f, 1.0f / FireballGrowth::kRate, 1.0f / 60.0f);
}
} // namespace RangedEnemyRulesTestsFile
