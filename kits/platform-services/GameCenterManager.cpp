/*
 * Wraps the platform's Game Center plugin behind static calls, cached state and events. Requests
 * go straight to the plugin and return at once; results arrive later as named text messages, which
 * HandleAnswer parses, stores in the static caches and then announces through an event. Init must
 * run first, since it creates the component that receives those messages. Achievement progress can
 * also be kept in PlayerPrefs, and requests made offline are queued there by PAV_CacheManager
 * until the next successful sign-in.
 */
#include "kits/platform-services/GameCenterManager.h"

#include <cmath>
#include <stdexcept>

#include "Platform/Services/GameCenterPlugin.h"
#include "Platform/Services/ServicesKit.h"
#include "Platform/Trellis/TrellisException.h"
#include "Platform/Trellis/TrellisRuntime.h"
#include "Runtime/Simulation/Scripting/ScriptBehaviourClasses.h"
#include "Runtime/Simulation/Scripting/ScriptBehaviourRegistration.h"
#include "Runtime/Simulation/Scripting/ScriptingBackend.h"
#include "kits/platform-services/GameCenterInvitations.h"
#include "kits/platform-services/PavrelSettings.h"
#include "scripting-api/Application/Application.h"
#include "scripting-api/Application/PlayerPrefs.h"
#include "scripting-api/Object/GameObject.h"

using Pavrel::Split;

bool GameCenterManager::_IsInitialized = false;
// Follows the latest authentication answer: set on success and cleared on failure.
bool GameCenterManager::_IsPlayerAuthenticated = false;
bool GameCenterManager::_IsAchievementsInfoLoaded = false;
// Holds one template per id, since RegisterAchievement and submitAchievement both look for the id
// before they append.
std::vector<std::shared_ptr<GK_AchievementTemplate>> GameCenterManager::_achievements;
// Boards appear here when an answer first mentions them, through LeaderboardFor.
std::map<std::string, std::shared_ptr<GK_Leaderboard>> GameCenterManager::_leaderboards;
// Filled by OnUserInfoLoadedEvent. Signing in sets _player but adds no entry here.
std::map<std::string, std::shared_ptr<GK_Player>> GameCenterManager::_players;
std::vector<std::string> GameCenterManager::_friendsList;
std::vector<std::shared_ptr<GK_LeaderboardSet>> GameCenterManager::_LeaderboardSets;
// Null until the first successful sign-in; code that uses it has to test it.
std::shared_ptr<GK_Player> GameCenterManager::_player;
// An id instead of a pointer, so a component that has since been destroyed is noticed at lookup.
// Zero means there is none.
int32_t GameCenterManager::s_ComponentID = 0;

PAV_Event<const PAV_Result&> GameCenterManager::OnAuthFinished;
PAV_Event<const PAV_Result&> GameCenterManager::OnAchievementsLoaded;
PAV_Event<const GK_AchievementProgressResult&> GameCenterManager::OnAchievementsProgress;
PAV_Event<const PAV_Result&> GameCenterManager::OnAchievementsReset;
PAV_Event<> GameCenterManager::OnGameCenterViewDismissed;
PAV_Event<const PAV_Result&> GameCenterManager::OnScoreSubmitted;
PAV_Event<const GK_PlayerScoreLoadedResult&> GameCenterManager::OnPlayerScoreLoaded;
PAV_Event<const PAV_Result&> GameCenterManager::OnScoresListLoaded;
PAV_Event<const PAV_Result&> GameCenterManager::OnLeaderboardSetsInfoLoaded;
PAV_Event<const PAV_Result&> GameCenterManager::OnFriendsListLoaded;
PAV_Event<const GK_UserInfoLoadResult&> GameCenterManager::OnUserInfoLoaded;
PAV_Event<const GK_PlayerSignatureResult&> GameCenterManager::OnPlayerSignatureRetrieveResult;

namespace
{
Trellis::ScriptString* GameCenterText(const std::string& text)
{
    // Passes the length along, so the text is not cut at an embedded zero byte.
    return Trellis::NewStringLen(text.data(), text.size());
}

// An answer field that should be a number; false skips the answer.
bool GameCenterInt(const std::vector<std::string>& fields, size_t index, int32_t& value)
{
    // The range test guards the access, so callers can ask for a field that a short answer lacks.
    return index < fields.size() && Pavrel::ParseInt32(fields[index], value);
}
} // namespace

void GameCenterManager::Init()
{
    // Makes repeated calls harmless: a second component would answer each message again.
    if (_IsInitialized)
        return;
    _IsInitialized = true;
    // The invitation receiver and this component both exist before the plugin starts at the end of
    // Init, so an early answer finds its receiver.
    GameCenterInvitations::instance();
    VelkoEngine::GameObject* holder = VelkoEngine::GameObject::New(GameCenterText("GameCenterManager"));
    auto* made = holder->AddComponent(Trellis::GetSystemType(Trellis::ClassOf<GameCenterManager>()));
    auto* native = made != nullptr ? static_cast<::Object*>(ScriptingObjectGetCachedPtr(made)) : nullptr;
    // Remembered for onScoreSubmittedEvent, which needs a live component to run a coroutine.
    s_ComponentID = native != nullptr ? native->GetInstanceID() : 0;
    VelkoEngine::Object::DontDestroyOnLoad(holder);
    _initGameCenter();
}

