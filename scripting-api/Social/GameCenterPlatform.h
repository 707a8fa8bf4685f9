/*
 * Declares the script-facing platform object of the game service and the leaderboard helper that
 * serves a single load. A request enters through a GameCenterPlatform method, crosses to native
 * code through an Internal_ function, and its answer returns through a static method found by
 * name. Callbacks, caches and the local user are static, so all platform instances share one set
 * of them. Friends, users and achievement descriptions arrive in pieces, with separate entry
 * points to size the array, fill a slot, add a picture and report the end.
 */
#pragma once

#include <cstdint>

#include "Platform/Trellis/TrellisDelegate.h"
#include "scripting-api/Social/SocialPlatforms.h"

// The social platform of the game service: every operation keeps the
// script's callback of its kind (a new call replaces it) and starts the
// native operation; the bridge answers later through the static callbacks
// below, called by name.
namespace VelkoEngine::SocialPlatforms
{
// System.Action`1 of one argument: a chain of (target, method) pairs.
template <class T> struct SocialAction : Trellis::ScriptDelegate<SocialAction<T>, void (*)(Trellis::ScriptObject* target, T value)>
{
    // Calls every method of the chain in order.
    void Invoke(T value);
};
} // namespace VelkoEngine::SocialPlatforms

namespace VelkoEngine::SocialPlatforms::GameCenter
{
using Impl::Leaderboard;
using Impl::LocalUser;

// Ties one native score load to one Leaderboard. The score setters take records in the bridge's
// layout while a Leaderboard keeps IScore objects; GcScoreData::ToScore converts one into the
// other.
struct GcLeaderboard : Trellis::ScriptObject
{
    // The bridge's loader of this load; null until it starts and after Dispose.
    intptr_t m_InternalLeaderboard;
    // Held by pointer, so what is written through it shows up in the caller's own board.
    Leaderboard* m_GenericLeaderboard;

    // The finalizer: the loader goes with the object.
    ~GcLeaderboard();
    static GcLeaderboard* New(Leaderboard* board);
    void Construct(Leaderboard* board);
    bool Contains(Leaderboard* board);
    void SetScores(Trellis::ScriptArrayOf<GcScoreData>* scoreDatas);
    void SetLocalScore(GcScoreData scoreData);
    void SetMaxRange(uint32_t maxRange);
    void SetTitle(Trellis::ScriptString* title);

    // The bridge's entry points.
    void Internal_LoadScores(Trellis::ScriptString* category, int32_t from, int32_t count, int32_t playerScope, int32_t timeScope);
    // Takes no from or count: a load is narrowed either by a range of places or by a list of
    // users.
    void Internal_LoadScoresWithUsers(Trellis::ScriptString* category, int32_t timeScope,
                                      Trellis::ScriptArrayOf<Trellis::ScriptString*>* userIDs);
    bool Loading();
    void Dispose();
};

struct GameCenterPlatform : ISocialPlatform
{
    typedef SocialAction<bool> BoolCallback;
    typedef SocialAction<Trellis::ScriptArrayOf<IAchievementDescription*>*> AchievementDescriptionsCallback;
    typedef SocialAction<Trellis::ScriptArrayOf<IAchievement*>*> AchievementsCallback;
    typedef SocialAction<Trellis::ScriptArrayOf<IScore*>*> ScoresCallback;
    typedef SocialAction<Trellis::ScriptArrayOf<IUserProfile*>*> UsersCallback;

    static BoolCallback* s_AuthenticateCallback;
    static BoolCallback* s_FriendsCallback;
    static AchievementDescriptionsCallback* s_AchievementDescriptionLoaderCallback;
    static AchievementsCallback* s_AchievementLoaderCallback;
    static BoolCallback* s_ProgressCallback;
    static BoolCallback* s_ScoreCallback;
    static ScoresCallback* s_ScoreLoaderCallback;
    static BoolCallback* s_LeaderboardCallback;
    static UsersCallback* s_UsersCallback;
    // Entries gather in these arrays between the sizing call and the trigger call. The element
    // types are the concrete classes, so SetImage can be called on an entry whose picture comes
    // after its text.
    static Trellis::ScriptArrayOf<AchievementDescription*>* s_adCache;
    static Trellis::ScriptArrayOf<UserProfile*>* s_friends;
    static Trellis::ScriptArrayOf<UserProfile*>* s_users;
    static BoolCallback* s_ResetAchievements;
    // Static in spite of the m_ prefix: one local user and one list of boards for the process, not
    // for each platform object.
    static LocalUser* m_LocalUser;
    static Trellis::ScriptList* m_GcBoards;

    static GameCenterPlatform* New();

    // ISocialPlatform.
    void Authenticate(ILocalUser* user, BoolCallback* callback);
    void LoadFriends(ILocalUser* user, BoolCallback* callback);

