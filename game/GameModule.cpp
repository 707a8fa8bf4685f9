#include "game/GameModule.h"

#include "scripting-api/ScriptingAPIModule.h"

// The game's scripts register themselves as the library is loaded (it is
// linked whole); the module only names the area at start-up.
const EngineModule* const kGameModuleNeeds[] = {&kScriptingAPIModule};

const EngineModule kGameModule = {
    .name = "Game",
    .needs = kGameModuleNeeds,
};
