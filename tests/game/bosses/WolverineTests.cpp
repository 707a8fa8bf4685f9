// The wolverine over fake time on flat ground with a deer standing near:
// its chase, its two attacks, its hits, its death and its giving up.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "game/bosses/WolverineBrain.h"
#include "tests/game/bosses/BossFloorBody.h"
#include "tests/game/enemies/GroundEnemyTestSupport.h"

namespace
{
// Step advances by this length and Move divides by it, so the velocities come out right while both
// use the same value.
constexpr float kBossFrame = 1.0f / 60.0f;

// A body on a floor at y 0 that moves as it is told; its object starts the
// coroutines the wolverine asks for, on the deer it is shown.
struct FloorBody final : WolverineBody
{
    // Move clamps y at 0, so a body that has landed sits at exactly 0 and the comparison needs no
    // tolerance.
    bool Grounded() override { return position.y <= 0.0f; }
    EnemyVector Velocity() override { return velocity; }
    EnemyVector Position() override { return position; }
    // The fall stops at the floor, but velocity comes from the asked step, not the step made: a
    // body on the floor told to move down still reports a downward speed. A dx of 0.1 in one frame
    // reads as 6 a second.
    void Move(float dx, float dy) override
    {
        position.x += dx;
        position.y = std::max(0.0f, position.y + dy);
        velocity = EnemyVector{dx / kBossFrame, dy / kBossFrame, 0.0f};
    }
    // The event is logged before its routine starts, so whatever the routine signals follows it in
    // the list. Events without a branch are just counted.
    void Signal(Event event) override
    {
        events.push_back(event);
        if (event == kSetupDash)
            routines.Start(brain->SetupDash(sight.hasTarget, sight.targetPosition.x));
        else if (event == kSetupStomp)
            routines.Start(brain->SetupStomp(sight.hasTarget, sight.targetPosition.x));
        else if (event == kStomp)
            routines.Start(brain->Stomp());
        else if (event == kResetHurt)
            routines.Start(brain->ResetHurt());
        else if (event == kResetDamage)
            routines.Start(brain->ResetDamage());
    }
    int Count(Event event) const { return static_cast<int>(std::count(events.begin(), events.end(), event)); }

    EnemyVector position;
    EnemyVector velocity;
    // Kept for the whole scene, so Count gives totals since the scene began, not since the last
    // step.
    std::vector<Event> events;
    // Not owned. The scene's constructor sets it, which must come before any event that starts a
    // routine, since Signal dereferences it.
    WolverineBrain* brain = nullptr;
    // The sight of the current frame, which Signal reads when a setup event needs the deer's x.
    WolverineSight sight;
    BossRoutineClock routines;
};

// Draws the chosen attack: 1 a stomp, 0 a dash.
struct ChosenRandom final : GeneratorRandom
{
    // The upper bound is exclusive, as the max - 1 shows: from 0 to 2 a choice of 1 gives 1, from
    // 0 to 1 it gives 0. The range must hold at least one value, because std::clamp needs its low
    // bound not above its high one.
    int32_t RangeInt(int32_t min, int32_t max) override { return std::clamp(choice, min, max - 1); }
    // The midpoint makes drawn times and distances the same on each run.
    float RangeFloat(float min, float max) override { return (min + max) * 0.5f; }
    int32_t choice = 0;
};

struct WolverineScene
{
    // The body points back at the brain inside this same scene, so a copied scene would still
    // signal the first one's brain.
    WolverineScene() : brain(40, 6.0f, body, random) { body.brain = &brain; }
    // The x is a world position, not a distance; tests that want a distance add the body's x
    // themselves.
    WolverineSight DeerAt(float x, float y = 0.0f) const
    {
        WolverineSight sight;
        sight.hasTarget = true;
        sight.targetPosition = EnemyVector{x, y, 0.0f};
        return sight;
    }
    // The sight is stored first because the brain may signal a setup during its update, and the
    // routines' frame ends last, after the brain has moved.
    void Step(const WolverineSight& sight, bool decides = true)
    {
        body.sight = sight;
        brain.Update(kBossFrame, sight, decides);
        body.routines.EndFrame(kBossFrame);
    }
    // The deer stays where it was when the call was made, even as the wolverine runs past it. The
    // summed float time can make the count one frame more than seconds times 60.
    void Run(float seconds, const WolverineSight& sight)
    {
        for (float t = 0.0f; t < seconds; t += kBossFrame)
            Step(sight);
    }

