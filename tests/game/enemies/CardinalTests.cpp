// The cardinal over fake time: following the deer in its hover band and
// landing beside it;
// darting at enemies, its pecks and its leaving; the taming cardinal.
#include <gtest/gtest.h>

#include <cmath>

#include "game/enemies/CardinalBrain.h"
#include "tests/game/bosses/BossFloorBody.h"

namespace
{
// The bird's body for these tests: the shared boss test body set to fly, over a flat floor at
// height 0, with ray answers worked out from its own position. It also plays the part of the game
// object that runs the brain's coroutines.
struct CardinalAir final : BossFloorBody<CardinalBody>
{
    CardinalAir() { flies = true; }
    void Move(float dx, float dy) override
    {
        BossFloorBody<CardinalBody>::Move(dx, dy);
        // A move that ends under the floor is put back on it and loses its vertical speed, so no
        // fall carries over into the next move.
        if (position.y < 0.0f)
        {
            position.y = 0.0f;
            velocity.y = 0.0f;
        }
    }
    EnemyRayHit SideRay(float) override { return wall; }
    EnemyRayHit DownRay() override
    {
        // The floor is below at every height, so the ray always hits. The 0.3 is added to the
        // height: a bird on the floor reads 0.3, one 5 up reads 5.3.
        EnemyRayHit hit;
        hit.hit = true;
        hit.distance = position.y + 0.3f;
        return hit;
    }
    // Its object starts the coroutines the bird asks for.
    void Signal(Event event) override
    {
        BossFloorBody<CardinalBody>::Signal(event);
        if (event == kResetDamage)
            clock.Start(brain->ResetDamage());
        else if (event == kTimedDeath)
            clock.Start(brain->TimedDeath());
    }
    EnemyRayHit wall;
    // Null until CardinalScene's constructor body sets it, so neither coroutine event may be
    // signalled while the brain is still being built.
    CardinalBrain* brain = nullptr;
    BossRoutineClock clock;
};

struct CardinalScene
{
    // The 4 is the number of pecks the bird has before it leaves.
    explicit CardinalScene(bool canAttack = true, bool tameBirds = false) : brain(7.0f, 1.0f, canAttack, tameBirds, 4, body)
    {
        body.brain = &brain;
    }
    void Step(const CardinalSight& sight)
    {
        // The brain goes first, so a coroutine it asks for is already on the clock when the frame
        // ends.
        brain.Update(kBossStep, sight);
        body.clock.EndFrame(kBossStep);
    }
    // Leaves the enemy fields at their defaults; a test that wants an enemy in sight fills them in
    // itself.
    CardinalSight DeerAt(float x, float y = 0.0f) const
    {
        CardinalSight sight;
        sight.hasPlayer = true;
        sight.player = EnemyVector{x, y, 0.0f};
        return sight;
    }
    void Run(float seconds, const CardinalSight& sight)
    {
        // The small slack absorbs rounding in the summed steps, which could otherwise add one step
        // too many.
        for (float t = 0.0f; t < seconds - 1e-4f; t += kBossStep)
            Step(sight);
    }
    // Declared before the brain, whose constructor is handed this body; members are built in order
    // of declaration.
    CardinalAir body;
    CardinalBrain brain;
};

TEST(Cardinal, FollowsTheDeerHoveringAboveItAndLandsBesideIt)
{
    CardinalScene scene;
    scene.Run(0.1f, scene.DeerAt(3.0f));
    EXPECT_TRUE(scene.brain.WithPlayer());
    EXPECT_FALSE(scene.brain.IsFlying()) << "a deer 3 away leaves it perched";
    // The deer runs off to the right: it takes off after it and climbs.
    float hoverTop = 0.0f;
    for (int frame = 0; frame < 60 * 4; ++frame)
    {
        const float deerX = 9.0f + 5.0f * static_cast<float>(frame) * kBossStep;
        scene.Step(scene.DeerAt(deerX));
        // Only frames 121 to 239 count, so the height reached while taking off and catching up is
        // left out.
        if (frame > 120)
            hoverTop = std::max(hoverTop, scene.body.position.y);
    }
    EXPECT_TRUE(scene.brain.IsFlying());
    EXPECT_GT(scene.body.position.x, 15.0f);
    EXPECT_GT(hoverTop, 3.0f);
    EXPECT_LT(hoverTop, 8.0f) << "it keeps near its band 4 to 6 above the deer";
    // The deer stops: within 5 of it the bird comes down and lands.
    const float deerX = scene.body.position.x + 3.0f;
    scene.Run(6.0f, scene.DeerAt(deerX));
    EXPECT_LT(std::fabs(scene.body.position.x - deerX), 6.0f);
    EXPECT_FALSE(scene.brain.IsFlying());
    EXPECT_LT(scene.body.position.y, 1.0f);
}

TEST(Cardinal, OneThatCannotAttackIgnoresEveryTarget)
{
    CardinalScene scene(false);
    EXPECT_FALSE(scene.brain.NewTarget());
    EXPECT_EQ(scene.brain.CurrentTarget(), CardinalBrain::kPlayerTarget);
    scene.brain.TriggerEntered("Enemy");
    EXPECT_EQ(scene.body.Count(CardinalBody::kPeck), 0);
}

TEST(Cardinal, PecksFourTimesThenFliesUpAndIsGoneTenSecondsLater)
{
    CardinalScene scene;
    CardinalSight sight = scene.DeerAt(2.0f);
    sight.hasEnemy = true;
    sight.enemy = EnemyVector{10.0f, 0.0f, 0.0f};
    for (int peck = 1; peck <= 4; ++peck)
    {
        // Succeeds again in each round only because the peck before it ended the dart.
        ASSERT_TRUE(scene.brain.NewTarget()) << peck;
        EXPECT_FALSE(scene.brain.NewTarget()) << "a second enemy while darting is ignored";
        scene.Run(0.1f, sight);
        EXPECT_GT(scene.body.velocity.x, 0.0f) << "it darts at the enemy";
        scene.brain.TriggerEntered("Enemy");
        EXPECT_EQ(scene.body.Count(CardinalBody::kPeck), peck);
        EXPECT_EQ(scene.brain.AttackAmount(), 4 - peck);
        scene.brain.TriggerEntered("Enemy");
        EXPECT_EQ(scene.body.Count(CardinalBody::kPeck), peck) << "a second touch within 0.5 s pecks not";
        // Outlasts the 0.5 s between pecks, so the next round's touch counts again.
        scene.Run(0.6f, sight);
    }
    EXPECT_FALSE(scene.brain.CanAttack());
    EXPECT_TRUE(scene.brain.Leaving());
    EXPECT_EQ(scene.body.Count(CardinalBody::kGoingAway), 1);
    const float y = scene.body.position.y;
    // With the 0.6 s that ended the last round this makes 9.6 s since the fourth peck, still short
    // of ten; the 0.5 s below brings it to 10.1.
    scene.Run(9.0f, sight);
    EXPECT_GT(scene.body.position.y, y + 30.0f) << "it climbs away at its flight speed";
    EXPECT_EQ(scene.body.Count(CardinalBody::kGone), 0);
    scene.Run(0.5f, sight);
    EXPECT_EQ(scene.body.Count(CardinalBody::kGone), 1);
}

TEST(Cardinal, AGoneEnemySendsItBackToTheDeer)
{
    CardinalScene scene;
    // The sight passed next holds no enemy, so the target is lost on the way.
    scene.brain.NewTarget();
    scene.Run(0.1f, scene.DeerAt(-5.0f));
    EXPECT_EQ(scene.brain.CurrentTarget(), CardinalBrain::kPlayerTarget);
    EXPECT_FALSE(scene.brain.IsAggro());
    EXPECT_TRUE(scene.brain.WithPlayer());
}

TEST(Cardinal, ATamingCardinalTamesEveryEnemyItTouchesAndLeavesAfterFiveMinutes)
{
    CardinalScene scene(false, true);
    scene.brain.TriggerEntered("Enemy");
    scene.brain.TriggerEntered("Enemy");
    scene.brain.TriggerEntered("Player");
    // Two touches with no time between them both count, unlike pecks, and the deer's touch adds
    // nothing.
    EXPECT_EQ(scene.body.Count(CardinalBody::kTame), 2);
    EXPECT_EQ(scene.body.Count(CardinalBody::kPeck), 0);
    // Stops a second short of the 300; the next run ends at 300.5.
    scene.Run(299.0f, scene.DeerAt(2.0f));
    EXPECT_FALSE(scene.brain.Leaving());
    scene.Run(1.5f, scene.DeerAt(2.0f));
    EXPECT_TRUE(scene.brain.Leaving());
}
} // namespace
