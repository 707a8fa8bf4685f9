#pragma once

#include "Core/Misc/EngineModule.h"

// The scripting bridge: the script runtime, its engine classes (script
// assets, script components, the scripting manager) and its own internal
// calls.
extern const EngineModule kScriptingModule;
