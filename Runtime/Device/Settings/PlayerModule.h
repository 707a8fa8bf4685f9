#pragma once

#include "Core/Misc/EngineModule.h"

// The player: the settings managers and the stand-ins for managers of areas
// not yet built, the deferred deletion thread, the optional modules'
// runtime-init callbacks, the render-buffer pool and the engine's own steps
// of the player loop.
extern const EngineModule kPlayerModule;
