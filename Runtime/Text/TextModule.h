#pragma once

#include "Runtime/Core/Misc/EngineModule.h"

// Fonts and text drawing.
extern const EngineModule kTextModule;
