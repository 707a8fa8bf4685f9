#pragma once

#include "Runtime/Core/Misc/EngineModule.h"

// Navigation agents over the straight-line stand-in (NavMeshAgent.h); the
// navigation mesh, its queries and the crowd take its place.
extern const EngineModule kNavigationModule;

// The agents' step, once a frame before the scripts' Update; the player loop
// calls it while the module runs.
void NavigationUpdate();
// After the scripts' Update: carving is prepared and started.
void NavigationLateUpdate();
