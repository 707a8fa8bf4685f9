// Turn-based matches on this machine: the kit's database holds each match
// and its seats, so a turn ended in one player process is the next player's
// in another. This run acts only on the matches it has loaded, found,
// re-matched or been told of.
#include "Platform/Services/TurnBasedMatchPlugin.h"

#include <cstdlib>
#include <ctime>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "Platform/Services/ServicesKit.h"
#include "Platform/Services/ServicesStore.h"
#include "Core/Misc/PluginMessageQueue.h"

using namespace Services;

namespace
{
constexpr const char* kTurnBasedObject = "GameCenter_TBM";
constexpr int32_t kMatchOpen = 1, kMatchEnded = 2;
// Saved with the match as well as sent in its record, so a changed number would misread the
// matches already stored.
constexpr int32_t kSeatInvited = 1, kSeatMatching = 3, kSeatActive = 4, kSeatDone = 5;

// What one player's process remembers between calls. An entry in `held` does two jobs: it lets the
// calls that go through HeldMatch act on the match, and its counter tells the pump whether the
// match has changed since.
struct TurnBasedRun
{
    // Match id -> the turn counter last seen.
    std::map<std::string, int64_t> held;
    // Match id -> player id -> outcome, sent with the next end or quit.
    std::map<std::string, std::map<std::string, int32_t>> outcomes;
    // Copied into each new match and used to search for waiting ones; matches already made keep
    // the group they were saved with.
    int32_t group = 0;
    int32_t attributes = 0;
    // The store's data version at the last full pass of the pump; an unforced pump that reads the
    // same number returns early.
    int64_t version = -1;
};
// Each signed-in player's run (one in a player process).
std::map<std::string, TurnBasedRun> s_TurnBasedRuns;

// The entry is made on first use and belongs to whoever is signed in at the moment of the call, so
// a change of player switches to another set of held matches, outcomes and group.
TurnBasedRun& Run()
{
    return s_TurnBasedRuns[GetSignedInPlayer()];
}

void TurnAnswer(const char* method, const std::string& payload)
{
    PluginSendMessage(kTurnBasedObject, method, payload.c_str());
}

// The payload is "code|description". The description may be any text, such as a store error, so it
// is escaped; the code is plain digits and needs none.
void TurnFailure(const char* method, int32_t code, const std::string& description)
{
    TurnAnswer(method, std::to_string(code) + "|" + EscapeAnswerField(description));
}

std::string TurnText(const char* text)
{
    return text != nullptr ? text : "";
}

int64_t TurnNow()
{
    return int64_t(std::time(nullptr));
}

// "yyyy-MM-dd HH:mm:ss" in local time; none is the start of 1970.
std::string TurnDate(int64_t seconds)
{
    // Seats store 0 for a time that was not set, so zero and anything below it give this fixed
    // text whatever the time zone.
    if (seconds <= 0)
        return "1970-01-01 00:00:00";
    const time_t value = time_t(seconds);
    struct tm local = {};
    localtime_r(&value, &local);
    char text[32];
    strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
    return text;
}

// Outcomes from outside are limited to 0-9 before they are queued or saved: 9 stays 9, while 10
// and -1 become 0.
int32_t KnownOutcome(int32_t outcome)
{
    return outcome >= 0 && outcome <= 9 ? outcome : 0;
}

// The sign-in is checked before the store is asked for, so callers that get a store also have a
// player id that is not empty.
ServicesStore* TurnStore()
{
    std::string error;
    return GetSignedInPlayer().empty() ? nullptr : GetServicesStore(error);
}

// The seat of that player: the empty id is the first open seat; -1 for none.
int32_t SeatOf(const TurnMatchRow& match, const std::string& playerId)
{
    // The lowest index wins, so with several open seats the empty id gives the one that comes
    // first in seat order.
    for (size_t i = 0; i < match.participants.size(); ++i)
        if (match.participants[i].player == playerId)
            return int32_t(i);
    return -1;
}

// Has a side effect: it sends the user info of each seated player the store finds before it
// returns the record. Callers send the record afterwards, so the players it names are announced
// first. The record has six fields for the match, five for each seat and "endofline"; a match of
// two seats has 6 + 10 = 16 fields before that end mark.
std::string MatchText(ServicesStore& store, const TurnMatchRow& match)
{
    for (const TurnParticipantRow& seat : match.participants)
    {
        PlayerRow player;
        if (!seat.player.empty() && store.FindPlayer(seat.player, player))
            PluginSendMessage("GameCenterManager", "OnUserInfoLoadedEvent",
                              (player.id + "|" + EscapeAnswerField(player.alias) + "|" + EscapeAnswerField(player.displayName)).c_str());
    }
    // No turn (-1) and a turn at an open seat both leave the current player's field empty.
    const bool hasCurrent = match.current >= 0 && size_t(match.current) < match.participants.size();
    // The data goes in unescaped because Base64 has no "|"; the message is free text and is
    // escaped.
    std::string text = match.id + "|" + std::to_string(match.status) + "|" + EscapeAnswerField(match.message) + "|" +
                       TurnDate(match.created) + "|" + match.data + "|" + (hasCurrent ? match.participants[size_t(match.current)].player : "") +
                       "|";
    for (const TurnParticipantRow& seat : match.participants)
        text += seat.player + "|" + std::to_string(seat.status) + "|" + std::to_string(seat.outcome) + "|" + TurnDate(seat.timeout) + "|" +
                TurnDate(seat.lastTurn) + "|";
    return text + "endofline";
}

// Storing the counter just loaded or saved keeps the pump from reporting this process's own change
// back to it.
void Hold(const TurnMatchRow& match)
{
    Run().held[match.id] = match.turn;
}

// The held match of that id, loaded; false after the failure answer.
bool HeldMatch(const char* failure, const std::string& id, ServicesStore*& store, TurnMatchRow& match)
{
    store = TurnStore();
    if (store == nullptr)
    {
        TurnFailure(failure, 1, "No player is signed in");
        return false;
    }
    // An id that is not held gets the same answer as one the store cannot load, even if the match
    // exists. Holding comes from loading, finding, saving or re-matching it first.
    if (Run().held.count(id) == 0 || !store->LoadTurnMatch(id, match))
    {
        TurnFailure(failure, 0, "Match Not Found");
        return false;
    }
    return true;
}

bool IsLocalTurn(const TurnMatchRow& match)
{
    // The order matters: the index is checked before the seat is read, because `current` is -1
    // when nobody has the turn.
    return match.status == kMatchOpen && match.current >= 0 && size_t(match.current) < match.participants.size() &&
           match.participants[size_t(match.current)].player == GetSignedInPlayer();
}

bool CheckTurnData(const char* failure, const std::string& data)
{
    // Base64 makes 4 characters of 3 bytes, so the 48 KiB named in the message are 49152 / 3 * 4 =
    // 65536 characters, which is kMaxTurnDataText.
    if (!IsTurnMatchData(data))
    {
        TurnFailure(failure, 4, "The match data is not Base64 text of at most 48 KiB");
        return false;
    }
    return true;
}

// The held match whose turn is the local player's, with data that reads;
// false after the failure answer.
bool LocalTurnMatch(const char* failure, const std::string& id, const std::string& data, ServicesStore*& store, TurnMatchRow& match)
{
    // The checks run from match to turn to data and stop at the first that fails, so one request
    // gets one failure answer.
    if (!HeldMatch(failure, id, store, match))
        return false;
    if (!IsLocalTurn(match))
    {
        TurnFailure(failure, 3, "It is not the local player's turn");
        return false;
    }
    return CheckTurnData(failure, data);
}

// Saves the changed match (its turn counter raised) and holds it.
bool SaveHeld(const char* failure, ServicesStore& store, TurnMatchRow& match)
{
    // The raised counter is how other processes notice the change: a match loaded at 7 is saved as
    // 8, and a run still holding 7 sees the difference. If saving fails, the held counter stays as
    // it was and the caller drops its changed copy.
    ++match.turn;
    if (!store.SaveTurnMatch(match))
    {
        TurnFailure(failure, 1, store.GetLastError());
        return false;
    }
    Hold(match);
    return true;
}

// Moves the queued outcomes into the seats of a match about to be saved. Players without a seat
// are passed over.
void ApplyOutcomes(TurnMatchRow& match)
{
    auto found = Run().outcomes.find(match.id);
    if (found == Run().outcomes.end())
        return;
    for (const auto& [player, outcome] : found->second)
    {
        const int32_t seat = SeatOf(match, player);
        // The empty id would find an open seat, which has no player to give an outcome to.
        if (seat >= 0 && !player.empty())
            match.participants[size_t(seat)].outcome = outcome;
    }
    // Once applied they are dropped, so a later end or quit does not apply them again.
    Run().outcomes.erase(found);
}

std::string NewMatchId()
{
    // Static, so the generator is seeded once per process. Its number sets apart matches made
    // within the same second.
    static std::mt19937_64 generator{std::random_device{}()};
    return "TBM-" + std::to_string(TurnNow()) + "-" + std::to_string(generator() % 1000000000u);
}

// Splits at "|", drops empty parts and stops at "endofline" or the end of the text:
// "A||B|endofline" gives A and B, and an empty text gives no ids.
std::vector<std::string> InvitationIds(const std::string& text)
{
    std::vector<std::string> ids;
    size_t start = 0;
    while (start <= text.size())
    {
        const size_t end = text.find('|', start);
        const std::string id = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (id == "endofline")
            break;
        if (!id.empty())
            ids.push_back(id);
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return ids;
}

void FindTurnBasedMatch(int32_t minPlayers, int32_t maxPlayers, const char* msg, const char* invitations)
{
    ServicesStore* store = TurnStore();
    const char* failure = "OnMatchFoundResultFailed";
    if (store == nullptr)
        return TurnFailure(failure, 1, "No player is signed in");
    // Beyond this check `minPlayers` has no effect: a new match gets `maxPlayers` seats, so 2 to 4
    // players means four seats.
    if (minPlayers < 2 || maxPlayers < minPlayers || maxPlayers > kMaxTurnMatchSeats)
        return TurnFailure(failure, 2, "The players' count is out of range");
    const std::string self = GetSignedInPlayer();
    const std::vector<std::string> invited = InvitationIds(TurnText(invitations));
    // Without invitations, a match waiting at an open seat takes this player.
    std::vector<std::string> waiting;
    // If the search itself fails, no failure is answered; a new match is made instead.
    if (invited.empty() && store->TurnMatchesWaiting(Run().group, waiting))
        for (const std::string& id : waiting)
        {
            // The seat may have been taken since the list was made.
            TurnMatchRow match;
            // A match the player already sits in is passed over, so nobody gets a second seat.
            // `current` is tested for -1 before it is used as an index.
            if (!store->LoadTurnMatch(id, match) || SeatOf(match, self) >= 0 || match.current < 0 ||
                !match.participants[size_t(match.current)].player.empty())
                continue;
            // The open seat found is the one whose turn it is, so the player who takes it can move
            // at once and `current` needs no change.
            TurnParticipantRow& seat = match.participants[size_t(match.current)];
            seat.player = self;
            seat.status = kSeatActive;
            if (!SaveHeld(failure, *store, match))
                return;
            return TurnAnswer("OnMatchFoundResult", MatchText(*store, match));
        }
    TurnMatchRow match;
    match.id = NewMatchId();
    match.status = kMatchOpen;
    match.message = TurnText(msg);
    match.created = TurnNow();
    match.current = 0;
    match.group = Run().group;
    match.participants.push_back({self, kSeatActive, 0, 0, 0});
    for (int32_t seat = 1; seat < maxPlayers; ++seat)
    {
        // Seat 0 is the maker's, so seat n takes invitation n - 1. With four seats and two
        // invitations, seats 1 and 2 are invited and seat 3 stays open; invitations beyond the
        // last seat are not used.
        const bool hasInvite = size_t(seat - 1) < invited.size();
        match.participants.push_back({hasInvite ? invited[size_t(seat - 1)] : std::string(), hasInvite ? kSeatInvited : kSeatMatching, 0, 0, 0});
    }
    if (!SaveHeld(failure, *store, match))
        return;
    TurnAnswer("OnMatchFoundResult", MatchText(*store, match));
}

// The local player's seat leaves the match with the outcome; in turn, the
// turn passes to the next participant with the data.
void QuitMatch(const std::string& id, int32_t outcome, bool inTurn, const std::string& next, const std::string& data)
{
    const char* failure = "OnMatchQuitResultFailed";
    ServicesStore* store = nullptr;
    TurnMatchRow match;
    if (!HeldMatch(failure, id, store, match))
        return;
    const int32_t self = SeatOf(match, GetSignedInPlayer());
    // A seat already done cannot quit again, which would overwrite its outcome.
    if (self < 0 || match.status != kMatchOpen || match.participants[size_t(self)].status == kSeatDone)
        return TurnFailure(failure, 3, "The local player is not in this match");
    if (inTurn)
    {
        if (!IsLocalTurn(match))
            return TurnFailure(failure, 3, "It is not the local player's turn");
        if (!CheckTurnData(failure, data))
            return;
        // An empty `next` passes the turn to the first open seat. The player's own seat is refused
        // because it is about to be done.
        const int32_t nextSeat = SeatOf(match, next);
        if (nextSeat < 0 || nextSeat == self)
            return TurnFailure(failure, 5, "The next participant is not in this match");
        match.data = data;
        match.current = nextSeat;
    }
    // Queued outcomes go in first, so the outcome given with this quit replaces one queued earlier
    // for the same player.
    ApplyOutcomes(match);
    TurnParticipantRow& seat = match.participants[size_t(self)];
    seat.status = kSeatDone;
    seat.outcome = KnownOutcome(outcome);
    seat.lastTurn = TurnNow();
    if (SaveHeld(failure, *store, match))
        TurnAnswer("OnMatchQuitResult", match.id);
}
} // namespace

namespace Services
{
// Forgets held matches, queued outcomes and groups but leaves the database alone; matches must be
// loaded or found again before they can be acted on.
void ResetTurnBasedMatchRun()
{
    s_TurnBasedRuns.clear();
}

// Reports what other processes did to the held matches. The store's data version is a cheap first
// test that spares loading each match when nothing changed; `force` skips that test.
void PumpTurnBasedMatches(bool force)
{
    TurnBasedRun& run = Run();
    ServicesStore* store = run.held.empty() ? nullptr : TurnStore();
    if (store == nullptr)
        return;
    const int64_t version = store->GetDataVersion();
    if (!force && version == run.version)
        return;
    run.version = version;
    for (auto& [id, seen] : run.held)
    {
        TurnMatchRow match;
        // A match that cannot be loaded keeps its old counter, so a later pass tries it again.
        // Several changes in between give one answer at most: held at 7 and found at 9, only the
        // latest state is sent.
        if (!store->LoadTurnMatch(id, match) || match.turn == seen)
            continue;
        // `seen` refers to the entry in `held`, so the change counts as seen even when neither
        // case below sends an answer, such as a turn that passed between two other players.
        seen = match.turn;
        if (match.status == kMatchEnded)
            TurnAnswer("OnEndMatch", MatchText(*store, match));
        else if (IsLocalTurn(match))
            TurnAnswer("OnTrunReceived", MatchText(*store, match));
    }
}
} // namespace Services

extern "C"
{
    void _PAV_TBM_LoadMatchesInfo()
    {
        ServicesStore* store = TurnStore();
        std::vector<std::string> ids;
        if (store == nullptr)
            return TurnFailure("OnLoadMatchesResultFailed", 1, "No player is signed in");
        if (!store->TurnMatchesOf(GetSignedInPlayer(), ids))
            return TurnFailure("OnLoadMatchesResultFailed", 1, store->GetLastError());
        std::string list;
        for (const std::string& id : ids)
        {
            TurnMatchRow match;
            // One match that does not load is left out and the rest of the list is still answered.
            if (!store->LoadTurnMatch(id, match))
                continue;
            Hold(match);
            // Each record keeps its own "endofline" and is followed by "|%|"; a final "endofline"
            // closes the list. With no matches the payload is empty.
            list += MatchText(*store, match) + "|%|";
        }
        TurnAnswer("OnLoadMatchesResult", list.empty() ? "" : list + "endofline");
    }

    void _PAV_TBM_LoadMatch(const char* matchId)
    {
        ServicesStore* store = TurnStore();
        TurnMatchRow match;
        if (store == nullptr)
            return TurnFailure("OnLoadMatchResultFailed", 1, "No player is signed in");
        if (!store->LoadTurnMatch(TurnText(matchId), match))
            return TurnFailure("OnLoadMatchResultFailed", 0, "Match Not Found");
        // This is what lets the later turn, quit, end and remove calls accept the match.
        Hold(match);
        TurnAnswer("OnLoadMatchResult", MatchText(*store, match));
    }

    void _PAV_TBM_FindMatch(int32_t minPlayers, int32_t maxPlayers, const char* msg, const char* invitations)
    {
        FindTurnBasedMatch(minPlayers, maxPlayers, msg, invitations);
    }

    void _PAV_TBM_FindMatchWithNativeUI(int32_t minPlayers, int32_t maxPlayers, const char* msg, const char* invitations)
    {
        // The kit has no matchmaking screen: it matches at once.
        FindTurnBasedMatch(minPlayers, maxPlayers, msg, invitations);
    }

    void _PAV_TBM_SaveCurrentTurn(const char* matchId, const char* data)
    {
        const char* failure = "OnUpdateMatchResultFailed";
        ServicesStore* store = nullptr;
        TurnMatchRow match;
        const std::string text = TurnText(data);
        if (!LocalTurnMatch(failure, TurnText(matchId), text, store, match))
            return;
        // The turn stays with the local player. The counter still rises, so other processes take
        // note of the new data without being told it is their turn.
        match.data = text;
        if (SaveHeld(failure, *store, match))
            TurnAnswer("OnUpdateMatchResult", match.id + "|" + match.data);
    }

    void _PAV_TBM_SetPlayerGroup(int32_t group)
    {
        Run().group = group;
    }

    void _PAV_TBM_SetPlayerAttributes(int32_t attributes)
    {
        Run().attributes = attributes;
    }

    void _PAV_TBM_EndTurn(const char* matchId, const char* data, const char* nextPlayerId)
    {
        const char* failure = "OnEndTurnResultFailed";
        ServicesStore* store = nullptr;
        TurnMatchRow match;
        const std::string text = TurnText(data);
        if (!LocalTurnMatch(failure, TurnText(matchId), text, store, match))
            return;
        // An empty or null id means the first open seat, where the match then waits for a player
        // who is looking for one.
        const int32_t next = SeatOf(match, TurnText(nextPlayerId));
        if (next < 0)
            return TurnFailure(failure, 5, "The next participant is not in this match");
        // Must come before `current` moves on, or the time would be written to the next player's
        // seat.
        match.participants[size_t(match.current)].lastTurn = TurnNow();
        match.data = text;
        match.current = next;
        if (SaveHeld(failure, *store, match))
            TurnAnswer("OnEndTurnResult", MatchText(*store, match));
    }

    void _PAV_TBM_QuitInTurn(const char* matchId, int32_t outcome, const char* nextPlayerId, const char* data)
    {
        QuitMatch(TurnText(matchId), outcome, true, TurnText(nextPlayerId), TurnText(data));
    }

    void _PAV_TBM_QuitOutOfTurn(const char* matchId, int32_t outcome)
    {
        // Out of turn, QuitMatch does not read the next player or the data, so the match keeps its
        // stored data and current seat.
        QuitMatch(TurnText(matchId), outcome, false, "", "");
    }

    // Queues the outcome in memory and sends no answer; it reaches the database when this player
    // next ends or quits the match. A second call for the same player replaces the first, and an
    // id that is not held is ignored.
    void _PAV_TBM_UpdateParticipantOutcome(const char* matchId, int32_t outcome, const char* playerId)
    {
        const std::string id = TurnText(matchId);
        if (Run().held.count(id) != 0)
            Run().outcomes[id][TurnText(playerId)] = KnownOutcome(outcome);
    }

    void _PAV_TBM_EndMatch(const char* matchId, const char* data)
    {
        const char* failure = "OnEndMatchResult";
        ServicesStore* store = nullptr;
        TurnMatchRow match;
        const std::string text = TurnText(data);
        if (!LocalTurnMatch(failure, TurnText(matchId), text, store, match))
            return;
        ApplyOutcomes(match);
        match.data = text;
        match.status = kMatchEnded;
        // With no current seat the match is nobody's turn, so later saves, turns and ends are
        // refused.
        match.current = -1;
        // Seats nobody took keep their status.
        for (TurnParticipantRow& seat : match.participants)
            if (!seat.player.empty())
                seat.status = kSeatDone;
        // Success uses the same "OnEndMatch" the pump sends for a match ended in another process,
        // so both arrive alike.
        if (SaveHeld(failure, *store, match))
            TurnAnswer("OnEndMatch", MatchText(*store, match));
    }

    void _PAV_TBM_Rematch(const char* matchId)
    {
        const char* failure = "OnRematchFailed";
        ServicesStore* store = nullptr;
        TurnMatchRow ended;
        if (!HeldMatch(failure, TurnText(matchId), store, ended))
            return;
        if (ended.status != kMatchEnded)
            return TurnFailure(failure, 3, "Only an ended match can be played again");
        // A new match with its own id. The group and players carry over, while the data, message
        // and outcomes start empty.
        TurnMatchRow match;
        match.id = NewMatchId();
        match.status = kMatchOpen;
        match.created = TurnNow();
        match.current = 0;
        match.group = ended.group;
        match.participants.push_back({GetSignedInPlayer(), kSeatActive, 0, 0, 0});
        // The player who asks moves to seat 0 and has the first turn; the others keep their order.
        // If B asks after a match of A, B and C, the new seats are B, A, C.
        for (const TurnParticipantRow& seat : ended.participants)
            if (seat.player != GetSignedInPlayer())
                match.participants.push_back({seat.player, seat.player.empty() ? kSeatMatching : kSeatInvited, 0, 0, 0});
        if (SaveHeld(failure, *store, match))
            TurnAnswer("OnRematchResult", MatchText(*store, match));
    }

    void _PAV_TBM_RemoveMatch(const char* matchId)
    {
        const char* failure = "OnMatchRemoveFailed";
        ServicesStore* store = nullptr;
        TurnMatchRow match;
        if (!HeldMatch(failure, TurnText(matchId), store, match))
            return;
        const int32_t self = SeatOf(match, GetSignedInPlayer());
        // An ended match can be removed, and so can a running one that the local player has
        // already quit. The test for -1 comes before the seat is read.
        if (match.status != kMatchEnded && (self < 0 || match.participants[size_t(self)].status != kSeatDone))
            return TurnFailure(failure, 3, "The match is still running for the local player");
        // Removes the match from the shared database, so it is gone for the other players of this
        // machine too.
        if (!store->RemoveTurnMatch(match.id))
            return TurnFailure(failure, 1, store->GetLastError());
        // Without this the pump would go on trying to load a match that no longer exists.
        Run().held.erase(match.id);
        TurnAnswer("OnMatchRemoved", match.id);
    }
}
