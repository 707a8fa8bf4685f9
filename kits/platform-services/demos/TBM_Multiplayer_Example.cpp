// The turn-based match demonstration screen: load the player's matches,
// open one, save data, pass the turn to the other participant, end and
// remove it; each result goes to the log with the match's dump.
#include <string>
#include <vector>

#include "Platform/Trellis/TrellisRuntime.h"
#include "Runtime/Simulation/Scripting/ScriptBehaviourRegistration.h"
#include "kits/platform-services/GameCenterInvitations.h"
#include "kits/platform-services/GameCenterManager.h"
#include "kits/platform-services/GameCenter_RTM.h"
#include "kits/platform-services/GameCenter_TBM.h"
#include "kits/platform-services/demos/BaseIOSFeaturePreview.h"
#include "scripting-api/Application/Debug.h"
#include "scripting-api/gui/GUI.h"

namespace
{
using VelkoEngine::GUI;

void TurnDemoLog(const std::string& text)
{
    // The length is passed along, so the text is not cut at an embedded zero byte.
    VelkoEngine::Debug::Log(Trellis::NewStringLen(text.data(), text.size()));
}

const char* TurnDemoBool(bool value)
{
    return value ? "True" : "False";
}

// Copies the characters alone, with no terminating zero: "End match data" gives 14 bytes.
std::vector<uint8_t> TurnDemoBytes(const std::string& text)
{
    return std::vector<uint8_t>(text.begin(), text.end());
}

// One subscription per press; each run of a handler takes one away.
template <class Event> struct TurnDemoSubscriptions
{
    // A reference to the service's own event, so the event has to outlive this holder. The keys
    // are what Add returned, and Remove needs them to find a subscription.
    Event& event;
    std::vector<int> keys;

    template <class Handler> void Add(Handler handler) { keys.push_back(event.Add(handler)); }
    void RemoveOne()
    {
        // A run with no key left changes nothing. Otherwise the newest key goes first; which one
        // goes makes no difference, as all keys of one holder stand for the same handler.
        if (keys.empty())
            return;
        event.Remove(keys.back());
        keys.pop_back();
    }
};

// Lets the compiler deduce the event's type. The braces bind the reference to the event passed in
// and start with no keys.
template <class Event> TurnDemoSubscriptions<Event> MakeSubscriptions(Event& event)
{
    return {event, {}};
}

// These holders are shared by all instances of the screen, because the handlers that use them are
// static. Building them only binds references; a subscription is made when a button is pressed.
// Both create buttons use s_MatchFound.
auto s_MatchesLoaded = MakeSubscriptions(GameCenter_TBM::ActionMatchesInfoLoaded);
auto s_MatchFound = MakeSubscriptions(GameCenter_TBM::ActionMatchFound);
auto s_DataUpdated = MakeSubscriptions(GameCenter_TBM::ActionMatchDataUpdated);
auto s_TurnEnded = MakeSubscriptions(GameCenter_TBM::ActionTrunEnded);
auto s_MatchEnded = MakeSubscriptions(GameCenter_TBM::ActionMacthEnded);
auto s_MatchRemoved = MakeSubscriptions(GameCenter_TBM::ActionMacthRemoved);

// The log of a result that carries a match.
template <class Result> void LogMatchResult(const char* prefix, const Result& result)
{
    // The outcome is logged first, then either the error's description or the match. A failure
    // without an error object logs an empty text, and a success without a match adds nothing.
    TurnDemoLog(std::string(prefix) + TurnDemoBool(result.IsSucceeded()));
    if (result.IsFailed())
        TurnDemoLog(result.Error() != nullptr ? result.Error()->Description() : std::string());
    else if (result.Match() != nullptr)
        GameCenter_TBM::PrintMatchInfo(*result.Match());
}

// Awake starts the sign-in and the real-time part, and OnGUI drives the turn-based part. A button
// sends a request to the service and adds a subscription; the static handler for the result
// removes one and writes the log. The screen keeps no match of its own but asks the service in
// each GUI pass.
struct TBM_Multiplayer_Example : BaseIOSFeaturePreview
{
    // Static, so it survives a reload of the scene: the sign-in and its handler are set up once,
    // although Awake runs for each new screen.
    static inline bool IsInitialized = false;

