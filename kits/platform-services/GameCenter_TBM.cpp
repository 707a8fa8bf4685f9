/*
 * Turns calls on the turn-based match component into plugin calls, and the plugin's text answers
 * into match objects and events. Requests return nothing; an answer enters through a method
 * generated from the answer list, goes to HandleAnswer under its own name, is split and parsed by
 * ParceMatchInfo, and ends in one event. _Matches is the shared state: most match answers store
 * into it before their event runs, so listeners see the new state. Text that does not parse is
 * logged and dropped without an event. Participants hold only a player id and ask
 * GameCenterManager for the player when needed.
 */
#include "kits/platform-services/GameCenter_TBM.h"

#include <cstdio>

#include "Platform/Services/ServicesKit.h"
#include "Platform/Services/TurnBasedMatchPlugin.h"
#include "Runtime/Simulation/Scripting/ScriptBehaviourRegistration.h"
#include "kits/platform-services/GameCenterManager.h"
#include "scripting-api/Application/Debug.h"

PAV_Event<const GK_TBM_LoadMatchResult&> GameCenter_TBM::ActionMatchInfoLoaded;
PAV_Event<const GK_TBM_LoadMatchesResult&> GameCenter_TBM::ActionMatchesInfoLoaded;
PAV_Event<const GK_TBM_MatchDataUpdateResult&> GameCenter_TBM::ActionMatchDataUpdated;
PAV_Event<const GK_TBM_MatchInitResult&> GameCenter_TBM::ActionMatchFound;
PAV_Event<const GK_TBM_MatchQuitResult&> GameCenter_TBM::ActionMatchQuit;
PAV_Event<const GK_TBM_EndTrunResult&> GameCenter_TBM::ActionTrunEnded;
PAV_Event<const GK_TBM_MatchEndResult&> GameCenter_TBM::ActionMacthEnded;
PAV_Event<const GK_TBM_RematchResult&> GameCenter_TBM::ActionRematched;
PAV_Event<const GK_TBM_MatchRemovedResult&> GameCenter_TBM::ActionMacthRemoved;
PAV_Event<const std::shared_ptr<GK_TBM_Match>&> GameCenter_TBM::ActionPlayerQuitForMatch;
PAV_Event<const GK_TBM_MatchTurnResult&> GameCenter_TBM::ActionTrunReceived;

namespace
{
// Indexed by the enum's number, so the order has to follow GK_TurnBasedMatchStatus: 3 gives
// "Matching". The two tables below depend on their enums in the same way.
const char* const kTurnMatchStatusNames[] = {"Unknown", "Open", "Ended", "Matching"};
const char* const kTurnParticipantStatusNames[] = {"Unknown", "Invited", "Declined", "Matching", "Active", "Done"};
const char* const kTurnOutcomeNames[] = {"None", "Quit", "Won", "Lost", "Tied", "TimeExpired", "First", "Second", "Third", "Fourth"};

template <size_t N> const char* TurnNameOf(const char* const (&names)[N], int32_t value)
{
    // The sign is tested before the cast, since a negative number would turn into a huge size_t.
    // With the four match statuses, 3 is the last valid index and 4 gives "Unknown". N comes from
    // the array, so a longer table needs no change here.
    return value >= 0 && size_t(value) < N ? names[value] : "Unknown";
}

bool ReadTurnDate(const std::string& text, GK_DateTime& value)
{
    return ParsePickerDateTime(text, value);
}

// "08 Jun 2015 12:00:00".
std::string DumpDate(const GK_DateTime& date)
{
    // The names are spelled out here, so the dump reads the same under any locale.
    static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    char text[48];
    snprintf(text, sizeof text, "%02d %s %04d %02d:%02d:%02d", date.day, kMonths[(date.month - 1) % 12], date.year, date.hour, date.minute,
             date.second);
    return text;
}

std::string Base64Of(const std::vector<uint8_t>& data)
{
    // The plugin takes C strings, which end at the first zero byte; base64 lets match data that
    // contains zeros through. The bytes 0, 1, 2 become "AAEC".
    return Pavrel::Base64Encode(data.data(), data.size());
}
} // namespace

const char* GK_TurnBasedMatchStatusName(GK_TurnBasedMatchStatus value)
{
    return TurnNameOf(kTurnMatchStatusNames, int32_t(value));
}

const char* GK_TurnBasedParticipantStatusName(GK_TurnBasedParticipantStatus value)
{
    return TurnNameOf(kTurnParticipantStatusNames, int32_t(value));
}

