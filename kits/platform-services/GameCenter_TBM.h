/*
 * Declares the turn-based match model and the single component that works on it. A match owns its
 * participants and its raw data, and is built from text by ParceMatchInfo; results wrap a match, a
 * match id or an error and travel to the game through static events. The component keeps matches
 * by id in _Matches, and its request methods return void, so a caller subscribes first and asks
 * afterwards. One macro list names the answers and yields their declarations, definitions and
 * script registrations.
 */
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "kits/platform-services/GameCenterRecords.h"
#include "kits/platform-services/IOSSharedApplication.h"
#include "kits/platform-services/PAV_Singleton.h"

// These numbers arrive in the match text and also index the name table, so changing or reordering
// them breaks both parsing and printing.
enum class GK_TurnBasedMatchStatus : int32_t
{
    Unknown = 0,
    Open = 1,
    Ended = 2,
    Matching = 3,
};

enum class GK_TurnBasedParticipantStatus : int32_t
{
    Unknown = 0,
    Invited = 1,
    Declined = 2,
    Matching = 3,
    Active = 4,
    Done = 5,
};

// Travels both ways: read from the participant's fields, and sent to the plugin as a number by
// SetOutcome and the quit calls. Won, for example, goes out as 2.
enum class GK_TurnBasedMatchOutcome : int32_t
{
    None = 0,
    Quit = 1,
    Won = 2,
    Lost = 3,
    Tied = 4,
    TimeExpired = 5,
    First = 6,
    Second = 7,
    Third = 8,
    Fourth = 9,
};

// These return static text that the caller must not free. A number outside the enum gives
// "Unknown".
const char* GK_TurnBasedMatchStatusName(GK_TurnBasedMatchStatus value);
const char* GK_TurnBasedParticipantStatusName(GK_TurnBasedParticipantStatus value);
const char* GK_TurnBasedMatchOutcomeName(GK_TurnBasedMatchOutcome value);

// A local date and time as the answers write them ("yyyy-MM-dd HH:mm:ss").
typedef PickerDateTime GK_DateTime;

class GK_TBM_Participant
{
public:
    // The five fields as the answer writes them; false in `wellFormed` when
    // a number or a date does not read.
    GK_TBM_Participant(const std::string& playerId, const std::string& status, const std::string& outcome, const std::string& timeoutDate,
                       const std::string& lastTurnDate, bool& wellFormed);

    const std::string& PlayerId() const { return _PlayerId; }
    // Empty until SetMatchId has run.
    const std::string& MatchId() const { return _MatchId; }
    const GK_DateTime& TimeoutDate() const { return _TimeoutDate; }
    const GK_DateTime& LastTurnDate() const { return _LastTurnDate; }
    GK_TurnBasedParticipantStatus Status() const { return _Status; }
    GK_TurnBasedMatchOutcome MatchOutcome() const { return _MatchOutcome; }
    // The registry's player of the id; null when it does not know it.
    std::shared_ptr<GK_Player> Player() const;

    void SetMatchId(const std::string& matchId) { _MatchId = matchId; }
    // Only for a participant with a player: kept, and sent with the next end
    // or quit of the match.
    void SetOutcome(GK_TurnBasedMatchOutcome outcome);

private:
    // The id as it was read, kept even when no registered player has it, in which case Player() is
    // null.
    std::string _PlayerId;
    std::string _MatchId;
    GK_DateTime _TimeoutDate;
    GK_DateTime _LastTurnDate;
    GK_TurnBasedParticipantStatus _Status = GK_TurnBasedParticipantStatus::Unknown;
    // Changes locally as soon as SetOutcome accepts it, without waiting for an answer.
    GK_TurnBasedMatchOutcome _MatchOutcome = GK_TurnBasedMatchOutcome::None;
};

class GK_TBM_Match
{
public:
    std::string Id;
    std::string Message;
    // Shares its object with an entry of Participants, so an outcome set through one is seen
    // through the other. Null when no participant fits the current player's id.
    std::shared_ptr<GK_TBM_Participant> CurrentParticipant;
    GK_DateTime CreationTimestamp;
    // Raw bytes in the game's own format; base64 is used only on the way to and from the plugin.
    std::vector<uint8_t> Data;
    GK_TurnBasedMatchStatus Status = GK_TurnBasedMatchStatus::Unknown;
    std::vector<std::shared_ptr<GK_TBM_Participant>> Participants;

