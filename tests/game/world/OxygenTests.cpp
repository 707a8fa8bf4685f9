#include <gtest/gtest.h>

#include "game/world/mechanisms/Oxygen.h"

TEST(OxygenTest, AirLastsThirtyFiveSecondsThenAHitASecond)
{
    OxygenAir air;
    int hits = 0;
    float firstHit = -1.0f;
    // Whole frames of a quarter second: exact in binary, so the counters'
    // "passes 5" and "passes 1" fall on known frames.
    for (int frame = 1; frame <= 4 * 40; ++frame)
    {
        const float time = float(frame) * 0.25f;
        if (air.Update(0.25f))
        {
            ++hits;
            if (firstHit < 0.0f)
                firstHit = time;
        }
        if (time < 5.25f)
        {
            EXPECT_EQ(air.Amount(), 7) << time;
        }
    }
    // Each unit goes on the frame its counter passes 5: 5.25 s a unit, so
    // the air is gone at 36.75 s; the hit counter starts there and the
    // first hit lands once it passes 1, then every 1.25 s.
    EXPECT_EQ(air.Amount(), 0);
    EXPECT_NEAR(firstHit, 36.75f + 1.0f, 1e-4f);
    EXPECT_EQ(hits, 2);
}

TEST(OxygenTest, TheBarFlashesWithoutAirAndLeavingTheWaterRefillsIt)
{
    OxygenAir air;
    for (int i = 0; i < 8 * 6; ++i)
        air.Update(1.0f);
    ASSERT_EQ(air.Amount(), 0);
    // Flashing: down from where it was, then up again, within 0 and about 1.
    float low = 2.0f, high = -1.0f;
    for (int i = 0; i < 60; ++i)
    {
        air.Update(0.05f);
        low = std::min(low, air.Flash());
        high = std::max(high, air.Flash());
    }
    EXPECT_LE(low, 0.0f + 0.11f);
    EXPECT_GE(high, 0.95f);
    air.Refill();
    EXPECT_EQ(air.Amount(), 7);
    air.Update(0.1f);
    EXPECT_EQ(air.Flash(), 1.0f);
    EXPECT_EQ(air.HurtCounter(), 0.0f);
}

TEST(IcicleTest, AFallingIcicleSpeedsUpAndBreaksOnGroundOrAfterThreeSeconds)
{
    IcicleFall fall;
    EXPECT_FLOAT_EQ(fall.Fall(0.1f), -5.0f);
    EXPECT_FLOAT_EQ(fall.Fall(0.1f), -10.0f);
    EXPECT_FALSE(fall.Done(false));
    EXPECT_TRUE(fall.Done(true));
    for (int i = 0; i < 28; ++i)
        fall.Fall(0.1f);
    EXPECT_FALSE(fall.Done(false)) << "three seconds is not yet past three";
    fall.Fall(0.1f);
    EXPECT_TRUE(fall.Done(false));
    EXPECT_FLOAT_EQ(IcicleFall::ShakeX(4.0f, 0.0f), 4.0f);
    EXPECT_NEAR(IcicleFall::ShakeX(4.0f, 3.14159265f / 60.0f), 4.1f, 1e-5f);
}
