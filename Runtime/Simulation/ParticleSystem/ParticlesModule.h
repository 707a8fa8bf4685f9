#pragma once

#include "Core/Misc/EngineModule.h"

// The particle system, its renderer and the frame's particle update.
extern const EngineModule kParticleSystemModule;

// The legacy particle components' step: once a frame after the audio update
// (the player loop calls it while the module runs), and once after a level
// has loaded.
void UpdateLegacyParticles();