const char* GK_TurnBasedMatchOutcomeName(GK_TurnBasedMatchOutcome value)
{
    return TurnNameOf(kTurnOutcomeNames, int32_t(value));
}

GK_TBM_Participant::GK_TBM_Participant(const std::string& playerId, const std::string& status, const std::string& outcome,
                                       const std::string& timeoutDate, const std::string& lastTurnDate, bool& wellFormed)
    : _PlayerId(playerId)
{
    int32_t statusValue = 0, outcomeValue = 0;
    // The chain stops at the first field that does not read, and the fields after it keep their
    // defaults. The object exists even then, so the caller has to look at wellFormed before using
    // it.
    wellFormed = Pavrel::ParseInt32(status, statusValue) && Pavrel::ParseInt32(outcome, outcomeValue) &&
                 ReadTurnDate(timeoutDate, _TimeoutDate) && ReadTurnDate(lastTurnDate, _LastTurnDate);
    // The number is cast without a range check: a status of 9 is kept as it is and is printed as
    // "Unknown".
    _Status = GK_TurnBasedParticipantStatus(statusValue);
    _MatchOutcome = GK_TurnBasedMatchOutcome(outcomeValue);
}

std::shared_ptr<GK_Player> GK_TBM_Participant::Player() const
{
    // Looked up on each call and not cached, so a player registered after the match was parsed is
    // still found.
    return GameCenterManager::GetPlayerById(_PlayerId);
}

void GK_TBM_Participant::SetOutcome(GK_TurnBasedMatchOutcome outcome)
{
    // Without a registered player neither the local outcome nor the plugin's is touched.
    if (Player() == nullptr)
        return;
    _MatchOutcome = outcome;
    // Sends the match id along with the player id, so SetMatchId has to have run first;
    // ParceMatchInfo does that for the participants it builds.
    _PAV_TBM_UpdateParticipantOutcome(_MatchId.c_str(), int32_t(outcome), _PlayerId.c_str());
}

bool GK_TBM_Match::SetData(const std::string& val)
{
    Data.clear();
    if (Pavrel::Base64Decode(val, Data))
        return true;
    // Drops whatever the decoder wrote before it gave up, so a failure leaves no half-read data.
    Data.clear();
    return false;
}

std::string GK_TBM_Match::UTF8StringData() const
{
    // Copies the bytes as they are: nothing checks that they are UTF-8, and zero bytes stay in the
    // string.
    return std::string(Data.begin(), Data.end());
}

std::shared_ptr<GK_TBM_Participant> GK_TBM_Match::GetParticipantByPlayerId(const std::string& playerId) const
{
    for (const std::shared_ptr<GK_TBM_Participant>& participant : Participants)
    {
        const std::shared_ptr<GK_Player> player = participant->Player();
        // The comparison goes through the registry's player, not through _PlayerId. A participant
        // whose player is not registered is therefore not found by its own id, only by the empty
        // one.
        if (player == nullptr ? playerId.empty() : player->Id() == playerId)
            return participant;
    }
    return nullptr;
}

std::shared_ptr<GK_TBM_Participant> GameCenterManager::ParseParticipanData(const std::vector<std::string>& data, size_t index,
                                                                            bool& wellFormed)
{
    // A participant takes five fields. With 11 fields, index 6 fits because 6 + 5 = 11, while
    // index 7 does not. The test comes before the reads, which are unchecked.
    wellFormed = index + 5 <= data.size();
    if (!wellFormed)
        return nullptr;
    // The constructor overwrites wellFormed, so a non-null return can still be a participant with
    // an unreadable number or date.
    return std::make_shared<GK_TBM_Participant>(data[index], data[index + 1], data[index + 2], data[index + 3], data[index + 4], wellFormed);
}

std::vector<std::shared_ptr<GK_TBM_Participant>> GameCenterManager::ParseParticipantsData(const std::vector<std::string>& data, size_t index,
                                                                                         bool& wellFormed)
{
    std::vector<std::shared_ptr<GK_TBM_Participant>> participants;
    wellFormed = true;
    // Steps one participant at a time: from index 6, two of them fill fields 6 to 10 and 11 to 15,
    // and the end marker is expected at 16. A list that simply ends after a whole group is
    // accepted too; a leftover of one to four fields clears wellFormed.
    for (size_t i = index; i < data.size() && wellFormed; i += 5)
    {
        // Tested before parsing, or the marker would be taken for the id of a new participant.
        if (data[i] == Pavrel::DATA_EOF)
            break;
        std::shared_ptr<GK_TBM_Participant> participant = ParseParticipanData(data, i, wellFormed);
        // Both tests are needed: a short group gives null, a bad number or date gives an object
        // with wellFormed false. Participants read before the failure are still returned, so the
        // caller has to check the flag.
        if (participant != nullptr && wellFormed)
            participants.push_back(participant);
    }
    return participants;
}

