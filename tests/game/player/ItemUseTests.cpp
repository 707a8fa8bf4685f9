#include <gtest/gtest.h>

#include <string>

#include "game/player/DeerCondition.h"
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
// Powers used one after another over a fake clock: each pays its cost from
// the deer's energy, one energy comes back each second, and a power asked
// for with too little waits until enough has come back.
TEST(PowerRuleTest, PowersOverFakeTimePayTheirCostAndWaitForEnergy)
{
    MemoryPreferences preferences;
    preferences.floats["energy1"] = 10.0f;
    DeerCondition condition(preferences, 1);
    condition.Start();
    const struct
    {
        float at; // seconds since the start
        int32_t id;
        bool used;
        float energyAfter;
    } steps[] = {
        // at, id, used, energy after
        {0.0f, 109, true, 0.0f},    // the divine antler takes all ten
        {0.5f, 106, false, 0.0f},   // the light needs 2
        {2.125f, 106, true, 0.0f},  // two seconds have brought them back
        {5.125f, 101, true, 0.0f},  // a fire ball for three
        {7.875f, 101, false, 2.0f}, // 2 of 3 back: refused
        {8.125f, 101, true, 0.0f},  // the third came on the eighth second
        {13.125f, 102, true, 0.0f}, // the ice ball for five
        {19.125f, 103, true, 0.0f}, // a hail storm for six
        {25.125f, 104, true, 0.0f}, // the fire shield for six
        {31.875f, 105, false, 6.0f}, // lightning needs seven
        {32.125f, 105, true, 0.0f},
        {36.125f, 108, true, 0.0f}, // teleport for four
        {39.125f, 107, true, 0.0f}, // growth for three
        {46.125f, 110, true, 0.0f}, // taming for seven
    };
    float now = 0.0f;
    for (const auto& step : steps)
    {
        // Frames of an eighth of a second add up exactly.
        for (; now < step.at - 0.001f; now += 0.125f)
            condition.Update(0.125f);
        const ItemUses::PowerRule* rule = ItemUses::PowerFor(step.id);
        ASSERT_NE(rule, nullptr);
        const bool used = ItemUses::CanAfford(*rule, condition.Energy());
        EXPECT_EQ(used, step.used) << step.id << " at " << step.at << " s with " << condition.Energy();
        if (used)
            condition.DoEnergy(rule->cost);
        EXPECT_FLOAT_EQ(condition.Energy(), step.energyAfter) << step.id << " at " << step.at << " s";
    }
}
} // namespace
