#include "game/GameModule.h"

// The game's scripts register themselves as the library is loaded (it is
// linked whole); the module only names the area at start-up.
const EngineModule kGameModule = {
    .name = "Game",
};
