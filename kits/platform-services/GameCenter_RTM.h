/*
 * Holds the declarations for real-time matches: a match record built from payload text, results
 * that carry either a value or an error, and the single component through which a game finds a
 * match, sends bytes and browses for nearby players. The request methods return void, so outcomes
 * reach the game through the static events. The component keeps the current match and the nearby
 * players as shared pointers, so a listener can hold one beyond the component's own use of it.
 */
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "kits/platform-services/GameCenterRecords.h"
#include "kits/platform-services/PAV_Singleton.h"

// The underlying type is fixed, so a cast to int32_t gives the listed number, for example 1 for
// UNRELIABLE.
enum class GK_MatchSendDataMode : int32_t
{
    RELIABLE = 0,
    UNRELIABLE = 1,
};

enum class GK_PlayerConnectionState : int32_t
{
    Unknown = 0,
    Connected = 1,
    Disconnected = 2,
};

class GK_RTM_Match
{
public:
    // From a match payload: the expected count, "|%|", the players' list.
    explicit GK_RTM_Match(std::string_view matchData);

    int32_t ExpectedPlayerCount() const { return _ExpectedPlayerCount; }
    const std::vector<std::shared_ptr<GK_Player>>& Players() const { return _Players; }
    // False when the payload lacked its list or its count was no number.
    bool IsWellFormed() const { return m_WellFormed; }

private:
    int32_t _ExpectedPlayerCount = 0;
    std::vector<std::shared_ptr<GK_Player>> _Players;
    // Starts true, so the constructor has to clear it for IsWellFormed to report a bad payload.
    bool m_WellFormed = true;
};

class GK_RTM_MatchStartedResult : public PAV_Result
{
public:
    explicit GK_RTM_MatchStartedResult(std::shared_ptr<GK_RTM_Match> match) : PAV_Result(true), _Match(std::move(match)) {}
    // _Match stays null here, so a listener has to test it, or the result's success, before using
    // the match.
    explicit GK_RTM_MatchStartedResult(std::string_view errorData) : PAV_Result(errorData) {}
    const std::shared_ptr<GK_RTM_Match>& Match() const { return _Match; }

private:
    std::shared_ptr<GK_RTM_Match> _Match;
};

class GK_RTM_QueryActivityResult : public PAV_Result
{
public:
    explicit GK_RTM_QueryActivityResult(int32_t activity) : PAV_Result(true), _Activity(activity) {}
    // _Activity keeps its 0, a number that a successful query can carry too; the result's own
    // state, not the number, tells a failure from no activity.
    explicit GK_RTM_QueryActivityResult(std::string_view errorData) : PAV_Result(errorData) {}
    int32_t Activity() const { return _Activity; }

private:
    int32_t _Activity = 0;
};

// Real-time matches: the one component on "GameCenter_RTM".
struct GameCenter_RTM : PAV_Singleton<GameCenter_RTM>
{
    // The events belong to the class and not to an instance, so a subscription does not end with
    // the component that was alive when it was made.
    static PAV_Event<const GK_RTM_MatchStartedResult&> ActionMatchStarted;
    static PAV_Event<const PAV_Error&> ActionMatchFailed;
    static PAV_Event<const std::shared_ptr<GK_Player>&, bool> ActionNearbyPlayerStateUpdated;
    static PAV_Event<const GK_RTM_QueryActivityResult&> ActionActivityResultReceived;
    static PAV_Event<const PAV_Error&> ActionDataSendError;
    static PAV_Event<const std::shared_ptr<GK_Player>&, const std::vector<uint8_t>&> ActionDataReceived;
    static PAV_Event<const std::shared_ptr<GK_Player>&, GK_PlayerConnectionState, const std::shared_ptr<GK_RTM_Match>&>
        ActionPlayerStateChanged;
    static PAV_Event<const std::shared_ptr<GK_Player>&> ActionDiconnectedPlayerReinvited;

    // A reference to the component's own pointer: copy it to hold on to a match, since the
    // reference shows whatever _CurrentMatch is set to next.
    const std::shared_ptr<GK_RTM_Match>& CurrentMatch() const { return _CurrentMatch; }
    // Hands out the map itself, so an insert or erase by the caller changes the component's state.
    std::map<std::string, std::shared_ptr<GK_Player>>& NearbyPlayers() { return _NearbyPlayers; }
    std::vector<std::shared_ptr<GK_Player>> NearbyPlayersList() const;

    void FindMatch(int32_t minPlayers, int32_t maxPlayers, const std::string& msg, const std::vector<std::string>& playersToInvite);
    void FindMatchWithNativeUI(int32_t minPlayers, int32_t maxPlayers, const std::string& msg,
                               const std::vector<std::string>& playersToInvite);
    void SetPlayerGroup(int32_t group);
    void SetPlayerAttributes(int32_t attributes);
    void StartMatchWithInvite(const GK_Invite& invite, bool useNativeUI);
    void CancelPendingInviteToPlayer(const GK_Player& player);
    void CancelMatchSeartch();
    void FinishMatchmaking();
    void QueryActivity();
    void QueryPlayerGroupActivity(int32_t group);
    void StartBrowsingForNearbyPlayers();
    void StopBrowsingForNearbyPlayers();
    void Rematch();
    void Disconnect();
    void SendDataToAll(const std::vector<uint8_t>& data, GK_MatchSendDataMode dataMode);
    void SendData(const std::vector<uint8_t>& data, GK_MatchSendDataMode dataMode, const std::vector<std::shared_ptr<GK_Player>>& players);

    void Awake();
    // The kit's match client runs once a frame.
    void Update();

    void OnMatchStarted(Trellis::ScriptString* data);
    void OnMatchStartFailed(Trellis::ScriptString* data);
    void OnMatchFailed(Trellis::ScriptString* data);
    void OnMatchInfoUpdated(Trellis::ScriptString* data);
    void OnMatchPlayerStateChanged(Trellis::ScriptString* data);
    void OnMatchDataReceived(Trellis::ScriptString* data);
    void OnSendDataError(Trellis::ScriptString* data);
    void OnNearbyPlayerInfoReceived(Trellis::ScriptString* data);
    void OnQueryActivity(Trellis::ScriptString* data);
    void OnQueryActivityFailed(Trellis::ScriptString* data);
    void OnDiconnectedPlayerReinvited(Trellis::ScriptString* data);

    void HandleAnswer(const std::string& method, const std::string& payload);
    static void ResetForTests();

private:
    std::shared_ptr<GK_RTM_Match> ParseMatchData(const std::string& matchData);

    std::shared_ptr<GK_RTM_Match> _CurrentMatch;
    std::map<std::string, std::shared_ptr<GK_Player>> _NearbyPlayers;
};
