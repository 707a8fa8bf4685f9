// Whether it rains where this object is.
#include "game/GameScripts.h"
#include "game/world/WorldScriptSupport.h"

namespace rainManagerFile
{
using namespace WorldScripts;

struct rainManager : VelkoEngine::TrellisBehaviour
{
    bool isRaining = false;
};

const GameScript<rainManager> s_RainManager("rainManager", [](auto& c) { c.Field("isRaining", &rainManager::isRaining); });
} // namespace rainManagerFile
