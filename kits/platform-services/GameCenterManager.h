/*
 * Requests to the game service go out through static calls, and the answers come back later as
 * messages to a component. The component's messages and HandleAnswer turn each payload text into
 * records, flags and events. The collections, the flags and the current player are static, so the
 * whole program shares one set of them, whichever component instance is alive. A caller subscribes
 * to the matching event first, makes the request, and reads the collections once the event has
 * come. A second, smaller struct keeps achievement requests made offline as one text in the
 * preferences, to be sent again later.
 */
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Runtime/Simulation/Scripting/ScriptBehaviourClasses.h"
#include "kits/platform-services/GameCenterRecords.h"

// Declarations are enough here, because this header only names these types behind a raw pointer
// and a shared_ptr. Code that looks inside either one must include its full definition.
struct ScriptEnumerator;
class GK_TBM_Participant;

// The game's one way to the game service: static operations and state, and
// the component on "GameCenterManager" that takes the service's answers.
struct GameCenterManager : VelkoEngine::TrellisBehaviour
{
    static constexpr const char* PAV_GC_PP_KEY = "PAV_GameCenterManager";

    // Start-up and achievements.
    static void Init();
    // A second spelling of Init() that adds nothing, so a call to either has the same effect.
    static void init() { Init(); }
    static void RegisterAchievement(const std::string& achievementId);
    static void SubmitAchievement(float percent, const std::string& achievementId);
    static void SubmitAchievement(float percent, const std::string& achievementId, bool isCompleteNotification);
    static void SubmitAchievementNoCache(float percent, const std::string& achievementId);
    static void ShowAchievements();
    static void ResetAchievements();
    static float GetAchievementProgress(const std::string& id);
    static void SaveAchievementProgress(const std::string& achievementId, float progress);
    static float GetStoredAchievementProgress(const std::string& achievementId);
    static void ResetStoredProgress();

    // Leaderboards, scores, players, friends, signature, challenges.
    static void ReportScore(int64_t score, const std::string& leaderboardId);
    // The argument's type picks the overload. A plain int converts equally well to both, so
    // ReportScore(100, id) does not compile, while int64_t{100} takes the integer version and 1.5f
    // is promoted to this one.
    static void ReportScore(double score, const std::string& leaderboardId);
    static void ShowLeaderboard(const std::string& leaderboardId);
    static void ShowLeaderboard(const std::string& leaderboardId, GK_TimeSpan timeSpan);
    static void ShowLeaderboards();
    // The score is not ready when this returns. It comes through OnPlayerScoreLoaded, so subscribe
    // before calling or the answer may be missed.
    static void LoadCurrentPlayerScore(const std::string& leaderboardId, GK_TimeSpan timeSpan, GK_CollectionType collection);
    // The id is taken by value, unlike in the other calls, so that the enumerator's steps can work
    // on their own copy. With a reference, the caller's string could be gone before a later step
    // reads it.
    static ScriptEnumerator* LoadCurrentPlayerScoreLocal(std::string leaderboardId, GK_TimeSpan timeSpan, GK_CollectionType collection);
    static void LoadScore(const std::string& leaderboardId, int32_t from, int32_t to, GK_TimeSpan timeSpan, GK_CollectionType collection);
    static std::shared_ptr<GK_Leaderboard> GetLeaderboard(const std::string& id);
    static void RetrieveFriends();
    static void LoadUsersData(const std::vector<std::string>& UIDs);
    static void LoadGKPlayerInfo(const std::string& playerId);
    static void LoadGKPlayerPhoto(const std::string& playerId, GK_PhotoSize size);
    static std::shared_ptr<GK_Player> GetPlayerById(const std::string& playerID);
    // Turn-based participants from `index` on, five fields each, up to the
    // "endofline" field; false in `wellFormed` when one does not read.
    static std::vector<std::shared_ptr<GK_TBM_Participant>> ParseParticipantsData(const std::vector<std::string>& data, size_t index,
                                                                                 bool& wellFormed);
    static std::shared_ptr<GK_TBM_Participant> ParseParticipanData(const std::vector<std::string>& data, size_t index, bool& wellFormed);
    static void RetrievePlayerSignature();
    static void IssueLeaderboardChallenge(const std::string& leaderboardId, const std::string& message, const std::string& playerId);
    static void IssueLeaderboardChallenge(const std::string& leaderboardId, const std::string& message,
                                          const std::vector<std::string>& playerIds);
    // The overloads differ only in the players they name: one, several or none. A braced pair of
    // literals such as {"a", "b"} fits both std::string and the vector, so pass a named vector for
    // several players.
    static void IssueLeaderboardChallenge(const std::string& leaderboardId, const std::string& message);
    static void IssueAchievementChallenge(const std::string& achievementId, const std::string& message, const std::string& playerId);
    static void IssueAchievementChallenge(const std::string& achievementId, const std::string& message,
                                          const std::vector<std::string>& playerIds);
    static void IssueAchievementChallenge(const std::string& achievementId, const std::string& message);
    static void LoadLeaderboardSetInfo();
    static void LoadLeaderboardsForSet(const std::string& setId);

