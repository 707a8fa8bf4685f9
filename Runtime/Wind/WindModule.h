#pragma once

#include "Runtime/Core/Misc/EngineModule.h"

// Wind zones: registers WindZone and hands the enabled zones to the
// particles' external forces.
extern const EngineModule kWindModule;
