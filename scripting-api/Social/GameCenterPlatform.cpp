/*
 * Script-facing half of the game service support: requests go down to GameCenterBridge, and
 * answers come back through static methods that the bridge finds by name. A request stores the
 * script's callback in a static slot and then calls the bridge; the matching answer method reads
 * that slot and invokes it. Friends, users and achievement descriptions arrive piecewise, so the
 * order is clear with a size, set each entry, set its image, then trigger. Leaderboard scores
 * instead go through a GcLeaderboard, which ties one script leaderboard to its load and writes the
 * results into it. The tables at the end publish the classes, their fields and their native entry
 * points to the script runtime.
 */
#include "scripting-api/Social/GameCenterPlatform.h"

#include <iterator>

#include "Platform/Trellis/TrellisClass.h"
#include "Platform/Trellis/TrellisRegistration.h"
#include "Platform/Trellis/TrellisRuntime.h"
#include "Runtime/Simulation/Scripting/ScriptingBackend.h"
#include "Runtime/Simulation/Scripting/ScriptingEngineClasses.h"
#include "scripting-api/Application/Debug.h"
#include "scripting-api/Lang/ScriptCollections.h"
#include "scripting-api/Rendering/RenderingScriptClasses.h"
#include "scripting-api/ScriptApi.h"
#include "scripting-api/Social/GameCenterBridge.h"

using Trellis::ScriptString;

namespace VelkoEngine::SocialPlatforms
{
// Calls a chain of delegates linked by m_Next, starting with this one, each with its own target
// and the same value. With A linked to B, A's method runs first and then B's. The link is read
// after the call, so an entry must still be valid when its method returns.
template <class T> void SocialAction<T>::Invoke(T value)
{
    for (SocialAction* c = this; c != nullptr; c = c->m_Next)
        c->m_Method(c->m_Target, value);
}
} // namespace VelkoEngine::SocialPlatforms

