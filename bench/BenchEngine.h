#pragma once

#include "Core/Misc/EngineModule.h"

// The benchmarks' classes, one module per benchmark file that has any. The
// benchmark program starts the engine once, with these after the engine's
// own modules, before any benchmark runs.
extern const EngineModule kHierarchyBenchModule;
extern const EngineModule kInstantiateDestroyBenchModule;
extern const EngineModule kLoadingBenchModule;

// The UI kit's benchmark screens, kept between its benchmarks, go before the
// engine stops.
void DestroyUIKitBenchScreens();
