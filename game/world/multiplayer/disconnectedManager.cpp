// The screen after a lost connection.
#include "game/GameScripts.h"
#include "game/world/multiplayer/MultiplayerScriptSupport.h"
#include "game/world/WorldScriptSupport.h"
#include "scripting-api/Application/Application.h"
#include "scripting-api/Application/Time.h"
#include "scripting-api/Network/Network.h"
#include "scripting-api/Text/Text.h"

namespace disconnectedManagerFile
{
using namespace WorldScripts;
using MultiplayerScripts::LeavePressed;

struct disconnectedManager : VelkoEngine::TrellisBehaviour
{
    // Seconds since the screen began, added up frame by frame.
    float counter = 0.0f;

    void Start()
    {
        Ref text = OwnComponent<VelkoEngine::GUIText>(this, "GUIText");
        // The wording is chosen once, from the role the network layer reports at this moment; a
        // later change of role doesn't alter it. Without a text component the screen still works,
        // only without the message.
        if (text)
            text->set_text(Text(VelkoEngine::Network::isServer() ? "Disconnected.\nLost connection to client."
                                                                 : "Disconnected.\nLost connection to server."));
    }

    void Update()
    {
        counter += VelkoEngine::Time::deltaTime();
        // Input in the first second is ignored, not stored: a key pressed at 0.5 seconds has no
        // effect, and another press is needed after the wait.
        if (counter > 1.0f && LeavePressed())
            VelkoEngine::Application::LoadLevel(Text("mainMenu"));
    }
};

const GameScript<disconnectedManager> s_DisconnectedManager("disconnectedManager",
                                                            [](auto& c) { c.Field("counter", &disconnectedManager::counter); });
} // namespace disconnectedManagerFile
