/*
 * Runs real-time matches by passing requests to the native match plugin and turning its answers
 * into events. Requests are thin calls that flatten lists and bytes into text. Answers arrive as
 * script messages, one method per answer name, and all of them go through HandleAnswer, which
 * checks the payload, updates the current match or the nearby players and then raises an event
 * where the answer has one. The events are static and shared, while the component stays alive
 * across scene loads and pumps the match service from Update.
 */
#include "kits/platform-services/GameCenter_RTM.h"

#include "Platform/Services/RealTimeMatchPlugin.h"
#include "Platform/Services/ServicesKit.h"
#include "Runtime/Simulation/Scripting/ScriptBehaviourRegistration.h"
#include "kits/platform-services/GameCenterManager.h"

// Being static, the events keep their subscribers when the component goes away, so a listener has
// to unsubscribe itself.
PAV_Event<const GK_RTM_MatchStartedResult&> GameCenter_RTM::ActionMatchStarted;
PAV_Event<const PAV_Error&> GameCenter_RTM::ActionMatchFailed;
PAV_Event<const std::shared_ptr<GK_Player>&, bool> GameCenter_RTM::ActionNearbyPlayerStateUpdated;
PAV_Event<const GK_RTM_QueryActivityResult&> GameCenter_RTM::ActionActivityResultReceived;
PAV_Event<const PAV_Error&> GameCenter_RTM::ActionDataSendError;
PAV_Event<const std::shared_ptr<GK_Player>&, const std::vector<uint8_t>&> GameCenter_RTM::ActionDataReceived;
PAV_Event<const std::shared_ptr<GK_Player>&, GK_PlayerConnectionState, const std::shared_ptr<GK_RTM_Match>&>
    GameCenter_RTM::ActionPlayerStateChanged;
PAV_Event<const std::shared_ptr<GK_Player>&> GameCenter_RTM::ActionDiconnectedPlayerReinvited;

// The text holds the expected player count and then an array of player ids. With fewer than two
// pieces the player list stays empty. A count that does not parse marks the match as malformed,
// yet the ids are still read, so callers go by IsWellFormed and not by the list.
GK_RTM_Match::GK_RTM_Match(std::string_view matchData)
{
    const std::vector<std::string> pieces = Pavrel::Split(matchData, Pavrel::DATA_SPLITTER2);
    m_WellFormed = pieces.size() >= 2 && Pavrel::ParseInt32(pieces[0], _ExpectedPlayerCount);
    if (pieces.size() < 2)
        return;
    for (const std::string& id : Pavrel::ParseArray(pieces[1]))
        if (!id.empty())
            _Players.push_back(GameCenterManager::GetPlayerById(id));
}

// Builds a new list on each call, so a caller may keep or change it without touching the nearby
// players.
std::vector<std::shared_ptr<GK_Player>> GameCenter_RTM::NearbyPlayersList() const
{
    std::vector<std::shared_ptr<GK_Player>> list;
    for (const auto& [id, player] : _NearbyPlayers)
        list.push_back(player);
    return list;
}

void GameCenter_RTM::FindMatch(int32_t minPlayers, int32_t maxPlayers, const std::string& msg,
                               const std::vector<std::string>& playersToInvite)
{
    // The serialized array is a temporary that lives until this call returns, so the pointer is
    // valid only during the call.
    _PAV_RTM_FindMatch(minPlayers, maxPlayers, msg.c_str(), Pavrel::SerializeArray(playersToInvite).c_str());
}

void GameCenter_RTM::FindMatchWithNativeUI(int32_t minPlayers, int32_t maxPlayers, const std::string& msg,
                                           const std::vector<std::string>& playersToInvite)
{
    _PAV_RTM_FindMatchWithNativeUI(minPlayers, maxPlayers, msg.c_str(), Pavrel::SerializeArray(playersToInvite).c_str());
}

void GameCenter_RTM::SetPlayerGroup(int32_t group)
{
    _PAV_RTM_SetPlayerGroup(group);
}