    // Data from base64 text; false (and Data empty) for text that does not read.
    bool SetData(const std::string& val);
    std::string UTF8StringData() const;
    // The first participant whose player is registered with that id; the
    // empty id finds the first participant without a player.
    std::shared_ptr<GK_TBM_Participant> GetParticipantByPlayerId(const std::string& playerId) const;
};

class GK_TBM_LoadMatchesResult : public PAV_Result
{
public:
    explicit GK_TBM_LoadMatchesResult(bool IsResultSucceeded) : PAV_Result(IsResultSucceeded) {}
    // Pass error text as a string_view and not as a literal: a const char* converts to bool before
    // it converts to string_view, so it would pick the constructor above and report success.
    explicit GK_TBM_LoadMatchesResult(std::string_view errorData) : PAV_Result(errorData) {}
    // Stays empty in a failed result. On success it holds the same match objects as the
    // component's own map.
    std::map<std::string, std::shared_ptr<GK_TBM_Match>> LoadedMatches;
};

// The results that carry one match.
template <int Kind> class GK_TBM_MatchResultOf : public PAV_Result
{
public:
    explicit GK_TBM_MatchResultOf(std::shared_ptr<GK_TBM_Match> match) : PAV_Result(true), _Match(std::move(match)) {}
    explicit GK_TBM_MatchResultOf(std::string_view errorData) : PAV_Result(errorData) {}
    // A failure that has no error yet; SetError adds it, as HandleAnswer does when an update names
    // an unknown match.
    GK_TBM_MatchResultOf() : PAV_Result(false) {}
    // Null when the result was made from an error or by the default constructor.
    const std::shared_ptr<GK_TBM_Match>& Match() const { return _Match; }

private:
    std::shared_ptr<GK_TBM_Match> _Match;
};
// Kind is used nowhere in the class. It only makes each result a separate type, so a listener for
// one event cannot be attached to another by mistake; a new result needs a number of its own.
typedef GK_TBM_MatchResultOf<0> GK_TBM_LoadMatchResult;
typedef GK_TBM_MatchResultOf<1> GK_TBM_MatchDataUpdateResult;
typedef GK_TBM_MatchResultOf<2> GK_TBM_MatchInitResult;
typedef GK_TBM_MatchResultOf<3> GK_TBM_EndTrunResult;
typedef GK_TBM_MatchResultOf<4> GK_TBM_MatchEndResult;
typedef GK_TBM_MatchResultOf<5> GK_TBM_RematchResult;
typedef GK_TBM_MatchResultOf<6> GK_TBM_MatchTurnResult;

// The results that carry a match id.
template <int Kind> class GK_TBM_MatchIdResultOf : public PAV_Result
{
public:
    // A string here means success with that id, never an error text. Failures start from the
    // default constructor and get their error through SetError.
    explicit GK_TBM_MatchIdResultOf(std::string matchId) : PAV_Result(true), _MatchId(std::make_shared<std::string>(std::move(matchId))) {}
    GK_TBM_MatchIdResultOf() : PAV_Result(false) {}
    // Null when the result failed.
    const std::string* MatchId() const { return _MatchId.get(); }

private:
    // A pointer, so that no id (null) differs from an empty id. Copies of the result share the one
    // string.
    std::shared_ptr<std::string> _MatchId;
};
typedef GK_TBM_MatchIdResultOf<0> GK_TBM_MatchQuitResult;
typedef GK_TBM_MatchIdResultOf<1> GK_TBM_MatchRemovedResult;

// Turn-based matches: the one component on "GameCenter_TBM".
struct GameCenter_TBM : PAV_Singleton<GameCenter_TBM>
{
    // Static, so listeners can subscribe before the component exists, and stay subscribed until
    // they are removed or ResetForTests clears the events.
    static PAV_Event<const GK_TBM_LoadMatchResult&> ActionMatchInfoLoaded;
    static PAV_Event<const GK_TBM_LoadMatchesResult&> ActionMatchesInfoLoaded;
    static PAV_Event<const GK_TBM_MatchDataUpdateResult&> ActionMatchDataUpdated;
    static PAV_Event<const GK_TBM_MatchInitResult&> ActionMatchFound;
    static PAV_Event<const GK_TBM_MatchQuitResult&> ActionMatchQuit;
    static PAV_Event<const GK_TBM_EndTrunResult&> ActionTrunEnded;
    static PAV_Event<const GK_TBM_MatchEndResult&> ActionMacthEnded;
    static PAV_Event<const GK_TBM_RematchResult&> ActionRematched;
    static PAV_Event<const GK_TBM_MatchRemovedResult&> ActionMacthRemoved;
    static PAV_Event<const std::shared_ptr<GK_TBM_Match>&> ActionPlayerQuitForMatch;
    static PAV_Event<const GK_TBM_MatchTurnResult&> ActionTrunReceived;