    // The buttons act on the first match in the service's list. Null means that there is no
    // service or no loaded match. The shared pointer is returned by value, which keeps the match
    // alive for the whole GUI pass even if the service drops it.
    static std::shared_ptr<GK_TBM_Match> CurrentMatch()
    {
        GameCenter_TBM* service = GameCenter_TBM::instance();
        if (service == nullptr || service->Matches().empty())
            return nullptr;
        return service->MatchesList()[0];
    }

    void Awake()
    {
        if (!IsInitialized)
        {
            GameCenterManager::Init();
            GameCenterManager::OnAuthFinished.Add(&OnAuthFinished);
            IsInitialized = true;
        }
        auto realTime = GameCenter_RTM::instance();
        realTime->SetPlayerAttributes(4);
        // Without a friend or a local player record the rest of the start
        // does not run.
        if (GameCenterManager::FriendsList().empty())
            return;
        // Only the first friend in the list is invited; the check above guarantees that this entry
        // exists.
        realTime->FindMatchWithNativeUI(2, 2, "Come play with me, bro.", {GameCenterManager::FriendsList()[0]});
        const std::shared_ptr<GK_Player>& player = GameCenterManager::Player();
        if (player == nullptr)
            return;
        // The handler is added before the load starts, so a result raised during the call is not
        // missed. The same order holds below, where browsing starts only after the nearby-player
        // handler is in place.
        player->OnPlayerPhotoLoaded.Add(&HandleOnPlayerPhotoLoaded);
        player->LoadPhoto(GK_PhotoSize::GKPhotoSizeNormal);
        GameCenter_RTM::ActionMatchStarted.Add(&HandleActionMatchStarted);
        GameCenterInvitations::ActionPlayerRequestedMatchWithRecipients.Add(&HandleActionPlayerRequestedMatchWithRecipients);
        GameCenterInvitations::ActionPlayerAcceptedInvitation.Add(&HandleActionPlayerAcceptedInvitation);
        GameCenter_RTM::ActionNearbyPlayerStateUpdated.Add(&HandleActionNearbyPlayerStateUpdated);
        realTime->StartBrowsingForNearbyPlayers();
    }

    void OnGUI()
    {
        UpdateToStartPos();
        Title(GameCenterManager::IsPlayerAuthenticated() ? "TBM Multiplayer Example Scene."
                                                         : "TBM Multiplayer Example Scene, Authentication....");
        auto service = GameCenter_TBM::instance();
        if (FirstButton("Load Matches Info"))
        {
            service->LoadMatchesInfo();
            s_MatchesLoaded.Add(&ActionMatchesResultLoaded);
        }
        if (NextButton("Create Match"))
        {
            service->FindMatch(2, 2, "", {});
            s_MatchFound.Add(&ActionMatchFound);
        }
        if (NextButton("Create Match With Native UI"))
        {
            service->FindMatchWithNativeUI(2, 2, "", {});
            s_MatchFound.Add(&ActionMatchFound);
        }
        // Read once, after the load and create buttons, so that the enabled state and the four
        // buttons below all refer to the same match.
        const std::shared_ptr<GK_TBM_Match> match = CurrentMatch();
        GUI::set_enabled(match != nullptr);
        // The button call stands before the null test on purpose. With the operands swapped, a
        // missing match would skip the call, and the button would vanish instead of being shown
        // disabled. The null test still guards the dereference.
        if (NextRowButton("Update Match Data") && match != nullptr)
        {
            // The new data is the old text plus one letter: "ab" is saved as "abX", and a press
            // after that update gives "abXX".
            service->SaveCurrentTurn(match->Id, TurnDemoBytes(match->UTF8StringData() + "X"));
            s_DataUpdated.Add(&ActionMatchDataUpdated);
        }
        if (NextButton("Make A Trunn") && match != nullptr)
            MakeATurn(*service, *match);
        if (NextButton("End Match") && match != nullptr)
        {
            // The outcomes are set before EndMatch, since the turn-based service expects them when
            // a match ends. The first participant wins and the second loses, whoever the local
            // player is. The size tests allow for a match with fewer than two participants.
            if (match->Participants.size() > 0)
                match->Participants[0]->SetOutcome(GK_TurnBasedMatchOutcome::Won);
            if (match->Participants.size() > 1)
                match->Participants[1]->SetOutcome(GK_TurnBasedMatchOutcome::Lost);
            service->EndMatch(match->Id, TurnDemoBytes("End match data"));
            s_MatchEnded.Add(&ActionMacthEnded);
        }
        if (NextButton("Remove Match") && match != nullptr)
        {
            service->RemoveMatch(match->Id);
            s_MatchRemoved.Add(&ActionMacthRemoved);
        }
        // The enabled flag is shared GUI state. Without this line, controls drawn later would stay
        // disabled whenever there is no match.
        GUI::set_enabled(true);
    }

