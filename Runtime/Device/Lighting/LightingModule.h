#pragma once

#include "Core/Misc/EngineModule.h"

// Lights, the light manager and the scene's render settings.
extern const EngineModule kLightingModule;