void GameCenterManager::Awake()
{
    // Ids from the settings get templates with no answer needed, so progress queries and resets
    // know them from the start.
    for (const std::string& id : PavrelSettings::Instance().RegisteredAchievementsIds)
        RegisterAchievement(id);
}

void GameCenterManager::RegisterAchievement(const std::string& achievementId)
{
    // A known id is left alone, so registering it again does not lose its progress.
    for (const auto& tpl : _achievements)
        if (tpl->Id == achievementId)
            return;
    auto tpl = std::make_shared<GK_AchievementTemplate>();
    tpl->Id = achievementId;
    _achievements.push_back(tpl);
}

void GameCenterManager::SubmitAchievement(float percent, const std::string& achievementId)
{
    // Asks for the completion notification by default.
    SubmitAchievement(percent, achievementId, true);
}

void GameCenterManager::SubmitAchievement(float percent, const std::string& achievementId, bool isCompleteNotification)
{
    // Being offline adds a queued copy but does not stop the direct submission below. The queue is
    // sent again after the next sign-in.
    if (VelkoEngine::Application::internetReachability() == VelkoEngine::NetworkReachability::NotReachable)
        PAV_CacheManager::SaveAchievementRequest(achievementId, percent);
    if (PavrelSettings::Instance().UsePPForAchievements)
        SaveAchievementProgress(achievementId, percent);
    _submitAchievement(percent, achievementId.c_str(), isCompleteNotification);
}

void GameCenterManager::SubmitAchievementNoCache(float percent, const std::string& achievementId)
{
    // The path for replaying the queue. Going through SubmitAchievement could put a request back
    // into the queue that is being emptied. It also asks for no completion notification.
    _submitAchievement(percent, achievementId.c_str(), false);
}

void GameCenterManager::ShowAchievements()
{
    _showAchievements();
}

void GameCenterManager::ResetAchievements()
{
    _resetAchievements();
    // Local progress drops to zero at once, without waiting for the service to confirm the reset.
    for (const auto& tpl : _achievements)
        tpl->SetProgress(0.0f);
    if (PavrelSettings::Instance().UsePPForAchievements)
        ResetStoredProgress();
}

float GameCenterManager::GetAchievementProgress(const std::string& id)
{
    // With stored progress switched on, PlayerPrefs is the sole source and the templates are not
    // consulted. An unknown id gives 0 either way.
    if (PavrelSettings::Instance().UsePPForAchievements)
        return GetStoredAchievementProgress(id);
    for (const auto& tpl : _achievements)
        if (tpl->Id == id)
            return tpl->_progress;
    return 0.0f;
}

void GameCenterManager::SaveAchievementProgress(const std::string& achievementId, float progress)
{
    // Stored progress only grows: with 40 stored, 25 is ignored and 60 is written. A missing key
    // reads as 0, so a first progress of 0 writes nothing.
    if (GetStoredAchievementProgress(achievementId) < progress)
        VelkoEngine::PlayerPrefs::SetFloat(GameCenterText(PAV_GC_PP_KEY + achievementId), progress);
}

float GameCenterManager::GetStoredAchievementProgress(const std::string& achievementId)
{
    // The prefix keeps achievement keys apart from other preferences; saving, reading and deleting
    // must all build the key in the same way.
    Trellis::ScriptString* key = GameCenterText(PAV_GC_PP_KEY + achievementId);
    return VelkoEngine::PlayerPrefs::HasKey(key) ? VelkoEngine::PlayerPrefs::GetFloat(key) : 0.0f;
}

void GameCenterManager::ResetStoredProgress()
{
    // Walks the known templates, so a key whose id is not in _achievements stays.
    for (const auto& tpl : _achievements)
        VelkoEngine::PlayerPrefs::DeleteKey(GameCenterText(PAV_GC_PP_KEY + tpl->Id));
}

// Merges progress into the local caches and sends nothing to the service, unlike SubmitAchievement
// with a capital S. A known template is updated in place, so pointers to it stay valid; an unknown
// one joins the list.
void GameCenterManager::submitAchievement(const std::shared_ptr<GK_AchievementTemplate>& tpl)
{
    bool found = false;
    for (const auto& known : _achievements)
        if (known->Id == tpl->Id)
        {
            found = true;
            known->SetProgress(tpl->Progress());
        }
    if (PavrelSettings::Instance().UsePPForAchievements)
        SaveAchievementProgress(tpl->Id, tpl->Progress());
    if (!found)
        _achievements.push_back(tpl);
}

// Leaderboards and scores.

void GameCenterManager::ReportScore(int64_t score, const std::string& leaderboardId)
{
    Pavrel::PluginLog("velko reportScore: " + leaderboardId);
    // The plugin takes the score as decimal text, so all 64 bits get through.
    _reportScore(std::to_string(score).c_str(), leaderboardId.c_str());
}

