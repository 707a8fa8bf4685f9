// The power effects' clocks over fake time: the charged ball's speed and
// damage, the shield's life, the flames' burns, the hail's one hit a second,
// the antler light's energy, the flare and the essence fader.
#include <gtest/gtest.h>

#include <vector>

#include "game/player/PowerEffects.h"

namespace PowerEffectTestsFile
{
using namespace PowerEffects;

constexpr float kFrame = 1.0f / 60.0f;

// Charges at 60 frames a second for `seconds` (or until the charge ends).
BallCharge ChargeFor(float seconds, float maxSize, float& scale)
{
    BallCharge ball;
    scale = BallCharge::kStartScale;
    // The small margin keeps rounding in the summed time from adding a frame beyond `seconds`.
    // With 0 seconds no step runs, and the ball keeps its starting speed and scale.
    for (float t = 0.0f; t < seconds - 1e-4f && ball.charging; t += kFrame)
        scale = ball.Charge(kFrame, 2.0f, 2.0f, maxSize);
    return ball;
}

TEST(PowerEffectTest, ABallThrownAtOnceOrFullyChargedFliesAndHitsAsTheTableSays)
{
    const struct
    {
        float held;
        float throwSpeed;
        int32_t damage;
        bool endsByItself;
    } cases[] = {
        {0.0f, 18.0f, 2, false},  // released at once
        {3.0f, 36.0f, 4, false},  // half a charge: speed 24
        {7.0f, 53.6f, 5, true},   // the full charge ends by itself at about 5.93 s
    };
    for (const auto& c : cases)
    {
        float scale = 0.0f;
        const BallCharge ball = ChargeFor(c.held, 2.0f, scale);
        EXPECT_NEAR(ball.ThrowSpeed(true), c.throwSpeed, 0.3f) << c.held;
        // The flag only turns the sign: the same charge flies equally fast either way.
        EXPECT_NEAR(ball.ThrowSpeed(false), -c.throwSpeed, 0.3f) << c.held;
        EXPECT_EQ(ball.Damage(), c.damage) << c.held;
        EXPECT_EQ(ball.Damage() * 3, c.damage * 3) << "an ice ball freezes for three times the damage";
        // The last row holds for 7 s, longer than a charge lasts, so `charging` is already false
        // when the loop stops. In the other rows the time runs out first.
        EXPECT_EQ(!ball.charging, c.endsByItself) << c.held;
    }
    float scale = 0.0f;
    const BallCharge full = ChargeFor(10.0f, 2.0f, scale);
    // Turns goTime back into seconds held: a goTime near 0.988 times 6 is 5.93. The 10 s asked for
    // is only an upper limit.
    EXPECT_NEAR(full.goTime * 12.0f / 2.0f, 5.93f, 0.05f) << "seconds held when the charge ended";
    EXPECT_GE(scale, 1.98f);
}

TEST(PowerEffectTest, ABallLargerThanItsGrowthNeverEndsItsChargeByItself)
{
    float scale = 0.0f;
    // The scale stops at 2.0 and so stays short of the 2.5 given as the largest size. Even 20 s,
    // over three times a full charge, leaves the ball charging.
    const BallCharge ball = ChargeFor(20.0f, 2.5f, scale);
    EXPECT_TRUE(ball.charging);
    EXPECT_FLOAT_EQ(scale, 2.0f);
}

TEST(PowerEffectTest, TheShieldGrowsStaysAboutTenSecondsAndSwitchesOff)
{
    ShieldLife life;
    float scale = life.SwitchOn();
    EXPECT_FLOAT_EQ(scale, 0.05f);
    float switchedOffAt = -1.0f;
    float fullAt = -1.0f;
    // Time starts at one frame, so `t` is the moment at which the step below has finished.
    for (float t = kFrame; t < 12.0f; t += kFrame)
    {
        bool off = false;
        // The scale is handed in and returned, so each step must get the result of the one before.
        scale = life.Step(kFrame, scale, off);
        if (fullAt < 0.0f && scale >= 0.5f)
            fullAt = t;
        if (off)
        {
            switchedOffAt = t;
            break;
        }
    }
    EXPECT_NEAR(fullAt, 1.0f / 3.0f, 2 * kFrame);
    EXPECT_NEAR(switchedOffAt, 10.3f, 0.05f);
    // Switched on again it starts anew.
    EXPECT_FLOAT_EQ(life.SwitchOn(), 0.05f);
    // The life that just ended was shrinking; switching on must clear that as well, or the reused
    // shield would not grow.
    EXPECT_TRUE(life.isGrowing);
    EXPECT_FALSE(life.isShrinking);
}

TEST(PowerEffectTest, AFlameBurnsFourTimesASecondApartThenGoes)
{
    BurnTimer flame;
    std::vector<float> burns;
    float doneAt = -1.0f;
    for (float t = kFrame; t < 6.0f && doneAt < 0.0f; t += kFrame)
    {
        bool done = false;
        // The burn is recorded before `done` is looked at, because the fourth burn and the end
        // come in the same step. The comparison of `doneAt` with the last burn relies on this.
        if (flame.Step(kFrame, done))
            burns.push_back(t);
        if (done)
            doneAt = t;
    }
    ASSERT_EQ(burns.size(), 4u);
    for (size_t k = 0; k < burns.size(); ++k)
        EXPECT_NEAR(burns[k], 1.0f * float(k + 1), 0.1f) << k;
    EXPECT_FLOAT_EQ(doneAt, burns.back());
}

TEST(PowerEffectTest, TwoEnemiesInTheHailShareOneHitASecondForTenSeconds)
{
    HailTimer storm;
    int32_t hits[2] = {0, 0};
    float endedAt = -1.0f;
    for (float t = kFrame; t < 12.0f; t += kFrame)
    {
        bool startEnd = false;
        bool moveHit = false;
        storm.Step(kFrame, startEnd, moveHit);
        if (startEnd)
            endedAt = t;
        if (!storm.canHail)
            continue; // its collider is off: nothing stays inside
        // Both enemies ask the one timer in a fixed order. A granted hit uses up its readiness, so
        // the first enemy takes all nine.
        for (int32_t& enemy : hits)
            if (storm.TryHit())
                ++enemy;
    }
    EXPECT_NEAR(endedAt, 10.0f, kFrame * 1.5f);
    EXPECT_EQ(hits[0] + hits[1], 9) << "one hit a second after the first second";
    EXPECT_EQ(hits[1], 0) << "the second enemy never finds the timer ready after the first";
}

TEST(PowerEffectTest, TheAntlerLightPaysTwoEnergyEachSecondFromATenthOfASecondOn)
{
    LightMeter meter;
    std::vector<float> payments;
    for (float t = kFrame; t <= 3.5f; t += kFrame)
        if (meter.Step(kFrame))
            payments.push_back(t);
    // Payments near 0.1, 1.1, 2.1 and 3.1 s fit into 3.5 s; a fifth would be due at about 4.1 s.
    ASSERT_EQ(payments.size(), 4u);
    const float expected[] = {0.1f, 1.1f, 2.1f, 3.1f};
    for (size_t k = 0; k < 4; ++k)
        EXPECT_NEAR(payments[k], expected[k], 0.1f) << k;
    EXPECT_FLOAT_EQ(payments.size() * LightMeter::kEnergyPerSecond, 8.0f);
    meter.SwitchedOff();
    // A counter of 0.9 is a tenth short of a whole second, in keeping with the first payment a
    // tenth of a second after the light comes on.
    EXPECT_FLOAT_EQ(meter.soundCounter, 0.9f);
    const struct
    {
        // Exactly 2 already counts as too tired, unlike ItemUses::CanAfford, where having just the
        // cost is enough.
        float energy;
        bool tooTired;
    } energies[] = {{2.0f, true}, {1.0f, true}, {2.01f, false}, {10.0f, false}};
    for (const auto& e : energies)
        EXPECT_EQ(LightMeter::TooTired(e.energy), e.tooTired) << e.energy;
}

TEST(PowerEffectTest, TheFlareShrinksFromWhereItWasTurnedOff)
{
    float size = 0.0f;
    for (int frame = 0; frame < 30; ++frame)
        size = FlareStep(size, true, kFrame);
    // Half a second at 1.5 a second gives 0.75; the quarter second of shrinking below takes 0.375
    // off again.
    EXPECT_NEAR(size, 0.75f, 1e-3f);
    for (int frame = 0; frame < 15; ++frame)
        size = FlareStep(size, false, kFrame);
    EXPECT_NEAR(size, 0.375f, 1e-3f);
    for (int frame = 0; frame < 120; ++frame)
        size = FlareStep(size, true, kFrame);
    // Two seconds would add 3, so the growth must have stopped at the limit. The tolerance is a
    // little over one step of 0.025.
    EXPECT_NEAR(size, 1.5f, 0.03f) << "full size is 1.5 (a reach of 6)";
}

TEST(PowerEffectTest, TheEssenceFaderTakesItsTimeAndStopsAtItsLimits)
{
    // The fade speed divides: 0.5 of alpha takes 0.5 * 3 = 1.5 s, or 0.5 * 0.75 = 0.375 s, so a
    // larger value fades more slowly.
    const struct
    {
        float fadeSpeed;
        float seconds;
    } cases[] = {{3.0f, 1.5f}, {0.75f, 0.375f}};
    for (const auto& c : cases)
    {
        float alpha = 0.0f;
        float t = 0.0f;
        while (alpha < 0.5f && t < 5.0f)
        {
            alpha = FaderStep(alpha, true, false, c.fadeSpeed, kFrame);
            t += kFrame;
        }
        EXPECT_NEAR(t, c.seconds, 2 * kFrame) << c.fadeSpeed;
        EXPECT_FLOAT_EQ(FaderStep(alpha, true, false, c.fadeSpeed, kFrame), 0.5f);
        // A whole second of fading out would carry 0.01 far below zero; the result is held at 0.
        EXPECT_FLOAT_EQ(FaderStep(0.01f, false, true, c.fadeSpeed, 1.0f), 0.0f);
    }
    // A fade in during a fade out takes over from the alpha it finds.
    EXPECT_NEAR(FaderStep(0.2f, true, false, 3.0f, 0.3f), 0.3f, 1e-5f);
}

TEST(PowerEffectTest, TheSkullFadesInThenOutInASecondEach)
{
    bool ended = false;
    float alpha = 0.0f;
    float t = 0.0f;
    while (!ended)
    {
        alpha = SkullFadeStep(alpha, true, kFrame, ended);
        t += kFrame;
    }
    EXPECT_NEAR(t, 1.0f, 2 * kFrame);
    // Still true from the fade in, so without this reset the second loop would not run. The alpha
    // is kept, as the fade out starts from it.
    ended = false;
    t = 0.0f;
    while (!ended)
    {
        alpha = SkullFadeStep(alpha, false, kFrame, ended);
        t += kFrame;
    }
    EXPECT_NEAR(t, 1.0f, 3 * kFrame);
}
} // namespace PowerEffectTestsFile
