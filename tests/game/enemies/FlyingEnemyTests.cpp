// The owl and the bat in a small world of their own: a body that moves as
// it is told, a deer standing or walking below, a clock in fixed steps.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "game/enemies/FlyingEnemyBrain.h"
#include "tests/game/enemies/GroundEnemyTestSupport.h"

namespace
{
constexpr float kFlightFrame = 1.0f / 60.0f;

// A flying body in open air over a floor at y 0; a ceiling at `ceiling`
// stops it going higher and counts as touched.
struct OpenAirBody final : FlyingEnemyBody
{
    EnemyVector Velocity() override { return velocity; }
    EnemyVector Position() override { return position; }
    void Move(const EnemyVector& step) override
    {
        touching = false;
        position.x += step.x;
        position.y += step.y;
        if (position.y > ceiling)
        {
            position.y = ceiling;
            touching = true;
        }
        position.y = std::max(position.y, 0.0f);
        velocity = EnemyVector{step.x / kFlightFrame, step.y / kFlightFrame, 0.0f};
    }
    bool TouchingCeiling() override { return touching; }
    float DayFraction() override { return dayFraction; }
    void Signal(Event event) override { events.push_back(event); }
    int Count(Event event) const { return static_cast<int>(std::count(events.begin(), events.end(), event)); }

    EnemyVector position;
    EnemyVector velocity;
    float ceiling = 1e9f;
    bool touching = false;
    float dayFraction = 0.25f;
    std::vector<Event> events;
};

FlyingSight DeerAt(float x, float y, const char* tag = "Player")
{
    FlyingSight sight;
    sight.hasTarget = true;
    sight.targetPosition = EnemyVector{x, y, 0.5f};
    sight.targetTag = tag;
    return sight;
}

struct OwlScene
{
    explicit OwlScene(OwlSettings settings = DayOwl()) : brain(settings, body, random)
    {
        body.position = EnemyVector{0.0f, 6.0f, 0.5f};
        brain.Start();
    }
    static OwlSettings DayOwl()
    {
        OwlSettings settings;
        settings.attackDay = true;
        return settings;
    }
    void Run(float seconds, const FlyingSight& sight)
    {
        for (float t = 0.0f; t < seconds; t += kFlightFrame)
            brain.Update(kFlightFrame, sight);
    }

