// The boss's health bar over fake time, and the boss pieces' scripts as
// the bosses and the deer call them by name.
#include <gtest/gtest.h>

#include "game/bosses/BossBar.h"
#include "tests/game/GameScriptChecks.h"

namespace
{
TEST(BossBar, AFreshBarGrowsFromEmptyToFullInAQuarterSecond)
{
    BossBar bar;
    bar.SetTotal(40);
    EXPECT_EQ(bar.Total(), 40);
    EXPECT_EQ(bar.OldHealth(), 0);
    EXPECT_EQ(bar.Health(), 40);
    EXPECT_NEAR(bar.Step(0.125f).scaleX, 0.9375f * 0.5f, 1e-5f);
    const BossBar::Filling full = bar.Step(0.125f);
    EXPECT_NEAR(full.scaleX, 0.9375f, 1e-5f);
    EXPECT_NEAR(full.positionX, 0.0f, 1e-5f) << "a full bar spans -0.46875 to 0.46875";
    EXPECT_NEAR(bar.Step(1.0f).scaleX, 0.9375f, 1e-5f) << "the blend stops at its end";
}

TEST(BossBar, ANegativeHealthEmptiesItAndTheLeftEdgeStays)
{
    BossBar bar;
    bar.SetTotal(10);
    bar.Step(1.0f);
    bar.Update(-5);
    EXPECT_EQ(bar.Health(), 0);
    const BossBar::Filling empty = bar.Step(1.0f);
    EXPECT_NEAR(empty.scaleX, 0.0f, 1e-6f);
    EXPECT_NEAR(empty.positionX, -0.46875f, 1e-6f);
}

TEST(BossBar, ASecondUpdateBlendsFromTheFirstValueNotTheWidthShown)
{
    BossBar bar;
    bar.SetTotal(10);
    bar.Step(1.0f);
    bar.Update(6);
    bar.Step(0.05f); // partway from 10 to 6
    bar.Update(2);
    EXPECT_EQ(bar.OldHealth(), 6);
    EXPECT_NEAR(bar.Step(0.0f).scaleX, 0.6f * 0.9375f, 1e-5f) << "it jumps to the first value";
    EXPECT_NEAR(bar.Step(0.25f).scaleX, 0.2f * 0.9375f, 1e-5f);
}

TEST(BossScripts, AnswerTheirMessages)
{
    ExpectGameScriptMethods({
        {"bossAggro", "OnTriggerEnter", 1},   {"bossHitBox", "gotHit", 1},           {"bossHitBox", "networkHit", 1},
        {"bossHitBox", "OnTriggerStay", 1},   {"bossHitBox", "resetSend", 0},        {"bossHealthBar", "getBossHealth", 1},
        {"bossHealthBar", "updateHealth", 1}, {"bossHealthBar", "deleteBar", 0},     {"bossHealthBar", "getTarget", 1},
    });
}
} // namespace