void GameCenterManager::ReportScore(double score, const std::string& leaderboardId)
{
    Pavrel::PluginLog("velko reportScore double: " + leaderboardId);
    // The service receives whole hundredths: 12.34 is sent as 1234. Halves round away from zero.
    const double hundredths = std::round(score * 100.0);
    // The runtime's conversion refuses what a 64-bit integer cannot hold.
    if (!(hundredths >= -9223372036854775808.0 && hundredths < 9223372036854775808.0))
        throw Trellis::OverflowException("Arithmetic operation resulted in an overflow.");
    // The cast is defined only because of the range test above. That test is written as a negation
    // so that NaN, which fails every comparison, throws as well.
    _reportScore(std::to_string(int64_t(hundredths)).c_str(), leaderboardId.c_str());
}

void GameCenterManager::ShowLeaderboard(const std::string& leaderboardId)
{
    ShowLeaderboard(leaderboardId, GK_TimeSpan::ALL_TIME);
}

void GameCenterManager::ShowLeaderboard(const std::string& leaderboardId, GK_TimeSpan timeSpan)
{
    // The enum travels as its integer value, so its numbering has to agree with the plugin's.
    _showLeaderboard(leaderboardId.c_str(), int32_t(timeSpan));
}

void GameCenterManager::ShowLeaderboards()
{
    _showLeaderboards();
}

void GameCenterManager::LoadCurrentPlayerScore(const std::string& leaderboardId, GK_TimeSpan timeSpan, GK_CollectionType collection)
{
    _getLeaderboardScore(leaderboardId.c_str(), int32_t(timeSpan), int32_t(collection));
}

// The id is taken by value because the coroutine outlives the call. A reference to the caller's
// string could dangle by the time the wait ends.
ScriptEnumerator* GameCenterManager::LoadCurrentPlayerScoreLocal(std::string leaderboardId, GK_TimeSpan timeSpan,
                                                                 GK_CollectionType collection)
{
    co_yield VelkoEngine::WaitForSeconds::New(4.0f);
    LoadCurrentPlayerScore(leaderboardId, timeSpan, collection);
}

void GameCenterManager::LoadScore(const std::string& leaderboardId, int32_t from, int32_t to, GK_TimeSpan timeSpan,
                                  GK_CollectionType collection)
{
    // The plugin expects the range last, after time span and collection, unlike this method's own
    // parameter order.
    _loadLeaderboardScore(leaderboardId.c_str(), int32_t(timeSpan), int32_t(collection), from, to);
}

std::shared_ptr<GK_Leaderboard> GameCenterManager::GetLeaderboard(const std::string& id)
{
    // Uses find so that a query never adds a board; an unknown id gives null.
    const auto found = _leaderboards.find(id);
    return found != _leaderboards.end() ? found->second : nullptr;
}

std::shared_ptr<GK_Leaderboard> GameCenterManager::LeaderboardFor(const std::string& id)
{
    // Indexing inserts a null entry for a new id, and the reference lets the next lines fill that
    // entry in place.
    std::shared_ptr<GK_Leaderboard>& board = _leaderboards[id];
    if (board == nullptr)
        board = std::make_shared<GK_Leaderboard>(id);
    return board;
}

void GameCenterManager::RetrieveFriends()
{
    _PAV_RetrieveFriends();
}

void GameCenterManager::LoadUsersData(const std::vector<std::string>& UIDs)
{
    if (UIDs.empty())
        Trellis::RaiseIndexOutOfRange();
    LoadGKPlayerInfo(UIDs[0]);
}

void GameCenterManager::LoadGKPlayerInfo(const std::string& playerId)
{
    _PAV_loadGKPlayerData(playerId.c_str());
}

void GameCenterManager::LoadGKPlayerPhoto(const std::string& playerId, GK_PhotoSize size)
{
    // The result comes back through OnUserPhotoLoadedEvent, which drops it unless the player's
    // info has been loaded before.
    _PAV_loadGKPlayerPhoto(playerId.c_str(), int32_t(size));
}

std::shared_ptr<GK_Player> GameCenterManager::GetPlayerById(const std::string& playerID)
{
    // Null means that the player's info has not been loaded yet, not that the id is invalid.
    const auto found = _players.find(playerID);
    return found != _players.end() ? found->second : nullptr;
}

void GameCenterManager::RetrievePlayerSignature()
{
    _PAV_getSignature();
}

namespace
{
std::string JoinPlayerIds(const std::vector<std::string>& playerIds)
{
    std::string joined;
    // The comma goes before every id but the first: A and B give "A,B", one id stays as it is and
    // an empty list gives empty text.
    for (size_t i = 0; i < playerIds.size(); ++i)
        joined += (i != 0 ? "," : "") + playerIds[i];
    return joined;
}
} // namespace

void GameCenterManager::IssueLeaderboardChallenge(const std::string& leaderboardId, const std::string& message, const std::string& playerId)
{
    _PAV_issueLeaderboardChallenge(leaderboardId.c_str(), message.c_str(), playerId.c_str());
}

