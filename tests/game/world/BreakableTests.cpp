#include <gtest/gtest.h>

#include "game/world/Breakables.h"
#include "tests/game/world/WorldTestSupport.h"

TEST(BreakableTest, WhichHitsCount)
{
    using H = BreakableHit;
    const struct
    {
        H hit;
        bool needsDash, needsRazor, dashLearned, counts, dashNeededAfter;
    } cases[] = {
        // By default an ordinary hit counts once the dash is learned.
        {H::kGot, true, false, false, false, true},
        {H::kGot, true, false, true, true, true},
        {H::kGot, false, false, false, true, false},
        {H::kNetwork, true, false, false, false, true},
        {H::kNetwork, true, true, true, true, true},
        // The razor hoof and a bite break anything.
        {H::kRazor, true, true, false, true, true},
        {H::kTurtleBite, true, true, false, true, true},
        // A projectile clears the need of the dash for good, but not the razor hoof's.
        {H::kProjectile, true, false, false, true, false},
        {H::kProjectile, true, true, false, false, false},
        {H::kGot, false, true, true, false, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << int(c.hit) << " dash " << c.needsDash << " razor " << c.needsRazor << " learned "
                                          << c.dashLearned);
        BreakableNeeds needs{c.needsDash, c.needsRazor};
        EXPECT_EQ(BreakableHitCounts(c.hit, needs, c.dashLearned), c.counts);
        EXPECT_EQ(needs.needsDash, c.dashNeededAfter);
        EXPECT_EQ(needs.needsRazorHoof, c.needsRazor);
    }
}

TEST(BreakableTest, DropsAreSettledAtStartAndLuckAddsAtTheBreak)
{
    SeededRandom random(7);
    int seen[3] = {};
    for (int i = 0; i < 300; ++i)
    {
        const int32_t limit = SettleDropLimit(true, false, 2, 5, random);
        ASSERT_GE(limit, 0);
        ASSERT_LE(limit, 2);
        ++seen[limit];
    }
    EXPECT_GT(seen[0], 0);
    EXPECT_GT(seen[1], 0);
    EXPECT_GT(seen[2], 0);
    EXPECT_EQ(SettleDropLimit(true, true, 3, 5, random), 3);
    EXPECT_EQ(SettleDropLimit(false, false, 2, 5, random), 5);

    const struct
    {
        int32_t limit, luck;
        bool useLimit, exact, cantUse;
        int32_t drops;
    } breaks[] = {
        {1, 2, true, false, false, 3}, {3, 2, true, true, false, 3}, {2, 4, false, false, false, 2},
        {2, 4, true, false, true, 0},  {3, 0, true, true, true, 0},  {5, 1, false, false, true, 5},
    };
    for (const auto& b : breaks)
        EXPECT_EQ(BreakDropCount(b.limit, b.luck, b.useLimit, b.exact, b.cantUse), b.drops)
            << b.limit << " " << b.luck << " " << b.useLimit << b.exact << b.cantUse;

    BreakableHealth crate(3);
    EXPECT_FALSE(crate.Damage(2));
    EXPECT_TRUE(crate.Damage(1));
    EXPECT_EQ(crate.Health(), 0);
}

TEST(BreakableTest, TheTenthTreasureBlockOfASlotIsDue)
{
    MemoryPreferences keys;
    EXPECT_FALSE(CountTreasureBlock(keys, 1, "crate(Clone)"));
    EXPECT_EQ(keys.GetInt("treasureCount1"), 0);
    for (int i = 1; i <= 9; ++i)
        EXPECT_FALSE(CountTreasureBlock(keys, 1, "treasure-block(Clone)")) << i;
    EXPECT_TRUE(CountTreasureBlock(keys, 1, "treasure-block(Clone)"));
    EXPECT_TRUE(CountTreasureBlock(keys, 1, "treasure-block(Clone)"));
    EXPECT_EQ(keys.GetInt("treasureCount1"), 11);
    EXPECT_EQ(keys.GetInt("treasureCount2"), 0);
}

TEST(BreakableTest, TheHostPushesABodyOnlyWhileItLiesAheadOfAnotherPeersDeer)
{
    struct Case
    {
        float velocityX;
        float bodyX;
        float dir;
    };
    // The deer stands at x 0.
    for (const Case& c : {Case{3.0f, 1.0f, 1.0f}, Case{3.0f, -1.0f, 0.0f}, Case{-3.0f, -1.0f, -1.0f}, Case{-3.0f, 1.0f, 0.0f},
                          Case{0.0f, 1.0f, 0.0f}, Case{0.0f, -1.0f, 0.0f}})
    {
        SCOPED_TRACE(testing::Message() << c.velocityX << " " << c.bodyX);
        EXPECT_EQ(RemotePushDirection(c.velocityX, c.bodyX, 0.0f), c.dir);
    }
}
