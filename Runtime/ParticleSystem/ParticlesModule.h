#pragma once

#include "Runtime/Core/Misc/EngineModule.h"

// The particle system, its renderer and the frame's particle update.
extern const EngineModule kParticleSystemModule;
