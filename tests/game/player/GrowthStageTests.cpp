#include <gtest/gtest.h>

#include <cstring>

#include "game/player/GrowthStages.h"
#include "tests/game/world/WorldTestSupport.h"

TEST(GrowthStageTest, StageByExperience)
{
    struct Case
    {
        int32_t stage;
        int32_t experience;
        bool finished;
        bool grows;
    };
    const Case cases[] = {
        {0, 99, false, false}, {0, 100, false, true},  {1, 199, false, false}, {1, 200, false, true},
        {2, 300, false, true}, {3, 399, false, false}, {3, 400, false, true},  {4, 900, false, false},
        {4, 499, true, false}, {4, 500, true, true},   {5, 9999, true, false}, {-1, 9999, true, false},
        {6, 9999, true, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "stage " << c.stage << " experience " << c.experience);
        EXPECT_EQ(GrowthStages::ReadyToGrow(c.stage, c.experience, c.finished), c.grows);
    }
}

TEST(GrowthStageTest, SetsAndSizesPerStage)
{
    struct Case
    {
        int32_t stage;
        const char* prefix;
        float size;
        float parented;
        float carry;
    };
    // 0 marks "not set".
    const Case cases[] = {
        {0, "young", 2.0f, 2.0f, -0.18f}, {1, "teen", 2.2f, 2.33f, 0.05f}, {2, "teen1", 2.3f, 2.5f, 0.05f},
        {3, "teen2", 2.45f, 2.8f, 0.05f}, {4, "adult", 2.6f, 0, 0.17f},    {5, "elder", 2.8f, 0, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.stage);
        EXPECT_STREQ(GrowthStages::TexturePrefix(c.stage), c.prefix);
        EXPECT_FLOAT_EQ(GrowthStages::FreeScale(c.stage)->x, c.size);
        EXPECT_FLOAT_EQ(GrowthStages::FreeScale(c.stage)->z, 1.0f);
        EXPECT_EQ(GrowthStages::ParentedScale(c.stage).has_value(), c.parented != 0);
        if (c.parented != 0)
        {
                EXPECT_FLOAT_EQ(GrowthStages::ParentedScale(c.stage)->y, c.parented);
        }
        EXPECT_EQ(GrowthStages::CarryHeight(c.stage).value_or(0), c.carry);
    }
    EXPECT_EQ(GrowthStages::TexturePrefix(6), nullptr);
    EXPECT_FALSE(GrowthStages::FreeScale(-1).has_value());
}

TEST(GrowthStageTest, GrowingOnlyRisesAndStoresTheStage)
{
    MemoryPreferences preferences;
    EXPECT_EQ(GrowthStages::GrowUp(preferences, 3, 0).stage, 1);
    const GrowthStages::GrowResult adult = GrowthStages::GrowUp(preferences, 3, 3);
    EXPECT_EQ(adult.stage, 4);
    EXPECT_TRUE(adult.checkAdult);
    const GrowthStages::GrowResult elder = GrowthStages::GrowUp(preferences, 3, 4);
    EXPECT_EQ(elder.stage, 5);
    EXPECT_FALSE(elder.checkAdult);
    preferences.ints["deerType3"] = 0;
    EXPECT_EQ(GrowthStages::GrowUp(preferences, 3, 5).stage, 5);
    EXPECT_EQ(preferences.ints["deerType3"], 5) << "written again at the top";
    EXPECT_EQ(GrowthStages::GrowElder(preferences, 3, 1).stage, 5);
}

TEST(GrowthStageTest, AchievementsAreClaimedOnceAcrossSlots)
{
    MemoryPreferences preferences;
    EXPECT_TRUE(GrowthStages::ClaimAchievement(preferences, "allGrownUp"));
    EXPECT_FALSE(GrowthStages::ClaimAchievement(preferences, "allGrownUp"));
    EXPECT_TRUE(GrowthStages::ClaimAchievement(preferences, "chooseElder"));
}
