/*
 * Drives a ground enemy's brain one frame at a time against a flat-ground body and fixed random
 * draws, then checks the commands, state and signals that come out. A walker ties body, random
 * source, brain and a routine clock together. A test tells the brain of an event such as a new
 * target, a hit or a rider, then passes it a hand-made sight with each update. The brain moves the
 * body, so later sights are often placed relative to where the body has got to. Distances and
 * times are picked just either side of a limit, which makes a changed threshold show up.
 */
#include <gtest/gtest.h>

#include "tests/game/bosses/BossFloorBody.h"
#include "tests/game/enemies/GroundEnemyTestSupport.h"

namespace
{
constexpr float kFrame = 1.0f / 60.0f;

struct Walker
{
    // The brain is started here, so a test can use it at once. Settings have to be filled in
    // before the walker is built; the body and the random roll can still be changed afterwards.
    explicit Walker(GroundEnemySettings settings = GroundEnemySettings()) : brain(settings, body, random) { brain.Start(); }

    // The target's depth is fixed at 0.5, and x is a world position, not an offset from the body.
    GroundEnemySight TargetAt(float x, const char* tag = "Player") const
    {
        GroundEnemySight sight;
        sight.hasTarget = true;
        sight.targetPosition = EnemyVector{x, 0.0f, 0.5f};
        sight.targetTag = tag;
        return sight;
    }
    void Run(float seconds, const GroundEnemySight& sight)
    {
        // The small margin absorbs rounding in the summed time, so that 0.15 s gives 9 frames and
        // not a tenth.
        for (float t = 0.0f; t < seconds - 1e-5f; t += kFrame)
        {
            brain.Update(kFrame, sight);
            // The routine clock advances after the brain, by the same frame. A direct call to
            // Update leaves the coroutines where they are.
            routines.EndFrame(kFrame);
        }
    }

    // Members are built in the order they are declared, so the random source and the body have to
    // stay above the brain, which is handed both in the constructor.
    MiddleRandom random;
    FlatGroundBody body;
    GroundEnemyBrain brain;
    // Its knockback coroutines.
    BossRoutineClock routines;
};
} // namespace

// A chase ends beyond 16 units.
TEST(GroundEnemyTest, LeashTable)
{
    struct Case
    {
        float distance;
        bool chasing;
    };
    for (const Case& c : {Case{16.5f, false}, Case{15.9f, true}})
    {
        SCOPED_TRACE(c.distance);
        Walker w;
        // Puts the body at the target's depth, so the gap along x is the whole distance.
        w.body.position.z = 0.5f;
        const GroundEnemySight sight = w.TargetAt(c.distance);
        ASSERT_TRUE(w.brain.NewTarget("Player"));
        EXPECT_EQ(1, w.body.Count(GroundEnemyBody::kStartAggro));
        w.brain.Update(kFrame, sight);
        EXPECT_EQ(c.chasing, w.brain.IsAggro());
        EXPECT_EQ(!c.chasing, w.brain.OnPatrol());
    }
}

// A lunge needs two seconds since the last one.
TEST(GroundEnemyTest, LungeTimingTable)
{
    struct Case
    {
        float counter;
        int lunges;
    };
    // One frame is taken off so that the counter reaches 1.9 or 2.1 with the update's own frame
    // added. Both values stay on their side of 2 whether or not that frame is counted.
    for (const Case& c : {Case{1.9f - kFrame, 0}, Case{2.1f - kFrame, 1}})
    {
        SCOPED_TRACE(c.counter);
        Walker w;
        ASSERT_TRUE(w.brain.NewTarget("Player"));
        w.brain.SetJumpCounter(c.counter);
        w.brain.Update(kFrame, w.TargetAt(1.0f));
        EXPECT_EQ(c.lunges, w.body.Count(GroundEnemyBody::kGroundAttack));
    }
    Walker w;
    ASSERT_TRUE(w.brain.NewTarget("Player"));
    w.brain.SetJumpCounter(2.1f);
    w.brain.Update(kFrame, w.TargetAt(1.0f));
    ASSERT_EQ(1, w.body.Count(GroundEnemyBody::kGroundAttack));
    EXPECT_FLOAT_EQ(14.0f, w.brain.BlendStartX()) << "the lunge starts at the attack speed";
    // 115 frames are about 1.92 s, just short of the next lunge; the 10 that follow bring it to
    // about 2.08 s, just past it. The target moves with the body to stay in reach.
    EXPECT_FLOAT_EQ(11.0f, w.brain.CommandX()) << "and blends back to the run";
    // Keep the target just ahead: the next lunge waits its two seconds.
    for (int frame = 0; frame < 115; ++frame)
        w.brain.Update(kFrame, w.TargetAt(w.body.position.x + 1.0f));
    EXPECT_EQ(1, w.body.Count(GroundEnemyBody::kGroundAttack));
    for (int frame = 0; frame < 10; ++frame)
        w.brain.Update(kFrame, w.TargetAt(w.body.position.x + 1.0f));
    EXPECT_EQ(2, w.body.Count(GroundEnemyBody::kGroundAttack));
}