void GameCenterManager::IssueLeaderboardChallenge(const std::string& leaderboardId, const std::string& message,
                                                  const std::vector<std::string>& playerIds)
{
    // The joined string is a temporary that lives until the call returns, so its pointer is valid
    // for the plugin only during the call.
    _PAV_issueLeaderboardChallenge(leaderboardId.c_str(), message.c_str(), JoinPlayerIds(playerIds).c_str());
}

void GameCenterManager::IssueLeaderboardChallenge(const std::string& leaderboardId, const std::string& message)
{
    // With no recipient given, the plugin's friends picker chooses one.
    _PAV_issueLeaderboardChallengeWithFriendsPicker(leaderboardId.c_str(), message.c_str());
}

void GameCenterManager::IssueAchievementChallenge(const std::string& achievementId, const std::string& message, const std::string& playerId)
{
    _PAV_issueAchievementChallenge(achievementId.c_str(), message.c_str(), playerId.c_str());
}

void GameCenterManager::IssueAchievementChallenge(const std::string& achievementId, const std::string& message,
                                                  const std::vector<std::string>& playerIds)
{
    _PAV_issueAchievementChallenge(achievementId.c_str(), message.c_str(), JoinPlayerIds(playerIds).c_str());
}

void GameCenterManager::IssueAchievementChallenge(const std::string& achievementId, const std::string& message)
{
    _PAV_issueAchievementChallengeWithFriendsPicker(achievementId.c_str(), message.c_str());
}

void GameCenterManager::LoadLeaderboardSetInfo()
{
    _PAV_loadLeaderboardSetInfo();
}

void GameCenterManager::LoadLeaderboardsForSet(const std::string& setId)
{
    _PAV_loadLeaderboardsForSet(setId.c_str());
}

// The answers. Each works on the payload's text; one that lacks fields or
// whose numbers do not parse is skipped and logged, and the facade goes on.

