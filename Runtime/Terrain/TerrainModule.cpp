/*
 * Describes terrain to the engine as one module record: the modules it needs, a hook that
 * registers its classes, and a pair of hooks that bound the life of the terrain manager.
 */
#include "Runtime/Terrain/TerrainModule.h"

#include "Runtime/BaseClasses/ObjectsModule.h"
#include "Runtime/Physics/PhysicsModule.h"
#include "Runtime/Terrain/Terrain.h"
#include "Runtime/Terrain/TerrainCollider.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Terrain/TerrainManager.h"
#include "Runtime/Terrain/Tree.h"

namespace
{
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
}

// Undoes StartTerrain; the registered classes are not touched here.
void CleanupTerrain()
{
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
