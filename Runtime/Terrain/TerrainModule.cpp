#include "Runtime/Terrain/TerrainModule.h"

#include "Runtime/BaseClasses/ObjectsModule.h"
#include "Runtime/Physics/PhysicsModule.h"
#include "Runtime/Player/ModuleInterfaces.h"
#include "Runtime/Terrain/Terrain.h"
#include "Runtime/Terrain/TerrainCollider.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Terrain/TerrainManager.h"
#include "Runtime/Terrain/Tree.h"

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
