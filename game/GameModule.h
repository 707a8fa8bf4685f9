#pragma once

#include "Core/Misc/EngineModule.h"

// The game's scripts.
extern const EngineModule kGameModule;