TEST(GroundEnemyTest, FriendlyAnimalsLungeWithoutTheAttack)
{
    GroundEnemySettings settings;
    settings.isFriendly = true;
    Walker w(settings);
    ASSERT_TRUE(w.brain.NewTarget("Enemy"));
    w.brain.SetJumpCounter(2.5f);
    w.brain.Update(kFrame, w.TargetAt(1.0f));
    EXPECT_EQ(0, w.body.Count(GroundEnemyBody::kGroundAttack));
    // The counter back at zero shows that the lunge did happen, though no attack was signalled.
    EXPECT_EQ(0.0f, w.brain.JumpCounter());
}

// A follower stops within 5 of the deer and sets off again beyond 6.
TEST(GroundEnemyTest, FollowerKeepsItsDistance)
{
    GroundEnemySettings settings;
    settings.friendlyFollow = true;
    settings.canAggro = false;
    Walker w(settings);
    ASSERT_TRUE(w.brain.NewTarget("Player"));
    EXPECT_TRUE(w.brain.Following());
    EXPECT_FALSE(w.brain.IsAggro());
    w.brain.Update(kFrame, w.TargetAt(4.9f));
    EXPECT_TRUE(w.brain.IsClose());
    EXPECT_EQ(0.0f, w.brain.CommandX());
    // 5.5 lies between the two limits, so the follower keeps the state it had: still close, still
    // standing.
    w.brain.Update(kFrame, w.TargetAt(w.body.position.x + 5.5f));
    EXPECT_TRUE(w.brain.IsClose());
    EXPECT_EQ(0.0f, w.brain.CommandX());
    w.brain.Update(kFrame, w.TargetAt(w.body.position.x + 6.1f));
    EXPECT_FALSE(w.brain.IsClose());
    // The update before only clears the close state; the move is checked after one more.
    w.brain.Update(kFrame, w.TargetAt(w.body.position.x + 6.1f));
    EXPECT_GT(w.brain.CommandX(), 0.0f);
    EXPECT_FALSE(w.brain.HitByTarget("Player")) << "a follower forgives the deer";
    EXPECT_TRUE(w.brain.HitByTarget("Enemy")) << "and chases other attackers";
}

// Spikes under the animal, by kind.
TEST(GroundEnemyTest, SpikesTable)
{
    struct Case
    {
        const char* kind;
        bool tortoise;
        bool canJump;
        float jumpHeight;
        bool backsOff;
    };
    // Being able to jump is not enough to go on over spikes: the hopper can, but with a height of
    // 8 it backs off where the wolf with 14 does not.
    const Case cases[] = {
        {"tortoise", true, false, 14.0f, false},
        {"wolf", false, true, 14.0f, false},
        {"cow", false, false, 14.0f, true},
        {"hopper", false, true, 8.0f, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.kind);
        GroundEnemySettings settings;
        settings.isTortoise = c.tortoise;
        settings.canJump = c.canJump;
        settings.jumpHeight = c.jumpHeight;
        Walker w(settings);
        w.random.roll = 1; // the patrol sets off right
        w.body.groundTag = "spikes";
        // Stops on the very frame the patrol turns right, because the commands checked below are
        // those given as it sets off.
        for (int frame = 0; frame < 60 && !w.brain.GoingRight(); ++frame)
            w.brain.Update(kFrame, GroundEnemySight());
        ASSERT_TRUE(w.brain.GoingRight());
        EXPECT_EQ(c.backsOff ? -2.0f : 0.0f, w.brain.BlendStartX());
        EXPECT_EQ(c.backsOff ? 0.0f : GroundEnemyBrain::kPatrolSpeed, w.brain.CommandX());
    }
}

