#include <gtest/gtest.h>

#include "game/world/mechanisms/Traps.h"

TEST(TrapTest, APressurePlateShootsOncePerCycleAndRearmsWhenBackUp)
{
    PressurePlateCycle plate(1.0f);
    float y = 1.0f;
    ASSERT_TRUE(plate.Step());
    plate.Sink();
    // A second step while it sinks or rises does nothing.
    EXPECT_FALSE(plate.Step());
    int frames = 0;
    while (plate.GoingDown())
    {
        y = plate.Update(y, 1.0f / 60.0f);
        ++frames;
    }
    // 0.5 at 3 a second: about a sixth of a second.
    EXPECT_NEAR(frames, 10, 1);
    EXPECT_LT(y, 0.51f) << "half a unit down (and the first step up of the same frame)";
    EXPECT_FALSE(plate.Step());
    frames = 0;
    while (plate.GoingUp())
    {
        y = plate.Update(y, 1.0f / 60.0f);
        ++frames;
        ASSERT_LT(frames, 1000);
    }
    // Back at 0.25 a second: about two seconds, then exactly at rest.
    EXPECT_NEAR(frames / 60.0f, 2.0f, 0.1f);
    EXPECT_EQ(y, 1.0f);
    EXPECT_TRUE(plate.CanShoot());
    EXPECT_TRUE(plate.Step());
}

TEST(TrapTest, APlatformCarriesOnlyTheDeerFromAbove)
{
    const struct
    {
        float riderY;
        bool canHappen;
        const char* tag;
        bool carried;
    } cases[] = {
        {5.3f, true, "Player", true},  {5.3f, true, "invisible", true}, {5.25f, true, "Player", false}, // level
        {4.0f, true, "Player", false}, {5.3f, false, "Player", false},                                  // before it accepts riders
        {5.3f, true, "Enemy", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PlatformTakesRider(c.riderY, 5.0f, c.canHappen, c.tag), c.carried) << c.riderY << " " << c.tag;
}

TEST(TrapTest, ASlidBlockIsHeldToAWalkAndNeverRisesAndDustsOnlyWhileSliding)
{
    const struct
    {
        SlideVelocity in;
        float heldX, heldY;
    } slides[] = {
        {{5, 0, 0}, 3, 0},
        {{-5, -1, 0}, -3, -1},
        {{2, 4, 0}, 2, 0},
        {{0.2f, 0, 0}, 0.2f, 0},
    };
    for (const auto& s : slides)
    {
        const SlideVelocity held = HeldSlide(s.in);
        EXPECT_EQ(held.x, s.heldX);
        EXPECT_EQ(held.y, s.heldY);
    }
    // Off: a slide at 0.2; falling at -1 whatever the speed. On from 0.25.
    EXPECT_FALSE(BlockDustOn(false, {0.2f, 0, 0}));
    EXPECT_FALSE(BlockDustOn(false, {3, -1, 0}));
    EXPECT_TRUE(BlockDustOn(false, {1, 0, 0}));
    EXPECT_TRUE(BlockDustOn(true, {1, -0.4f, 0}));
    EXPECT_FALSE(BlockDustOn(true, {3, -0.6f, 0}));
    EXPECT_FALSE(BlockDustOn(true, {0.1f, 0, 0}));
}
