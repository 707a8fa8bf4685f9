#pragma once

#include "Core/Misc/EngineModule.h"

// Fonts and text drawing.
extern const EngineModule kTextModule;
