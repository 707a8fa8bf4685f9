/*
 * Gives the engine the terrain module's descriptor, whose callbacks register the terrain classes,
 * start the terrain services and take them down again. The start creates the terrain manager, then
 * creates and publishes the physics module; the cleanup undoes these steps in reverse.
 */
#include "Runtime/Simulation/Terrain/TerrainModule.h"

#include "Runtime/Objects/BaseClasses/ObjectsModule.h"
#include "Runtime/Simulation/Physics/PhysicsModule.h"
#include "Runtime/Device/Hooks/ModuleInterfaces.h"
#include "Runtime/Simulation/Terrain/Terrain.h"
#include "Runtime/Simulation/Terrain/TerrainCollider.h"
#include "Runtime/Simulation/Terrain/TerrainData.h"
#include "Runtime/Simulation/Terrain/TerrainManager.h"
#include "Runtime/Simulation/Terrain/Tree.h"

namespace
{
TerrainPhysicsModule* s_TerrainPhysicsModule = nullptr;

void RegisterTerrainClasses()
{
    RegisterClassCallbacks_TerrainData();
    RegisterClassCallbacks_Terrain();
    RegisterClassCallbacks_Tree();
    RegisterClassCallbacks_TerrainCollider();
}

void StartTerrain()
{
    CreateTerrainManager();
    s_TerrainPhysicsModule = new TerrainPhysicsModule();
    SetITerrainPhysics(s_TerrainPhysicsModule);
}

void CleanupTerrain()
{
    // The pointer is withdrawn before the delete, so a caller asking for the terrain physics
    // interface is not handed a destroyed object.
    SetITerrainPhysics(nullptr);
    delete s_TerrainPhysicsModule;
    s_TerrainPhysicsModule = nullptr;
    DestroyTerrainManager();
}
} // namespace

const EngineModule* const kTerrainModuleNeeds[] = {&kObjectsModule, &kPhysicsModule};

const EngineModule kTerrainModule = {
    .name = "Terrain",
    .needs = kTerrainModuleNeeds,
    .registerClasses = &RegisterTerrainClasses,
    .start = &StartTerrain,
    .cleanup = &CleanupTerrain,
};
