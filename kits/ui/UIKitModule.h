#pragma once

#include "Core/Misc/EngineModule.h"

// The UI kit in a program: its script components (the kit's frame driver
// and the demonstration screen), so that scenes can hold them.
extern const EngineModule kUIKitModule;
