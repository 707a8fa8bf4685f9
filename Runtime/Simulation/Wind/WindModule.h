#pragma once

#include "Core/Misc/EngineModule.h"

// Wind: registers WindZone and the tree wind asset, hands the enabled zones
// to the particles' external forces and runs the tree wind once a frame.
extern const EngineModule kWindModule;
