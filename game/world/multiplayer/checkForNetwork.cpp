// An object that exists only on the host and in single play.
#include "game/GameScripts.h"
#include "game/world/WorldScriptSupport.h"
#include "scripting-api/Network/Network.h"

namespace checkForNetworkFile
{
using namespace WorldScripts;

struct checkForNetwork : VelkoEngine::TrellisBehaviour
{
    void Start()
    {
        if (VelkoEngine::Network::isClient())
            Object::Destroy(gameObject());
    }
};

const GameScript<checkForNetwork> s_CheckForNetwork("checkForNetwork");
} // namespace checkForNetworkFile
