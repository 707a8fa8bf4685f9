#pragma once

#include "Runtime/Core/Misc/EngineModule.h"

// Navigation agents over the straight-line stand-in (NavMeshAgent.h); the
// navigation mesh, its queries and the crowd take its place.
extern const EngineModule kNavigationModule;
