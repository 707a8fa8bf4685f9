#pragma once

#include "Core/Misc/EngineModule.h"

// The 2D sprite kit: its script components register as the library loads.
extern const EngineModule kSpriteKitModule;