    OpenAirBody body;
    MiddleRandom random;
    OwlBrain brain;
};

TEST(Owl, HuntsOnlyInItsHours)
{
    // The stored time of day, and which flags let the owl leave its perch.
    const struct
    {
        float day;
        bool attackDay;
        bool attackNight;
        bool takesOff;
    } cases[] = {
        {0.25f, true, false, true},  {0.75f, true, false, false}, {0.75f, false, true, true},
        {0.25f, false, true, false}, {0.25f, false, false, false}, {0.75f, true, true, true},
    };
    for (const auto& c : cases)
    {
        OwlSettings settings;
        settings.attackDay = c.attackDay;
        settings.attackNight = c.attackNight;
        OwlScene scene(settings);
        scene.body.dayFraction = c.day;
        scene.Run(0.5f, DeerAt(3.0f, 1.0f));
        EXPECT_EQ(!scene.brain.IsHome(), c.takesOff) << "day " << c.day << " flags " << c.attackDay << c.attackNight;
        EXPECT_EQ(scene.body.Count(FlyingEnemyBody::kHealthOn), c.takesOff ? 1 : 0);
    }
}

TEST(Owl, ClimbsAboveTheDeerDivesAndStrikesThenFliesHome)
{
    OwlScene scene;
    const FlyingSight deer = DeerAt(3.0f, 1.0f);
    scene.brain.Update(kFlightFrame, deer);
    ASSERT_TRUE(scene.brain.IsAggro());
    // It climbs first: more than 4 above the deer before it roams or dives.
    bool dived = false;
    float highest = 0.0f;
    for (int frame = 0; frame < 600 && !dived; ++frame)
    {
        scene.brain.Update(kFlightFrame, deer);
        highest = std::max(highest, scene.body.position.y);
        dived = scene.brain.IsAttacking();
    }
    ASSERT_TRUE(dived) << "the owl never dived";
    EXPECT_GT(highest, 5.0f);
    EXPECT_EQ(scene.body.Count(FlyingEnemyBody::kAttackSound), 1);

    // The dive goes down toward where the deer stood.
    const EnemyVector before = scene.body.position;
    scene.Run(0.2f, deer);
    EXPECT_LT(scene.body.position.y, before.y);

    // A strike: one dive used, a bounce up and away, the sortie paused.
    EXPECT_TRUE(scene.brain.TriggerEnter("Player", deer));
    EXPECT_FALSE(scene.brain.IsAttacking());
    EXPECT_FALSE(scene.brain.IsAggro());
    EXPECT_EQ(scene.brain.AttacksLeft(), 0);
    EXPECT_GT(scene.brain.Blend().newMove.y, 0.0f);
    EXPECT_FALSE(scene.brain.TriggerEnter("Player", deer)) << "no second strike without a dive";

    // After the pause the sortie resumes; with no dives left it goes home.
    scene.brain.FreezeAggroEnd();
    bool home = false;
    for (int frame = 0; frame < 60 * 12 && !home; ++frame)
    {
        scene.brain.Update(kFlightFrame, deer);
        home = scene.brain.IsHome();
    }
    EXPECT_TRUE(home);
    EXPECT_EQ(scene.body.Count(FlyingEnemyBody::kHealthOff), 1);
}

TEST(Owl, AMissedDiveCountsAndAnInvisibleDeerSendsItHome)
{
    OwlScene scene;
    const FlyingSight deer = DeerAt(3.0f, 1.0f);
    for (int frame = 0; frame < 600 && !scene.brain.IsAttacking(); ++frame)
        scene.brain.Update(kFlightFrame, deer);
    ASSERT_TRUE(scene.brain.IsAttacking());
    // The deer has run on: the owl passes below it without a touch.
    const FlyingSight gone = DeerAt(3.0f, 30.0f);
    scene.brain.Update(kFlightFrame, gone);
    EXPECT_FALSE(scene.brain.IsAttacking());
    EXPECT_EQ(scene.brain.AttacksLeft(), 0);

    OwlScene other;
    other.brain.Update(kFlightFrame, deer);
    ASSERT_TRUE(other.brain.IsAggro());
    // It has not left its perch yet: home at once, its bar hidden.
    other.brain.Update(kFlightFrame, DeerAt(3.0f, 1.0f, "invisible"));
    EXPECT_FALSE(other.brain.IsAggro());
    EXPECT_TRUE(other.brain.IsHome());
    EXPECT_EQ(other.body.Count(FlyingEnemyBody::kHealthOff), 1);
}

TEST(Owl, ATamingBirdSendsItHome)
{
    OwlScene scene;
    scene.brain.Update(kFlightFrame, DeerAt(3.0f, 1.0f));
    ASSERT_TRUE(scene.brain.IsAggro());
    scene.brain.BirdTame();
    EXPECT_FALSE(scene.brain.CanAggro());
    EXPECT_TRUE(scene.brain.GoingHome());
}

TEST(Owl, FarFromTheDeerItIsGone)
{
    OwlScene scene;
    scene.brain.Update(kFlightFrame, DeerAt(400.0f, 1.0f));
    EXPECT_EQ(scene.body.Count(FlyingEnemyBody::kDestroy), 1);
}

TEST(Owl, FramesFollowTheVelocity)
{
    const struct
    {
        EnemyVector velocity;
        int32_t frame;
    } cases[] = {
        {{0.0f, 0.0f, 0.0f}, 0},  {{0.0f, 5.0f, 0.0f}, 1},  {{5.0f, 0.0f, 0.0f}, 3},
        {{-5.0f, 0.0f, 0.0f}, 5}, {{-5.0f, -5.0f, 0.0f}, 5}, {{5.0f, -5.0f, 0.0f}, 4},
    };
    for (const auto& c : cases)
    {
        float counter = 0.0f;
        EXPECT_EQ(OwlFrame(c.velocity, 0.05f, 8.0f, counter), c.frame) << c.velocity.x << " " << c.velocity.y;
    }
    // The second frame of a pair comes past a count of one, and two counts
    // start the pair again.
    float counter = 0.0f;
    EXPECT_EQ(OwlFrame({5.0f, 0.0f, 0.0f}, 0.15f, 8.0f, counter), 4);
    EXPECT_EQ(OwlFrame({5.0f, 0.0f, 0.0f}, 0.15f, 8.0f, counter), 4);
    EXPECT_FLOAT_EQ(counter, 0.0f);
}

struct BatScene
{
    BatScene() : brain(body, random)
    {
        body.position = EnemyVector{0.0f, 5.0f, 0.5f};
        body.ceiling = 5.0f;
    }
    OpenAirBody body;
    MiddleRandom random;
    BatBrain brain;
};

TEST(Bat, HangsThenSwoopsAtANearDeerAndFallsBackUp)
{
    BatScene scene;
    const FlyingSight far = DeerAt(20.0f, 0.0f);
    for (int frame = 0; frame < 120; ++frame)
        scene.brain.Update(kFlightFrame, far);
    EXPECT_FALSE(scene.brain.IsAggro());
    EXPECT_FLOAT_EQ(scene.body.position.y, 5.0f) << "it hangs at the ceiling";

    // Within 8 it turns on the deer: after touching the ceiling for more
    // than 0.25 s the swoop comes at once, down and toward the deer.
    const FlyingSight near = DeerAt(4.0f, 0.0f);
    float lowest = 5.0f;
    float rightmost = 0.0f;
    for (int frame = 0; frame < 60; ++frame)
    {
        scene.brain.Update(kFlightFrame, near);
        lowest = std::min(lowest, scene.body.position.y);
        rightmost = std::max(rightmost, scene.body.position.x);
    }
    EXPECT_TRUE(scene.brain.IsAggro());
    EXPECT_LT(lowest, 4.0f);
    EXPECT_GT(rightmost, 1.0f);
    // Gravity pulls it back up to its ceiling.
    for (int frame = 0; frame < 180; ++frame)
        scene.brain.Update(kFlightFrame, DeerAt(4.0f, 0.0f, "invisible"));
    EXPECT_FALSE(scene.brain.IsAggro());
    EXPECT_FLOAT_EQ(scene.body.position.y, 5.0f);
}

TEST(Bat, SwoopsEveryTwoAndAHalfSecondsAndCalmsBeyondNine)
{
    BatScene scene;
    scene.body.ceiling = 1e9f; // open sky: only the clock brings swoops
    scene.brain.NewTarget();
    int swoops = 0;
    float lastCourseY = 0.0f;
    for (int frame = 0; frame < 60 * 6; ++frame)
    {
        scene.brain.Update(kFlightFrame, DeerAt(scene.body.position.x + 3.0f, scene.body.position.y - 3.0f));
        if (scene.brain.Course().y < 0.0f && lastCourseY >= 0.0f)
            ++swoops;
        lastCourseY = scene.brain.Course().y;
    }
    EXPECT_EQ(swoops, 2) << "at 2.5 s and 5 s";
    EXPECT_FALSE(scene.brain.NewTarget()) << "a second target is ignored while it hunts";
    scene.brain.Update(kFlightFrame, DeerAt(scene.body.position.x + 9.5f, scene.body.position.y));
    EXPECT_FALSE(scene.brain.IsAggro());
}

// A pool from y -3 to y 0 over ground at -3; out of it the fish falls.
struct PoolBody final : SwimmingEnemyBody
{
    EnemyVector Velocity() override { return velocity; }
    EnemyVector Position() override { return position; }
    void Move(const EnemyVector& step) override
    {
        position.x += step.x;
        position.y = std::max(position.y + step.y, -3.0f);
        velocity = EnemyVector{step.x / kFlightFrame, step.y / kFlightFrame, 0.0f};
    }
    void Signal(Event event) override { events.push_back(event); }
    bool GroundBelow() override { return groundBelow; }
    void SignalSwim(SwimEvent event) override { swimEvents.push_back(event); }
    int Count(SwimEvent event) const { return static_cast<int>(std::count(swimEvents.begin(), swimEvents.end(), event)); }
    int Count(Event event) const { return static_cast<int>(std::count(events.begin(), events.end(), event)); }