std::shared_ptr<GK_TBM_Match> GameCenter_TBM::ParceMatchInfo(const std::string& data)
{
    return ParceMatchInfo(Pavrel::Split(data, Pavrel::DATA_SPLITTER), 0);
}

std::shared_ptr<GK_TBM_Match> GameCenter_TBM::ParceMatchInfo(const std::vector<std::string>& fields, size_t index)
{
    // Six fields come first: id, status, message, creation date, base64 data and the current
    // player's id. Participants start at index + 6, so exactly six fields make a match without
    // participants.
    if (index + 6 > fields.size())
        return nullptr;
    auto match = std::make_shared<GK_TBM_Match>();
    int32_t status = 0;
    match->Id = fields[index];
    // One unreadable field refuses the whole match, so a caller gets either a complete match or
    // null.
    if (!Pavrel::ParseInt32(fields[index + 1], status) || !ReadTurnDate(fields[index + 3], match->CreationTimestamp) ||
        !match->SetData(fields[index + 4]))
        return nullptr;
    match->Status = GK_TurnBasedMatchStatus(status);
    // Unescaped after the split, so that characters restored here cannot be taken for separators.
    match->Message = Services::UnescapeAnswerField(fields[index + 2]);
    bool wellFormed = true;
    match->Participants = GameCenterManager::ParseParticipantsData(fields, index + 6, wellFormed);
    if (!wellFormed)
        return nullptr;
    // The participant constructor is not given the match id, and SetOutcome needs it, so it is
    // filled in before the match is handed out.
    for (const std::shared_ptr<GK_TBM_Participant>& participant : match->Participants)
        participant->SetMatchId(match->Id);
    // Has to follow the filling of Participants, which it searches. The result shares its object
    // with that list, and is null when no participant fits.
    match->CurrentParticipant = match->GetParticipantByPlayerId(fields[index + 5]);
    return match;
}

std::vector<std::shared_ptr<GK_TBM_Match>> GameCenter_TBM::MatchesList() const
{
    std::vector<std::shared_ptr<GK_TBM_Match>> list;
    // The list comes out in the order of the match ids, since the map sorts by them. It shares the
    // match objects and does not copy them.
    for (const auto& [id, match] : _Matches)
        list.push_back(match);
    return list;
}

void GameCenter_TBM::LoadMatchesInfo()
{
    // _Matches does not change here; HandleAnswer replaces it when OnLoadMatchesResult comes in.
    _PAV_TBM_LoadMatchesInfo();
}

void GameCenter_TBM::LoadMatch(const std::string& matchId)
{
    _PAV_TBM_LoadMatch(matchId.c_str());
}

void GameCenter_TBM::FindMatch(int32_t minPlayers, int32_t maxPlayers, const std::string& msg,
                               const std::vector<std::string>& playersToInvite)
{
    // The serialized array is a temporary whose text stays valid until this call returns, and no
    // longer.
    _PAV_TBM_FindMatch(minPlayers, maxPlayers, msg.c_str(), Pavrel::SerializeArray(playersToInvite).c_str());
}

void GameCenter_TBM::FindMatchWithNativeUI(int32_t minPlayers, int32_t maxPlayers, const std::string& msg,
                                           const std::vector<std::string>& playersToInvite)
{
    _PAV_TBM_FindMatchWithNativeUI(minPlayers, maxPlayers, msg.c_str(), Pavrel::SerializeArray(playersToInvite).c_str());
}

void GameCenter_TBM::SetPlayerGroup(int32_t group)
{
    _PAV_TBM_SetPlayerGroup(group);
}

void GameCenter_TBM::SetPlayerAttributes(int32_t attributes)
{
    _PAV_TBM_SetPlayerAttributes(attributes);
}

void GameCenter_TBM::SaveCurrentTurn(const std::string& matchId, const std::vector<uint8_t>& matchData)
{
    // Leaves the stored match alone: its Data changes when OnUpdateMatchResult brings the data
    // back.
    _PAV_TBM_SaveCurrentTurn(matchId.c_str(), Base64Of(matchData).c_str());
}

