#pragma once

#include "Core/Misc/EngineModule.h"

// Realtime global illumination over our GI kit.
extern const EngineModule kGIModule;
