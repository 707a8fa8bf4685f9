#pragma once

#include "Core/Misc/EngineModule.h"

// Terrains and their colliders: registers TerrainData, Terrain and
// TerrainCollider, and publishes the terrain manager and the terrain
// physics module.
extern const EngineModule kTerrainModule;
