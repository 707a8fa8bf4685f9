#pragma once

#include "Core/Misc/EngineModule.h"

// Textures: the texture classes and their frame steps (queued uploads,
// ageing of temporary render textures).
extern const EngineModule kTexturesModule;