void GameCenter_TBM::EndTurn(const std::string& matchId, const std::vector<uint8_t>& matchData, const std::string& nextPlayerId)
{
    _PAV_TBM_EndTurn(matchId.c_str(), Base64Of(matchData).c_str(), nextPlayerId.c_str());
}

void GameCenter_TBM::QuitInTurn(const std::string& matchId, GK_TurnBasedMatchOutcome outcome, const std::string& nextPlayerId,
                                const std::vector<uint8_t>& matchData)
{
    // The next player's id goes before the data, the reverse of EndTurn. Both are passed as C
    // strings, so swapping them would still compile.
    _PAV_TBM_QuitInTurn(matchId.c_str(), int32_t(outcome), nextPlayerId.c_str(), Base64Of(matchData).c_str());
}

void GameCenter_TBM::QuitOutOfTurn(const std::string& matchId, GK_TurnBasedMatchOutcome outcome)
{
    _PAV_TBM_QuitOutOfTurn(matchId.c_str(), int32_t(outcome));
}

void GameCenter_TBM::EndMatch(const std::string& matchId, const std::vector<uint8_t>& matchData)
{
    // Carries no outcomes, so they have to be given through SetOutcome on the participants before
    // this call.
    _PAV_TBM_EndMatch(matchId.c_str(), Base64Of(matchData).c_str());
}

void GameCenter_TBM::Rematch(const std::string& matchId)
{
    _PAV_TBM_Rematch(matchId.c_str());
}

void GameCenter_TBM::RemoveMatch(const std::string& matchId)
{
    // The entry in _Matches stays until OnMatchRemoved erases it.
    _PAV_TBM_RemoveMatch(matchId.c_str());
}

std::shared_ptr<GK_TBM_Match> GameCenter_TBM::GetMatchById(const std::string& matchId) const
{
    // Uses find and not operator[], which would insert a null match for an unknown id.
    const auto found = _Matches.find(matchId);
    return found != _Matches.end() ? found->second : nullptr;
}

std::string GameCenter_TBM::MatchInfoText(const GK_TBM_Match& match)
{
    const std::string dashes(40, '-');
    std::string text = dashes + "\n" + "Printing basic match info, for \n";
    text += "Match ID: " + match.Id + "\n";
    text += std::string("Status:") + GK_TurnBasedMatchStatusName(match.Status) + "\n";
    // Null can come from two places: the match has no current participant, or that participant's
    // player is not registered. Both print dashes.
    const std::shared_ptr<GK_Player> current = match.CurrentParticipant != nullptr ? match.CurrentParticipant->Player() : nullptr;
    text += current != nullptr ? "CurrentPlayerID: " + current->Id() + "\n" : "CurrentPlayerID: ---- \n";
    text += "Data: " + match.UTF8StringData() + "\n";
    text += "*******Participants*******\n";
    for (const std::shared_ptr<GK_TBM_Participant>& participant : match.Participants)
    {
        const std::shared_ptr<GK_Player> player = participant->Player();
        text += player != nullptr ? "PlayerId: " + player->Id() + "\n" : "PlayerId: ---  \n";
        text += std::string("Status: ") + GK_TurnBasedParticipantStatusName(participant->Status()) + "\n";
        text += std::string("MatchOutcome: ") + GK_TurnBasedMatchOutcomeName(participant->MatchOutcome()) + "\n";
        text += "TimeoutDate: " + DumpDate(participant->TimeoutDate()) + "\n";
        text += "LastTurnDate: " + DumpDate(participant->LastTurnDate()) + "\n";
        text += "**********************\n";
    }
    return text + dashes + "\n";
}

void GameCenter_TBM::PrintMatchInfo(const GK_TBM_Match& match)
{
    VelkoEngine::Debug::Log(Trellis::NewString(MatchInfoText(match).c_str()));
}

void GameCenter_TBM::UpdateMatchInfo(const std::shared_ptr<GK_TBM_Match>& match)
{
    // Replaces the pointer and does not update the old object, so code that kept the earlier match
    // goes on seeing its old state. The match must not be null.
    _Matches[match->Id] = match;
}

void GameCenter_TBM::Awake()
{
    // Keeps the game object through scene loads, and with it _Matches and the receiver of the
    // answers.
    VelkoEngine::Object::DontDestroyOnLoad(gameObject());
}

void GameCenter_TBM::Update()
{
    Services::PumpTurnBasedMatches();
}

