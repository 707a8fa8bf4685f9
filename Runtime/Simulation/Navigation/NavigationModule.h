#pragma once

#include "Core/Misc/EngineModule.h"

// Navigation: the mesh, its queries, the crowd, carving and the components
// (agents walk straight while no mesh is loaded, NavMeshAgent.h).
extern const EngineModule kNavigationModule;

// The agents' step, once a frame before the scripts' Update; the player loop
// calls it while the module runs.
void NavigationUpdate();
// After the scripts' Update: carving is prepared and started.
void NavigationLateUpdate();
