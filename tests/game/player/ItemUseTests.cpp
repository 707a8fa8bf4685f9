#include <gtest/gtest.h>

#include <string>

#include "game/player/ItemUses.h"
#include "tests/game/world/WorldTestSupport.h"

namespace
{
using ItemUses::Use;

TEST(ItemUseTest, EveryBarIdHasItsUse)
{
    const struct
    {
        int32_t id;
        Use use;
        const char* message;
    } cases[] = {
        {0, Use::kNothing, nullptr},         {1, Use::kNothing, nullptr}, // the bees do nothing
        {2, Use::kBuff, "usedLuck"},         {3, Use::kBuff, "usedCoffeebean"},  {4, Use::kBuff, "usedFeather"},
        {5, Use::kBuff, "usedHoneycomb"},    {6, Use::kBuff, "usedLotus"},       {7, Use::kBuff, "usedPinecone"},
        {8, Use::kBeehive, nullptr},         {9, Use::kPlaceAtDeer, nullptr},    {10, Use::kPlaceAtDeer, nullptr},
        {11, Use::kBuff, "usedHazel"},       {12, Use::kFalcon, nullptr},        {13, Use::kTortoise, nullptr},
        {14, Use::kWings, "usedWings"},      {15, Use::kPlaceAtDeer, nullptr},   {16, Use::kEssence, nullptr},
        {17, Use::kBuff, "usedMoonflower"},  {18, Use::kBuff, "usedVenom"},      {19, Use::kTurnip, nullptr},
        {20, Use::kNothing, nullptr},        {-3, Use::kNothing, nullptr},       {101, Use::kNothing, nullptr},
    };
    for (const auto& c : cases)
    {
        const ItemUses::ItemRule rule = ItemUses::ItemFor(c.id);
        EXPECT_EQ(rule.use, c.use) << c.id;
        EXPECT_EQ(std::string(rule.message != nullptr ? rule.message : ""), std::string(c.message != nullptr ? c.message : "")) << c.id;
    }
}

TEST(ItemUseTest, EggsStopShortOfAWall)
{
    const struct
    {
        bool hit;
        float distance;
        float offset;
    } cases[] = {
        {false, 0.0f, 0.0f},  // no wall: at the deer's x
        {true, 3.5f, 1.5f},   // 2 short of the wall
        {true, 1.0f, -1.5f},  // very close: behind the deer
        {true, 2.0f, -1.5f},  // the edge counts as close
        {true, 2.01f, 0.01f}, // just past it, just ahead
        {true, 5.0f, 4.0f},   // far enough: 4 ahead
        {true, 40.0f, 4.0f},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(ItemUses::EggOffset(c.hit, c.distance), c.offset, 1e-5f) << c.hit << " " << c.distance;
}

TEST(ItemUseTest, TheThirdFalconReportsOnceAcrossSlots)
{
    MemoryPreferences preferences;
    EXPECT_FALSE(ItemUses::CountFalcon(preferences, 1));
    EXPECT_FALSE(ItemUses::CountFalcon(preferences, 1));
    EXPECT_FALSE(ItemUses::CountFalcon(preferences, 2)) << "falcons count per slot";
    ASSERT_TRUE(ItemUses::CountFalcon(preferences, 1));
    EXPECT_EQ(preferences.GetInt("falconNumber1"), 3);
    ItemUses::MarkFalconer(preferences);
    EXPECT_EQ(preferences.GetInt("falconer"), 1);
    // Earned: nothing more is counted or reported, in any slot.
    EXPECT_FALSE(ItemUses::CountFalcon(preferences, 1));
    EXPECT_FALSE(ItemUses::CountFalcon(preferences, 2));
    EXPECT_EQ(preferences.GetInt("falconNumber1"), 3);
    EXPECT_EQ(preferences.GetInt("falconNumber2"), 1);
}

TEST(PowerRuleTest, CostsAndGroundedPowers)
{
    const struct
    {
        int32_t id;
        float cost;
        bool grounded;
    } cases[] = {
        {101, 3, false}, {102, 5, false}, {103, 6, true},  {104, 6, false}, {105, 7, true},
        {106, 2, false}, {107, 3, true},  {108, 4, false}, {109, 10, true}, {110, 7, true},
    };
    for (const auto& c : cases)
    {
        const ItemUses::PowerRule* rule = ItemUses::PowerFor(c.id);
        ASSERT_NE(rule, nullptr) << c.id;
        EXPECT_EQ(rule->cost, c.cost) << c.id;
        EXPECT_EQ(rule->groundedOnly, c.grounded) << c.id;
        EXPECT_FALSE(ItemUses::CanAfford(*rule, c.cost - 0.1f)) << c.id;
        EXPECT_TRUE(ItemUses::CanAfford(*rule, c.cost)) << c.id << ": the cost itself is enough";
    }
    for (int32_t other : {0, 100, 111, 1001, 1004, 16})
        EXPECT_EQ(ItemUses::PowerFor(other), nullptr) << other;
}
} // namespace
