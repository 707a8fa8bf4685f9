#pragma once

#include "Runtime/Core/Misc/EngineModule.h"

// Realtime global illumination over our GI kit.
extern const EngineModule kGIModule;