    // Hands out the map itself: what a caller inserts or erases here changes what GetMatchById and
    // MatchesList return.
    std::map<std::string, std::shared_ptr<GK_TBM_Match>>& Matches() { return _Matches; }
    std::vector<std::shared_ptr<GK_TBM_Match>> MatchesList() const;

    void LoadMatchesInfo();
    void LoadMatch(const std::string& matchId);
    void FindMatch(int32_t minPlayers, int32_t maxPlayers, const std::string& msg, const std::vector<std::string>& playersToInvite);
    void FindMatchWithNativeUI(int32_t minPlayers, int32_t maxPlayers, const std::string& msg,
                               const std::vector<std::string>& playersToInvite);
    void SetPlayerGroup(int32_t group);
    void SetPlayerAttributes(int32_t attributes);
    void SaveCurrentTurn(const std::string& matchId, const std::vector<uint8_t>& matchData);
    void EndTurn(const std::string& matchId, const std::vector<uint8_t>& matchData, const std::string& nextPlayerId);
    void QuitInTurn(const std::string& matchId, GK_TurnBasedMatchOutcome outcome, const std::string& nextPlayerId,
                    const std::vector<uint8_t>& matchData);
    void QuitOutOfTurn(const std::string& matchId, GK_TurnBasedMatchOutcome outcome);
    void EndMatch(const std::string& matchId, const std::vector<uint8_t>& matchData);
    void Rematch(const std::string& matchId);
    void RemoveMatch(const std::string& matchId);
    std::shared_ptr<GK_TBM_Match> GetMatchById(const std::string& matchId) const;
    // The match's dump as one log entry.
    static std::string MatchInfoText(const GK_TBM_Match& match);
    static void PrintMatchInfo(const GK_TBM_Match& match);

    // A match text; null when it is malformed.
    static std::shared_ptr<GK_TBM_Match> ParceMatchInfo(const std::string& data);
    // Reads one match that starts at index and takes participants up to the end marker or the last
    // field. The overload above splits the text and starts at 0.
    static std::shared_ptr<GK_TBM_Match> ParceMatchInfo(const std::vector<std::string>& fields, size_t index);

    void Awake();
    // The kit tells of turns other processes gave, once a frame.
    void Update();

// The one list of answer names, expanded here for the declarations and in the source file for the
// definitions and the script registration. A new answer needs its entry here and a branch in
// HandleAnswer; without the branch it is accepted and does nothing.
#define VELKO_TBM_ANSWERS(X)                                                                                                               \
    X(OnLoadMatchesResult)                                                                                                                 \
    X(OnLoadMatchesResultFailed) X(OnLoadMatchResult) X(OnLoadMatchResultFailed) X(OnUpdateMatchResult) X(OnUpdateMatchResultFailed)     \
        X(OnMatchFoundResult) X(OnMatchFoundResultFailed) X(OnPlayerQuitForMatch) X(OnMatchQuitResult) X(OnMatchQuitResultFailed)         \
            X(OnEndTurnResult) X(OnEndTurnResultFailed) X(OnEndMatch) X(OnEndMatchResult) X(OnRematchResult) X(OnRematchFailed)           \
                X(OnMatchRemoved) X(OnMatchRemoveFailed) X(OnTrunReceived)
#define VELKO_TBM_DECLARE_ANSWER(name) void name(Trellis::ScriptString* data);
    VELKO_TBM_ANSWERS(VELKO_TBM_DECLARE_ANSWER)
#undef VELKO_TBM_DECLARE_ANSWER

    void HandleAnswer(const std::string& method, const std::string& payload);
    static void ResetForTests();

private:
    // Adds the match or replaces the one with the same id; it reads match->Id, so null is not
    // allowed.
    void UpdateMatchInfo(const std::shared_ptr<GK_TBM_Match>& match);

    // Holds the last full load plus the matches that later answers stored one by one. An entry
    // leaves through OnMatchRemoved, through the next full load or through a caller of Matches().
    std::map<std::string, std::shared_ptr<GK_TBM_Match>> _Matches;
};
