#pragma once

#include "Runtime/Core/Misc/EngineModule.h"

// Animation: clips and the evaluation core.
extern const EngineModule kAnimationModule;