void GameCenterManager::HandleAnswer(const std::string& method, const std::string& payload)
{
    // Returns nothing, so a branch can log and leave with a single return statement. A method name
    // that matches no branch below has no effect.
    const auto skip = [&method]() { Pavrel::PluginLog("GameCenterManager: the answer " + method + " is malformed and was skipped"); };
    if (method == "onAuthenticateLocalPlayer")
    {
        // Splitting comes before unescaping; the other way round, a comma restored inside a name
        // would break the field in two.
        const std::vector<std::string> fields = Split(payload, ",");
        if (fields.size() < 3)
            return skip();
        _player =
            std::make_shared<GK_Player>(fields[0], Services::UnescapeAnswerField(fields[1]), Services::UnescapeAnswerField(fields[2]));
        // Sends what was queued while offline, now that a player is signed in.
        PAV_CacheManager::SendAchievementCachedRequest();
        _IsPlayerAuthenticated = true;
        // Raised last, so subscribers already see the player and the flag.
        OnAuthFinished.Invoke(PAV_Result(true));
    }
    else if (method == "onAuthenticationFailed")
    {
        // Only the flag changes; _player keeps its last value, so code must not take a non-null
        // player as proof of being signed in.
        _IsPlayerAuthenticated = false;
        // An empty text means failure with no details; otherwise the text becomes the error.
        OnAuthFinished.Invoke(payload.empty() ? PAV_Result(false) : PAV_Result(std::string_view(payload)));
    }
    else if (method == "onAchievementsLoaded")
    {
        // No achievements is still a success: subscribers are told and the list stays as it is.
        if (payload.empty())
        {
            OnAchievementsLoaded.Invoke(PAV_Result(true));
            return;
        }
        const std::vector<std::string> fields = Split(payload, ",");
        // Reads triples of id, description and progress. With 7 fields it takes those at 0 and 3
        // and ignores the leftover one.
        for (size_t i = 0; i + 2 < fields.size(); i += 3)
        {
            auto tpl = std::make_shared<GK_AchievementTemplate>();
            tpl->Id = fields[i];
            tpl->Description = Services::UnescapeAnswerField(fields[i + 1]);
            // Bad progress drops just this triple; the rest of the answer is still used.
            if (!Pavrel::ParseFloat(fields[i + 2], tpl->_progress))
                continue;
            submitAchievement(tpl);
        }
        _IsAchievementsInfoLoaded = true;
        OnAchievementsLoaded.Invoke(PAV_Result(true));
    }
    else if (method == "onAchievementsLoadedFailed")
        OnAchievementsLoaded.Invoke(PAV_Result(std::string_view(payload)));
    else if (method == "onAchievementProgressChanged")
    {
        const std::vector<std::string> fields = Split(payload, ",");
        auto tpl = std::make_shared<GK_AchievementTemplate>();
        // The number is parsed straight into the new template, which is discarded if the answer is
        // malformed, so no cached progress is touched.
        if (fields.size() < 2 || !Pavrel::ParseFloat(fields[1], tpl->_progress))
            return skip();
        tpl->Id = fields[0];
        const GK_AchievementProgressResult result(tpl);
        // Merged before the event, so a subscriber that asks for the progress gets the new value.
        submitAchievement(tpl);
        OnAchievementsProgress.Invoke(result);
    }
    else if (method == "onAchievementsReset")
        OnAchievementsReset.Invoke(PAV_Result(true));
    else if (method == "onAchievementsResetFailed")
        OnAchievementsReset.Invoke(PAV_Result(std::string_view(payload)));
    else if (method == "OnGameCenterViewDismissedEvent")
        OnGameCenterViewDismissed.Invoke();
    else if (method == "onScoreSubmittedEvent")
    {
        const std::vector<std::string> fields = Split(payload, ",");
        ::TrellisBehaviour* component =
            s_ComponentID != 0 ? dynamic_cast<::TrellisBehaviour*>(::Object::IDToPointer(s_ComponentID)) : nullptr;
        // Without a live component no coroutine can run, so the score is not requested again, but
        // the submission is still reported.
        if (component != nullptr)
        {
            auto* facade = static_cast<GameCenterManager*>(component->GetInstance());
            // Asks for the player's own score after a delay, and the result arrives as a separate
            // onLeaderboardScore answer. The event below does not wait for it.
            facade->StartCoroutine(LoadCurrentPlayerScoreLocal(fields[0], GK_TimeSpan::ALL_TIME, GK_CollectionType::GLOBAL));
        }
        OnScoreSubmitted.Invoke(PAV_Result(true));
    }
    else if (method == "onScoreSubmittedFailed")
        OnScoreSubmitted.Invoke(PAV_Result(std::string_view(payload)));
    else if (method == "onLeaderboardScore")
    {
        const std::vector<std::string> fields = Split(payload, ",");
        int32_t rank = 0, timeSpan = 0, collection = 0;
        // The fields are board id, score, rank, time span and collection. Reading index 4 proves
        // that 0 and 1 exist too. The player is required because the answer carries no player id
        // and the score needs one.
        if (!GameCenterInt(fields, 2, rank) || !GameCenterInt(fields, 3, timeSpan) || !GameCenterInt(fields, 4, collection) ||
            _player == nullptr)
            return skip();
        const std::shared_ptr<GK_Leaderboard> board = LeaderboardFor(fields[0]);
        auto score =
            std::make_shared<GK_Score>(fields[1], rank, GK_TimeSpan(timeSpan), GK_CollectionType(collection), fields[0], _player->Id());
        // Score and rank are stored before the event, so subscribers can read them from the board.
        board->UpdateScore(score);
        board->UpdateCurrentPlayerRank(rank, GK_TimeSpan(timeSpan), GK_CollectionType(collection));
        OnPlayerScoreLoaded.Invoke(GK_PlayerScoreLoadedResult(score));
    }
    else if (method == "onLeaderboardScoreFailed")
        OnPlayerScoreLoaded.Invoke(GK_PlayerScoreLoadedResult(std::string_view(payload)));
    else if (method == "onLeaderboardScoreListLoaded")
    {
        const std::vector<std::string> fields = Split(payload, ",");
        int32_t timeSpan = 0, collection = 0;
        // Reading index 2 also proves that the board id at index 0 exists.
        if (!GameCenterInt(fields, 1, timeSpan) || !GameCenterInt(fields, 2, collection))
            return skip();
        const std::shared_ptr<GK_Leaderboard> board = LeaderboardFor(fields[0]);
        // After three header fields come triples of player id, score and rank: 9 fields hold two
        // entries, at 3 and 6.
        for (size_t i = 3; i + 2 < fields.size(); i += 3)
        {
            int32_t rank = 0;
            // A bad rank drops one entry, not the list.
            if (!Pavrel::ParseInt32(fields[i + 2], rank))
                continue;
            board->UpdateScore(std::make_shared<GK_Score>(fields[i + 1], rank, GK_TimeSpan(timeSpan), GK_CollectionType(collection),
                                                          fields[0], fields[i]));
            // The signed-in player's own entry also updates the board's current rank. Before
            // sign-in the scores are stored without that step.
            if (_player != nullptr && _player->Id() == fields[i])
                board->UpdateCurrentPlayerRank(rank, GK_TimeSpan(timeSpan), GK_CollectionType(collection));
        }
        OnScoresListLoaded.Invoke(PAV_Result(true));
    }
    else if (method == "onLeaderboardScoreListLoadFailed")
        OnScoresListLoaded.Invoke(payload.empty() ? PAV_Result(false) : PAV_Result(std::string_view(payload)));
    else if (method == "OnLeaderboardMaxRangeUpdate")
    {
        const std::vector<std::string> fields = Split(payload, "|");
        int32_t maxRange = 0;
        if (!GameCenterInt(fields, 1, maxRange))
            return skip();
        // Creates the board if needed, so the range can arrive before any score. No event is
        // raised.
        LeaderboardFor(fields[0])->UpdateMaxRange(maxRange);
    }
    else if (method == "PAV_OnLBSetsLoaded")
    {
        const std::vector<std::string> fields = Split(payload, "|");
        // Each set takes three fields: title, identifier and group identifier.
        for (size_t i = 0; !payload.empty() && i + 2 < fields.size(); i += 3)
        {
            auto set = std::make_shared<GK_LeaderboardSet>();
            set->Title = fields[i];
            set->Identifier = fields[i + 1];
            set->GroupIdentifier = fields[i + 2];
            _LeaderboardSets.push_back(set);
        }
        OnLeaderboardSetsInfoLoaded.Invoke(PAV_Result(true));
    }
    else if (method == "PAV_OnLBSetsLoadFailed")
        OnLeaderboardSetsInfoLoaded.Invoke(PAV_Result(false));
    else if (method == "PAV_OnLBSetsBoardsLoaded")
    {
        const std::vector<std::string> fields = Split(payload, "|");
        // The first field names the set, and the boards follow in threes. An answer for a set that
        // is not loaded matches nothing and raises no event.
        for (const auto& set : _LeaderboardSets)
            if (set->Identifier == fields[0])
            {
                for (size_t i = 1; i + 2 < fields.size(); i += 3)
                {
                    auto info = std::make_shared<GK_LeaderBoardInfo>();
                    info->Title = fields[i];
                    info->Description = fields[i + 1];
                    info->Identifier = fields[i + 2];
                    set->AddBoardInfo(info);
                }
                // Sent after every board has been added, so listeners see the complete set. The
                // return then stops at the first match.
                set->SendSuccessLoadEvent();
                return;
            }
    }
    else if (method == "PAV_OnLBSetsBoardsLoadFailed")
    {
        for (const auto& set : _LeaderboardSets)
            if (set->Identifier == payload)
            {
                set->SendFailLoadEvent();
                return;
            }
    }
    else if (method == "OnUserInfoLoadedEvent")
    {
        Pavrel::AlwaysLog("OnUserInfoLoadedEvent");
        const std::vector<std::string> fields = Split(payload, "|");
        if (fields.size() < 3)
            return skip();
        // The last two fields are passed in swapped order, unlike in onAuthenticateLocalPlayer,
        // because this answer lists them the other way round.
        auto player =
            std::make_shared<GK_Player>(fields[0], Services::UnescapeAnswerField(fields[2]), Services::UnescapeAnswerField(fields[1]));
        // Replaces any earlier record, so pointers obtained before keep the old data.
        _players[fields[0]] = player;
        // The signed-in player is switched to the same new object, so _player and _players do not
        // disagree.
        if (_player != nullptr && _player->Id() == fields[0])
            _player = player;
        Pavrel::AlwaysLog("Player Info loaded, for player with id: " + fields[0]);
        OnUserInfoLoaded.Invoke(GK_UserInfoLoadResult(player));
    }
    else if (method == "OnUserInfoLoadFailedEvent")
        OnUserInfoLoaded.Invoke(GK_UserInfoLoadResult(payload));
    else if (method == "OnUserPhotoLoadedEvent")
    {
        const std::vector<std::string> fields = Split(payload, "|");
        int32_t size = 0;
        if (!GameCenterInt(fields, 1, size))
            return skip();
        // A photo for a player who is not loaded is dropped without a log. The third field may be
        // missing and then counts as empty photo data.
        if (const std::shared_ptr<GK_Player> player = GetPlayerById(fields[0]))
            player->SetPhotoData(GK_PhotoSize(size), fields.size() > 2 ? fields[2] : std::string());
    }
    else if (method == "OnUserPhotoLoadFailedEvent")
    {
        // This answer uses a different separator from the success answer above.
        const std::vector<std::string> fields = Split(payload, Pavrel::DATA_SPLITTER2);
        int32_t size = 0;
        if (fields.size() < 3 || !Pavrel::ParseInt32(fields[1], size))
            return skip();
        if (const std::shared_ptr<GK_Player> player = GetPlayerById(fields[0]))
            player->SetPhotoLoadFailedEventData(GK_PhotoSize(size), fields[2]);
    }
    else if (method == "OnFriendListLoadedEvent")
    {
        // An empty payload adds no id, yet is still reported as a success.
        if (!payload.empty())
            for (const std::string& id : Split(payload, "|"))
                _friendsList.push_back(id);
        Pavrel::PluginLog("Friends list loaded, total friends: " + std::to_string(_friendsList.size()));
        OnFriendsListLoaded.Invoke(PAV_Result(true));
    }
    else if (method == "OnFriendListLoadFailEvent")
        OnFriendsListLoaded.Invoke(PAV_Result(std::string_view(payload)));
    else if (method == "VerificationSignatureRetrieved")
    {
        const std::vector<std::string> fields = Split(payload, "|");
        // All four fields are needed, because the result is built from each of them.
        if (fields.size() < 4)
            return skip();
        OnPlayerSignatureRetrieveResult.Invoke(GK_PlayerSignatureResult(fields[0], fields[1], fields[2], fields[3]));
    }
    else if (method == "VerificationSignatureRetrieveFailed")
        OnPlayerSignatureRetrieveResult.Invoke(GK_PlayerSignatureResult(std::make_shared<PAV_Error>(std::string_view(payload))));
}

