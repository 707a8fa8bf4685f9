// The cobra, the toad, the snapping turtle and the eagle over fake time:
// each boss's phases, hits, death and giving up.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "game/bosses/CobraBrain.h"
#include "game/bosses/EagleBrain.h"
#include "game/bosses/ToadBrain.h"
#include "game/bosses/TurtleBossBrain.h"
#include "tests/game/bosses/BossFloorBody.h"

namespace
{
// Its object starts the coroutines the cobra asks for, on a deer at `deerX`.
struct CobraFloor final : BossFloorBody<CobraBody>
{
    bool Grounded() override { return OnFloor(); }
    // The explicit call to the base comes first, so an event is passed on before the routine it
    // asks for runs. Starting a routine runs it up to its first wait at once, and that part may
    // signal further events.
    void Signal(Event event) override
    {
        BossFloorBody<CobraBody>::Signal(event);
        if (event == kSetupAttack)
            clock.Start(brain->SetupAttack(true, deerX));
        else if (event == kResetHurt)
            clock.Start(brain->ResetHurt());
        else if (event == kResetDamage)
            clock.Start(brain->ResetDamage());
    }
    // Set by CobraScene's constructor, since the brain needs the body before it can be built
    // itself. Signal follows the pointer without a check, so it must be set before the first event
    // that starts a routine.
    CobraBrain* brain = nullptr;
    // Signal carries no position, so a lunge started from inside Update reads the deer's x here.
    // Step refreshes it before it calls Update.
    float deerX = 0.0f;
    BossRoutineClock clock;
};

// Joins body, draw and brain. The members are built in the order they are declared, so the body
// and the random source must stay above the brain, whose constructor receives both.
struct CobraScene
{
    // 40 is the full health, which comes back after giving up, and 6 is the chase speed.
    CobraScene() : brain(40, 6.0f, body, random) { body.brain = &brain; }
    // One frame: the brain decides first, then the waiting routines advance, so a routine started
    // in Update already passes this frame's end. With `decides` false the cobra stands for a
    // network client's copy.
    void Step(float deerX, bool decides = true)
    {
        body.deerX = deerX;
        brain.Update(kBossStep, true, deerX, decides);
        body.clock.EndFrame(kBossStep);
    }
    void Run(float seconds, float deerX)
    {
        // The slack of 1e-4 keeps rounding in the summed time from adding a frame. Run(kBossStep)
        // thus makes exactly one step: t = 0 passes, t = kBossStep does not.
        for (float t = 0.0f; t < seconds - 1e-4f; t += kBossStep)
            Step(deerX);
    }
    // A stalactite falls on its head.
    void StalactiteHit() { body.clock.Start(brain.StalactiteHit()); }
    CobraFloor body;
    BossChosenRandom random;
    CobraBrain brain;
};

TEST(Cobra, ChasesAtSixAndLungesOnceWithinSevenAndAHalf)
{
    CobraScene scene;
    // The refused tag must leave the cobra free to take the real target on the next line.
    EXPECT_FALSE(scene.brain.NewTarget("Enemy", false));
    ASSERT_TRUE(scene.brain.NewTarget("Player", false));
    EXPECT_FALSE(scene.brain.NewTarget("Player", true)) << "a second target is ignored";
    // At 6 a second the cobra covers about 6 of the 40, so the deer stays far outside the lunge's
    // 7.5 and well short of the 61 at which the cobra gives up.
    scene.Run(1.0f, 40.0f);
    EXPECT_FLOAT_EQ(scene.brain.NewVel().x, 6.0f);
    EXPECT_EQ(scene.body.Count(CobraBody::kDoAttack), 0);
    // 7 to its left: one lunge, a burst at 12.
    const float start = scene.body.position.x;
    // A single frame is enough to start the lunge. The deer's x is fixed from `start`, so it does
    // not move along with the cobra during the runs below.
    scene.Run(kBossStep, start - 7.0f);
    EXPECT_EQ(scene.body.Count(CobraBody::kDoAttack), 1);
    EXPECT_EQ(scene.body.Count(CobraBody::kAttackSound), 1);
    EXPECT_EQ(scene.body.Count(CobraBody::kBiteOn), 1);
    EXPECT_LT(scene.body.velocity.x, -10.0f);
    scene.Run(0.3f, start - 7.0f);
    EXPECT_GE(scene.body.Count(CobraBody::kBiteOff), 1) << "the bite is out for 0.25 s";
    // About 1.4 s have passed since the lunge began, just short of the 1.5 s pause. The next 0.15
    // s take it past the end.
    scene.Run(1.1f, start - 7.0f);
    EXPECT_FALSE(scene.brain.IsWalking());
    scene.Run(0.15f, start - 7.0f);
    // With the deer still near, the cobra may lunge again as soon as it is free, and then it is no
    // longer walking. Either outcome shows that the pause ended.
    EXPECT_TRUE(scene.brain.IsWalking() || scene.body.Count(CobraBody::kDoAttack) == 2) << "it walks again 1.5 s after the lunge";
}

TEST(Cobra, IsHurtOnlyWhileAStalactiteKeepsItDazed)
{
    CobraScene scene;
    scene.brain.NewTarget("Player", false);
    EXPECT_FALSE(scene.brain.TakeHealth(5)) << "alert, it takes no hit";
    scene.StalactiteHit();
    // No frame has run since the hit, so this event comes from the part of the routine that runs
    // at once when the clock starts it.
    EXPECT_EQ(scene.body.Count(CobraBody::kDazed), 1);
    scene.Run(0.2f, 30.0f);
    EXPECT_EQ(scene.body.Count(CobraBody::kDazedDown), 1);
    EXPECT_FLOAT_EQ(scene.body.velocity.x, 0.0f) << "it lies still";
    EXPECT_TRUE(scene.brain.TakeHealth(5));
    scene.Run(0.1f, 30.0f);
    EXPECT_FALSE(scene.brain.TakeHealth(5)) << "a second hit 0.1 s later counts once";
    EXPECT_EQ(scene.brain.Health(), 35);
    EXPECT_EQ(scene.body.Count(CobraBody::kBarUpdate), 1);
    // 0.2 + 0.1 + 3.8 = 4.1 s since the stalactite, just past the daze's 4 s.
    scene.Run(3.8f, 30.0f);
    EXPECT_FALSE(scene.brain.IsDazed()) << "the daze lasts 4 s";
    EXPECT_EQ(scene.body.Count(CobraBody::kDazedUp), 1);
    // The last counted hit is 3.9 s old, far beyond the 0.2 s wait between hits, so only the end
    // of the daze can explain this refusal.
    EXPECT_FALSE(scene.brain.TakeHealth(5));
}

// A network client's copy neither moves nor chases nor lunges: the host
// does, for every peer. Its waits still run: a hit it counted lets the
// next one count 0.2 s later, and its daze ends after 4 s.
TEST(Cobra, AClientsCopyOnlyRunsItsWaits)
{
    CobraScene scene;
    scene.brain.NewTarget("Player", false);
    // The deer is put 5 to the left of the cobra anew in each frame, inside the reach of 7.5,
    // where a deciding cobra would lunge.
    for (float t = 0.0f; t < 1.0f; t += kBossStep)
        scene.Step(scene.body.position.x - 5.0f, false);
    EXPECT_FLOAT_EQ(scene.body.position.x, 0.0f);
    EXPECT_FLOAT_EQ(scene.brain.NewVel().x, 0.0f);
    EXPECT_EQ(scene.body.Count(CobraBody::kDoAttack), 0) << "a deer within reach starts no lunge";
    scene.StalactiteHit();
    for (float t = 0.0f; t < 0.2f; t += kBossStep)
        scene.Step(30.0f, false);
    EXPECT_EQ(scene.body.Count(CobraBody::kDazedDown), 1);
    EXPECT_TRUE(scene.brain.TakeHealth(5));
    EXPECT_FALSE(scene.brain.TakeHealth(5));
    for (float t = 0.0f; t < 0.25f; t += kBossStep)
        scene.Step(30.0f, false);
    EXPECT_TRUE(scene.brain.TakeHealth(5));
    // The three loops since the hit add up to 0.2 + 0.25 + 3.7 = 4.15 s, past the daze's 4 s
    // though no frame let the cobra decide.
    for (float t = 0.0f; t < 3.7f; t += kBossStep)
        scene.Step(30.0f, false);
    EXPECT_FALSE(scene.brain.IsDazed());
}

TEST(Cobra, AHitToExactlyZeroKillsItAndWritesTheDefeat)
{
    CobraScene scene;
    // No target is named here: the daze and the damage work without a chase.
    scene.StalactiteHit();
    scene.Run(0.2f, 30.0f);
    // Health goes 40, 30, 20, 10, 0. The gaps of 0.25 s outlast the 0.2 s wait between hits, and
    // the last hit falls about 0.95 s after the stalactite, well inside the daze.
    for (int hit = 0; hit < 4; ++hit)
    {
        EXPECT_TRUE(scene.brain.TakeHealth(10));
        scene.Run(0.25f, 30.0f);
    }
    EXPECT_TRUE(scene.brain.Dead());
    EXPECT_EQ(scene.brain.Health(), 0);
    EXPECT_EQ(scene.body.Count(CobraBody::kDefeated), 1);
    EXPECT_EQ(scene.body.Count(CobraBody::kDeath), 1);
}

TEST(Cobra, SixtyOneAwayItGivesUpWithItsHealthBack)
{
    CobraScene scene;
    scene.brain.NewTarget("Player", false);
    scene.StalactiteHit();
    scene.Run(0.2f, 30.0f);
    // The health must fall below 40 (here to 37), or its return to 40 could not be told from never
    // having changed.
    scene.brain.TakeHealth(3);
    scene.Run(4.0f, 30.0f);
    // 61 is measured from where the cobra stands now, since the chase has moved it from 0.
    scene.Run(kBossStep, scene.body.position.x + 61.0f);
    EXPECT_FALSE(scene.brain.IsAggro());
    EXPECT_EQ(scene.brain.Health(), 40);
    EXPECT_EQ(scene.body.Count(CobraBody::kGiveUp), 1);
}

// Its object starts the coroutines the toad asks for and keeps the events
// it was told of with their times.
struct ToadSeat final : ToadBody
{
    void Signal(Event event) override
    {
        // The event is stored before its routine starts, because the routine can signal at once:
        // kTongueOpen comes out of the first stretch of DoTongueAttack. Stored afterwards, the
        // list would show effects before their cause.
        events.push_back({event, clock});
        if (event == kDoTongueAttack)
            routines.Start(brain->DoTongueAttack());
        else if (event == kDoBabyAttack)
            routines.Start(brain->DoBabyAttack());
        else if (event == kResetHurt)
            routines.Start(brain->ResetHurt());
        else if (event == kResetDamage)
            routines.Start(brain->ResetDamage());
    }
    int Count(Event event) const
    {
        return static_cast<int>(std::count_if(events.begin(), events.end(), [event](const auto& e) { return e.first == event; }));
    }
    std::vector<std::pair<Event, float>> events;
    // Seconds of fake time for stamping events. The routines have their own clock in `routines`,
    // whereas the other bosses' bodies use the name `clock` for that one.
    float clock = 0.0f;
    ToadBrain* brain = nullptr;
    BossRoutineClock routines;
};

struct ToadScene
{
    ToadScene() : brain(30, body, random) { body.brain = &brain; }
    // Time moves on before the brain runs, so an event bears the time at the end of its frame. The
    // toad itself stays at x = 0, which makes `deerX` its distance as well.
    void Run(float seconds, float deerX)
    {
        for (float t = 0.0f; t < seconds - 1e-4f; t += kBossStep)
        {
            body.clock += kBossStep;
            brain.Update(kBossStep, true, deerX, 0.0f);
            body.routines.EndFrame(kBossStep);
        }
    }
    ToadSeat body;
    BossChosenRandom random;
    ToadBrain brain;
};

TEST(Toad, ChoosesTheTongueOnlyForADeerWellToItsLeft)
{
    // deer's x (the toad at 0), the draw, the tongue or not.
    const struct
    {
        float deerX;
        int32_t draw;
        bool tongue;
    } cases[] = {{-5.0f, 0, true}, {-5.0f, 1, true}, {-5.0f, 2, false}, {-1.0f, 0, false}, {4.0f, 1, false}, {20.0f, 0, false}};
    for (const auto& c : cases)
    {
        ToadScene scene;
        // Draws 0 and 1 give the tongue and 2 gives the babies, but only with the deer at -5. At
        // -1, or anywhere to the right in the table, the draw makes no difference.
        scene.random.choice = c.draw;
        ASSERT_TRUE(scene.brain.NewTarget("Player", false));
        // 2.95 s is just short of the wait and the 0.1 s below takes it to 3.05, so the choice
        // must fall between the two checks.
        scene.Run(2.95f, c.deerX);
        EXPECT_FALSE(scene.brain.IsAttacking()) << "it waits more than 3 s";
        scene.Run(0.1f, c.deerX);
        EXPECT_TRUE(scene.brain.IsAttacking());
        EXPECT_TRUE(scene.brain.MouthOpen());
        EXPECT_EQ(scene.body.Count(ToadBody::kTongueOpen), c.tongue ? 1 : 0) << c.deerX << " " << c.draw;
        EXPECT_EQ(scene.body.Count(ToadBody::kBabyOpen), c.tongue ? 0 : 1) << c.deerX << " " << c.draw;
    }
}

// In a network game the choice is the host's to send to every peer: the
// toad that chose starts nothing itself until the call comes back to it.
TEST(Toad, AChoiceSentToEveryPeerStartsWhenTheCallArrives)
{
    struct HostSeat final : ToadBody
    {
        void Signal(Event event) override { events.push_back(event); }
        // Returning false tells the brain that the attack was not started here: it counts as
        // attacking but leaves the mouth closed.
        bool RunChosenAttack(bool tongue) override
        {
            chosen.push_back(tongue);
            return false;
        }
        std::vector<Event> events;
        std::vector<bool> chosen;
    };
    HostSeat body;
    BossChosenRandom random;
    random.choice = 0;
    ToadBrain brain(30, body, random);
    ASSERT_TRUE(brain.NewTarget("Player", false));
    for (float t = 0.0f; t < 3.1f; t += kBossStep)
        brain.Update(kBossStep, true, -5.0f, 0.0f);
    // Comparing the whole list checks both the choice (draw 0 with the deer at -5 is the tongue)
    // and that it was made once, although Update ran on after the 3 s.
    ASSERT_EQ(body.chosen, std::vector<bool>{true});
    EXPECT_TRUE(brain.IsAttacking()) << "no second choice while the call is under way";
    EXPECT_FALSE(brain.MouthOpen());
    EXPECT_TRUE(body.events.empty());
    // The routine is resumed by hand, without a clock, as if the call had just come back from the
    // network.
    BossRoutine call = brain.DoTongueAttack();
    EXPECT_TRUE(call.Resume()) << "the tongue comes after its wait";
    EXPECT_TRUE(brain.MouthOpen());
    ASSERT_EQ(body.events.size(), 1u);
    EXPECT_EQ(body.events[0], ToadBody::kTongueOpen);
}

TEST(Toad, TheTongueShootsTwentyAtSixtyAndComesBack)
{
    for (bool reached : {false, true})
    {
        ToadScene scene;
        scene.brain.NewTarget("Player", false);
        // The wait must be exceeded, not just reached, hence the one frame more than 3 s.
        scene.Run(3.0f + kBossStep, -10.0f);
        ASSERT_TRUE(scene.brain.MouthOpen());
        scene.Run(0.3f, -10.0f);
        EXPECT_FALSE(scene.brain.TongueOut()) << "the tongue comes 0.35 s after the mouth opens";
        scene.Run(0.07f, -10.0f);
        EXPECT_EQ(scene.body.Count(ToadBody::kTongueSound), 1);
        ASSERT_TRUE(scene.brain.TongueOut());
        // The tongue has been out for about 0.37 - 0.35 + 0.18 = 0.2 s, which at 60 a second is
        // about 12 long. The bounds of 8 and 18 leave room for whole frames.
        scene.Run(0.18f, -10.0f);
        const float out = scene.brain.TongueLength();
        EXPECT_GT(out, 8.0f);
        EXPECT_LT(out, 18.0f);
        if (reached)
            scene.brain.TongueHitTarget();
        scene.Run(0.05f, -10.0f);
        if (reached)
            EXPECT_LT(scene.brain.TongueLength(), out) << "reaching something turns it back at once";
        else
            EXPECT_GT(scene.brain.TongueLength(), out);
        float longest = scene.brain.TongueLength();
        // The time the tongue has been out so far: 0.02 s left over from the 0.37, then 0.18 and
        // 0.05.
        float took = 0.25f;
        // The limit of 2 s ends the loop if the tongue does not come back, and the checks below
        // then fail instead of the test hanging.
        while (scene.brain.TongueOut() && took < 2.0f)
        {
            scene.Run(kBossStep, -10.0f);
            took += kBossStep;
            longest = std::max(longest, scene.brain.TongueLength());
        }
        EXPECT_FALSE(scene.brain.TongueOut());
        EXPECT_FLOAT_EQ(scene.brain.TongueLength(), 0.0f);
        EXPECT_FALSE(scene.brain.MouthOpen());
        EXPECT_FALSE(scene.brain.IsAttacking());
        if (!reached)
        {
            // The length moves in whole frames, so the tongue passes 20 a little before it turns.
            // Out and back is 40 at 60 a second, about 0.67 s.
            EXPECT_GT(longest, 20.0f);
            EXPECT_NEAR(took, 0.68f, 0.06f) << "out 20 and back at 60 a second";
        }
    }
}

TEST(Toad, SpitsSixBabiesFromTwoAndAHalfSecondsWithItsMouthOpenAbout3Point4)
{
    ToadScene scene;
    scene.brain.NewTarget("Player", false);
    // A deer to the right makes the toad choose the babies whatever the draw.
    scene.Run(3.0f + kBossStep, 5.0f);
    const float start = scene.body.clock;
    scene.Run(3.6f, 5.0f);
    std::vector<float> births;
    float closed = 0.0f;
    for (const auto& [event, at] : scene.body.events)
    {
        if (event == ToadBody::kBabyToad)
            births.push_back(at - start);
        if (event == ToadBody::kBabyEnd)
            closed = at - start;
    }
    ASSERT_EQ(births.size(), 6u);
    // The births run from 2.5 to 3.25 s. The mouth closes one more gap of 0.15 s after the sixth,
    // at 3.4 s.
    for (size_t k = 0; k < births.size(); ++k)
        EXPECT_NEAR(births[k], 2.5f + 0.15f * static_cast<float>(k), 0.02f);
    EXPECT_NEAR(closed, 3.4f, 0.02f);
    EXPECT_FALSE(scene.brain.MouthOpen());
}

TEST(Toad, HitsCountOnlyWithItsMouthOpenOncePerFifthOfASecond)
{
    ToadScene scene;
    scene.brain.NewTarget("Player", false);
    EXPECT_FALSE(scene.brain.TakeHealth(1)) << "the mouth is closed";
    int counted = 0;
    // The tries come every 0.1 s, more often than hits can count, and many meet a closed mouth.
    // The cap of 200 rounds, 20 s of fake time, keeps the loop finite.
    for (int round = 0; round < 200 && !scene.brain.Dead(); ++round)
    {
        scene.Run(0.1f, 5.0f);
        if (scene.brain.TakeHealth(1))
            ++counted;
        // TakeHealth is called before Dead is read, so the second hit is really tried in each
        // round, and its answer is ignored once the toad is dead.
        EXPECT_FALSE(scene.brain.TakeHealth(1) && !scene.brain.Dead()) << "a second hit at once counts not";
    }
    EXPECT_TRUE(scene.brain.Dead());
    EXPECT_EQ(counted, 30);
    ASSERT_GE(scene.body.Count(ToadBody::kDefeated), 1);
    EXPECT_EQ(scene.body.Count(ToadBody::kDeath), 1);
    // The defeat key is written before the death.
    const auto defeated = std::find_if(scene.body.events.begin(), scene.body.events.end(), [](const auto& e) { return e.first == ToadBody::kDefeated; });
    const auto death = std::find_if(scene.body.events.begin(), scene.body.events.end(), [](const auto& e) { return e.first == ToadBody::kDeath; });
    EXPECT_LT(defeated - scene.body.events.begin(), death - scene.body.events.begin());
}

TEST(Toad, SixtyOneAwayItGivesUpAndANewFightStartsOver)
{
    ToadScene scene;
    scene.brain.NewTarget("Player", false);
    // 3.1 s takes the toad past its wait, so the mouth is open for the hit that brings it from 30
    // to 26.
    scene.Run(3.1f, 5.0f);
    scene.Run(0.1f, 5.0f);
    ASSERT_TRUE(scene.brain.TakeHealth(4));
    scene.Run(kBossStep, 61.0f);
    EXPECT_FALSE(scene.brain.IsAggro());
    EXPECT_EQ(scene.brain.Health(), 30);
    EXPECT_EQ(scene.body.Count(ToadBody::kGiveUp), 1);
    EXPECT_TRUE(scene.brain.NewTarget("Player", false));
}

// Its object starts the coroutines the turtle asks for, on a deer at `deerX`.
struct TurtleFloor final : BossFloorBody<TurtleBossBody>
{
    bool Grounded() override { return OnFloor(); }
    void Signal(Event event) override
    {
        BossFloorBody<TurtleBossBody>::Signal(event);
        if (event == kSetupAttack)
            clock.Start(brain->SetupAttack(true, deerX));
        else if (event == kResetDamage)
            clock.Start(brain->ResetDamage());
    }
    TurtleBossBrain* brain = nullptr;
    // Run and Hit refresh this. A test that calls the brain directly between runs must set it
    // first, as a lunge may start at once from the value here.
    float deerX = 0.0f;
    BossRoutineClock clock;
};

struct TurtleScene
{
    TurtleScene() : brain(40, 6.0f, body) { body.brain = &brain; }
    void Run(float seconds, float deerX)
    {
        body.deerX = deerX;
        for (float t = 0.0f; t < seconds - 1e-4f; t += kBossStep)
        {
            brain.Update(kBossStep, true, deerX);
            body.clock.EndFrame(kBossStep);
        }
    }
    // A hit of `amount` with the deer at `deerX`: true when it counted.
    bool Hit(int32_t amount, float deerX)
    {
        body.deerX = deerX;
        // The turtle's TakeHealth is a routine and returns no verdict, so a counted hit is told by
        // the change in health. That change is made before the first wait, so it can be read right
        // after Start.
        const int32_t before = brain.Health();
        body.clock.Start(brain.TakeHealth(amount));
        return brain.Health() != before;
    }
    TurtleFloor body;
    TurtleBossBrain brain;
};

TEST(TurtleBoss, WalksAfterTheDeerAndStandsWithinFourAndAHalf)
{
    TurtleScene scene;
    scene.brain.NewTarget();
    scene.Run(1.0f, 20.0f);
    EXPECT_GT(scene.body.velocity.x, 5.0f) << "it walks after the deer at 6";
    scene.Run(1.0f, scene.body.position.x + 3.0f);
    EXPECT_TRUE(scene.brain.Standing());
    EXPECT_NEAR(scene.body.velocity.x, 0.0f, 0.5f);
    EXPECT_EQ(scene.body.Count(TurtleBossBody::kDoAttack), 0) << "standing near, it bites only when something comes in";
    const float deerX = scene.body.position.x;
    // TriggerEntered signals the lunge outside Run, so the deer's place has to be set by hand.
    scene.body.deerX = deerX;
    scene.brain.TriggerEntered(true);
    EXPECT_EQ(scene.body.Count(TurtleBossBody::kDoAttack), 1);
    scene.Run(kBossStep, deerX);
    EXPECT_GT(scene.body.velocity.x, 10.0f) << "a deer at its own x counts as to its right: the lunge leaps right at 12";
    scene.body.clock.Start(scene.brain.SetupAttack(true, deerX));
    EXPECT_EQ(scene.body.Count(TurtleBossBody::kDoAttack), 1) << "no lunge during a lunge";
    // 30 away the deer is too far for the turtle to stand and too near for it to give up, so
    // walking is what must follow the lunge.
    scene.Run(1.3f, deerX + 30.0f);
    EXPECT_TRUE(scene.brain.IsWalking());
}

TEST(TurtleBoss, EachHitHidesItsHeadForOnePointSevenSecondsAndItComesOutBiting)
{
    TurtleScene scene;
    scene.brain.NewTarget();
    // Lifted off the floor so that falling would show as a change in y while it hides.
    scene.body.position.y = 3.0f;
    ASSERT_TRUE(scene.Hit(1, 10.0f));
    EXPECT_TRUE(scene.brain.IsHiding());
    EXPECT_EQ(scene.body.Count(TurtleBossBody::kDoHide), 1);
    scene.Run(1.0f, 10.0f);
    EXPECT_FLOAT_EQ(scene.body.position.y, 3.0f) << "in its shell it neither walks nor falls";
    EXPECT_FALSE(scene.Hit(1, 10.0f)) << "a hit while it hides changes nothing";
    EXPECT_EQ(scene.brain.Health(), 39);
    EXPECT_EQ(scene.body.Count(TurtleBossBody::kBarUpdate), 1);
    // Together with the second above this is 1.75 s, just past the 1.7 s in the shell.
    scene.Run(0.75f, 10.0f);
    EXPECT_FALSE(scene.brain.IsHiding());
    EXPECT_EQ(scene.body.Count(TurtleBossBody::kDoAttack), 1) << "it comes out with a lunge";
    EXPECT_TRUE(scene.Hit(1, 10.0f)) << "a lunge does not protect it";
}

TEST(TurtleBoss, FortyHitsOfOneNeedFortyOpenings)
{
    TurtleScene scene;
    scene.brain.NewTarget();
    int openings = 0;
    while (!scene.brain.Dead() && openings < 100)
    {
        // After a counted hit the tries at 0.5, 1.0 and 1.5 s meet the shell, and the one at 2.0 s
        // counts again.
        if (scene.Hit(1, 2.0f))
            ++openings;
        scene.Run(0.5f, 2.0f);
    }
    EXPECT_EQ(openings, 40);
    EXPECT_EQ(scene.body.Count(TurtleBossBody::kDefeated), 1);
    EXPECT_EQ(scene.body.Count(TurtleBossBody::kDeath), 1);
}

TEST(TurtleBoss, SixtyOneAwayWhileWalkingItGivesUpAndWalksOn)
{
    TurtleScene scene;
    scene.brain.NewTarget();
    scene.Hit(2, 10.0f);
    // 1.8 s outlasts the hiding, and the next 1.5 s outlast the lunge that follows it, so the
    // turtle is walking when the deer is moved away.
    scene.Run(1.8f, 10.0f);
    scene.Run(1.5f, 30.0f);
    const float heading = scene.brain.Vel().x;
    scene.Run(kBossStep, scene.body.position.x + 61.0f);
    EXPECT_FALSE(scene.brain.IsAggro());
    EXPECT_EQ(scene.brain.Health(), 40);
    EXPECT_EQ(scene.body.Count(TurtleBossBody::kGiveUp), 1);
    EXPECT_FLOAT_EQ(scene.brain.Vel().x, heading) << "giving up leaves its heading";
}

// Its object starts the coroutines the eagle asks for.
struct EagleAir final : BossFloorBody<EagleBody>
{
    EagleAir() { flies = true; }
    // Only the waits the eagle asks for itself are started here. BabiesDied is started by the
    // test, in place of the chicks.
    void Signal(Event event) override
    {
        BossFloorBody<EagleBody>::Signal(event);
        if (event == kResetHurt)
            clock.Start(brain->ResetHurt());
        else if (event == kDeathAnimation)
            clock.Start(brain->DeathAnimation());
    }
    EagleBrain* brain = nullptr;
    BossRoutineClock clock;
};

struct EagleScene
{
    // The vector is the eagle's home, where it returns after a carry. The body is put at the same
    // point so that the fight starts from there.
    EagleScene() : brain(20, 12.0f, EnemyVector{0.0f, 10.0f, 0.0f}, body, random)
    {
        body.position = EnemyVector{0.0f, 10.0f, 0.0f};
        body.brain = &brain;
    }
    void Step(const EagleSight& sight)
    {
        brain.Update(kBossStep, sight);
        body.clock.EndFrame(kBossStep);
    }
    // A fresh sight with the deer at the given place and the two nest points fixed: the carry goes
    // by (-10, 14) to (-20, 12).
    EagleSight Deer(float x, float y) const
    {
        EagleSight sight;
        sight.hasTarget = true;
        sight.target = EnemyVector{x, y, 0.0f};
        sight.nestOne = EnemyVector{-10.0f, 14.0f, 0.0f};
        sight.nestTwo = EnemyVector{-20.0f, 12.0f, 0.0f};
        return sight;
    }
    void Run(float seconds, const EagleSight& sight)
    {
        for (float t = 0.0f; t < seconds - 1e-4f; t += kBossStep)
            Step(sight);
    }
    EagleAir body;
    BossChosenRandom random;
    EagleBrain brain;
};

TEST(Eagle, WhileItsChicksLiveItCarriesTheDeerToTheNestAndFliesHome)
{
    EagleScene scene;
    EXPECT_FALSE(scene.brain.GotHit(7, scene.Deer(5.0f, 0.0f))) << "it cannot be hurt before its chicks die";
    ASSERT_TRUE(scene.brain.GetPlayer());
    scene.Run(0.5f, scene.Deer(5.0f, 0.0f));
    EXPECT_TRUE(scene.brain.Grabbing());
    EXPECT_GT(scene.body.position.x, 0.5f);
    scene.brain.TriggerEntered("invisible", scene.Deer(5.0f, 0.0f));
    EXPECT_EQ(scene.body.Count(EagleBody::kGrab), 1);
    EXPECT_TRUE(scene.brain.Carrying());
    bool second = false;
    // At most 20 s of frames at 60 a second, so a carry that does not end fails the check below
    // instead of looping on.
    for (int frame = 0; frame < 60 * 20 && scene.body.Count(EagleBody::kLetGo) == 0; ++frame)
    {
        // The carried deer is shown at the eagle's own place, anew in each frame, which Run with
        // its one fixed sight could not do.
        scene.Step(scene.Deer(scene.body.position.x, scene.body.position.y));
        // Kept once seen, because the state need not still hold when the loop ends at the letting
        // go.
        second = second || scene.brain.CarryingToSecond();
    }
    EXPECT_TRUE(second) << "by the first nest point to the second";
    ASSERT_EQ(scene.body.Count(EagleBody::kLetGo), 1);
    EXPECT_NEAR(scene.body.position.x, -20.0f, 0.6f);
    EXPECT_TRUE(scene.brain.GoingHome());
    scene.Run(12.0f, scene.Deer(-20.0f, 12.0f));
    EXPECT_FALSE(scene.brain.GoingHome());
    EXPECT_NEAR(scene.body.position.x, 0.0f, 0.5f);
    EXPECT_NEAR(scene.body.position.y, 10.0f, 0.5f);
}

TEST(Eagle, OnceTheChicksAreDeadItDivesForThreeAndCanBeWounded)
{
    EagleScene scene;
    scene.body.clock.Start(scene.brain.BabiesDied());
    EXPECT_EQ(scene.body.Count(EagleBody::kScream), 0);
    // The speed rises from 12 to 16 at once, before the routine's first wait.
    EXPECT_FLOAT_EQ(scene.brain.Speed(), 16.0f);
    EXPECT_FALSE(scene.brain.GetPlayer()) << "no more carrying";
    EXPECT_FALSE(scene.brain.NewTarget());
    scene.Run(1.0f + kBossStep, scene.Deer(0.0f, 0.0f));
    EXPECT_EQ(scene.body.Count(EagleBody::kScream), 1) << "it screams a second after its chicks' death";
    // The frame added above is taken off here, so 4.4 s have passed, and the next 0.2 s cross the
    // 4.5 s of circling.
    scene.Run(3.4f - kBossStep, scene.Deer(0.0f, 0.0f));
    EXPECT_FALSE(scene.brain.IsAttacking());
    scene.Run(0.2f, scene.Deer(0.0f, 0.0f));
    EXPECT_TRUE(scene.brain.IsAttacking()) << "the first circling lasts 4.5 s";
    scene.brain.TriggerEntered("Player", scene.Deer(0.0f, 0.0f));
    EXPECT_EQ(scene.body.Count(EagleBody::kStrike), 1);
    EXPECT_FALSE(scene.brain.IsAttacking());
    EXPECT_FLOAT_EQ(scene.brain.AttackPoint().y, 25.0f);
    // 20, 13, 6, -1: the third hit of 7 kills; a hit within 0.25 s is lost.
    EXPECT_TRUE(scene.brain.GotHit(7, scene.Deer(0.0f, 0.0f)));
    EXPECT_FALSE(scene.brain.GotHit(7, scene.Deer(0.0f, 0.0f)));
    scene.Run(0.3f, scene.Deer(0.0f, 0.0f));
    EXPECT_TRUE(scene.brain.GotHit(7, scene.Deer(0.0f, 0.0f)));
    scene.Run(0.3f, scene.Deer(0.0f, 0.0f));
    EXPECT_EQ(scene.body.Count(EagleBody::kDefeated), 0);
    EXPECT_TRUE(scene.brain.GotHit(7, scene.Deer(0.0f, 0.0f)));
    // The eagle's health is not held at zero, unlike the value the bar shows.
    EXPECT_EQ(scene.brain.Health(), -1);
    EXPECT_EQ(scene.body.Count(EagleBody::kDefeated), 1) << "the achievement check goes out at once";
    const float y = scene.body.position.y;
    scene.Run(2.1f, scene.Deer(0.0f, 0.0f));
    EXPECT_EQ(scene.body.Count(EagleBody::kDeathEnd), 0);
    // 2.1 s at 1.6 a second is about 3.4, so 2.5 leaves a margin.
    EXPECT_GT(scene.body.position.y, y + 2.5f) << "the dead eagle rises at 1.6";
    // Each of the flicker's waits ends on a frame: at 60 frames a second
    // the 2.16 s of waits take 2.27 s.
    scene.Run(0.25f, scene.Deer(0.0f, 0.0f));
    EXPECT_EQ(scene.body.Count(EagleBody::kFlicker), 20);
    EXPECT_EQ(scene.body.Count(EagleBody::kDeathEnd), 1) << "about 2.2 s after the last hit";
}
} // namespace