    // Body and random must stay declared above the brain: members are built in this order, and the
    // brain's constructor is given both.
    FloorBody body;
    ChosenRandom random;
    WolverineBrain brain;
};

TEST(Wolverine, IdlesUntilItHasATargetThenRunsAtIt)
{
    WolverineScene scene;
    EXPECT_FALSE(scene.brain.NewTarget("Enemy", false));
    scene.Run(1.0f, WolverineSight{});
    EXPECT_FLOAT_EQ(scene.body.position.x, 0.0f);
    ASSERT_TRUE(scene.brain.NewTarget("Player", false));
    EXPECT_FALSE(scene.brain.NewTarget("Player", true)) << "the same target again changes nothing";
    // At 6 a second it covers at most 12 in 2 s, so the deer is still at least 28 away and no
    // attack breaks the run.
    scene.Run(2.0f, scene.DeerAt(-40.0f));
    EXPECT_LT(scene.body.position.x, -4.0f);
    EXPECT_FLOAT_EQ(scene.brain.NewVel().x, -6.0f);
}

// A network client's copy neither runs nor attacks: the host does, for
// every peer.
TEST(Wolverine, AClientsCopyStandsWhereItsHostPutsIt)
{
    WolverineScene scene;
    ASSERT_TRUE(scene.brain.NewTarget("Player", false));
    // Four seconds at a distance of 8 is long and near enough for a deciding wolverine to have
    // attacked.
    for (float t = 0.0f; t < 4.0f; t += kBossFrame)
        scene.Step(scene.DeerAt(-8.0f), false);
    EXPECT_FLOAT_EQ(scene.body.position.x, 0.0f);
    EXPECT_TRUE(scene.body.events.empty()) << "no dash or stomp";
}

TEST(Wolverine, AnAttackComesOncePerThreeSecondsWithinTwelve)
{
    // Over many chances, dashes and stomps follow the draw; each chance
    // gives one attack.
    for (int32_t choice : {0, 1})
    {
        WolverineScene scene;
        scene.random.choice = choice;
        scene.brain.NewTarget("Player", false);
        scene.Run(2.9f, scene.DeerAt(8.0f));
        EXPECT_EQ(scene.body.Count(WolverineBody::kAttackSound), 0) << "no chance before 3 s";
        scene.Run(0.2f, scene.DeerAt(scene.body.position.x + 8.0f));
        EXPECT_EQ(scene.body.Count(WolverineBody::kAttackSound), 1);
        EXPECT_EQ(scene.body.Count(WolverineBody::kDoDash), choice == 0 ? 1 : 0);
        EXPECT_EQ(scene.body.Count(WolverineBody::kDoStomp), choice == 1 ? 1 : 0);
        // This ends near 5.6 s, past the 3 + 1.75 = 4.75 s at which it walks again and short of a
        // second attack at 6 s.
        scene.Run(2.5f, scene.DeerAt(scene.body.position.x + 8.0f));
        EXPECT_TRUE(scene.brain.IsWalking()) << "it walks again 1.75 s after its attack";
    }
}

TEST(Wolverine, ADashBitesForOneAndKnocksTheDeerAway)
{
    WolverineScene scene;
    scene.brain.NewTarget("Player", false);
    scene.Run(3.1f, scene.DeerAt(scene.body.position.x + 5.0f));
    ASSERT_TRUE(scene.brain.IsAttacking());
    EXPECT_EQ(scene.body.Count(WolverineBody::kBiteOn), 1);
    const WolverineTouch touch = scene.brain.Touch("Player", scene.body.position.x + 1.0f);
    EXPECT_EQ(touch.damage, 1);
    EXPECT_EQ(touch.knock, 1) << "a deer right of it is knocked right";
    EXPECT_EQ(scene.brain.Touch("Player", scene.body.position.x + 1.0f).damage, 0) << "a second touch within 1 s does nothing";
    EXPECT_EQ(scene.brain.Touch("Enemy", 0.0f).damage, 0);
}

TEST(Wolverine, AStompOverTheDeerDropsStraightDownForThreeAndShakesTheCamera)
{
    WolverineScene scene;
    scene.random.choice = 1;
    scene.brain.NewTarget("Player", false);
    scene.Run(3.0f, scene.DeerAt(scene.body.position.x + 6.0f));
    float deerX = scene.body.position.x + 6.0f;
    bool stomping = false;
    for (int frame = 0; frame < 30 && !stomping; ++frame)
    {
        scene.Step(scene.DeerAt(deerX));
        stomping = scene.brain.IsStomping();
    }
    ASSERT_TRUE(stomping);
    EXPECT_EQ(scene.brain.Touch("Player", deerX).damage, 3);
    // The leap carries it at 12 a second; the deer stands where it passes.
    bool dropped = false;
    // Placing the deer 0.2 ahead on each frame keeps it within the drop's reach wherever the leap
    // has got to.
    for (int frame = 0; frame < 120 && !dropped; ++frame)
    {
        scene.Step(scene.DeerAt(scene.body.position.x + 0.2f, 0.0f));
        dropped = scene.brain.NewVel().y == -30.0f;
    }
    EXPECT_TRUE(dropped);
    scene.Run(1.0f, scene.DeerAt(scene.body.position.x + 0.2f, 0.0f));
    EXPECT_EQ(scene.body.Count(WolverineBody::kCameraShake), 1);
}

// The drop is decided on the distance of the frame's chase, from where the
// leap stood before the frame's move of 0.2 (at 12 a second): a deer 0.6
// ahead is not yet under it, one 0.4 behind still is.
TEST(Wolverine, AStompDropsOnTheDistanceBeforeTheFramesMove)
{
    // The 0.6 and -0.4 cases tell the two orders apart. Measured after the move of 0.2 they would
    // be 0.4 and -0.6, and both results would be reversed. The other two give the same answer
    // either way.
    const struct
    {
        float deerOffset;
        int stomps;
    } cases[] = {{0.6f, 0}, {0.4f, 1}, {-0.4f, 1}, {-0.6f, 0}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.deerOffset);
        WolverineScene scene;
        scene.random.choice = 1;
        scene.brain.NewTarget("Player", false);
        // The deer keeps 6 ahead until the leap is up.
        for (int frame = 0; frame < 240 && !scene.brain.IsStomping(); ++frame)
            scene.Step(scene.DeerAt(scene.body.position.x + 6.0f));
        ASSERT_TRUE(scene.brain.IsStomping());
        ASSERT_GT(scene.body.position.y, 0.0f);
        // With no stomp signalled so far, the count below comes from the single step that follows.
        ASSERT_EQ(scene.body.Count(WolverineBody::kStomp), 0);
        scene.Step(scene.DeerAt(scene.body.position.x + c.deerOffset));
        EXPECT_EQ(scene.body.Count(WolverineBody::kStomp), c.stomps);
    }
}

