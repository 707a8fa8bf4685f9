#pragma once

#include "Core/Misc/EngineModule.h"

// Engine input: the input manager's class. Its internal calls come with the
// scripting API's module; the shell writes its per-frame services.
extern const EngineModule kInputModule;