    // The three flags are separate: being initialized does not mean that the player has signed in
    // or that achievements have arrived. Test the one the next step depends on.
    static bool IsInitialized() { return _IsInitialized; }
    static bool IsPlayerAuthenticated() { return _IsPlayerAuthenticated; }
    static bool IsAchievementsInfoLoaded() { return _IsAchievementsInfoLoaded; }
    static std::vector<std::shared_ptr<GK_AchievementTemplate>>& Achievements() { return _achievements; }
    static const std::shared_ptr<GK_Player>& Player() { return _player; }
    // This is the live map, not a copy. Indexing it with an unknown id inserts a null entry that
    // later readers would meet, so look players up with find().
    static std::map<std::string, std::shared_ptr<GK_Player>>& Players() { return _players; }
    static std::vector<std::string>& FriendsList() { return _friendsList; }
    static std::vector<std::shared_ptr<GK_LeaderboardSet>>& LeaderboardSets() { return _LeaderboardSets; }

    // No separate failure events are declared, so a handler must read the result before using any
    // loaded data. Results are passed by reference: copy one to keep it after the handler returns.
    // The events are static and outlive scene objects, so a subscriber must remove itself before
    // it is destroyed.
    static PAV_Event<const PAV_Result&> OnAuthFinished;
    static PAV_Event<const PAV_Result&> OnAchievementsLoaded;
    static PAV_Event<const GK_AchievementProgressResult&> OnAchievementsProgress;
    static PAV_Event<const PAV_Result&> OnAchievementsReset;
    static PAV_Event<> OnGameCenterViewDismissed;
    static PAV_Event<const PAV_Result&> OnScoreSubmitted;
    static PAV_Event<const GK_PlayerScoreLoadedResult&> OnPlayerScoreLoaded;
    static PAV_Event<const PAV_Result&> OnScoresListLoaded;
    static PAV_Event<const PAV_Result&> OnLeaderboardSetsInfoLoaded;
    static PAV_Event<const PAV_Result&> OnFriendsListLoaded;
    static PAV_Event<const GK_UserInfoLoadResult&> OnUserInfoLoaded;
    static PAV_Event<const GK_PlayerSignatureResult&> OnPlayerSignatureRetrieveResult;

