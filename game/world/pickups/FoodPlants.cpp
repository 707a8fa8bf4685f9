/*
 * Counts eaten plants in the slot's preferences, returning the achievements just earned, and steps
 * a growing plant's size from its state and the frame time.
 */
#include "game/world/pickups/FoodPlants.h"

#include <algorithm>

#include "game/player/GrowthStages.h"
#include "game/world/SlotKeys.h"

PlantMeal EatPlant(SlotPreferences& preferences, int32_t slot, const std::string& plantName)
{
    PlantMeal meal;
    if (preferences.GetInt(SlotKey("isCarnivore", slot)) != 0)
        return meal;
    meal.eaten = true;
    const std::string foodKey = SlotKey("foodAchieve", slot);
    const int32_t eaten = preferences.GetInt(foodKey) + 1;
    preferences.SetInt(foodKey, eaten);
    // The claim is first tried at the 100th plant and again at later ones; ClaimAchievement
    // decides whether it still counts.
    if (eaten >= 100 && GrowthStages::ClaimAchievement(preferences, "hungryJack"))
        meal.achievements.push_back("hungryJack");
    if (plantName == "mushroom")
    {
        const std::string mushroomKey = SlotKey("mushroomCount", slot);
        const int32_t mushrooms = preferences.GetInt(mushroomKey) + 1;
        preferences.SetInt(mushroomKey, mushrooms);
        if (mushrooms > 24 && GrowthStages::ClaimAchievement(preferences, "foodie"))
            meal.achievements.push_back("foodie");
    }
    return meal;
}

void StartGrowingPlant(GrowingPlantState& plant)
{
    plant.scale = plant.minSize;
    plant.goTime = 0.0f;
}

void StepGrowingPlant(GrowingPlantState& plant, float dt)
{
    if (plant.growthSpeed > 0.0f)
        plant.goTime += dt / (60.0f / plant.growthSpeed);
    const float t = std::clamp(plant.goTime, 0.0f, 1.0f);
    // Each step closes the share t of the gap that is left, so growth is not linear. At speed 2, t
    // reaches 1 after 30 s and the gap closes entirely.
    plant.scale += (plant.maxSize - plant.scale) * t;
}

float PlatformHeight(const GrowingPlantState& plant, float plantY)
{
    return plantY + plant.scale - 1.0f;
}
