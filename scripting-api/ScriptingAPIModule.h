#pragma once

#include "Core/Misc/EngineModule.h"

// The engine's scripting API: its script classes and internal calls, and
// the run of the run-on-load methods when the first scene has loaded.
extern const EngineModule kScriptingAPIModule;
