#pragma once

#include "game/world/WorldScriptSupport.h"

// What the train scene's scripts share: the passengers' talk.
namespace TrainScripts
{
// The talking character on `object` (a game script), switched on or off.
void EnableTalking(Ref<VelkoEngine::GameObject> object, bool enabled);
} // namespace TrainScripts