namespace VelkoEngine::SocialPlatforms::GameCenter
{
namespace
{
// Wraps the text in a new script string on every call, so it needs a running script runtime.
void SocialLog(const char* text)
{
    Debug::Log(Trellis::NewString(text));
}

// A callback the check failed for: a null one raises the null-reference error.
template <class Callback, class Value> void AnswerAtOnce(Callback* callback, Value value)
{
    // The raise has to leave the function, because the next statement uses the pointer without
    // another check.
    if (callback == nullptr)
        RaiseNullReferenceException("%s", "");
    callback->Invoke(value);
}

// The array is created with the concrete class as its element class and only viewed as an array of
// the interface. Scripts therefore get, for example, a Score array where an IScore array is
// declared.
template <class Interface, class Element> Trellis::ScriptArrayOf<Interface*>* NewSocialArray(size_t length)
{
    return static_cast<Trellis::ScriptArrayOf<Interface*>*>(Trellis::NewArray(Trellis::ClassOf<Element>(), intptr_t(length)));
}

// Builds a new array of the same length and converts record i into slot i, so the order of the
// bridge's records is kept. An empty input gives an empty array; a null one raises before anything
// is allocated.
Trellis::ScriptArrayOf<IScore*>* ScoresOf(Trellis::ScriptArrayOf<GcScoreData>* records)
{
    if (records == nullptr)
        RaiseNullReferenceException("%s", "");
    Trellis::ScriptArrayOf<IScore*>* scores = NewSocialArray<IScore, Score>(records->Length());
    for (size_t i = 0; i < records->Length(); ++i)
        scores->Data()[i] = records->Data()[i].ToScore();
    return scores;
}

// Narrows the interface to the one class the loader can fill. Null passes through unchanged, so
// callers have to handle it themselves; a script's own ILeaderboard implementation raises the cast
// error.
Leaderboard* AsLeaderboard(ILeaderboard* board)
{
    if (board != nullptr && !Trellis::IsInstanceOf(board, Trellis::ClassOf<Leaderboard>()))
        RaiseManagedException("System", "InvalidCastException", "Specified cast is not valid.");
    return static_cast<Leaderboard*>(board);
}

// A null script string becomes an empty one, so the bridge can take plain std::string references
// and does not see the difference between null and empty.
std::string SocialUtf8(const ScriptString* text)
{
    return text != nullptr ? Trellis::StringToUTF8(text) : std::string();
}

// Passes the length along with the bytes, so the result does not depend on a terminating zero.
ScriptString* NewSocialString(const std::string& text)
{
    return Trellis::NewStringLen(text.data(), text.size());
}
} // namespace

// There is one slot for each kind of request, not one for each call. A second request of the same
// kind replaces the callback of the first, and answering does not empty the slot, so it keeps its
// callback until the next request or a reset.
GameCenterPlatform::BoolCallback* GameCenterPlatform::s_AuthenticateCallback = nullptr;
GameCenterPlatform::BoolCallback* GameCenterPlatform::s_FriendsCallback = nullptr;
GameCenterPlatform::AchievementDescriptionsCallback* GameCenterPlatform::s_AchievementDescriptionLoaderCallback = nullptr;
GameCenterPlatform::AchievementsCallback* GameCenterPlatform::s_AchievementLoaderCallback = nullptr;
GameCenterPlatform::BoolCallback* GameCenterPlatform::s_ProgressCallback = nullptr;
GameCenterPlatform::BoolCallback* GameCenterPlatform::s_ScoreCallback = nullptr;
GameCenterPlatform::ScoresCallback* GameCenterPlatform::s_ScoreLoaderCallback = nullptr;
GameCenterPlatform::BoolCallback* GameCenterPlatform::s_LeaderboardCallback = nullptr;
GameCenterPlatform::UsersCallback* GameCenterPlatform::s_UsersCallback = nullptr;
// These three arrays are the staging area for piecewise answers. The Clear methods size them, the
// Set methods fill them by index, and the Trigger methods hand the arrays themselves, not copies,
// to scripts.
Trellis::ScriptArrayOf<AchievementDescription*>* GameCenterPlatform::s_adCache = nullptr;
Trellis::ScriptArrayOf<UserProfile*>* GameCenterPlatform::s_friends = nullptr;
Trellis::ScriptArrayOf<UserProfile*>* GameCenterPlatform::s_users = nullptr;
GameCenterPlatform::BoolCallback* GameCenterPlatform::s_ResetAchievements = nullptr;
// Made on the first call of localUser() and then reused, so scripts holding the object see later
// updates to it.
LocalUser* GameCenterPlatform::m_LocalUser = nullptr;
// The GcLeaderboard loaders in the order they were started; GetLoading searches this list to get
// from a script leaderboard back to its loader.
Trellis::ScriptList* GameCenterPlatform::m_GcBoards = nullptr;

namespace
{
// The static constructor's arrays and list.
void InitializeSocialStatics()
{
    // Starts with arrays of length zero instead of null, so a trigger that comes before any clear
    // delivers an empty array. The callbacks and m_LocalUser are not touched here.
    GameCenterPlatform::s_adCache =
        static_cast<Trellis::ScriptArrayOf<AchievementDescription*>*>(Trellis::NewArray(Trellis::ClassOf<AchievementDescription>(), 0));
    GameCenterPlatform::s_friends = static_cast<Trellis::ScriptArrayOf<UserProfile*>*>(Trellis::NewArray(Trellis::ClassOf<UserProfile>(), 0));
    GameCenterPlatform::s_users = static_cast<Trellis::ScriptArrayOf<UserProfile*>*>(Trellis::NewArray(Trellis::ClassOf<UserProfile>(), 0));
    GameCenterPlatform::m_GcBoards = VelkoScript::Lang::NewObjectList();
}

// Tells whether the arrays and the list exist. It is set by the first EnsureSocialStatics call or
// by ResetForTests, whichever comes first.
bool s_SocialStaticsReady = false;
void EnsureSocialStatics()
{
    if (s_SocialStaticsReady)
        return;
    // Set before the allocations, so a nested call made while they run returns at once instead of
    // starting the set-up again.
    s_SocialStaticsReady = true;
    InitializeSocialStatics();
}
} // namespace

GameCenterPlatform* GameCenterPlatform::New()
{
    // Needed here because instance methods such as the leaderboard form of LoadScores use
    // m_GcBoards without ensuring it first. The static answer methods that touch the arrays make
    // this call themselves, since they can run before any platform object exists.
    EnsureSocialStatics();
    return Trellis::New<GameCenterPlatform>();
}

// Returns the class to its state after first use: empty slots, no local user, new empty arrays and
// a new list. The bridge keeps its own state and queue, which ResetGameCenterBridge clears
// separately.
void GameCenterPlatform::ResetForTests()
{
    s_AuthenticateCallback = s_FriendsCallback = s_ProgressCallback = s_ScoreCallback = s_LeaderboardCallback = s_ResetAchievements = nullptr;
    s_AchievementDescriptionLoaderCallback = nullptr;
    s_AchievementLoaderCallback = nullptr;
    s_ScoreLoaderCallback = nullptr;
    s_UsersCallback = nullptr;
    m_LocalUser = nullptr;
    InitializeSocialStatics();
    // Marks the set-up as done, so the next EnsureSocialStatics call does not replace the arrays
    // made just above.
    s_SocialStaticsReady = true;
}

// The user argument is ignored: the service has a single local player. There is no authentication
// check, as this is the call that signs the player in.
void GameCenterPlatform::Authenticate(ILocalUser*, BoolCallback* callback)
{
    // The slot is filled before the bridge is called, because some answers arrive at once. In the
    // opposite order such an answer would find the previous callback or none. The other requests
    // keep the same order.
    s_AuthenticateCallback = callback;
    Internal_Authenticate();
}

// Like Authenticate, it ignores the user argument and makes no authentication check, so the
// outcome reaches the script only through TriggerFriendsCallbackWrapper.
void GameCenterPlatform::LoadFriends(ILocalUser*, BoolCallback* callback)
{
    s_FriendsCallback = callback;
    Internal_LoadFriends();
}

// Creates the user on first use, so it does not return null on a normal path. It also acts as a
// late refresh, which means that reading this property can change the user's fields.
ILocalUser* GameCenterPlatform::localUser()
{
    if (m_LocalUser == nullptr)
        m_LocalUser = LocalUser::New();
    // Refills the profile only while its stored id is "0" and the service reports a signed-in
    // player. Once an id such as "17" is stored, later reads skip the bridge's profile queries,
    // and a new sign-in answer is what updates the fields.
    if (Internal_Authenticated() && SocialUtf8(m_LocalUser->id()) == "0")
        PopulateLocalUser();
    // The local user implements ILocalUser beside its profile base.
    return reinterpret_cast<ILocalUser*>(m_LocalUser);
}

// Goes through localUser() and not straight to m_LocalUser, so the object exists and a pending
// refresh has happened before the flag is read. The result is the flag stored in the user, not a
// direct question to the service. A failed check also writes a log line.
bool GameCenterPlatform::VerifyAuthentication()
{
    // localUser() returns the LocalUser's own address under the interface type, so the cast back
    // must be the same kind, with no pointer adjustment.
    if (reinterpret_cast<LocalUser*>(localUser())->authenticated())
        return true;
    SocialLog("Must authenticate first");
    return false;
}

// Copies the bridge's current values into the existing user object, so references held by scripts
// stay valid. The user must already have been made by localUser(); otherwise this raises the
// null-reference error. Friends are not part of it and come through TriggerFriendsCallbackWrapper.
void GameCenterPlatform::PopulateLocalUser()
{
    if (m_LocalUser == nullptr)
        RaiseNullReferenceException("%s", "");
    m_LocalUser->SetAuthenticated(Internal_Authenticated());
    m_LocalUser->SetUserName(Internal_UserName());
    m_LocalUser->SetUserID(Internal_UserID());
    m_LocalUser->SetUnderage(Internal_Underage());
    m_LocalUser->SetImage(Internal_UserImage());
}

// Without authentication the callback runs inside this call, with an empty array, and neither the
// slot nor the bridge is touched. A script must therefore be ready for its callback to run before
// the request returns.
void GameCenterPlatform::LoadAchievementDescriptions(AchievementDescriptionsCallback* callback)
{
    if (!VerifyAuthentication())
        return AnswerAtOnce(callback, NewSocialArray<IAchievementDescription, AchievementDescription>(0));
    s_AchievementDescriptionLoaderCallback = callback;
    Internal_LoadAchievementDescriptions();
}

// The answer carries only success or failure. When the check fails, false is delivered at once and
// the progress is neither sent nor kept for later.
void GameCenterPlatform::ReportProgress(ScriptString* id, double progress, BoolCallback* callback)
{
    if (!VerifyAuthentication())
        return AnswerAtOnce(callback, false);
    s_ProgressCallback = callback;
    Internal_ReportProgress(id, progress);
}

// On success the result is not cached: AchievementCallbackWrapper builds a new array from the
// bridge's records for each answer.
void GameCenterPlatform::LoadAchievements(AchievementsCallback* callback)
{
    if (!VerifyAuthentication())
        return AnswerAtOnce(callback, NewSocialArray<IAchievement, Achievement>(0));
    s_AchievementLoaderCallback = callback;
    Internal_LoadAchievements();
}

// The score is passed as a 64-bit integer and the board as its identifier text. A failed check
// answers false and drops the score.
void GameCenterPlatform::ReportScore(int64_t score, ScriptString* board, BoolCallback* callback)
{
    if (!VerifyAuthentication())
        return AnswerAtOnce(callback, false);
    s_ScoreCallback = callback;
    Internal_ReportScore(score, board);
}

// The form by category delivers the scores themselves to the callback. The overload below takes a
// leaderboard object, writes the scores into it and reports only success.
void GameCenterPlatform::LoadScores(ScriptString* category, GameCenterPlatform::ScoresCallback* callback)
{
    if (!VerifyAuthentication())
        return AnswerAtOnce(callback, NewSocialArray<IScore, Score>(0));
    s_ScoreLoaderCallback = callback;
    Internal_LoadScores(category);
}

// Starts a load whose results land in the given leaderboard. A user filter selects the query: with
// an empty filter the range and the user scope are used, otherwise the listed users are.
void GameCenterPlatform::LoadScores(ILeaderboard* board, GameCenterPlatform::BoolCallback* callback)
{
    if (!VerifyAuthentication())
        return AnswerAtOnce(callback, false);
    s_LeaderboardCallback = callback;
    Leaderboard* leaderboard = AsLeaderboard(board);
    // A new loader is made for each load, and the bridge identifies the load by this object. It is
    // put in the list before the load starts, so GetLoading can find it from the first moment.
    GcLeaderboard* loader = GcLeaderboard::New(leaderboard);
    VelkoScript::Lang::ListAppend(m_GcBoards, loader);
    if (leaderboard == nullptr)
        RaiseNullReferenceException("%s", "");
    Trellis::ScriptArrayOf<ScriptString*>* filter = leaderboard->GetUserFilter();
    if (filter == nullptr)
        RaiseNullReferenceException("%s", "");
    const Range range = leaderboard->range();
    // With an empty filter and a range of from 1, count 10, the bridge gets 1 and 10 together with
    // both scopes. With a filter of three ids it gets those ids and the time scope only; range and
    // user scope play no part.
    if (filter->Length() == 0)
        loader->Internal_LoadScores(leaderboard->id(), range.from, range.count, int32_t(leaderboard->userScope()),
                                    int32_t(leaderboard->timeScope()));
    else
        loader->Internal_LoadScoresWithUsers(leaderboard->id(), int32_t(leaderboard->timeScope()), filter);
}

// Finds the loader that wraps this leaderboard and asks the bridge about it. A board that was not
// loaded through this class gives false, and so does a missing authentication.
bool GameCenterPlatform::GetLoading(ILeaderboard* board)
{
    if (!VerifyAuthentication())
        return false;
    // A missing list counts as an empty one, so the answer is false and not an error.
    const int32_t count = m_GcBoards != nullptr ? m_GcBoards->_size : 0;
    for (int32_t i = 0; i < count; ++i)
    {
        auto* entry = static_cast<GcLeaderboard*>(VelkoScript::Lang::ListAt(m_GcBoards, i));
        // The search runs from the oldest loader, and the first match decides. The cast check sits
        // inside the loop, so a foreign ILeaderboard raises only when the list has an entry to
        // compare with.
        if (entry->Contains(AsLeaderboard(board)))
            return entry->Loading();
    }
    return false;
}

// The ids go to the bridge as the script array itself, unlike single strings, which are converted
// to UTF-8 first. The answer comes through the s_users array and not as an argument from the
// bridge.
void GameCenterPlatform::LoadUsers(Trellis::ScriptArrayOf<ScriptString*>* userIds, UsersCallback* callback)
{
    if (!VerifyAuthentication())
        return AnswerAtOnce(callback, NewSocialArray<IUserProfile, UserProfile>(0));
    s_UsersCallback = callback;
    Internal_LoadUsers(userIds);
}

void GameCenterPlatform::ShowAchievementsUI()
{
    Internal_ShowAchievementsUI();
}

void GameCenterPlatform::ShowLeaderboardUI()
{
    Internal_ShowLeaderboardUI();
}

// Static and without an authentication check: the request goes to the bridge in any case, and the
// outcome comes back through TriggerResetAchievementCallback.
void GameCenterPlatform::ResetAllAchievements(BoolCallback* callback)
{
    s_ResetAchievements = callback;
    Internal_ResetAllAchievements();
}

void GameCenterPlatform::ShowDefaultAchievementCompletionBanner(bool value)
{
    Internal_ShowDefaultAchievementBanner(value);
}

// The scope crosses as its integer value, so the numbering of TimeScope is part of the agreement
// with the bridge.
void GameCenterPlatform::ShowLeaderboardUI(ScriptString* leaderboardID, TimeScope timeScope)
{
    Internal_ShowSpecificLeaderboardUI(leaderboardID, int32_t(timeScope));
}

// The new board is unknown to m_GcBoards until it is passed to LoadScores, so GetLoading gives
// false for it before then.
ILeaderboard* GameCenterPlatform::CreateLeaderboard()
{
    return Leaderboard::New();
}

IAchievement* GameCenterPlatform::CreateAchievement()
{
    return Achievement::New();
}

// The bridge's answers.
void GameCenterPlatform::AuthenticateCallbackWrapper(int32_t result)
{
    // Without a waiting callback the profile is not refreshed here either; localUser() does that
    // on a later read if the stored id is still "0".
    if (s_AuthenticateCallback == nullptr)
        return;
    // Done before the callback, so a script that reads the local user inside it sees the new
    // values. It runs for a failed sign-in too, which updates the authenticated flag as well.
    PopulateLocalUser();
    // Only 1 means success. A 0 gives false, and so would the queue's no-argument value of -1000.
    s_AuthenticateCallback->Invoke(result == 1);
}

// First step of a friends answer: it fixes the number of slots, and the indexes of the following
// SetFriends and SetFriendImage calls must lie below it.
void GameCenterPlatform::ClearFriends(int32_t size)
{
    EnsureSocialStatics();
    SafeClearArray(s_friends, size);
}

// Takes the record by value and lets it place its own profile in the array. It has to come before
// SetFriendImage for the same number, which needs an existing entry.
void GameCenterPlatform::SetFriends(GcUserProfileData data, int32_t number)
{
    EnsureSocialStatics();
    data.AddToArray(s_friends, number);
}

void GameCenterPlatform::SetFriendImage(Texture2D* texture, int32_t number)
{
    EnsureSocialStatics();
    SafeSetUserImage(s_friends, texture, number);
}

// Last step of a friends answer. The array is given to the local user before the callback runs, so
// the script finds its friends in place. This happens whatever the result is, and even when no
// callback waits, so the local user must exist by then.
void GameCenterPlatform::TriggerFriendsCallbackWrapper(int32_t result)
{
    EnsureSocialStatics();
    if (s_friends != nullptr)
    {
        if (m_LocalUser == nullptr)
            RaiseNullReferenceException("%s", "");
        m_LocalUser->SetFriends(reinterpret_cast<Trellis::ScriptArrayOf<IUserProfile*>*>(s_friends));
    }
    if (s_FriendsCallback != nullptr)
        s_FriendsCallback->Invoke(result == 1);
}

// The users' answer follows the same steps as the friends' one but fills s_users, so the two can
// be in progress at the same time without mixing.
void GameCenterPlatform::ClearUsers(int32_t size)
{
    EnsureSocialStatics();
    SafeClearArray(s_users, size);
}

void GameCenterPlatform::SetUser(GcUserProfileData data, int32_t number)
{
    EnsureSocialStatics();
    data.AddToArray(s_users, number);
}

void GameCenterPlatform::SetUserImage(Texture2D* texture, int32_t number)
{
    EnsureSocialStatics();
    SafeSetUserImage(s_users, texture, number);
}

// Carries no result value, so the callback gets the array in its present state. The script
// receives s_users itself; a later answer of the same size writes into that same array.
void GameCenterPlatform::TriggerUsersCallbackWrapper()
{
    EnsureSocialStatics();
    if (s_UsersCallback != nullptr)
        s_UsersCallback->Invoke(reinterpret_cast<Trellis::ScriptArrayOf<IUserProfile*>*>(s_users));
}

// Replaces the cache only when the length differs: going from 3 to 5 allocates a new array, while
// 3 to 3 keeps the old one with its entries until SetAchievementDescription overwrites them.
void GameCenterPlatform::ClearAchievementDescriptions(int32_t size)
{
    EnsureSocialStatics();
    if (s_adCache == nullptr || int64_t(s_adCache->Length()) != size)
        s_adCache = static_cast<Trellis::ScriptArrayOf<AchievementDescription*>*>(
            Trellis::NewArray(Trellis::ClassOf<AchievementDescription>(), intptr_t(size)));
}

// Unlike the image setter below, a number outside the cache is an error here and not just a log
// line.
void GameCenterPlatform::SetAchievementDescription(GcAchievementDescriptionData data, int32_t number)
{
    EnsureSocialStatics();
    if (s_adCache == nullptr)
        RaiseNullReferenceException("%s", "");
    // A negative number becomes an index past the end: the range error.
    s_adCache->At(static_cast<size_t>(number)) = data.ToAchievementDescription();
}

// Needs the description to be stored first: a number outside the cache is logged and ignored, but
// an empty slot inside it raises the null-reference error.
void GameCenterPlatform::SetAchievementDescriptionImage(Texture2D* texture, int32_t number)
{
    EnsureSocialStatics();
    if (s_adCache == nullptr || number < 0 || size_t(number) >= s_adCache->Length())
    {
        SocialLog("Achievement description number out of bounds when setting image");
        return;
    }
    AchievementDescription* entry = s_adCache->Data()[number];
    if (entry == nullptr)
        RaiseNullReferenceException("%s", "");
    entry->SetImage(texture);
}

// An empty cache is logged but still delivered, so the script's callback runs and does not wait
// forever. Nothing happens when no callback is stored.
void GameCenterPlatform::TriggerAchievementDescriptionCallback()
{
    EnsureSocialStatics();
    if (s_AchievementDescriptionLoaderCallback == nullptr || s_adCache == nullptr)
        return;
    if (s_adCache->Length() == 0)
        SocialLog("No achivevement descriptions returned");
    s_AchievementDescriptionLoaderCallback->Invoke(reinterpret_cast<Trellis::ScriptArrayOf<IAchievementDescription*>*>(s_adCache));
}

void GameCenterPlatform::AchievementCallbackWrapper(Trellis::ScriptArrayOf<GcAchievementData>* result)
{
    // The callback is checked first, so with no one waiting the records are not converted, and
    // even a null result passes without an error.
    if (s_AchievementLoaderCallback == nullptr)
        return;
    if (result == nullptr)
        RaiseNullReferenceException("%s", "");
    if (result->Length() == 0)
        SocialLog("No achivevements returned");
    // Converts each plain record to a script object at the same index. The array is new for each
    // answer, so scripts may keep it without later answers changing it.
    Trellis::ScriptArrayOf<IAchievement*>* achievements = NewSocialArray<IAchievement, Achievement>(result->Length());
    for (size_t i = 0; i < result->Length(); ++i)
        achievements->Data()[i] = result->Data()[i].ToAchievement();
    s_AchievementLoaderCallback->Invoke(achievements);
}

void GameCenterPlatform::ProgressCallbackWrapper(bool success)
{
    if (s_ProgressCallback != nullptr)
        s_ProgressCallback->Invoke(success);
}

void GameCenterPlatform::ScoreCallbackWrapper(bool success)
{
    if (s_ScoreCallback != nullptr)
        s_ScoreCallback->Invoke(success);
}

// The conversion runs only when a callback waits. ScoresOf raises for null records, so the
// callback does not see a null array.
void GameCenterPlatform::ScoreLoaderCallbackWrapper(Trellis::ScriptArrayOf<GcScoreData>* result)
{
    if (s_ScoreLoaderCallback != nullptr)
        s_ScoreLoaderCallback->Invoke(ScoresOf(result));
}

// Reports only that the load ended and how. The scores themselves are written to the board by the
// GcLeaderboard setters below.
void GameCenterPlatform::LeaderboardCallbackWrapper(bool success)
{
    if (s_LeaderboardCallback != nullptr)
        s_LeaderboardCallback->Invoke(success);
}

void GameCenterPlatform::TriggerResetAchievementCallback(bool result)
{
    if (s_ResetAchievements != nullptr)
        s_ResetAchievements->Invoke(result);
}

// Makes the array exactly size slots long. The parameter is a reference to the pointer, so a
// replacement reaches s_friends or s_users directly. An array that already has this length stays,
// entries included; a new one is made only for null or a different length.
void GameCenterPlatform::SafeClearArray(Trellis::ScriptArrayOf<UserProfile*>*& array, int32_t size)
{
    // The length is widened to a signed 64-bit value, so a negative size compares as unequal
    // instead of turning into a large unsigned number.
    if (array == nullptr || int64_t(array->Length()) != size)
        array = static_cast<Trellis::ScriptArrayOf<UserProfile*>*>(Trellis::NewArray(Trellis::ClassOf<UserProfile>(), intptr_t(size)));
}

// Shared by friends and users. A missing texture and a number out of range are logged and
// survived, while an empty slot within range raises the null-reference error.
void GameCenterPlatform::SafeSetUserImage(Trellis::ScriptArrayOf<UserProfile*>*& array, Texture2D* texture, int32_t number)
{
    if (texture == nullptr)
    {
        SocialLog("Invalid texture when setting user image");
        // Stands in for the missing picture, so the profile gets a real texture and not null. It
        // is made before the range check, so a null texture with a bad number logs both messages.
        texture = Texture2D::New(76, 76, TextureFormat::ARGB32, true, false);
    }
    if (array != nullptr && number >= 0 && size_t(number) < array->Length())
    {
        UserProfile* entry = array->Data()[number];
        if (entry == nullptr)
            RaiseNullReferenceException("%s", "");
        entry->SetImage(texture);
    }
    else
        SocialLog("User number out of bounds when setting image");
}

// The entry points into the bridge.
void GameCenterPlatform::Internal_Authenticate()
{
    GameCenterBridge::Authenticate();
}
bool GameCenterPlatform::Internal_Authenticated()
{
    return GameCenterBridge::Authenticated();
}
ScriptString* GameCenterPlatform::Internal_UserName()
{
    // Makes a new script string on each call, so callers should compare the text and not the
    // references.
    return NewSocialString(GameCenterBridge::UserName());
}
ScriptString* GameCenterPlatform::Internal_UserID()
{
    return NewSocialString(GameCenterBridge::UserID());
}
bool GameCenterPlatform::Internal_Underage()
{
    return GameCenterBridge::Underage();
}
Texture2D* GameCenterPlatform::Internal_UserImage()
{
    return GameCenterBridge::UserImage();
}
void GameCenterPlatform::Internal_LoadFriends()
{
    GameCenterBridge::LoadFriends();
}
void GameCenterPlatform::Internal_LoadAchievementDescriptions()
{
    GameCenterBridge::LoadAchievementDescriptions();
}
void GameCenterPlatform::Internal_LoadAchievements()
{
    GameCenterBridge::LoadAchievements();
}
void GameCenterPlatform::Internal_ReportProgress(ScriptString* id, double progress)
{
    // Script strings turn into UTF-8 here, at the border to the bridge; a null id arrives there as
    // an empty string.
    GameCenterBridge::ReportProgress(SocialUtf8(id), progress);
}
void GameCenterPlatform::Internal_ReportScore(int64_t score, ScriptString* category)
{
    GameCenterBridge::ReportScore(score, SocialUtf8(category));
}
void GameCenterPlatform::Internal_LoadScores(ScriptString* category)
{
    GameCenterBridge::LoadScores(SocialUtf8(category));
}
void GameCenterPlatform::Internal_ShowAchievementsUI()
{
    GameCenterBridge::ShowAchievementsUI();
}
void GameCenterPlatform::Internal_ShowLeaderboardUI()
{
    GameCenterBridge::ShowLeaderboardUI();
}
void GameCenterPlatform::Internal_LoadUsers(Trellis::ScriptArrayOf<ScriptString*>* userIds)
{
    GameCenterBridge::LoadUsers(userIds);
}
void GameCenterPlatform::Internal_ResetAllAchievements()
{
    GameCenterBridge::ResetAllAchievements();
}
void GameCenterPlatform::Internal_ShowDefaultAchievementBanner(bool value)
{
    GameCenterBridge::ShowDefaultAchievementBanner(value);
}
void GameCenterPlatform::Internal_ShowSpecificLeaderboardUI(ScriptString* leaderboardID, int32_t timeScope)
{
    GameCenterBridge::ShowSpecificLeaderboardUI(SocialUtf8(leaderboardID), timeScope);
}

// GcLeaderboard.
GcLeaderboard::~GcLeaderboard()
{
    // Ends the bridge's record of this object, which it knows by address, before that address can
    // be used for something else. Dispose makes the same call, so one object can reach the bridge
    // twice.
    GameCenterBridge::DisposeLeaderboard(this);
}

// Allocation and construction are separate steps because Construct is also published as the script
// constructor. Both ways of making a loader therefore set the same fields.
GcLeaderboard* GcLeaderboard::New(Leaderboard* board)
{
    GcLeaderboard* made = Trellis::New<GcLeaderboard>();
    made->Construct(board);
    return made;
}

void GcLeaderboard::Construct(Leaderboard* board)
{
    // The bridge calls below identify the load by the object itself and not by this field.
    m_InternalLeaderboard = 0;
    m_GenericLeaderboard = board;
}

// Compares identity, not content: two leaderboards with the same id are different boards here.
bool GcLeaderboard::Contains(Leaderboard* board)
{
    return m_GenericLeaderboard == board;
}

// The setters from here on write the bridge's results into the script's leaderboard. With no
// leaderboard attached the data is dropped quietly, and the records are not even checked for null.
void GcLeaderboard::SetScores(Trellis::ScriptArrayOf<GcScoreData>* scoreDatas)
{
    if (m_GenericLeaderboard != nullptr)
        m_GenericLeaderboard->SetScores(ScoresOf(scoreDatas));
}

// The local player's own score is kept apart from the list, so it can be present even when it lies
// outside the loaded range.
void GcLeaderboard::SetLocalScore(GcScoreData scoreData)
{
    if (m_GenericLeaderboard != nullptr)
        m_GenericLeaderboard->SetLocalUserScore(scoreData.ToScore());
}

void GcLeaderboard::SetMaxRange(uint32_t maxRange)
{
    if (m_GenericLeaderboard != nullptr)
        m_GenericLeaderboard->SetMaxRange(maxRange);
}

void GcLeaderboard::SetTitle(ScriptString* title)
{
    if (m_GenericLeaderboard != nullptr)
        m_GenericLeaderboard->SetTitle(title);
}

// Passes this object along with the query, so the bridge can return the results to this loader and
// answer Loading for it.
void GcLeaderboard::Internal_LoadScores(ScriptString* category, int32_t from, int32_t count, int32_t playerScope, int32_t timeScope)
{
    GameCenterBridge::LoadLeaderboardScores(this, SocialUtf8(category), from, count, playerScope, timeScope);
}

void GcLeaderboard::Internal_LoadScoresWithUsers(ScriptString* category, int32_t timeScope, Trellis::ScriptArrayOf<ScriptString*>* userIDs)
{
    GameCenterBridge::LoadLeaderboardScoresWithUsers(this, SocialUtf8(category), timeScope, userIDs);
}

bool GcLeaderboard::Loading()
{
    return GameCenterBridge::LeaderboardLoading(this);
}

// Lets a script end the load early instead of waiting for the destructor. The reference to the
// leaderboard stays, so Contains still matches afterwards.
void GcLeaderboard::Dispose()
{
    GameCenterBridge::DisposeLeaderboard(this);
}

// Links script method names to the functions above. The bridge calls the answer methods by these
// names, so renaming one here breaks that answer without a compile error. Overloaded functions
// need the static_cast to select one. The StaticCallAs rows state a separate native signature, in
// which a script string parameter appears as ICallString.
static const ScriptApiRows<GameCenterPlatform> s_GameCenterPlatformRows{
    ScriptApiRow::Method<&GameCenterPlatform::Authenticate>("Authenticate"),
    ScriptApiRow::Method<&GameCenterPlatform::LoadFriends>("LoadFriends"),
    ScriptApiRow::Method<&GameCenterPlatform::localUser>("get_localUser"),
    ScriptApiRow::Method<&GameCenterPlatform::VerifyAuthentication>("VerifyAuthentication"),
    ScriptApiRow::Method<&GameCenterPlatform::PopulateLocalUser>("PopulateLocalUser"),
    ScriptApiRow::Method<&GameCenterPlatform::LoadAchievementDescriptions>("LoadAchievementDescriptions"),
    ScriptApiRow::Method<&GameCenterPlatform::ReportProgress>("ReportProgress"),
    ScriptApiRow::Method<&GameCenterPlatform::LoadAchievements>("LoadAchievements"),
    ScriptApiRow::Method<&GameCenterPlatform::ReportScore>("ReportScore"),
    ScriptApiRow::Method<static_cast<void (GameCenterPlatform::*)(ScriptString*, GameCenterPlatform::ScoresCallback*)>(
        &GameCenterPlatform::LoadScores)>("LoadScores"),
    ScriptApiRow::Method<static_cast<void (GameCenterPlatform::*)(ILeaderboard*, GameCenterPlatform::BoolCallback*)>(
        &GameCenterPlatform::LoadScores)>("LoadScores"),
    ScriptApiRow::Method<&GameCenterPlatform::GetLoading>("GetLoading"),
    ScriptApiRow::Method<&GameCenterPlatform::LoadUsers>("LoadUsers"),
    ScriptApiRow::Method<static_cast<void (GameCenterPlatform::*)()>(&GameCenterPlatform::ShowAchievementsUI)>("ShowAchievementsUI"),
    ScriptApiRow::Method<static_cast<void (GameCenterPlatform::*)()>(&GameCenterPlatform::ShowLeaderboardUI)>("ShowLeaderboardUI"),
    ScriptApiRow::MethodOnly<&GameCenterPlatform::ResetAllAchievements>("ResetAllAchievements"),
    ScriptApiRow::MethodOnly<&GameCenterPlatform::ShowDefaultAchievementCompletionBanner>("ShowDefaultAchievementCompletionBanner"),
    ScriptApiRow::MethodOnly<static_cast<void (*)(ScriptString*, TimeScope)>(&GameCenterPlatform::ShowLeaderboardUI)>("ShowLeaderboardUI"),
    ScriptApiRow::Method<&GameCenterPlatform::CreateLeaderboard>("CreateLeaderboard"),
    ScriptApiRow::Method<&GameCenterPlatform::CreateAchievement>("CreateAchievement"),
    ScriptApiRow::MethodOnly<&GameCenterPlatform::AuthenticateCallbackWrapper>("AuthenticateCallbackWrapper"),
    ScriptApiRow::MethodOnly<&GameCenterPlatform::ClearFriends>("ClearFriends"),
    ScriptApiRow::MethodOnly<&GameCenterPlatform::SetFriends>("SetFriends"),
    ScriptApiRow::MethodOnly<&GameCenterPlatform::SetFriendImage>("SetFriendImage"),
    ScriptApiRow::MethodOnly<&GameCenterPlatform::TriggerFriendsCallbackWrapper>("TriggerFriendsCallbackWrapper"),
    ScriptApiRow::MethodOnly<&GameCenterPlatform::ClearUsers>("ClearUsers"),
    ScriptApiRow::MethodOnly<&GameCenterPlatform::SetUser>("SetUser"),
    ScriptApiRow::MethodOnly<&GameCenterPlatform::SetUserImage>("SetUserImage"),
    ScriptApiRow::MethodOnly<&GameCenterPlatform::TriggerUsersCallbackWrapper>("TriggerUsersCallbackWrapper"),
    ScriptApiRow::MethodOnly<&GameCenterPlatform::ClearAchievementDescriptions>("ClearAchievementDescriptions"),
    ScriptApiRow::MethodOnly<&GameCenterPlatform::SetAchievementDescription>("SetAchievementDescription"),
    ScriptApiRow::MethodOnly<&GameCenterPlatform::SetAchievementDescriptionImage>("SetAchievementDescriptionImage"),
    ScriptApiRow::MethodOnly<&GameCenterPlatform::TriggerAchievementDescriptionCallback>("TriggerAchievementDescriptionCallback"),
    ScriptApiRow::MethodOnly<&GameCenterPlatform::AchievementCallbackWrapper>("AchievementCallbackWrapper"),
    ScriptApiRow::MethodOnly<&GameCenterPlatform::ProgressCallbackWrapper>("ProgressCallbackWrapper"),
    ScriptApiRow::MethodOnly<&GameCenterPlatform::ScoreCallbackWrapper>("ScoreCallbackWrapper"),
    ScriptApiRow::MethodOnly<&GameCenterPlatform::ScoreLoaderCallbackWrapper>("ScoreLoaderCallbackWrapper"),
    ScriptApiRow::MethodOnly<&GameCenterPlatform::LeaderboardCallbackWrapper>("LeaderboardCallbackWrapper"),
    ScriptApiRow::MethodOnly<&GameCenterPlatform::TriggerResetAchievementCallback>("TriggerResetAchievementCallback"),
    ScriptApiRow::MethodOnly<&GameCenterPlatform::SafeClearArray>("SafeClearArray"),
    ScriptApiRow::MethodOnly<&GameCenterPlatform::SafeSetUserImage>("SafeSetUserImage"),
    ScriptApiRow::Internal<&GameCenterPlatform::Internal_Authenticate>("Internal_Authenticate"),
    ScriptApiRow::Internal<&GameCenterPlatform::Internal_Authenticated>("Internal_Authenticated"),
    ScriptApiRow::Internal<&GameCenterPlatform::Internal_UserName>("Internal_UserName"),
    ScriptApiRow::Internal<&GameCenterPlatform::Internal_UserID>("Internal_UserID"),
    ScriptApiRow::Internal<&GameCenterPlatform::Internal_Underage>("Internal_Underage"),
    ScriptApiRow::Internal<&GameCenterPlatform::Internal_UserImage>("Internal_UserImage"),
    ScriptApiRow::Internal<&GameCenterPlatform::Internal_LoadFriends>("Internal_LoadFriends"),
    ScriptApiRow::Internal<&GameCenterPlatform::Internal_LoadAchievementDescriptions>("Internal_LoadAchievementDescriptions"),
    ScriptApiRow::Internal<&GameCenterPlatform::Internal_LoadAchievements>("Internal_LoadAchievements"),
    ScriptApiRow::StaticCallAs<&GameCenterPlatform::Internal_ReportProgress, void (*)(ICallString, double)>("Internal_ReportProgress"),
    ScriptApiRow::StaticCallAs<&GameCenterPlatform::Internal_ReportScore, void (*)(int64_t, ICallString)>("Internal_ReportScore"),
    ScriptApiRow::StaticCallAs<&GameCenterPlatform::Internal_LoadScores, void (*)(ICallString)>("Internal_LoadScores"),
    ScriptApiRow::Internal<&GameCenterPlatform::Internal_ShowAchievementsUI>("Internal_ShowAchievementsUI"),
    ScriptApiRow::Internal<&GameCenterPlatform::Internal_ShowLeaderboardUI>("Internal_ShowLeaderboardUI"),
    ScriptApiRow::Internal<&GameCenterPlatform::Internal_LoadUsers>("Internal_LoadUsers"),
    ScriptApiRow::Internal<&GameCenterPlatform::Internal_ResetAllAchievements>("Internal_ResetAllAchievements"),
    ScriptApiRow::Internal<&GameCenterPlatform::Internal_ShowDefaultAchievementBanner>("Internal_ShowDefaultAchievementBanner"),
    ScriptApiRow::StaticCallAs<&GameCenterPlatform::Internal_ShowSpecificLeaderboardUI, void (*)(ICallString, int32_t)>(
        "Internal_ShowSpecificLeaderboardUI"),
};

// As above, for an instance class: the CallAs signatures begin with the script object. Both tables
// stand before the class registrations, so within this source file they are initialised first.
static const ScriptApiRows<GcLeaderboard> s_GcLeaderboardRows{
    ScriptApiRow::Method<&GcLeaderboard::Construct>(".ctor"),
    ScriptApiRow::Method<&GcLeaderboard::Contains>("Contains"),
    ScriptApiRow::Method<&GcLeaderboard::SetScores>("SetScores"),
    ScriptApiRow::Method<&GcLeaderboard::SetLocalScore>("SetLocalScore"),
    ScriptApiRow::Method<&GcLeaderboard::SetMaxRange>("SetMaxRange"),
    ScriptApiRow::Method<&GcLeaderboard::SetTitle>("SetTitle"),
    ScriptApiRow::CallAs<&GcLeaderboard::Internal_LoadScores,
                         void (*)(ScriptingObjectPtr, ICallString, int32_t, int32_t, int32_t, int32_t)>("Internal_LoadScores"),
    ScriptApiRow::CallAs<&GcLeaderboard::Internal_LoadScoresWithUsers,
                         void (*)(ScriptingObjectPtr, ICallString, int32_t, Trellis::ScriptArrayOf<ScriptString*>*)>(
        "Internal_LoadScoresWithUsers"),
    ScriptApiRow::CallAs<&GcLeaderboard::Loading, bool (*)(ScriptingObjectPtr)>("Loading"),
    ScriptApiRow::CallAs<&GcLeaderboard::Dispose, void (*)(ScriptingObjectPtr)>("Dispose"),
};

} // namespace VelkoEngine::SocialPlatforms::GameCenter

