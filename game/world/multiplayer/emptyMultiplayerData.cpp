// Resets slot 0 and its enemy counter when its object starts.
#include "game/GameScripts.h"
#include "game/world/multiplayer/MultiplayerScriptSupport.h"
#include "game/world/WorldScriptSupport.h"

namespace emptyMultiplayerDataFile
{
using namespace WorldScripts;
using MultiplayerScripts::FreshMultiplayerSlot;

struct emptyMultiplayerData : VelkoEngine::TrellisBehaviour
{
    void Start() { FreshMultiplayerSlot(true); }
};

const GameScript<emptyMultiplayerData> s_EmptyMultiplayerData("emptyMultiplayerData");
} // namespace emptyMultiplayerDataFile