TEST(Wolverine, HitsCostOneWhateverTheAmountAndThornsTheirAmount)
{
    WolverineScene scene;
    EXPECT_TRUE(scene.brain.GotHit());
    EXPECT_EQ(scene.brain.Health(), 39);
    EXPECT_FALSE(scene.brain.GotHit()) << "within 0.2 s of a hit";
    scene.Run(0.25f, WolverineSight{});
    EXPECT_TRUE(scene.brain.ThornsHit(5));
    EXPECT_EQ(scene.brain.Health(), 34);
    EXPECT_EQ(scene.body.Count(WolverineBody::kHurtSound), 1) << "thorns make no sound";
    // The refused hit leaves the bar alone: one update is for 40 to 39, the other for 39 to 34.
    EXPECT_EQ(scene.body.Count(WolverineBody::kBarUpdate), 2);
}

TEST(Wolverine, DeathByTheDeerWritesTheDefeatAndByThornsDoesNot)
{
    for (bool byDeer : {true, false})
    {
        WolverineScene scene;
        for (int hit = 0; hit < 60 && scene.body.Count(WolverineBody::kDeath) == 0; ++hit)
        {
            if (byDeer)
                scene.brain.GotHit();
            else
                scene.brain.ThornsHit(5);
            // The pause outlasts the 0.2 s in which a further hit is refused, so each pass of the
            // loop counts.
            scene.Run(0.25f, WolverineSight{});
        }
        EXPECT_EQ(scene.body.Count(WolverineBody::kDeath), 1);
        EXPECT_EQ(scene.body.Count(WolverineBody::kDefeated), byDeer ? 1 : 0);
        // 40 health takes 40 hits of one or 8 thorns of 5, and the killing blow updates the bar
        // too.
        EXPECT_EQ(scene.body.Count(WolverineBody::kBarUpdate), byDeer ? 40 : 8);
    }
}

TEST(Wolverine, FarFromItsTargetItGivesUpWithItsHealthBack)
{
    WolverineScene scene;
    scene.brain.NewTarget("Player", false);
    // The hit leaves 39, so the 40 read at the end shows health given back.
    scene.brain.GotHit();
    scene.Run(0.1f, scene.DeerAt(20.0f));
    scene.Step(scene.DeerAt(scene.body.position.x + 61.0f));
    EXPECT_FALSE(scene.brain.IsAggro());
    EXPECT_EQ(scene.brain.Health(), 40);
    EXPECT_EQ(scene.body.Count(WolverineBody::kGiveUp), 1);
}

TEST(Wolverine, AKnockbackLeftQuickensItsTurnsAndOneRightKeepsThem)
{
    for (bool left : {true, false})
    {
        WolverineScene scene;
        // Started straight on the clock, without a signal. Control is already gone before a frame
        // ends, so the routine's first part runs within Start.
        scene.body.routines.Start(scene.brain.Knockback(left));
        EXPECT_FALSE(scene.brain.CanControl());
        scene.Run(0.8f, WolverineSight{});
        EXPECT_TRUE(scene.brain.CanControl());
        EXPECT_FLOAT_EQ(scene.brain.TransSpeed(), left ? 4.0f : 0.75f);
    }
}
} // namespace