namespace GameCenterPlatformFile
{
namespace
{
using namespace VelkoEngine::SocialPlatforms;
using namespace VelkoEngine::SocialPlatforms::GameCenter;
template <class T> using GameCenterReg = Trellis::ClassRegistrationOf<T>;

// Shared by the five callback types below. It publishes the target, the link to the next delegate
// and Invoke; the function pointer m_Method gets no field entry, so it is not visible as a script
// field.
template <class T> void SocialActionMembers(Trellis::ClassBuilder<SocialAction<T>>& c)
{
    c.Sealed();
    c.Field("m_Target", &SocialAction<T>::m_Target, Trellis::kFieldAttrPrivate);
    c.Field("m_Next", &SocialAction<T>::m_Next, Trellis::kFieldAttrPrivate);
    c.template Method<&SocialAction<T>::Invoke>("Invoke");
}

// Each callback type is registered as a closed generic delegate, with the full script name of its
// argument in the brackets. The C++ type and this name have to agree: an array callback needs the
// trailing [] inside the outer brackets.
const GameCenterReg<GameCenterPlatform::BoolCallback> s_BoolAction("mscorlib", "System", "Action`1[System.Boolean]",
                                                                   [](auto& c) { SocialActionMembers(c); });
const GameCenterReg<GameCenterPlatform::AchievementDescriptionsCallback>
    s_AchievementDescriptionsAction("mscorlib", "System", "Action`1[VelkoEngine.SocialPlatforms.IAchievementDescription[]]",
                                    [](auto& c) { SocialActionMembers(c); });
const GameCenterReg<GameCenterPlatform::AchievementsCallback> s_AchievementsAction("mscorlib", "System",
                                                                                   "Action`1[VelkoEngine.SocialPlatforms.IAchievement[]]",
                                                                                   [](auto& c) { SocialActionMembers(c); });
const GameCenterReg<GameCenterPlatform::ScoresCallback> s_ScoresAction("mscorlib", "System", "Action`1[VelkoEngine.SocialPlatforms.IScore[]]",
                                                                       [](auto& c) { SocialActionMembers(c); });
const GameCenterReg<GameCenterPlatform::UsersCallback> s_UsersAction("mscorlib", "System",
                                                                     "Action`1[VelkoEngine.SocialPlatforms.IUserProfile[]]",
                                                                     [](auto& c) { SocialActionMembers(c); });

// Registers the loader as a sealed script class. The field names are given as text, so they do not
// follow when a C++ member is renamed.
const GameCenterReg<GcLeaderboard> s_GcLeaderboard(kEngineImageName, "VelkoEngine.SocialPlatforms.GameCenter", "GcLeaderboard",
                                                   [](auto& c)
                                                   {
                                                       c.Sealed();
                                                       c.Field("m_InternalLeaderboard", &GcLeaderboard::m_InternalLeaderboard,
                                                               Trellis::kFieldAttrPrivate);
                                                       c.Field("m_GenericLeaderboard", &GcLeaderboard::m_GenericLeaderboard,
                                                               Trellis::kFieldAttrPrivate);
                                                       AddScriptApiMethods<GcLeaderboard>(c);
                                                   });

const GameCenterReg<GameCenterPlatform> s_GameCenterPlatform(
    kEngineImageName, "VelkoEngine.SocialPlatforms.GameCenter", "GameCenterPlatform",
    [](auto& c)
    {
        using P = GameCenterPlatform;
        c.Sealed();
        // Declares the interface through which scripts use the platform, so its methods must be
        // found among those added from the table at the end.
        c.template Implements<ISocialPlatform>();
        const uint32_t kPrivate = Trellis::kFieldAttrPrivate;
        // Registers the addresses of the C++ statics, so the runtime and this code share the same
        // storage. A new static that holds a script object belongs in this list too.
        c.StaticField("s_AuthenticateCallback", &P::s_AuthenticateCallback, kPrivate);
        c.StaticField("s_FriendsCallback", &P::s_FriendsCallback, kPrivate);
        c.StaticField("s_AchievementDescriptionLoaderCallback", &P::s_AchievementDescriptionLoaderCallback, kPrivate);
        c.StaticField("s_AchievementLoaderCallback", &P::s_AchievementLoaderCallback, kPrivate);
        c.StaticField("s_ProgressCallback", &P::s_ProgressCallback, kPrivate);
        c.StaticField("s_ScoreCallback", &P::s_ScoreCallback, kPrivate);
        c.StaticField("s_ScoreLoaderCallback", &P::s_ScoreLoaderCallback, kPrivate);
        c.StaticField("s_LeaderboardCallback", &P::s_LeaderboardCallback, kPrivate);
        c.StaticField("s_UsersCallback", &P::s_UsersCallback, kPrivate);
        c.StaticField("s_adCache", &P::s_adCache, kPrivate);
        c.StaticField("s_friends", &P::s_friends, kPrivate);
        c.StaticField("s_users", &P::s_users, kPrivate);
        c.StaticField("s_ResetAchievements", &P::s_ResetAchievements, kPrivate);
        c.StaticField("m_LocalUser", &P::m_LocalUser, kPrivate);
        c.StaticField("m_GcBoards", &P::m_GcBoards, kPrivate);
        AddScriptApiMethods<P>(c);
    });
} // namespace
} // namespace GameCenterPlatformFile

// Gives the caller the native entry points of both classes. The array is built on the first call
// and lives until the program ends, so the caller must not free it.
const InternalCallTable* GetSocialPlatformInternalCallTables(int& outCount)
{
    static const InternalCallTable tables[] = {
        ScriptApiInternalCalls<VelkoEngine::SocialPlatforms::GameCenter::GameCenterPlatform>(
            "VelkoEngine.SocialPlatforms.GameCenter.GameCenterPlatform"),
        ScriptApiInternalCalls<VelkoEngine::SocialPlatforms::GameCenter::GcLeaderboard>(
            "VelkoEngine.SocialPlatforms.GameCenter.GcLeaderboard"),
    };
    // Taken from the array itself, so it is 2 here and follows when a table is added.
    outCount = static_cast<int>(std::size(tables));
    return tables;
}