// Knocked back at two thirds of the run speed, at least 6, and up at 6.
TEST(GroundEnemyTest, KnockbackTable)
{
    struct Case
    {
        float runSpeed;
        bool fromLeft;
        float speed;
    };
    // Two thirds of 6 is 4, which is raised to 6; two thirds of 15 is 10. A hit with the flag set
    // gives the same speed with a negative sign.
    for (const Case& c : {Case{6.0f, false, 6.0f}, Case{15.0f, false, 10.0f}, Case{15.0f, true, -10.0f}})
    {
        SCOPED_TRACE(c.runSpeed);
        GroundEnemySettings settings;
        settings.runSpeed = c.runSpeed;
        Walker w(settings);
        w.routines.Start(w.brain.HitFrom(c.fromLeft));
        // Read before any frame has run, so the coroutine must set the knockback before its first
        // wait.
        EXPECT_FLOAT_EQ(c.speed, w.brain.CommandX());
        EXPECT_FLOAT_EQ(6.0f, w.brain.CommandY());
        EXPECT_EQ(1.0f, w.brain.BlendTime());
        // 0.2 s is still inside the quarter second; the next 0.1 s goes past it.
        w.Run(0.2f, GroundEnemySight());
        EXPECT_FLOAT_EQ(c.speed, w.brain.CommandX());
        w.Run(0.1f, GroundEnemySight());
        EXPECT_EQ(0.0f, w.brain.CommandX()) << "after a quarter second it stops";
        EXPECT_FALSE(w.brain.GoingLeft() || w.brain.GoingRight());
    }
}

TEST(GroundEnemyTest, IdleSoundKeepsPlayingWithoutATarget)
{
    Walker w;
    // Sounds fall at about 6.5, 13, 19.5 and 26 s; a fifth would come at 32.5, after the run ends.
    w.Run(30.0f, GroundEnemySight());
    // Every 6.5 s (the middle of 3 to 10), the first after 6.5.
    EXPECT_EQ(4, w.body.Count(GroundEnemyBody::kIdleSound));
}

TEST(GroundEnemyTest, FallingOutOfTheWorldRemovesIt)
{
    Walker w;
    // Moves the ground's left edge past the body, so the cast down finds nothing.
    w.body.groundLeft = 10.0f;
    w.brain.Update(kFrame, GroundEnemySight());
    w.Run(0.15f, GroundEnemySight());
    // Ten updates have run by now, and the removal must have been signalled once, not on each
    // frame.
    EXPECT_EQ(1, w.body.Count(GroundEnemyBody::kDestroy));
}

TEST(GroundEnemyTest, RiderFacingLeftSetsOffLeft)
{
    Walker w;
    w.brain.GotRide(-1.0f);
    GroundEnemySight sight;
    sight.hasRider = true;
    sight.riderScaleX = -1.0f;
    w.brain.Update(kFrame, sight);
    // One and a half times the run speed of 11, to the left: -16.5.
    EXPECT_FLOAT_EQ(-1.5f * 11.0f, w.brain.CommandX());
    EXPECT_TRUE(w.brain.IsRiding());
}

TEST(GroundEnemyTest, ChaseBlendsInOverOneSecond)
{
    Walker w;
    ASSERT_TRUE(w.brain.NewTarget("Player"));
    w.brain.Update(kFrame, w.TargetAt(-10.0f));
    EXPECT_TRUE(w.brain.GoingLeft());
    // After one frame the blend is a sixtieth of the way, a speed of about -0.18. Multiplied by
    // the frame time, that is the distance moved, about -0.003.
    EXPECT_NEAR(-11.0f * kFrame * kFrame, w.body.velocity.x * kFrame, 1e-3f);
    // Blending up to 11 over a second covers roughly 5.5 units, so a target at -14 is still ahead
    // and the animal has no cause to turn.
    w.Run(1.0f, w.TargetAt(-14.0f));
    EXPECT_NEAR(-11.0f, w.body.velocity.x, 1e-3f);
}

