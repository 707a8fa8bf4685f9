// An object removed in a networked game.
#include "game/GameScripts.h"
#include "game/world/WorldScriptSupport.h"
#include "scripting-api/Network/Network.h"

namespace checkMultiplayerFile
{
using namespace WorldScripts;

struct checkMultiplayer : VelkoEngine::TrellisBehaviour
{
    void Start()
    {
        // Either role is enough, so the host loses its object as well as the client. In single
        // play both are false and the object stays.
        if (VelkoEngine::Network::isServer() || VelkoEngine::Network::isClient())
            Object::Destroy(gameObject());
    }
};

const GameScript<checkMultiplayer> s_CheckMultiplayer("checkMultiplayer");
} // namespace checkMultiplayerFile