    // Passes the turn to the first participant whose id differs from the current one's. With
    // participants A and B and A's turn, the loop skips A and hands over to B.
    static void MakeATurn(GameCenter_TBM& service, const GK_TBM_Match& match)
    {
        const std::vector<uint8_t> data = TurnDemoBytes("Some trun data");
        const std::string current = match.CurrentParticipant != nullptr ? match.CurrentParticipant->PlayerId() : std::string();
        if (match.CurrentParticipant != nullptr)
            match.CurrentParticipant->SetOutcome(GK_TurnBasedMatchOutcome::First);
        for (const std::shared_ptr<GK_TBM_Participant>& participant : match.Participants)
            if (participant->PlayerId() != current)
            {
                service.EndTurn(match.Id, data, participant->PlayerId());
                s_TurnEnded.Add(&ActionTrunEnded);
                // Leaving after the first hit keeps it to one request and one subscription per
                // press. If no participant differs, nothing is sent and no subscription is left
                // waiting.
                return;
            }
    }

    // Only logs the outcome. The title needs no notice from here, as OnGUI asks for the sign-in
    // state in each pass.
    static void OnAuthFinished(const PAV_Result& result)
    {
        TurnDemoLog(std::string("Auth IsSucceeded: ") + TurnDemoBool(result.IsSucceeded()));
    }
    static void HandleActionNearbyPlayerStateUpdated(const std::shared_ptr<GK_Player>& player, bool reachable)
    {
        TurnDemoLog("Player: " + (player != nullptr ? player->DisplayName() : std::string()) + "IsAvaliable: " + TurnDemoBool(reachable));
        // The count is read from the service and covers all nearby players, not just the one
        // reported.
        TurnDemoLog("Nearby Players Count: " + std::to_string(GameCenter_RTM::instance()->NearbyPlayers().size()));
    }
    static void HandleActionPlayerAcceptedInvitation(GK_MatchType type, const std::shared_ptr<GK_Invite>& invite)
    {
        // Only a real-time invitation is taken up; a turn-based one, or a call without an invite,
        // is ignored.
        if (type == GK_MatchType::RealTime && invite != nullptr)
            GameCenter_RTM::instance()->StartMatchWithInvite(*invite, true);
    }
    static void HandleActionPlayerRequestedMatchWithRecipients(GK_MatchType type, const std::vector<std::string>& ids,
                                                               const std::vector<std::shared_ptr<GK_Player>>&)
    {
        // The ids are passed on as the recipients, while the player records in the last parameter
        // are not used. Turn-based requests do nothing here.
        if (type == GK_MatchType::RealTime)
            GameCenter_RTM::instance()->FindMatchWithNativeUI(int32_t(ids.size()), int32_t(ids.size()), "Come play with me, bro.", ids);
    }
    static void HandleActionMatchStarted(const GK_RTM_MatchStartedResult& result)
    {
        if (result.IsSucceeded())
            TurnDemoLog("Match is successfully created");
        else
            TurnDemoLog("Match is creation failed with error: " +
                        (result.Error() != nullptr ? result.Error()->Description() : std::string()));
    }
    // A failed load is dropped without a log line. The player is fetched again because the result
    // carries only the photo, and the record may be gone by now, in which case a null texture is
    // logged.
    static void HandleOnPlayerPhotoLoaded(const GK_UserPhotoLoadResult& result)
    {
        if (result.IsFailed())
            return;
        // Each texture's own text, "Null" for none.
        VelkoEngine::Debug::Log(result.Photo());
        const std::shared_ptr<GK_Player>& player = GameCenterManager::Player();
        VelkoEngine::Debug::Log(player != nullptr ? player->BigPhoto() : nullptr);
    }
    static void ActionMatchesResultLoaded(const GK_TBM_LoadMatchesResult& result)
    {
        // The subscription is removed before the early return, so a failed load gives it up as
        // well. The other turn-based handlers keep the same order.
        s_MatchesLoaded.RemoveOne();
        TurnDemoLog(std::string("ActionMatchesResultLoaded: ") + TurnDemoBool(result.IsSucceeded()));
        if (result.IsFailed())
            return;
        // Each entry pairs an id with a match. Only the match is printed, and it is dereferenced
        // untested, so the map must hold no null entries.
        for (const auto& [id, match] : result.LoadedMatches)
            GameCenter_TBM::PrintMatchInfo(*match);
    }
    static void ActionMatchDataUpdated(const GK_TBM_MatchDataUpdateResult& result)
    {
        s_DataUpdated.RemoveOne();
        LogMatchResult("ActionMatchDataUpdated: ", result);
    }
    static void ActionTrunEnded(const GK_TBM_EndTrunResult& result)
    {
        s_TurnEnded.RemoveOne();
        LogMatchResult("ActionTrunEnded IsSucceeded: ", result);
    }
    static void ActionMacthEnded(const GK_TBM_MatchEndResult& result)
    {
        s_MatchEnded.RemoveOne();
        LogMatchResult("ActionMacthEnded IsSucceeded: ", result);
    }
    // Serves both create buttons, since the automatic search and the native screen report through
    // the same event.
    static void ActionMatchFound(const GK_TBM_MatchInitResult& result)
    {
        s_MatchFound.RemoveOne();
        LogMatchResult("ActionMatchFound IsSucceeded: ", result);
    }
    static void ActionMacthRemoved(const GK_TBM_MatchRemovedResult& result)
    {
        s_MatchRemoved.RemoveOne();
        // This result carries the id of the removed match and not the match itself, so
        // LogMatchResult can't be used and the same steps are written out. A missing id is logged
        // as an empty text.
        TurnDemoLog(std::string("ActionMacthRemoved IsSucceeded: ") + TurnDemoBool(result.IsSucceeded()));
        if (result.IsFailed())
            TurnDemoLog(result.Error() != nullptr ? result.Error()->Description() : std::string());
        else
            TurnDemoLog("Match Id: " + (result.MatchId() != nullptr ? *result.MatchId() : std::string()));
    }
};

// No methods are registered by name: the handlers are bound to the events as plain static
// functions, and this screen schedules no delayed calls.
const ScriptBehaviourRegistration<TBM_Multiplayer_Example, BaseIOSFeaturePreview>
    s_TBMMultiplayerExampleScript("KitScripts.dll", "", "TBM_Multiplayer_Example", [](auto&) {});
} // namespace
