#pragma once

#include "Core/Misc/EngineModule.h"

// The render loop: each camera's queues, the forward and deferred loops,
// replacement and shadow map rendering, the material services.
extern const EngineModule kRenderLoopModule;
