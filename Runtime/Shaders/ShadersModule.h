#pragma once

#include "Runtime/Core/Misc/EngineModule.h"

// Shader and material assets.
extern const EngineModule kShadersModule;
