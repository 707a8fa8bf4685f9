#include "game/GameModule.h"

#include "game/GameScripts.h"

const EngineModule kGameModule = {
    .name = "Game",
    .registerInternalCalls = &LinkGameScripts,
};