void GameCenter_TBM::HandleAnswer(const std::string& method, const std::string& payload)
{
    // Returns nothing, which lets the branches below write "return skip();" to log and leave in
    // one step. Listeners are not told of a skipped answer. A method name that fits no branch is
    // passed over without even a log entry. Mind the pair for ending a match: OnEndMatch carries
    // the match, OnEndMatchResult the error.
    const auto skip = [&method]() { Pavrel::PluginLog("GameCenter_TBM: the answer " + method + " is malformed and was skipped"); };
    // The answers that carry one match: parsed, stored (unless loaded alone)
    // and handed to their event.
    const auto withMatch = [&](auto& event, auto makeResult, bool store)
    {
        const std::shared_ptr<GK_TBM_Match> match = ParceMatchInfo(payload);
        if (match == nullptr)
            return skip();
        // Stored before the event, so a listener that calls GetMatchById gets the new match.
        if (store)
            UpdateMatchInfo(match);
        event.Invoke(makeResult(match));
    };
    if (method == "OnLoadMatchesResult")
    {
        Pavrel::PluginLog("TBM::OnLoadMatchesResult: " + payload);
        GK_TBM_LoadMatchesResult result(true);
        // Filled on the side, so that a malformed piece further on leaves _Matches as it was.
        std::map<std::string, std::shared_ptr<GK_TBM_Match>> matches;
        // An empty payload is a success with no matches: the loop is passed over, _Matches becomes
        // empty and the event still runs.
        if (!payload.empty())
            for (const std::string& piece : Pavrel::Split(payload, Pavrel::DATA_SPLITTER2))
            {
                if (piece == Pavrel::DATA_EOF)
                    break;
                const std::shared_ptr<GK_TBM_Match> match = ParceMatchInfo(piece);
                // One malformed match or a repeated id rejects the whole answer, including the
                // pieces already read.
                if (match == nullptr || result.LoadedMatches.count(match->Id) != 0)
                    return skip();
                matches[match->Id] = match;
                // Both maps share the same match objects, so a later data update on the stored
                // match also shows in a result that a listener kept.
                result.LoadedMatches[match->Id] = match;
            }
        // Replaces the whole map: a match that the answer does not name is forgotten. Done before
        // the event so that listeners find the new set.
        _Matches = std::move(matches);
        ActionMatchesInfoLoaded.Invoke(result);
    }
    else if (method == "OnLoadMatchesResultFailed")
        ActionMatchesInfoLoaded.Invoke(GK_TBM_LoadMatchesResult(std::string_view(payload)));
    else if (method == "OnLoadMatchResult")
        withMatch(ActionMatchInfoLoaded, [](auto m) { return GK_TBM_LoadMatchResult(m); }, false);
    else if (method == "OnLoadMatchResultFailed")
        ActionMatchInfoLoaded.Invoke(GK_TBM_LoadMatchResult(std::string_view(payload)));
    else if (method == "OnUpdateMatchResult")
    {
        const std::vector<std::string> fields = Pavrel::Split(payload, Pavrel::DATA_SPLITTER);
        // The match id and the base64 data are required; fields after them are ignored.
        if (fields.size() < 2)
            return skip();
        // Searches the stored matches only. A match that arrived through OnLoadMatchResult is not
        // stored by it, so unless another answer stored that match, the update ends in the error
        // below.
        const std::shared_ptr<GK_TBM_Match> match = GetMatchById(fields[0]);
        if (match == nullptr)
        {
            GK_TBM_MatchDataUpdateResult result;
            result.SetError(std::make_shared<PAV_Error>(0, "Match with id: " + fields[0] + " not found"));
            return ActionMatchDataUpdated.Invoke(result);
        }
        // Changes the stored object in place, so holders of this match see the new Data. Its
        // status, participants and current participant stay as they were.
        if (!match->SetData(fields[1]))
            return skip();
        ActionMatchDataUpdated.Invoke(GK_TBM_MatchDataUpdateResult(match));
    }
    else if (method == "OnUpdateMatchResultFailed")
        ActionMatchDataUpdated.Invoke(GK_TBM_MatchDataUpdateResult(std::string_view(payload)));
    else if (method == "OnMatchFoundResult")
        withMatch(ActionMatchFound, [](auto m) { return GK_TBM_MatchInitResult(m); }, true);
    else if (method == "OnMatchFoundResultFailed")
        ActionMatchFound.Invoke(GK_TBM_MatchInitResult(std::string_view(payload)));
    else if (method == "OnPlayerQuitForMatch")
        withMatch(ActionPlayerQuitForMatch, [](auto m) { return m; }, true);
    else if (method == "OnMatchQuitResult")
        ActionMatchQuit.Invoke(GK_TBM_MatchQuitResult(payload));
    else if (method == "OnMatchQuitResultFailed" || method == "OnMatchRemoveFailed")
    {
        // The results that carry a match id take a string to mean success with that id, so an
        // error cannot go in through the constructor. A failed result is made empty and given its
        // error afterwards; the generic lambda serves both types.
        const auto failed = [&payload](auto result)
        {
            result.SetError(std::make_shared<PAV_Error>(std::string_view(payload)));
            return result;
        };
        if (method == "OnMatchQuitResultFailed")
            ActionMatchQuit.Invoke(failed(GK_TBM_MatchQuitResult()));
        else
            ActionMacthRemoved.Invoke(failed(GK_TBM_MatchRemovedResult()));
    }
    else if (method == "OnEndTurnResult")
        withMatch(ActionTrunEnded, [](auto m) { return GK_TBM_EndTrunResult(m); }, true);
    else if (method == "OnEndTurnResultFailed")
        ActionTrunEnded.Invoke(GK_TBM_EndTrunResult(std::string_view(payload)));
    else if (method == "OnEndMatch")
        withMatch(ActionMacthEnded, [](auto m) { return GK_TBM_MatchEndResult(m); }, true);
    else if (method == "OnEndMatchResult")
        ActionMacthEnded.Invoke(GK_TBM_MatchEndResult(std::string_view(payload)));
    else if (method == "OnRematchResult")
        withMatch(ActionRematched, [](auto m) { return GK_TBM_RematchResult(m); }, true);
    else if (method == "OnRematchFailed")
        ActionRematched.Invoke(GK_TBM_RematchResult(std::string_view(payload)));
    else if (method == "OnMatchRemoved")
    {
        // The whole payload is the match id. Erasing an id that is not stored does nothing, and
        // the event runs either way.
        _Matches.erase(payload);
        ActionMacthRemoved.Invoke(GK_TBM_MatchRemovedResult(payload));
    }
    else if (method == "OnTrunReceived")
        withMatch(ActionTrunReceived, [](auto m) { return GK_TBM_MatchTurnResult(m); }, true);
}

