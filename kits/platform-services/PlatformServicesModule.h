#pragma once

#include "Core/Misc/EngineModule.h"

// The platform-services wrappers in a program: they hand the local services
// kit the engine's way of opening an address.
extern const EngineModule kPlatformServicesModule;
