// The lobby's manager: hosts a game or joins one on the engine's network
// layer when the lobby's items say so, loads the multiplayer level on both
// peers when the host starts it, tells the level's game manager, and takes
// both players to the lost-connection screen when the other leaves. Lives
// from the lobby to the end of the game.
#include "game/GameScripts.h"
#include "game/world/HostCalls.h"
#include "game/world/multiplayer/MultiplayerScriptSupport.h"
#include "game/world/WorldScriptSupport.h"
#include "scripting-api/Application/Application.h"
#include "scripting-api/Network/Network.h"

namespace multiplayerConnectionFile
{
using namespace WorldScripts;
using MultiplayerScripts::NetworkGame;
using MultiplayerScripts::ViewOf;

struct multiplayerConnection : VelkoEngine::TrellisBehaviour
{
    int32_t port = 9999;
    Trellis::ScriptString* hostAddress = nullptr;
    Trellis::ScriptString* levelName = nullptr;
    Trellis::ScriptString* disconnectedLevel = nullptr;
    Trellis::ScriptString* gameOverLevel = nullptr;
    Trellis::ScriptString* slot = nullptr;
    GameObject* leftDeer = nullptr;
    GameObject* rightDeer = nullptr;
    bool loading = false;
    bool started = false;
    bool playing = false;

    void Awake()
    {
        Object::DontDestroyOnLoad(gameObject());
        // Values the scene leaves empty take their defaults.
        Default(hostAddress, "127.0.0.1");
        Default(levelName, "multiplayerLevel");
        Default(disconnectedLevel, "mp-disconnected");
        Default(gameOverLevel, "mp-gameover");
    }

    void connectSlot(Trellis::ScriptString* name) { slot = name; }

    void gotStart()
    {
        if (NetworkGame())
            return;
        if (MultiplayerSession::Host(uint16_t(port)) == 0)
        {
            Print("Hosting a game on port " + std::to_string(port));
            Send(leftDeer, "doLeft");
        }
    }

    void gotCheck()
    {
        if (NetworkGame())
            return;
        const std::string host = ToText(hostAddress);
        if (MultiplayerSession::Join(host, uint16_t(port)) == 0)
            Print("Joining the game at " + host + ":" + std::to_string(port));
    }

    // Only the host starts; a buffered call, so a late joiner loads too.
    void gotLoadGame()
    {
        Ref<VelkoEngine::NetworkView> view = ViewOf(gameObject());
        if (VelkoEngine::Network::isServer() && view && !playing)
            view->RPC(Text("loadMultiplayerLevel"), VelkoEngine::RPCMode::AllBuffered, nullptr);
    }

    // Messages stay queued while the level loads: the other peer's deer
    // must not arrive into the lobby and leave with it.
    void loadMultiplayerLevel(VelkoEngine::NetworkMessageInfo info)
    {
        if (!CalledByHost(info, "loadMultiplayerLevel") || playing)
            return;
        MultiplayerSession::SetMessageQueueRunning(false);
        loading = started = true;
        VelkoEngine::Application::LoadLevel(levelName);
    }

    void OnLevelWasLoaded(int32_t)
    {
        if (loading)
        {
            loading = false;
            playing = true;
            MultiplayerSession::SetMessageQueueRunning(true);
            Send(GameObject::Find(Text("multiplayerGameManager")), "OnNetworkLoadedLevel");
            return;
        }
        // Once the game has started, its own screens keep the session (the
        // game-over screen hears the host's score over it, held back while
        // it loaded); any other level ends it.
        const std::string level = ToText(VelkoEngine::Application::loadedLevelName());
        // The game is over there: the other player leaving it is no loss.
        if (started && level == ToText(gameOverLevel))
        {
            playing = false;
            MultiplayerSession::SetMessageQueueRunning(true);
        }
        if (!started || level == ToText(levelName) || level == ToText(disconnectedLevel) || level == ToText(gameOverLevel))
            return;
        playing = false;
        MultiplayerSession::Leave();
        Object::Destroy(gameObject());
    }

    void OnPlayerConnected() { Send(rightDeer, "doRight"); }
    void OnConnectedToServer()
    {
        Send(leftDeer, "doLeft");
        Send(rightDeer, "doRight");
    }
    // The other player left the game: both go to the lost-connection screen.
    void OnPlayerDisconnected() { Lost(); }
    void OnDisconnectedFromServer() { Lost(); }

private:
    static void Default(Trellis::ScriptString*& text, const char* value)
    {
        if (text == nullptr || ToText(text).empty())
            text = Text(value);
    }

    void Lost()
    {
        if (!playing)
            return;
        playing = false;
        VelkoEngine::Application::LoadLevel(disconnectedLevel);
    }
};

const GameScript<multiplayerConnection> s_MultiplayerConnection(
    "multiplayerConnection",
    [](auto& c)
    {
        c.Field("port", &multiplayerConnection::port);
        c.Field("hostAddress", &multiplayerConnection::hostAddress);
        c.Field("levelName", &multiplayerConnection::levelName);
        c.Field("disconnectedLevel", &multiplayerConnection::disconnectedLevel);
        c.Field("gameOverLevel", &multiplayerConnection::gameOverLevel);
        c.Field("slot", &multiplayerConnection::slot);
        c.Field("leftDeer", &multiplayerConnection::leftDeer);
        c.Field("rightDeer", &multiplayerConnection::rightDeer);
        c.Field("loading", &multiplayerConnection::loading);
        c.Field("started", &multiplayerConnection::started);
        c.Field("playing", &multiplayerConnection::playing);
        c.template Method<&multiplayerConnection::connectSlot>("connectSlot");
        c.template Method<&multiplayerConnection::gotStart>("gotStart");
        c.template Method<&multiplayerConnection::gotCheck>("gotCheck");
        c.template Method<&multiplayerConnection::gotLoadGame>("gotLoadGame");
        c.template Method<&multiplayerConnection::loadMultiplayerLevel>("loadMultiplayerLevel")
            .template Attribute<VelkoEngine::RPC>();
    });
} // namespace multiplayerConnectionFile
