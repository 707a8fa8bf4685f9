#pragma once

#include "Core/Misc/EngineModule.h"

// The immediate-mode GUI: its manager, state and queue, fed by the emulated
// mouse and the shell's keys.
extern const EngineModule kIMGUIModule;