// Makes the method body for one answer. The method's own name becomes the text that HandleAnswer
// compares, so renaming an entry in the list without its branch leaves that answer without effect.
#define VELKO_TBM_DEFINE_ANSWER(name)                                                                                                      \
    void GameCenter_TBM::name(Trellis::ScriptString* data)                                                                                 \
    {                                                                                                                                      \
        HandleAnswer(#name, Pavrel::AnswerText(data));                                                                                     \
    }
VELKO_TBM_ANSWERS(VELKO_TBM_DEFINE_ANSWER)
#undef VELKO_TBM_DEFINE_ANSWER

void GameCenter_TBM::ResetForTests()
{
    Services::ResetTurnBasedMatchRun();
    ResetSingletonForTests();
    // The events are static and outlive the singleton, so each is cleared by hand; a new event
    // needs its line here, or its listeners carry over into the next test.
    ActionMatchInfoLoaded.Clear();
    ActionMatchesInfoLoaded.Clear();
    ActionMatchDataUpdated.Clear();
    ActionMatchFound.Clear();
    ActionMatchQuit.Clear();
    ActionTrunEnded.Clear();
    ActionMacthEnded.Clear();
    ActionRematched.Clear();
    ActionMacthRemoved.Clear();
    ActionPlayerQuitForMatch.Clear();
    ActionTrunReceived.Clear();
}

namespace
{
// Built during static initialisation, which registers the script type without a call from
// elsewhere.
const ScriptBehaviourRegistration<GameCenter_TBM> s_GameCenterTBMScript("KitScripts.dll", "", "GameCenter_TBM",
                                                                        [](auto& c)
                                                                        {
                                                                            GameCenter_TBM::AddSingletonMessages(c);
// Binds a method under its own name. The word "template" is required because the type of c is
// deduced.
#define VELKO_TBM_METHOD(name) c.template Method<&GameCenter_TBM::name>(#name);
                                                                            VELKO_TBM_ANSWERS(VELKO_TBM_METHOD)
#undef VELKO_TBM_METHOD
                                                                        });
} // namespace
