#pragma once

#include "game/world/pickups/FoodPlants.h"
#include "game/world/WorldScriptSupport.h"
#include "scripting-api/Application/Time.h"

// The growing plant's script class, which `growingPlant` extends.
namespace WorldScripts
{
// A plant that grows out of the ground where it is placed, carrying an
// optional platform on its top.
struct growingToadstool : VelkoEngine::TrellisBehaviour
{
    float minSize = 0.1f;
    float maxSize = 2.0f;
    float growthPoint = -2.75f;
    float growthSpeed = 2.0f;
    float goTime = 0.0f;

    GrowingPlantState State()
    {
        GrowingPlantState plant;
        plant.minSize = minSize;
        plant.maxSize = maxSize;
        plant.growthPoint = growthPoint;
        plant.growthSpeed = growthSpeed;
        plant.goTime = goTime;
        plant.scale = transform()->localScale().x;
        return plant;
    }

    void Start()
    {
        Transform* transform = this->transform();
        transform->set_position(transform->position() + Vector3(0.0f, growthPoint, 0.0f));
        transform->set_localScale(Vector3(minSize, minSize, minSize));
    }

    void Update()
    {
        GrowingPlantState plant = State();
        StepGrowingPlant(plant, VelkoEngine::Time::deltaTime());
        goTime = plant.goTime;
        transform()->set_localScale(Vector3(plant.scale, plant.scale, plant.scale));
    }
};
} // namespace WorldScripts
