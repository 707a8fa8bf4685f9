// The family over fake time: a fawn born beside the deer follows it,
// stops beside it and grows over days of meals; the mate's heart fills
// only with a grown deer staying by her; the fawn's health.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "game/player/Family.h"

namespace FamilyTestsFile
{
using namespace Family;

constexpr float kFrame = 1.0f / 60.0f;

// Draws that always stand still while wandering (r = 2), waiting `wait`.
Draws Standing(float wait = 2.0f)
{
    return Draws{[](int32_t, int32_t) { return 2; }, [wait](float, float) { return wait; }};
}

// A fawn on a flat line: its speed blends from the velocity at each change
// to the wanted one over a second, as its controller moves it.
struct FawnOnALine
{
    FawnBrain brain;
    float x = 0.0f;
    float velocity = 0.0f;
    float oldVel = 0.0f;
    float wanted = 0.0f;
    float goTime = 0.0f;
    int32_t idles = 0;

    void Frame(float deerX, const Draws& draws)
    {
        const float dist = std::fabs(deerX - x);
        const FawnBrain::Outcome outcome = brain.Think(kFrame, {dist, deerX, x}, velocity == 0.0f, draws);
        if (outcome.speed.changed)
        {
            oldVel = velocity;
            wanted = outcome.speed.x;
            goTime = 0.0f;
        }
        idles += outcome.doIdle ? 1 : 0;
        if (!outcome.moves)
        {
            velocity = 0.0f;
            return;
        }
        goTime += kFrame;
        const float t = goTime > 1.0f ? 1.0f : goTime;
        velocity = oldVel + (wanted - oldVel) * t;
        x += velocity * kFrame;
    }
};

TEST(FamilyTest, ANewbornFawnFollowsTheDeerAndStopsBesideIt)
{
    FawnOnALine fawn;
    float deerX = 3.0f;
    const Draws draws = Standing();
    // The deer walks off to the right at 6 units a second for 4 s, then waits.
    for (float t = 0.0f; t < 4.0f; t += kFrame)
    {
        deerX += 6.0f * kFrame;
        fawn.Frame(deerX, draws);
    }
    EXPECT_TRUE(fawn.brain.isAggro);
    EXPECT_GT(fawn.x, 10.0f) << "it ran after the deer";
    for (float t = 0.0f; t < 6.0f; t += kFrame)
        fawn.Frame(deerX, draws);
    EXPECT_TRUE(fawn.brain.isClose);
    EXPECT_LT(std::fabs(deerX - fawn.x), 6.0f);
    EXPECT_NEAR(fawn.velocity, 0.0f, 0.01f) << "it stands beside the deer";
    // The deer runs away far and fast: the fawn gives up beyond 16.
    for (float t = 0.0f; t < 3.0f; t += kFrame)
    {
        deerX += 20.0f * kFrame;
        fawn.Frame(deerX, draws);
    }
    EXPECT_FALSE(fawn.brain.isAggro);
    EXPECT_FALSE(fawn.brain.onPatrol) << "lost: it stands until the deer comes back";
    // Beyond 20 it does not move at all.
    const float stoodAt = fawn.x;
    deerX = fawn.x + 25.0f;
    for (int frame = 0; frame < 60; ++frame)
        fawn.Frame(deerX, draws);
    EXPECT_FLOAT_EQ(fawn.x, stoodAt);
}

TEST(FamilyTest, FollowingHasItsDistancesWithRoomBetween)
{
    const struct
    {
        float dist;
        bool wasFollowing;
        bool follows;
    } cases[] = {
        {14.9f, false, true}, {15.0f, false, false}, // starts below 15
        {16.0f, true, true},  {16.1f, true, false},  // gives up above 16
    };
    for (const auto& c : cases)
    {
        FawnBrain brain;
        brain.isAggro = c.wasFollowing;
        brain.onPatrol = !c.wasFollowing;
        brain.Think(kFrame, {c.dist, 0.0f, c.dist}, false, Standing());
        EXPECT_EQ(brain.isAggro, c.follows) << c.dist;
    }
}

TEST(FamilyTest, OnlyTheSecondStandInARowShowsTheIdle)
{
    FawnBrain brain;
    int32_t draw = 0;
    // stand, stand, stand, walk right, stand, stand
    const std::vector<int32_t> rolls = {2, 3, 4, 1, 2, 2};
    const Draws draws{[&](int32_t, int32_t) { return rolls[size_t(draw++) % rolls.size()]; }, [](float, float) { return 0.0f; }};
    std::vector<bool> idles;
    for (size_t k = 0; k < rolls.size(); ++k)
    {
        brain.patrolCounter = -1.0f;
        idles.push_back(brain.Think(kFrame, {30.0f, 0.0f, 30.0f}, true, draws).doIdle);
    }
    EXPECT_EQ(idles, (std::vector<bool>{false, true, false, false, false, true}));
}

TEST(FamilyTest, AFawnGrowsEveryFifthMealUpToTheDeersStageOverDays)
{
    FawnMeals meals;
    // Three meals a day for eight days beside a deer of stage 2; on the
    // sixth day the deer grows to stage 3.
    std::vector<int32_t> grownOnMeal;
    int32_t meal = 0;
    for (int32_t day = 1; day <= 8; ++day)
        for (int32_t k = 0; k < 3; ++k)
        {
            ++meal;
            if (meals.Eat(day >= 6 ? 3 : 2) >= 0)
                grownOnMeal.push_back(meal);
        }
    EXPECT_EQ(grownOnMeal, (std::vector<int32_t>{5, 10, 20})) << "the 15th meal grows nothing: the fawn is at the deer's stage";
    EXPECT_EQ(meals.babyType, 3);
    EXPECT_EQ(meals.foodCount, 4) << "the count starts anew after every fifth meal, grown or not";
    EXPECT_EQ(FawnStageShown(7), 4);
}

TEST(FamilyTest, TheFawnDiesOfFiveHitsAndHealsOnlyToItsStart)
{
    FawnHealth health;
    health.Heal();
    EXPECT_EQ(health.health, 5);
    for (int32_t hit = 1; hit < 5; ++hit)
        EXPECT_FALSE(health.Hit()) << hit;
    health.Heal();
    EXPECT_EQ(health.health, 2);
    EXPECT_FALSE(health.Hit());
    EXPECT_TRUE(health.Hit());
}

// Courts for `seconds` at `dist`; the heart's meter follows what it is told.
struct Courting
{
    Courtship courtship;
    HeartMeter meter;
    std::vector<int32_t> pictures;
    bool born = false;