void GameCenter_RTM::SetPlayerAttributes(int32_t attributes)
{
    _PAV_RTM_SetPlayerAttributes(attributes);
}

void GameCenter_RTM::StartMatchWithInvite(const GK_Invite& invite, bool useNativeUI)
{
    // Only the invite's id goes to the plugin; its sender, group and attributes are not passed on.
    PAV_RTM_StartMatchWithInviteID(invite.Id().c_str(), useNativeUI);
}

void GameCenter_RTM::CancelPendingInviteToPlayer(const GK_Player& player)
{
    PAV_RTM_CancelPendingInviteToPlayerWithId(player.Id().c_str());
}

void GameCenter_RTM::CancelMatchSeartch()
{
    PAV_RTM_CancelMatchSeartch();
}

void GameCenter_RTM::FinishMatchmaking()
{
    PAV_RTM_FinishMatchmaking();
}

void GameCenter_RTM::QueryActivity()
{
    PAV_RTM_QueryActivity();
}

void GameCenter_RTM::QueryPlayerGroupActivity(int32_t group)
{
    PAV_RTM_QueryPlayerGroupActivity(group);
}

void GameCenter_RTM::StartBrowsingForNearbyPlayers()
{
    PAV_RTM_StartBrowsingForNearbyPlayers();
}

void GameCenter_RTM::StopBrowsingForNearbyPlayers()
{
    PAV_RTM_StopBrowsingForNearbyPlayers();
}

void GameCenter_RTM::Rematch()
{
    PAV_RTM_Rematch();
}

void GameCenter_RTM::Disconnect()
{
    // Dropped before the plugin is told, so a player state answer handled from here on finds no
    // match and is ignored.
    _CurrentMatch.reset();
    PAV_RTM_Disconnect();
}

void GameCenter_RTM::SendDataToAll(const std::vector<uint8_t>& data, GK_MatchSendDataMode dataMode)
{
    // Raw bytes may contain zeros, which would end a C string early, so they travel as Base64.
    PAV_RTM_SendDataToAll(Pavrel::Base64Encode(data.data(), data.size()).c_str(), int32_t(dataMode));
}

void GameCenter_RTM::SendData(const std::vector<uint8_t>& data, GK_MatchSendDataMode dataMode,
                              const std::vector<std::shared_ptr<GK_Player>>& players)
{
    std::vector<std::string> ids;
    // A null player becomes an empty id instead of being left out, so the ids keep the positions
    // of the list passed in.
    for (const auto& player : players)
        ids.push_back(player != nullptr ? player->Id() : std::string());
    PAV_RTM_SendData(Pavrel::Base64Encode(data.data(), data.size()).c_str(), Pavrel::SerializeArray(ids).c_str(), int32_t(dataMode));
}

void GameCenter_RTM::Awake()
{
    // Keeps the object through scene changes, so the current match and the receiver of the
    // plugin's answers are not lost with a scene.
    VelkoEngine::Object::DontDestroyOnLoad(gameObject());
}

void GameCenter_RTM::Update()
{
    // Gives the match service its turn on each Update of this component.
    Services::PumpRealTimeMatch();
}

// Does more than parse: the result replaces the current match, even when it is malformed.
// HandleAnswer therefore checks the payload on a temporary match before calling this.
std::shared_ptr<GK_RTM_Match> GameCenter_RTM::ParseMatchData(const std::string& matchData)
{
    _CurrentMatch = std::make_shared<GK_RTM_Match>(matchData);
    return _CurrentMatch;
}