TEST(GroundEnemyTest, InvisibleOrMissingTargetsEndTheChase)
{
    Walker w;
    ASSERT_TRUE(w.brain.NewTarget("Player"));
    // At 3 units the target is well within the leash, so it is the tag that ends the chase.
    w.brain.Update(kFrame, w.TargetAt(3.0f, "invisible"));
    EXPECT_FALSE(w.brain.IsAggro());
    EXPECT_TRUE(w.brain.OnPatrol());
    ASSERT_TRUE(w.brain.NewTarget("Player"));
    w.brain.Update(kFrame, GroundEnemySight());
    EXPECT_FALSE(w.brain.IsAggro());
}

TEST(GroundEnemyTest, JumpsObstaclesWhileChasing)
{
    Walker w;
    w.body.obstacle.hit = true;
    w.body.obstacle.tag = "Untagged";
    w.body.obstacleX = 5.0f;
    ASSERT_TRUE(w.brain.NewTarget("Player"));
    bool jumped = false;
    // Ends at the first upward command above 10, since later frames may lower it again. The target
    // at 12 lies beyond the obstacle at 5, so the way to it is blocked.
    for (int frame = 0; frame < 120 && !jumped; ++frame)
    {
        w.brain.Update(kFrame, w.TargetAt(12.0f));
        jumped = w.brain.CommandY() > 10.0f;
    }
    EXPECT_TRUE(jumped);
}

TEST(GroundEnemyTest, FearRunsAwayAndEndsAfterFiveSeconds)
{
    Walker w;
    ASSERT_TRUE(w.brain.NewTarget("Player"));
    EXPECT_TRUE(w.brain.ScaredAway(w.TargetAt(5.0f)));
    EXPECT_TRUE(w.brain.GoingLeft());
    EXPECT_FALSE(w.brain.IsAggro());
    // The deer keeps close behind it.
    for (int frame = 0; frame < 306; ++frame)
        w.brain.Update(kFrame, w.TargetAt(w.body.position.x + 5.0f));
    EXPECT_FALSE(w.brain.IsScared());
    EXPECT_TRUE(w.brain.IsAggro());
}

TEST(GroundEnemyTest, TamingIsForGood)
{
    Walker w;
    ASSERT_TRUE(w.brain.NewTarget("Player"));
    ASSERT_TRUE(w.brain.GotTamed());
    EXPECT_FALSE(w.brain.IsAggro());
    EXPECT_EQ(1, w.body.Count(GroundEnemyBody::kTamed));
    EXPECT_FALSE(w.brain.NewTarget("Player"));
    EXPECT_FALSE(w.brain.HitByTarget("Player"));
    GroundEnemySettings wild;
    wild.canTame = false;
    Walker untameable(wild);
    EXPECT_FALSE(untameable.brain.GotTamed());
}

// Taming that stops short for a missing piece leaves the animal tame but
// still moving as it was (the standstill comes after the tag).
TEST(GroundEnemyTest, TamingStoppedShortKeepsTheMove)
{
    // Reports that taming did not complete. Walker holds a plain flat-ground body, so this test
    // builds and starts its own brain.
    struct ShortBody final : FlatGroundBody
    {
        bool Tame() override { return false; }
    };
    MiddleRandom random;
    ShortBody body;
    GroundEnemyBrain brain(GroundEnemySettings(), body, random);
    brain.Start();
    ASSERT_TRUE(brain.NewTarget("Player"));
    GroundEnemySight sight;
    sight.hasTarget = true;
    sight.targetPosition = EnemyVector{8.0f, 0.0f, 0.5f};
    sight.targetTag = "Player";
    brain.Update(kFrame, sight);
    // Makes sure there is a move to keep before the taming.
    ASSERT_GT(brain.CommandX(), 0.0f);
    EXPECT_TRUE(brain.GotTamed());
    EXPECT_TRUE(brain.IsTamed());
    EXPECT_FALSE(brain.IsAggro());
    EXPECT_GT(brain.CommandX(), 0.0f);
    EXPECT_EQ(0, body.Count(GroundEnemyBody::kTamed));
}