    void For(float seconds, float dist, int32_t deerType)
    {
        for (float t = 0.0f; t < seconds - 1e-4f && !born; t += kFrame)
        {
            const Courtship::Tell tell = courtship.Step(kFrame, dist, deerType);
            if (tell == Courtship::Tell::kIncrease)
                meter.Increase();
            if (tell == Courtship::Tell::kDecrease)
                meter.Decrease();
            const int32_t picture = meter.Step(kFrame, born);
            if (picture >= 0 && (pictures.empty() || pictures.back() != picture))
                pictures.push_back(picture);
        }
    }
};

TEST(FamilyTest, AGrownDeerBesideTheMateForFiveSecondsBringsAFawn)
{
    Courting grown;
    grown.For(5.0f, 1.0f, 2);
    EXPECT_FALSE(grown.born) << "the meter starts after the first tenth of a second";
    grown.For(0.2f, 1.0f, 2);
    EXPECT_TRUE(grown.born);
    EXPECT_EQ(grown.pictures, (std::vector<int32_t>{0, 1, 2, 3, 4}));
    // Finished, it answers nothing more.
    grown.meter.Decrease();
    EXPECT_TRUE(grown.meter.isFinished);

    Courting fawn;
    fawn.For(8.0f, 1.0f, 0);
    EXPECT_FALSE(fawn.born) << "a fawn cannot court";
    EXPECT_FALSE(fawn.meter.isActivated);

    Courting interrupted;
    interrupted.For(4.0f, 1.0f, 3);
    interrupted.For(kFrame, 2.5f, 3);
    EXPECT_FLOAT_EQ(interrupted.meter.counter, 0.0f) << "one frame away empties the meter";
    interrupted.For(4.5f, 1.0f, 3);
    EXPECT_FALSE(interrupted.born);
    interrupted.For(1.0f, 1.0f, 3);
    EXPECT_TRUE(interrupted.born);
}
} // namespace FamilyTestsFile