// Picks the branch by answer name; an unknown name does nothing and logs nothing. A malformed
// payload is logged and dropped before any state changes or event. OnMatchStartFailed reports
// through ActionMatchStarted with a failed result, not through ActionMatchFailed, so listeners of
// the start event must check the outcome.
void GameCenter_RTM::HandleAnswer(const std::string& method, const std::string& payload)
{
    const auto skip = [&method]() { Pavrel::PluginLog("GameCenter_RTM: the answer " + method + " is malformed and was skipped"); };
    if (method == "OnMatchStarted")
    {
        // Parsed once on a temporary, so a bad payload leaves the current match as it was.
        if (!GK_RTM_Match(payload).IsWellFormed())
            return skip();
        ActionMatchStarted.Invoke(GK_RTM_MatchStartedResult(ParseMatchData(payload)));
    }
    else if (method == "OnMatchStartFailed")
        ActionMatchStarted.Invoke(GK_RTM_MatchStartedResult(std::string_view(payload)));
    else if (method == "OnMatchFailed")
    {
        // Cleared first, so listeners of the failure no longer find a current match.
        _CurrentMatch.reset();
        ActionMatchFailed.Invoke(PAV_Error(std::string_view(payload)));
    }
    else if (method == "OnMatchInfoUpdated")
    {
        if (!GK_RTM_Match(payload).IsWellFormed())
            return skip();
        // The new data becomes the current match without an event. Listeners see it with the next
        // player state change, which passes the current match along.
        const std::shared_ptr<GK_RTM_Match> match = ParseMatchData(payload);
        // No players and an expected count of 0 mean that nothing is left of the match, so it is
        // dropped. A count of 2 with no players yet keeps it.
        if (match->Players().empty() && match->ExpectedPlayerCount() == 0)
            _CurrentMatch.reset();
    }
    else if (method == "OnMatchPlayerStateChanged")
    {
        // Without a match the answer is dropped silently, before its payload is even checked.
        if (_CurrentMatch == nullptr)
            return;
        const std::vector<std::string> fields = Pavrel::Split(payload, "|");
        int32_t state = 0;
        if (fields.size() < 2 || !Pavrel::ParseInt32(fields[1], state))
            return skip();
        // The state number is cast as it comes, so a listener's switch over the states needs a
        // default case.
        ActionPlayerStateChanged.Invoke(GameCenterManager::GetPlayerById(fields[0]), GK_PlayerConnectionState(state), _CurrentMatch);
    }
    else if (method == "OnMatchDataReceived")
    {
        const std::vector<std::string> fields = Pavrel::Split(payload, "|");
        std::vector<uint8_t> bytes;
        // Base64 text never contains the bar, so splitting on it cannot cut the data. A payload
        // ending in "|AQI=" yields the bytes 1 and 2. Unlike the state answer, this one needs no
        // current match.
        if (fields.size() < 2 || !Pavrel::Base64Decode(fields[1], bytes))
            return skip();
        ActionDataReceived.Invoke(GameCenterManager::GetPlayerById(fields[0]), bytes);
    }
    else if (method == "OnSendDataError")
        ActionDataSendError.Invoke(PAV_Error(std::string_view(payload)));
    else if (method == "OnNearbyPlayerInfoReceived")
    {
        const std::vector<std::string> fields = Pavrel::Split(payload, "|");
        int32_t flag = 0;
        if (fields.size() < 2 || !Pavrel::ParseInt32(fields[1], flag))
            return skip();
        const std::shared_ptr<GK_Player> player = GameCenterManager::GetPlayerById(fields[0]);
        // Any nonzero flag counts as reachable. A player seen again keeps the entry already
        // stored, and an unreachable one is removed by id, which does nothing if it was not
        // listed.
        const bool reachable = flag != 0;
        // A player the registry does not know is kept under its id all the same.
        if (reachable && _NearbyPlayers.count(fields[0]) == 0)
            _NearbyPlayers[fields[0]] = player;
        else if (!reachable)
            _NearbyPlayers.erase(fields[0]);
        // Raised after the list is updated, and also when the answer changed nothing in it, so
        // listeners can get the same state twice.
        ActionNearbyPlayerStateUpdated.Invoke(player, reachable);
    }
    else if (method == "OnQueryActivity")
    {
        int32_t activity = 0;
        if (!Pavrel::ParseInt32(payload, activity))
            return skip();
        ActionActivityResultReceived.Invoke(GK_RTM_QueryActivityResult(activity));
    }
    else if (method == "OnQueryActivityFailed")
        ActionActivityResultReceived.Invoke(GK_RTM_QueryActivityResult(std::string_view(payload)));
    else if (method == "OnDiconnectedPlayerReinvited")
        ActionDiconnectedPlayerReinvited.Invoke(GameCenterManager::GetPlayerById(payload));
}