    ILocalUser* localUser();
    void LoadAchievementDescriptions(AchievementDescriptionsCallback* callback);
    void ReportProgress(Trellis::ScriptString* id, double progress, BoolCallback* callback);
    void LoadAchievements(AchievementsCallback* callback);
    void ReportScore(int64_t score, Trellis::ScriptString* board, BoolCallback* callback);
    void LoadScores(Trellis::ScriptString* category, ScoresCallback* callback);
    // The callback here carries just a bool, unlike the array of the overload above, so the caller
    // reads the scores from the board it passed in.
    void LoadScores(ILeaderboard* board, BoolCallback* callback);
    bool GetLoading(ILeaderboard* board);
    void LoadUsers(Trellis::ScriptArrayOf<Trellis::ScriptString*>* userIds, UsersCallback* callback);
    void ShowAchievementsUI();
    void ShowLeaderboardUI();
    static void ResetAllAchievements(BoolCallback* callback);
    static void ShowDefaultAchievementCompletionBanner(bool value);
    static void ShowLeaderboardUI(Trellis::ScriptString* leaderboardID, TimeScope timeScope);
    ILeaderboard* CreateLeaderboard();
    IAchievement* CreateAchievement();
    bool VerifyAuthentication();
    static void PopulateLocalUser();

    // What the bridge calls by name.
    static void AuthenticateCallbackWrapper(int32_t result);
    static void ClearFriends(int32_t size);
    // number is a slot in the array that ClearFriends sizes, so that call has to come first.
    // GcUserProfileData::AddToArray, which stores such a record, raises on a null array and logs
    // an index outside it.
    static void SetFriends(GcUserProfileData data, int32_t number);
    static void SetFriendImage(Texture2D* texture, int32_t number);
    // Carries a result, whereas TriggerUsersCallbackWrapper has no argument. As the bridge finds
    // these methods by name, a new name or signature here needs the same change on the native
    // side.
    static void TriggerFriendsCallbackWrapper(int32_t result);
    static void ClearUsers(int32_t size);
    static void SetUser(GcUserProfileData data, int32_t number);
    static void SetUserImage(Texture2D* texture, int32_t number);
    static void TriggerUsersCallbackWrapper();
    static void ClearAchievementDescriptions(int32_t size);
    static void SetAchievementDescription(GcAchievementDescriptionData data, int32_t number);
    static void SetAchievementDescriptionImage(Texture2D* texture, int32_t number);
    static void TriggerAchievementDescriptionCallback();
    static void AchievementCallbackWrapper(Trellis::ScriptArrayOf<GcAchievementData>* result);
    static void ProgressCallbackWrapper(bool success);
    static void ScoreCallbackWrapper(bool success);
    static void ScoreLoaderCallbackWrapper(Trellis::ScriptArrayOf<GcScoreData>* result);
    static void LeaderboardCallbackWrapper(bool success);
    static void TriggerResetAchievementCallback(bool result);

    // The array pointer itself goes in by reference, so one helper can put a new array into
    // s_friends or s_users.
    static void SafeClearArray(Trellis::ScriptArrayOf<UserProfile*>*& array, int32_t size);
    static void SafeSetUserImage(Trellis::ScriptArrayOf<UserProfile*>*& array, Texture2D* texture, int32_t number);

    // The bridge's entry points.
    static void Internal_Authenticate();
    static bool Internal_Authenticated();
    static Trellis::ScriptString* Internal_UserName();
    static Trellis::ScriptString* Internal_UserID();
    static bool Internal_Underage();
    static Texture2D* Internal_UserImage();
    static void Internal_LoadFriends();
    static void Internal_LoadAchievementDescriptions();
    static void Internal_LoadAchievements();
    static void Internal_ReportProgress(Trellis::ScriptString* id, double progress);
    static void Internal_ReportScore(int64_t score, Trellis::ScriptString* category);
    static void Internal_LoadScores(Trellis::ScriptString* category);
    static void Internal_ShowAchievementsUI();
    static void Internal_ShowLeaderboardUI();
    static void Internal_LoadUsers(Trellis::ScriptArrayOf<Trellis::ScriptString*>* userIds);
    static void Internal_ResetAllAchievements();
    static void Internal_ShowDefaultAchievementBanner(bool value);
    // The time scope crosses as a plain number, which makes the numeric values of TimeScope part
    // of the agreement with native code.
    static void Internal_ShowSpecificLeaderboardUI(Trellis::ScriptString* leaderboardID, int32_t timeScope);

    // The static state as a fresh run has it (tests).
    static void ResetForTests();
};
} // namespace VelkoEngine::SocialPlatforms::GameCenter

// Returns the first table and writes the number of tables to outCount; a caller needs both to walk
// them. The struct keyword in the return type declares InternalCallTable without its header.
const struct InternalCallTable* GetSocialPlatformInternalCallTables(int& outCount);