// Every message method is generated from its name, which also selects the branch in HandleAnswer.
// The name in this list and the string in that branch must match exactly.
#define VELKO_GAME_CENTER_ANSWER(name)                                                                                                     \
    void GameCenterManager::name(Trellis::ScriptString* payload)                                                                           \
    {                                                                                                                                      \
        HandleAnswer(#name, Pavrel::AnswerText(payload));                                                                                  \
    }
VELKO_GAME_CENTER_ANSWER(onAuthenticateLocalPlayer)
VELKO_GAME_CENTER_ANSWER(onAuthenticationFailed)
VELKO_GAME_CENTER_ANSWER(onAchievementsLoaded)
VELKO_GAME_CENTER_ANSWER(onAchievementsLoadedFailed)
VELKO_GAME_CENTER_ANSWER(onAchievementProgressChanged)
VELKO_GAME_CENTER_ANSWER(onAchievementsReset)
VELKO_GAME_CENTER_ANSWER(onAchievementsResetFailed)
VELKO_GAME_CENTER_ANSWER(OnGameCenterViewDismissedEvent)
VELKO_GAME_CENTER_ANSWER(onScoreSubmittedEvent)
VELKO_GAME_CENTER_ANSWER(onScoreSubmittedFailed)
VELKO_GAME_CENTER_ANSWER(onLeaderboardScore)
VELKO_GAME_CENTER_ANSWER(onLeaderboardScoreFailed)
VELKO_GAME_CENTER_ANSWER(onLeaderboardScoreListLoaded)
VELKO_GAME_CENTER_ANSWER(onLeaderboardScoreListLoadFailed)
VELKO_GAME_CENTER_ANSWER(OnLeaderboardMaxRangeUpdate)
VELKO_GAME_CENTER_ANSWER(PAV_OnLBSetsLoaded)
VELKO_GAME_CENTER_ANSWER(PAV_OnLBSetsLoadFailed)
VELKO_GAME_CENTER_ANSWER(PAV_OnLBSetsBoardsLoaded)
VELKO_GAME_CENTER_ANSWER(PAV_OnLBSetsBoardsLoadFailed)
VELKO_GAME_CENTER_ANSWER(OnUserInfoLoadedEvent)
VELKO_GAME_CENTER_ANSWER(OnUserInfoLoadFailedEvent)
VELKO_GAME_CENTER_ANSWER(OnUserPhotoLoadedEvent)
VELKO_GAME_CENTER_ANSWER(OnUserPhotoLoadFailedEvent)
VELKO_GAME_CENTER_ANSWER(OnFriendListLoadedEvent)
VELKO_GAME_CENTER_ANSWER(OnFriendListLoadFailEvent)
VELKO_GAME_CENTER_ANSWER(VerificationSignatureRetrieved)
VELKO_GAME_CENTER_ANSWER(VerificationSignatureRetrieveFailed)
#undef VELKO_GAME_CENTER_ANSWER

void GameCenterManager::ResetForTests()
{
    // Returns all static state to its starting values, since it would otherwise last for the whole
    // process and leak between tests.
    _IsInitialized = _IsPlayerAuthenticated = _IsAchievementsInfoLoaded = false;
    _achievements.clear();
    _leaderboards.clear();
    _players.clear();
    _friendsList.clear();
    _LeaderboardSets.clear();
    _player.reset();
    // The lookup needs the id, so it has to come before the id is cleared. Immediate destruction
    // makes sure the old component is gone before a test calls Init again.
    if (auto* component = s_ComponentID != 0 ? dynamic_cast<::TrellisBehaviour*>(::Object::IDToPointer(s_ComponentID)) : nullptr)
        VelkoEngine::Object::DestroyImmediate(static_cast<GameCenterManager*>(component->GetInstance())->gameObject());
    s_ComponentID = 0;
    OnAuthFinished.Clear();
    OnAchievementsLoaded.Clear();
    OnAchievementsProgress.Clear();
    OnAchievementsReset.Clear();
    OnGameCenterViewDismissed.Clear();
    OnScoreSubmitted.Clear();
    OnPlayerScoreLoaded.Clear();
    OnScoresListLoaded.Clear();
    OnLeaderboardSetsInfoLoaded.Clear();
    OnFriendsListLoaded.Clear();
    OnUserInfoLoaded.Clear();
    OnPlayerSignatureRetrieveResult.Clear();
}

// The offline cache.

std::string PAV_CacheManager::SavedData()
{
    Trellis::ScriptString* key = GameCenterText(GA_DATA_CACHE_KEY);
    // A missing key reads as empty text, which both callers treat as an empty queue.
    return VelkoEngine::PlayerPrefs::HasKey(key) ? Pavrel::AnswerText(VelkoEngine::PlayerPrefs::GetString(key)) : std::string();
}

void PAV_CacheManager::SetSavedData(const std::string& data)
{
    VelkoEngine::PlayerPrefs::SetString(GameCenterText(GA_DATA_CACHE_KEY), GameCenterText(data));
}

void PAV_CacheManager::SaveAchievementRequest(const std::string& achievementId, float percent)
{
    // Queuing is optional; when it is off, an offline request is not remembered here.
    if (!PavrelSettings::Instance().UseGCRequestCaching)
        return;
    // An entry is the id, a splitter and the percentage. Entries are joined by a second splitter,
    // so an id must contain neither of them.
    std::string request = achievementId + ACHIEVEMENT_SPLITTER + Pavrel::FloatToText(percent);
    const std::string saved = SavedData();
    // New requests go at the end, so replay keeps their order. The same achievement may be queued
    // more than once.
    if (!saved.empty())
        request = saved + DATA_SPLITTER + request;
    SetSavedData(request);
}

void PAV_CacheManager::SendAchievementCachedRequest()
{
    const std::string saved = SavedData();
    if (!saved.empty())
        for (const std::string& request : Split(saved, DATA_SPLITTER))
        {
            const std::vector<std::string> fields = Split(request, ACHIEVEMENT_SPLITTER);
            float percent = 0.0f;
            // A damaged entry is logged and passed over, so it cannot block those behind it.
            if (fields.size() < 2 || fields[0].empty() || !Pavrel::ParseFloat(fields[1], percent))
            {
                Pavrel::PluginLog("PAV_CacheManager: the cached request '" + request + "' is malformed and was skipped");
                continue;
            }
            GameCenterManager::SubmitAchievementNoCache(percent, fields[0]);
        }
    // The queue is emptied after one pass, whatever became of each entry, so no request is
    // replayed at the next sign-in.
    Clear();
}

void PAV_CacheManager::Clear()
{
    VelkoEngine::PlayerPrefs::DeleteKey(GameCenterText(GA_DATA_CACHE_KEY));
}

namespace
{
const ScriptBehaviourRegistration<GameCenterManager>
    s_GameCenterManagerScript("KitScripts.dll", "", "GameCenterManager",
                              [](auto& c)
                              {
// Uses the same token for the method pointer and its registered name, so the two cannot drift
// apart.
#define VELKO_GAME_CENTER_METHOD(name) c.template Method<&GameCenterManager::name>(#name);
                                  // A new answer needs a line here besides its branch in
                                  // HandleAnswer and its generated body; without it the method is
                                  // not registered under its name.
                                  VELKO_GAME_CENTER_METHOD(onAuthenticateLocalPlayer)
                                  VELKO_GAME_CENTER_METHOD(onAuthenticationFailed)
                                  VELKO_GAME_CENTER_METHOD(onAchievementsLoaded)
                                  VELKO_GAME_CENTER_METHOD(onAchievementsLoadedFailed)
                                  VELKO_GAME_CENTER_METHOD(onAchievementProgressChanged)
                                  VELKO_GAME_CENTER_METHOD(onAchievementsReset)
                                  VELKO_GAME_CENTER_METHOD(onAchievementsResetFailed)
                                  VELKO_GAME_CENTER_METHOD(OnGameCenterViewDismissedEvent)
                                  VELKO_GAME_CENTER_METHOD(onScoreSubmittedEvent)
                                  VELKO_GAME_CENTER_METHOD(onScoreSubmittedFailed)
                                  VELKO_GAME_CENTER_METHOD(onLeaderboardScore)
                                  VELKO_GAME_CENTER_METHOD(onLeaderboardScoreFailed)
                                  VELKO_GAME_CENTER_METHOD(onLeaderboardScoreListLoaded)
                                  VELKO_GAME_CENTER_METHOD(onLeaderboardScoreListLoadFailed)
                                  VELKO_GAME_CENTER_METHOD(OnLeaderboardMaxRangeUpdate)
                                  VELKO_GAME_CENTER_METHOD(PAV_OnLBSetsLoaded)
                                  VELKO_GAME_CENTER_METHOD(PAV_OnLBSetsLoadFailed)
                                  VELKO_GAME_CENTER_METHOD(PAV_OnLBSetsBoardsLoaded)
                                  VELKO_GAME_CENTER_METHOD(PAV_OnLBSetsBoardsLoadFailed)
                                  VELKO_GAME_CENTER_METHOD(OnUserInfoLoadedEvent)
                                  VELKO_GAME_CENTER_METHOD(OnUserInfoLoadFailedEvent)
                                  VELKO_GAME_CENTER_METHOD(OnUserPhotoLoadedEvent)
                                  VELKO_GAME_CENTER_METHOD(OnUserPhotoLoadFailedEvent)
                                  VELKO_GAME_CENTER_METHOD(OnFriendListLoadedEvent)
                                  VELKO_GAME_CENTER_METHOD(OnFriendListLoadFailEvent)
                                  VELKO_GAME_CENTER_METHOD(VerificationSignatureRetrieved)
                                  VELKO_GAME_CENTER_METHOD(VerificationSignatureRetrieveFailed)
#undef VELKO_GAME_CENTER_METHOD
                              });
} // namespace