// The method name doubles as the text HandleAnswer compares with, so a method and its branch must
// be spelled the same.
#define VELKO_RTM_ANSWER(name)                                                                                                             \
    void GameCenter_RTM::name(Trellis::ScriptString* payload)                                                                              \
    {                                                                                                                                      \
        HandleAnswer(#name, Pavrel::AnswerText(payload));                                                                                  \
    }
// A new answer needs three things: a line here, a branch in HandleAnswer and a line in the
// registration below.
VELKO_RTM_ANSWER(OnMatchStarted)
VELKO_RTM_ANSWER(OnMatchStartFailed)
VELKO_RTM_ANSWER(OnMatchFailed)
VELKO_RTM_ANSWER(OnMatchInfoUpdated)
VELKO_RTM_ANSWER(OnMatchPlayerStateChanged)
VELKO_RTM_ANSWER(OnMatchDataReceived)
VELKO_RTM_ANSWER(OnSendDataError)
VELKO_RTM_ANSWER(OnNearbyPlayerInfoReceived)
VELKO_RTM_ANSWER(OnQueryActivity)
VELKO_RTM_ANSWER(OnQueryActivityFailed)
VELKO_RTM_ANSWER(OnDiconnectedPlayerReinvited)
#undef VELKO_RTM_ANSWER

void GameCenter_RTM::ResetForTests()
{
    // The service is closed first, then the singleton is reset, and the subscribers go last.
    Services::CloseRealTimeMatch();
    ResetSingletonForTests();
    // Static events outlive the singleton, so each is cleared by hand; otherwise handlers of one
    // test would still run in the next. A new event needs its own line here.
    ActionMatchStarted.Clear();
    ActionMatchFailed.Clear();
    ActionNearbyPlayerStateUpdated.Clear();
    ActionActivityResultReceived.Clear();
    ActionDataSendError.Clear();
    ActionDataReceived.Clear();
    ActionPlayerStateChanged.Clear();
    ActionDiconnectedPlayerReinvited.Clear();
}

namespace
{
// A namespace-scope object, so its constructor registers the script class during static
// initialization, with no call from elsewhere.
const ScriptBehaviourRegistration<GameCenter_RTM> s_GameCenterRTMScript("KitScripts.dll", "", "GameCenter_RTM",
                                                                        [](auto& c)
                                                                        {
                                                                            // Adds the messages of the singleton base, which the
                                                                            // list below does not name.
                                                                            GameCenter_RTM::AddSingletonMessages(c);
// Registers a method under its own name as text. The word template is required because the type of
// c depends on the lambda's auto parameter.
#define VELKO_RTM_METHOD(name) c.template Method<&GameCenter_RTM::name>(#name);
                                                                            // These names match the VELKO_RTM_ANSWER list one
                                                                            // for one. An answer defined there but left out here
                                                                            // would not be registered as a script method.
                                                                            VELKO_RTM_METHOD(OnMatchStarted)
                                                                            VELKO_RTM_METHOD(OnMatchStartFailed)
                                                                            VELKO_RTM_METHOD(OnMatchFailed)
                                                                            VELKO_RTM_METHOD(OnMatchInfoUpdated)
                                                                            VELKO_RTM_METHOD(OnMatchPlayerStateChanged)
                                                                            VELKO_RTM_METHOD(OnMatchDataReceived)
                                                                            VELKO_RTM_METHOD(OnSendDataError)
                                                                            VELKO_RTM_METHOD(OnNearbyPlayerInfoReceived)
                                                                            VELKO_RTM_METHOD(OnQueryActivity)
                                                                            VELKO_RTM_METHOD(OnQueryActivityFailed)
                                                                            VELKO_RTM_METHOD(OnDiconnectedPlayerReinvited)
#undef VELKO_RTM_METHOD
                                                                        });
} // namespace