    EnemyVector position{0.0f, -1.5f, 0.5f};
    EnemyVector velocity;
    bool groundBelow = true;
    std::vector<Event> events;
    std::vector<SwimEvent> swimEvents;
};

struct PiranhaScene
{
    explicit PiranhaScene(PiranhaSettings settings = {}) : brain(settings, body, random)
    {
        brain.Start();
        brain.EnterWater();
    }
    PoolBody body;
    MiddleRandom random;
    PiranhaBrain brain;
};

TEST(Piranha, AFriendlyFishAndOtherTagsAreIgnored)
{
    PiranhaSettings friendly;
    friendly.isFriendly = true;
    PiranhaScene calm(friendly);
    EXPECT_FALSE(calm.brain.NewTarget("Player"));
    PiranhaScene fish;
    EXPECT_FALSE(fish.brain.NewTarget("Enemy"));
    EXPECT_TRUE(fish.brain.NewTarget("invisible"));
    EXPECT_TRUE(fish.brain.IsAggro());
}

TEST(Piranha, ChasesAtItsSpeedAndTwoThirdsOfItUpOrDown)
{
    PiranhaScene scene;
    ASSERT_TRUE(scene.brain.NewTarget("Player"));
    EXPECT_FLOAT_EQ(scene.brain.Speed(), 5.0f) << "the middle of 4..6";
    scene.brain.Update(kFlightFrame, DeerAt(-20.0f, 0.0f));
    EXPECT_FLOAT_EQ(scene.brain.Course().x, -5.0f);
    EXPECT_FLOAT_EQ(scene.brain.Course().y, 10.0f / 3.0f);
    scene.brain.Update(kFlightFrame, DeerAt(20.0f, -2.8f));
    EXPECT_FLOAT_EQ(scene.brain.Course().x, 5.0f);
    EXPECT_FLOAT_EQ(scene.brain.Course().y, -10.0f / 3.0f);
}

TEST(Piranha, LungesOnlyInWaterNearAndNotAtADeerBelowIt)
{
    // Where the deer is, whether the fish is in water, and whether it
    // lunges within the next 2 s.
    const struct
    {
        float x;
        float y;
        bool inWater;
        bool lunges;
    } cases[] = {
        {3.0f, -1.0f, true, true},   // near, level
        {8.0f, -1.5f, true, false},  // beyond 5
        {2.0f, -2.9f, true, false},  // more than 1 below it
        {3.0f, -1.0f, false, false}, // out of the water
    };
    for (const auto& c : cases)
    {
        PiranhaScene scene;
        scene.brain.NewTarget("Player");
        if (!c.inWater)
            scene.brain.ExitWater();
        int lunges = 0;
        for (int frame = 0; frame < 120; ++frame)
        {
            // The deer keeps its place beside the fish.
            scene.brain.Update(kFlightFrame, DeerAt(scene.body.position.x + c.x, scene.body.position.y + c.y + 1.5f));
            if (scene.brain.IsAttacking())
            {
                ++lunges;
                scene.brain.LungeEnd();
            }
        }
        EXPECT_EQ(lunges > 0, c.lunges) << c.x << " " << c.y << " " << c.inWater;
        EXPECT_LE(lunges, 1) << "lunges are at least 1.5 s apart";
        EXPECT_EQ(scene.body.Count(SwimmingEnemyBody::kDoingAttack), lunges);
    }
}

TEST(Piranha, OutOfTheWaterItFallsAndShowsOneFrame)
{
    PiranhaScene scene;
    scene.body.position.y = 2.0f;
    scene.brain.ExitWater();
    EXPECT_EQ(scene.body.Count(SwimmingEnemyBody::kCantSwim), 1);
    for (int frame = 0; frame < 20; ++frame)
        scene.brain.Update(kFlightFrame, FlyingSight{});
    EXPECT_LT(scene.body.position.y, 2.0f);

    PiranhaFrames frames;
    frames.canAnimate = false;
    const PiranhaFrames::Shown shown = frames.Step(kFlightFrame, {}, 4, 3, 3);
    EXPECT_EQ(shown.set, PiranhaFrames::kSwim);
    EXPECT_EQ(shown.index, 0);
    scene.body.groundBelow = false;
    scene.brain.Update(kFlightFrame, FlyingSight{});
    EXPECT_EQ(scene.body.Count(FlyingEnemyBody::kDestroy), 1) << "no ground under it";
}

TEST(Piranha, ALungePlaysItsFramesButNotTheLast)
{
    PiranhaFrames frames;
    frames.StartAttack();
    std::vector<int32_t> shown;
    for (int frame = 0; frame < 60; ++frame)
    {
        const PiranhaFrames::Shown s = frames.Step(kFlightFrame, EnemyVector{6.0f, 0.0f, 0.0f}, 4, 3, 3);
        EXPECT_EQ(s.set, PiranhaFrames::kAttack);
        if (s.index >= 0)
            shown.push_back(s.index);
    }
    EXPECT_EQ(shown, (std::vector<int32_t>{0, 1}));
    frames.EndAttack();
    EXPECT_EQ(frames.Step(0.3f, EnemyVector{0.0f, 8.0f, 0.0f}, 4, 3, 3).set, PiranhaFrames::kSwim);
}
} // namespace
