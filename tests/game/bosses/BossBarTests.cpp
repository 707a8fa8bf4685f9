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

TEST(BossScripts, TheBossesRidesAndCompanionsAnswerTheirMessages)
{
    ExpectGameScriptMethods({
        {"toadBehavior", "newTarget", 1},        {"toadBehavior", "takeHealth", 1},         {"toadBehavior", "tongueHitTarget", 0},
        {"toadBehavior", "doDeath", 0},          {"toadAnimator", "tongueAttack", 0},       {"toadAnimator", "babyAttack", 0},
        {"toadTongueTip", "OnTriggerEnter", 1},  {"cobraBehavior", "newTarget", 1},         {"cobraBehavior", "takeHealth", 1},
        {"cobraBehavior", "setupAttack", 0},     {"cobraBehavior", "stalactiteHit", 0},     {"cobraBehavior", "doDestroy", 0},
        {"cobraAnimator", "doAttack", 0},        {"cobraAnimator", "gotDazed", 0},          {"stalactite", "gotHit", 0},
        {"stalactite", "OnTriggerEnter", 1},     {"turtleBossBehavior", "newTarget", 1},    {"turtleBossBehavior", "setupAttack", 0},
        {"turtleBossBehavior", "takeHealth", 1}, {"turtleBossAnimator", "doHide", 0},       {"turtleBossAnimator", "doAttack", 0},
        {"eagleBehavior", "newTarget", 1},       {"eagleBehavior", "getPlayer", 1},         {"eagleBehavior", "gotHit", 1},
        {"eagleBehavior", "babiesDied", 0},      {"eagleGrabTrigger", "OnTriggerEnter", 1}, {"babyEagleBehavior", "newTarget", 1},
        {"cardinalBehavior", "newTarget", 1},    {"cardinalBehavior", "OnTriggerEnter", 1}, {"turtlePlatform", "OnTriggerEnter", 1},
        {"turtleBite", "OnTriggerEnter", 1},     {"turtleBite", "canAttack", 0},            {"whaleBehavior", "startRise", 0},
        {"whaleBehavior", "stopRise", 0},        {"whaleBehavior", "onWhale", 0},           {"whaleBehavior", "offWhale", 0},
        {"whaleAnimator", "openMouth", 0},       {"whaleAnimator", "closeMouth", 0},        {"whaleFire", "lightFire", 0},
        {"whaleFire", "OnTriggerEnter", 1},      {"whaleHermit", "lightFire", 0},
    });
}
} // namespace
