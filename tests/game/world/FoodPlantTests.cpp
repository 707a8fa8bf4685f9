/*
 * Runs the rules for eating and growing plants with no scene. Meals keep their counts in an
 * in-memory preferences store, under keys that end in the number passed to EatPlant, while growth
 * is stepped by hand.
 */
#include <gtest/gtest.h>

#include "game/world/pickups/FoodPlants.h"
#include "tests/game/world/WorldTestSupport.h"

TEST(FoodPlantTest, EatingCountsTowardTheAchievementsOnce)
{
    MemoryPreferences preferences;
    preferences.ints["foodAchieve2"] = 98;
    preferences.ints["mushroomCount2"] = 24;
    EXPECT_TRUE(EatPlant(preferences, 2, "berrybush").achievements.empty());
    // The bush took the food count from 98 to 99 and left the mushrooms at 24, so this one meal
    // reaches 100 and 25 together and earns both.
    const PlantMeal hundredth = EatPlant(preferences, 2, "mushroom");
    EXPECT_TRUE(hundredth.eaten);
    EXPECT_EQ(hundredth.achievements, (std::vector<std::string>{"hungryJack", "foodie"}));
    EXPECT_TRUE(EatPlant(preferences, 2, "mushroom").achievements.empty());
    EXPECT_EQ(preferences.ints["foodAchieve2"], 101);
    EXPECT_EQ(preferences.ints["mushroomCount2"], 26);
}

TEST(FoodPlantTest, ACarnivoreLeavesThePlant)
{
    MemoryPreferences preferences;
    preferences.ints["isCarnivore1"] = 1;
    EXPECT_FALSE(EatPlant(preferences, 1, "mushroom").eaten);
    EXPECT_EQ(preferences.ints["foodAchieve1"], 0);
}

TEST(FoodPlantTest, GrowingPlantIsFullGrownAfterThirtySeconds)
{
    GrowingPlantState plant;
    StartGrowingPlant(plant);
    EXPECT_FLOAT_EQ(plant.scale, 0.1f);
    float last = plant.scale;
    for (int frame = 0; frame < 30 * 60; ++frame)
    {
        StepGrowingPlant(plant, 1.0f / 60.0f);
        EXPECT_GE(plant.scale, last);
        last = plant.scale;
    }
    // Adding 1/60 in floats 1800 times may fall just short of 30 seconds; one more step covers the
    // rounding.
    StepGrowingPlant(plant, 1.0f / 60.0f);
    EXPECT_FLOAT_EQ(plant.scale, 2.0f);
    EXPECT_FLOAT_EQ(PlatformHeight(plant, 3.0f), 4.0f);
}
