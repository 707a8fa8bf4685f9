// Finds whether this device can host a game and whether NAT punch-through
// is needed. The engine has no immediate-mode GUI yet, so the three lines are
// kept in the fields and not drawn.
#include "game/GameScripts.h"
#include "game/world/multiplayer/MultiplayerRules.h"
#include "game/world/WorldScriptSupport.h"
#include "scripting-api/Application/Time.h"
#include "scripting-api/Network/Network.h"
#include "scripting-api/gui/GUILayout.h"

namespace testconnectionFile
{
using namespace WorldScripts;

struct testconnection : VelkoEngine::TrellisBehaviour
{
    Trellis::ScriptString* testStatus = nullptr;
    Trellis::ScriptString* testMessage = nullptr;
    Trellis::ScriptString* shouldEnableNatMessage = nullptr;
    bool doneTesting = false;
    bool probingPublicIP = false;
    int32_t serverPort = 9999;
    int32_t connectionTestResult = -1;
    bool useNat = false;
    float timer = 0.0f;

    // The default lines where the scene set none (a stored field the scene
    // left out reads as empty).
    void Awake()
    {
        const ConnectionTestLines fresh;
        if (ToText(testStatus).empty())
            testStatus = Text(fresh.testStatus);
        if (ToText(testMessage).empty())
            testMessage = Text(fresh.testMessage);
    }

    // Its lines in the GUI's automatic layout, and the test run again until
    // it has its final result.
    void OnGUI()
    {
        Lines().GuiPass([](const std::string& line) { VelkoEngine::GUILayout::Label(Text(line)); }, [this] { TestConnection(); });
    }

    void TestConnection()
    {
        ConnectionTestLines lines = Lines();
        connectionTestResult = int32_t(VelkoEngine::Network::TestConnection());
        connectionTestResult = lines.Pass(connectionTestResult, VelkoEngine::Time::time(),
                                          [] { return int32_t(VelkoEngine::Network::TestConnectionNAT()); });
        Keep(lines);
    }

private:
    ConnectionTestLines Lines() const
    {
        return ConnectionTestLines{ToText(testStatus), ToText(testMessage), ToText(shouldEnableNatMessage), doneTesting,
                                   probingPublicIP, serverPort, useNat, timer};
    }

    void Keep(const ConnectionTestLines& lines)
    {
        testStatus = Text(lines.testStatus);
        testMessage = Text(lines.testMessage);
        shouldEnableNatMessage = Text(lines.shouldEnableNatMessage);
        doneTesting = lines.doneTesting;
        probingPublicIP = lines.probingPublicIP;
        serverPort = lines.serverPort;
        useNat = lines.useNat;
        timer = lines.timer;
    }
};

const GameScript<testconnection> s_TestConnection("testconnection",
                                                  [](auto& c)
                                                  {
                                                      c.Field("testStatus", &testconnection::testStatus);
                                                      c.Field("testMessage", &testconnection::testMessage);
                                                      c.Field("shouldEnableNatMessage", &testconnection::shouldEnableNatMessage);
                                                      c.Field("doneTesting", &testconnection::doneTesting);
                                                      c.Field("probingPublicIP", &testconnection::probingPublicIP);
                                                      c.Field("serverPort", &testconnection::serverPort);
                                                      c.Field("connectionTestResult", &testconnection::connectionTestResult);
                                                      c.Field("useNat", &testconnection::useNat);
                                                      c.template Method<&testconnection::TestConnection>("TestConnection");
                                                  });
} // namespace testconnectionFile
