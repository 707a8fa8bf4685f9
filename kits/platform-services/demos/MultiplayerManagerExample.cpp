// The real-time match demonstration screen: find a match, send the other
// player a greeting, disconnect; what happens shows in pop-ups.
#include <string>

#include "Platform/Trellis/TrellisRuntime.h"
#include "Runtime/Simulation/Scripting/ScriptBehaviourRegistration.h"
#include "kits/platform-services/GameCenterManager.h"
#include "kits/platform-services/GameCenter_RTM.h"
#include "kits/platform-services/PavrelPopUpManager.h"
#include "scripting-api/gui/GUI.h"

namespace
{
using VelkoEngine::GUI;
using VelkoEngine::Rect;

// Makes a new script string at each call, thus for each caption on each drawing pass.
Trellis::ScriptString* MatchScreenText(const char* text)
{
    return Trellis::NewString(text);
}

// A state other than the two named falls to the default, so the pop-up text is never built from a
// null pointer.
const char* ConnectionStateName(GK_PlayerConnectionState state)
{
    switch (state)
    {
    case GK_PlayerConnectionState::Connected:
        return "Connected";
    case GK_PlayerConnectionState::Disconnected:
        return "Disconnected";
    default:
        return "Unknown";
    }
}

// OnGUI keeps no state of its own between passes: it asks the services afresh who is signed in and
// which match is running. The static handlers report what happens in between.
struct MultiplayerManagerExample : VelkoEngine::TrellisBehaviour
{
    void Awake()
    {
        GameCenterManager::Init();
        GameCenter_RTM::ActionMatchStarted.Add(&HandleActionMatchStarted);
        GameCenter_RTM::ActionPlayerStateChanged.Add(&HandleActionPlayerStateChanged);
        GameCenter_RTM::ActionDataReceived.Add(&HandleActionDataReceived);
    }

    void OnGUI()
    {
        // The enabled flag is shared by all controls drawn after it. It starts as true here, is
        // only switched off on the way down, and is set back to true at the end.
        GUI::set_enabled(true);
        if (!GameCenterManager::IsPlayerAuthenticated())
            GUI::set_enabled(false);
        if (GUI::Button(Rect(170, 70, 150, 50), MatchScreenText("Find Match")))
            GameCenter_RTM::instance()->FindMatch(2, 2, "", {});
        if (GUI::Button(Rect(170, 130, 150, 50), MatchScreenText("Find Match Natvie UI")))
            GameCenter_RTM::instance()->FindMatchWithNativeUI(2, 2, "", {});
        // The instance is asked for only when there is one already. Otherwise service stays null,
        // and match with it.
        GameCenter_RTM* service = GameCenter_RTM::HasInstance() ? GameCenter_RTM::instance() : nullptr;
        const std::shared_ptr<GK_RTM_Match> match = service != nullptr ? service->CurrentMatch() : nullptr;
        // The three buttons below need a match whose players have all arrived. With one player
        // still expected they are greyed out, with none they work. A disabled button reports no
        // press, and the calls below rely on that, since they use service and match without a null
        // check of their own.
        if (match == nullptr || match->ExpectedPlayerCount() >= 1)
            GUI::set_enabled(false);
        const std::string hello = "hello world";
        // The bytes are the characters alone with no closing zero, 11 for this greeting. The
        // receiver takes the length from the data, so both sides must keep to that.
        const std::vector<uint8_t> bytes(hello.begin(), hello.end());
        if (GUI::Button(Rect(170, 190, 150, 50), MatchScreenText("Send Data to All")))
            service->SendDataToAll(bytes, GK_MatchSendDataMode::RELIABLE);
        // The button comes first in the condition so that it is drawn even when the list is empty.
        // The second test keeps the access to element 0 within the list.
        if (GUI::Button(Rect(170, 250, 150, 50), MatchScreenText("Send to Player")) && !match->Players().empty())
            service->SendData(bytes, GK_MatchSendDataMode::RELIABLE, {match->Players()[0]});
        if (GUI::Button(Rect(170, 310, 150, 50), MatchScreenText("Disconnect")))
            service->Disconnect();
        // Without this, a pass that ended disabled would leave controls drawn later by other
        // screens greyed out too.
        GUI::set_enabled(true);
    }

    // The player may be null and then shows as an empty name, but the match is used directly and
    // must be present.
    static void HandleActionPlayerStateChanged(const std::shared_ptr<GK_Player>& player, GK_PlayerConnectionState state,
                                               const std::shared_ptr<GK_RTM_Match>& match)
    {
        // The open pop-up is closed before the new one is shown, so that a quick run of state
        // changes leaves the latest message and not a stack.
        PavrelPopUpManager::dismissCurrentAlert();
        PavrelPopUpManager::showMessage("Player State Changed",
                                        (player != nullptr ? player->Alias() : std::string()) + " state: " + ConnectionStateName(state) +
                                            "\n  ExpectedPlayerCount: " + std::to_string(match->ExpectedPlayerCount()));
    }

    // The match is read only after a success and the error only after a failure. An error that is
    // missing gives an empty message.
    static void HandleActionMatchStarted(const GK_RTM_MatchStartedResult& result)
    {
        PavrelPopUpManager::dismissCurrentAlert();
        if (result.IsSucceeded())
            PavrelPopUpManager::showMessage("Match Started",
                                            "let's play now\n  Others players count: " + std::to_string(result.Match()->Players().size()));
        else
            PavrelPopUpManager::showMessage("Match Started Error", result.Error() != nullptr ? result.Error()->Description() : "");
    }

    // Rebuilds the text from the received bytes by their count, the reverse of what OnGUI does
    // before sending. Data that is not text would be shown as raw characters.
    static void HandleActionDataReceived(const std::shared_ptr<GK_Player>& player, const std::vector<uint8_t>& data)
    {
        PavrelPopUpManager::dismissCurrentAlert();
        const std::string text(data.begin(), data.end());
        PavrelPopUpManager::dismissCurrentAlert();
        PavrelPopUpManager::showMessage("Data received",
                                        "player ID: " + (player != nullptr ? player->Id() : std::string()) + " \n data: " + text);
    }
};

// Registers the class at start-up with no fields, as the screen holds no data that could be set.
const ScriptBehaviourRegistration<MultiplayerManagerExample> s_MultiplayerManagerExampleScript("KitScripts.dll", "",
                                                                                               "MultiplayerManagerExample", [](auto&) {});
} // namespace
