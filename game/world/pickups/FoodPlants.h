#pragma once

#include <cstdint>
#include <string>
#include <vector>

class SlotPreferences;

// What eating a plant does to the slot: the eating counters and the
// achievements they complete. The caller feeds the eater and removes the
// plant when `eaten`.
struct PlantMeal
{
    bool eaten = false;
    // Global achievement keys reached by this meal, each only once.
    std::vector<std::string> achievements;
};

// A carnivorous form leaves the plant where it is.
PlantMeal EatPlant(SlotPreferences& preferences, int32_t slot, const std::string& plantName);

// A plant that grows out of the ground: eases toward its full size and is
// exactly full grown after 60 / growthSpeed seconds.
struct GrowingPlantState
{
    float minSize = 0.1f;
    float maxSize = 2.0f;
    float growthPoint = -2.75f;
    float growthSpeed = 2.0f;
    float goTime = 0.0f;
    float scale = 0.1f;
};

void StartGrowingPlant(GrowingPlantState& plant);
void StepGrowingPlant(GrowingPlantState& plant, float dt);
// The carried platform rides on top: plant y + scale - 1.
float PlatformHeight(const GrowingPlantState& plant, float plantY);