    // The component's messages.
    void Awake();
    void onAuthenticateLocalPlayer(Trellis::ScriptString* array);
    void onAuthenticationFailed(Trellis::ScriptString* errorData);
    void onAchievementsLoaded(Trellis::ScriptString* array);
    void onAchievementsLoadedFailed(Trellis::ScriptString* errorData);
    void onAchievementProgressChanged(Trellis::ScriptString* array);
    void onAchievementsReset(Trellis::ScriptString* array);
    void onAchievementsResetFailed(Trellis::ScriptString* errorData);
    void OnGameCenterViewDismissedEvent(Trellis::ScriptString* data);
    void onScoreSubmittedEvent(Trellis::ScriptString* array);
    void onScoreSubmittedFailed(Trellis::ScriptString* errorData);
    void onLeaderboardScore(Trellis::ScriptString* array);
    void onLeaderboardScoreFailed(Trellis::ScriptString* errorData);
    void onLeaderboardScoreListLoaded(Trellis::ScriptString* array);
    void onLeaderboardScoreListLoadFailed(Trellis::ScriptString* errorData);
    void OnLeaderboardMaxRangeUpdate(Trellis::ScriptString* array);
    void PAV_OnLBSetsLoaded(Trellis::ScriptString* array);
    void PAV_OnLBSetsLoadFailed(Trellis::ScriptString* array);
    void PAV_OnLBSetsBoardsLoaded(Trellis::ScriptString* array);
    void PAV_OnLBSetsBoardsLoadFailed(Trellis::ScriptString* identifier);
    void OnUserInfoLoadedEvent(Trellis::ScriptString* array);
    void OnUserInfoLoadFailedEvent(Trellis::ScriptString* playerId);
    // None of the events above carries a photo, so code waiting for one cannot learn of its
    // arrival from this struct's events.
    void OnUserPhotoLoadedEvent(Trellis::ScriptString* array);
    void OnUserPhotoLoadFailedEvent(Trellis::ScriptString* data);
    void OnFriendListLoadedEvent(Trellis::ScriptString* data);
    void OnFriendListLoadFailEvent(Trellis::ScriptString* errorData);
    void VerificationSignatureRetrieved(Trellis::ScriptString* array);
    void VerificationSignatureRetrieveFailed(Trellis::ScriptString* array);

    // The answers' work on texts, for the component and for tests.
    static void HandleAnswer(const std::string& method, const std::string& payload);
    // Back to the state of a fresh run (tests): no instance, empty
    // collections, every event down to its empty handler.
    static void ResetForTests();

private:
    // Differs from the public SubmitAchievement only in the case of its first letter, and takes
    // the record itself instead of an id and a percentage.
    static void submitAchievement(const std::shared_ptr<GK_AchievementTemplate>& tpl);
    static std::shared_ptr<GK_Leaderboard> LeaderboardFor(const std::string& id);

    static bool _IsInitialized;
    static bool _IsPlayerAuthenticated;
    static bool _IsAchievementsInfoLoaded;
    static std::vector<std::shared_ptr<GK_AchievementTemplate>> _achievements;
    // Keyed by id, so an id has at most one record. Callers holding a shared_ptr keep theirs alive
    // even if the entry is removed or replaced.
    static std::map<std::string, std::shared_ptr<GK_Leaderboard>> _leaderboards;
    static std::map<std::string, std::shared_ptr<GK_Player>> _players;
    static std::vector<std::string> _friendsList;
    static std::vector<std::shared_ptr<GK_LeaderboardSet>> _LeaderboardSets;
    static std::shared_ptr<GK_Player> _player;
    // A number and not a pointer, so holding it keeps no component alive.
    static int32_t s_ComponentID;
};

// The offline request cache of achievements, in the preference "PAV_Cache".
struct PAV_CacheManager
{
    // Changing this text would strand requests already saved under it on players' devices.
    static constexpr const char* GA_DATA_CACHE_KEY = "PAV_Cache";
    // Neither splitter may occur inside an achievement id, or the saved text would be cut in the
    // wrong place when read back.
    static constexpr const char* ACHIEVEMENT_SPLITTER = "&";
    static constexpr const char* DATA_SPLITTER = "|";

    static std::string SavedData();
    // Takes the whole cache text, not one request, so code that adds to the cache must start from
    // SavedData() to keep what is already there.
    static void SetSavedData(const std::string& data);
    static void SaveAchievementRequest(const std::string& achievementId, float percent);
    // Every cached request sent again without banner, then the key deleted;
    // a request that does not parse is skipped.
    static void SendAchievementCachedRequest();
    static void Clear();
};
