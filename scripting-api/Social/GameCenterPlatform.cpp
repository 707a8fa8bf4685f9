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
void SocialLog(const char* text)
{
    Debug::Log(Trellis::NewString(text));
}

// A callback the check failed for: a null one raises the null-reference error.
template <class Callback, class Value> void AnswerAtOnce(Callback* callback, Value value)
{
    if (callback == nullptr)
        RaiseNullReferenceException("%s", "");
    callback->Invoke(value);
}

template <class Interface, class Element> Trellis::ScriptArrayOf<Interface*>* NewSocialArray(size_t length)
{
    return static_cast<Trellis::ScriptArrayOf<Interface*>*>(Trellis::NewArray(Trellis::ClassOf<Element>(), intptr_t(length)));
}

Trellis::ScriptArrayOf<IScore*>* ScoresOf(Trellis::ScriptArrayOf<GcScoreData>* records)
{
    if (records == nullptr)
        RaiseNullReferenceException("%s", "");
    Trellis::ScriptArrayOf<IScore*>* scores = NewSocialArray<IScore, Score>(records->Length());
    for (size_t i = 0; i < records->Length(); ++i)
        scores->Data()[i] = records->Data()[i].ToScore();
    return scores;
}

Leaderboard* AsLeaderboard(ILeaderboard* board)
{
    if (board != nullptr && !Trellis::IsInstanceOf(board, Trellis::ClassOf<Leaderboard>()))
        RaiseManagedException("System", "InvalidCastException", "Specified cast is not valid.");
    return static_cast<Leaderboard*>(board);
}

std::string SocialUtf8(const ScriptString* text)
{
    return text != nullptr ? Trellis::StringToUTF8(text) : std::string();
}

ScriptString* NewSocialString(const std::string& text)
{
    return Trellis::NewStringLen(text.data(), text.size());
}
} // namespace

GameCenterPlatform::BoolCallback* GameCenterPlatform::s_AuthenticateCallback = nullptr;
GameCenterPlatform::BoolCallback* GameCenterPlatform::s_FriendsCallback = nullptr;
GameCenterPlatform::AchievementDescriptionsCallback* GameCenterPlatform::s_AchievementDescriptionLoaderCallback = nullptr;
GameCenterPlatform::AchievementsCallback* GameCenterPlatform::s_AchievementLoaderCallback = nullptr;
GameCenterPlatform::BoolCallback* GameCenterPlatform::s_ProgressCallback = nullptr;
GameCenterPlatform::BoolCallback* GameCenterPlatform::s_ScoreCallback = nullptr;
GameCenterPlatform::ScoresCallback* GameCenterPlatform::s_ScoreLoaderCallback = nullptr;
GameCenterPlatform::BoolCallback* GameCenterPlatform::s_LeaderboardCallback = nullptr;
GameCenterPlatform::UsersCallback* GameCenterPlatform::s_UsersCallback = nullptr;
Trellis::ScriptArrayOf<AchievementDescription*>* GameCenterPlatform::s_adCache = nullptr;
Trellis::ScriptArrayOf<UserProfile*>* GameCenterPlatform::s_friends = nullptr;
Trellis::ScriptArrayOf<UserProfile*>* GameCenterPlatform::s_users = nullptr;
GameCenterPlatform::BoolCallback* GameCenterPlatform::s_ResetAchievements = nullptr;
LocalUser* GameCenterPlatform::m_LocalUser = nullptr;
Trellis::ScriptList* GameCenterPlatform::m_GcBoards = nullptr;

namespace
{
// The static constructor's arrays and list.
void InitializeSocialStatics()
{
    GameCenterPlatform::s_adCache =
        static_cast<Trellis::ScriptArrayOf<AchievementDescription*>*>(Trellis::NewArray(Trellis::ClassOf<AchievementDescription>(), 0));
    GameCenterPlatform::s_friends = static_cast<Trellis::ScriptArrayOf<UserProfile*>*>(Trellis::NewArray(Trellis::ClassOf<UserProfile>(), 0));
    GameCenterPlatform::s_users = static_cast<Trellis::ScriptArrayOf<UserProfile*>*>(Trellis::NewArray(Trellis::ClassOf<UserProfile>(), 0));
    GameCenterPlatform::m_GcBoards = VelkoScript::Lang::NewObjectList();
}

bool s_SocialStaticsReady = false;
void EnsureSocialStatics()
{
    if (s_SocialStaticsReady)
        return;
    s_SocialStaticsReady = true;
    InitializeSocialStatics();
}
} // namespace

GameCenterPlatform* GameCenterPlatform::New()
{
    EnsureSocialStatics();
    return Trellis::New<GameCenterPlatform>();
}

void GameCenterPlatform::ResetForTests()
{
    s_AuthenticateCallback = s_FriendsCallback = s_ProgressCallback = s_ScoreCallback = s_LeaderboardCallback = s_ResetAchievements = nullptr;
    s_AchievementDescriptionLoaderCallback = nullptr;
    s_AchievementLoaderCallback = nullptr;
    s_ScoreLoaderCallback = nullptr;
    s_UsersCallback = nullptr;
    m_LocalUser = nullptr;
    InitializeSocialStatics();
    s_SocialStaticsReady = true;
}

VELKO_API(GameCenterPlatform, void, Authenticate, (ILocalUser*, BoolCallback* callback), "Authenticate")
{
    s_AuthenticateCallback = callback;
    Internal_Authenticate();
}

VELKO_API(GameCenterPlatform, void, LoadFriends, (ILocalUser*, BoolCallback* callback), "LoadFriends")
{
    s_FriendsCallback = callback;
    Internal_LoadFriends();
}

VELKO_API_GET(GameCenterPlatform, ILocalUser*, localUser)
{
    if (m_LocalUser == nullptr)
        m_LocalUser = LocalUser::New();
    if (Internal_Authenticated() && SocialUtf8(m_LocalUser->id()) == "0")
        PopulateLocalUser();
    // The local user implements ILocalUser beside its profile base.
    return reinterpret_cast<ILocalUser*>(m_LocalUser);
}

VELKO_API(GameCenterPlatform, bool, VerifyAuthentication, (), "VerifyAuthentication")
{
    if (reinterpret_cast<LocalUser*>(localUser())->authenticated())
        return true;
    SocialLog("Must authenticate first");
    return false;
}

VELKO_API(GameCenterPlatform, void, PopulateLocalUser, (), "PopulateLocalUser")
{
    if (m_LocalUser == nullptr)
        RaiseNullReferenceException("%s", "");
    m_LocalUser->SetAuthenticated(Internal_Authenticated());
    m_LocalUser->SetUserName(Internal_UserName());
    m_LocalUser->SetUserID(Internal_UserID());
    m_LocalUser->SetUnderage(Internal_Underage());
    m_LocalUser->SetImage(Internal_UserImage());
}

VELKO_API(GameCenterPlatform, void, LoadAchievementDescriptions, (AchievementDescriptionsCallback * callback),
          "LoadAchievementDescriptions")
{
    if (!VerifyAuthentication())
        return AnswerAtOnce(callback, NewSocialArray<IAchievementDescription, AchievementDescription>(0));
    s_AchievementDescriptionLoaderCallback = callback;
    Internal_LoadAchievementDescriptions();
}

VELKO_API(GameCenterPlatform, void, ReportProgress, (ScriptString * id, double progress, BoolCallback* callback), "ReportProgress")
{
    if (!VerifyAuthentication())
        return AnswerAtOnce(callback, false);
    s_ProgressCallback = callback;
    Internal_ReportProgress(id, progress);
}

VELKO_API(GameCenterPlatform, void, LoadAchievements, (AchievementsCallback * callback), "LoadAchievements")
{
    if (!VerifyAuthentication())
        return AnswerAtOnce(callback, NewSocialArray<IAchievement, Achievement>(0));
    s_AchievementLoaderCallback = callback;
    Internal_LoadAchievements();
}

VELKO_API(GameCenterPlatform, void, ReportScore, (int64_t score, ScriptString* board, BoolCallback* callback), "ReportScore")
{
    if (!VerifyAuthentication())
        return AnswerAtOnce(callback, false);
    s_ScoreCallback = callback;
    Internal_ReportScore(score, board);
}

VELKO_API_OVERLOAD(GameCenterPlatform, void, LoadScores, (ScriptString * category, GameCenterPlatform::ScoresCallback* callback), "LoadScores")
{
    if (!VerifyAuthentication())
        return AnswerAtOnce(callback, NewSocialArray<IScore, Score>(0));
    s_ScoreLoaderCallback = callback;
    Internal_LoadScores(category);
}

VELKO_API_OVERLOAD(GameCenterPlatform, void, LoadScores, (ILeaderboard * board, GameCenterPlatform::BoolCallback* callback), "LoadScores")
{
    if (!VerifyAuthentication())
        return AnswerAtOnce(callback, false);
    s_LeaderboardCallback = callback;
    Leaderboard* leaderboard = AsLeaderboard(board);
    GcLeaderboard* loader = GcLeaderboard::New(leaderboard);
    VelkoScript::Lang::ListAppend(m_GcBoards, loader);
    if (leaderboard == nullptr)
        RaiseNullReferenceException("%s", "");
    Trellis::ScriptArrayOf<ScriptString*>* filter = leaderboard->GetUserFilter();
    if (filter == nullptr)
        RaiseNullReferenceException("%s", "");
    const Range range = leaderboard->range();
    if (filter->Length() == 0)
        loader->Internal_LoadScores(leaderboard->id(), range.from, range.count, int32_t(leaderboard->userScope()),
                                    int32_t(leaderboard->timeScope()));
    else
        loader->Internal_LoadScoresWithUsers(leaderboard->id(), int32_t(leaderboard->timeScope()), filter);
}

VELKO_API(GameCenterPlatform, bool, GetLoading, (ILeaderboard * board), "GetLoading")
{
    if (!VerifyAuthentication())
        return false;
    const int32_t count = m_GcBoards != nullptr ? m_GcBoards->_size : 0;
    for (int32_t i = 0; i < count; ++i)
    {
        auto* entry = static_cast<GcLeaderboard*>(VelkoScript::Lang::ListAt(m_GcBoards, i));
        if (entry->Contains(AsLeaderboard(board)))
            return entry->Loading();
    }
    return false;
}

VELKO_API(GameCenterPlatform, void, LoadUsers, (Trellis::ScriptArrayOf<ScriptString*> * userIds, UsersCallback* callback), "LoadUsers")
{
    if (!VerifyAuthentication())
        return AnswerAtOnce(callback, NewSocialArray<IUserProfile, UserProfile>(0));
    s_UsersCallback = callback;
    Internal_LoadUsers(userIds);
}

VELKO_API_OVERLOAD(GameCenterPlatform, void, ShowAchievementsUI, (), "ShowAchievementsUI")
{
    Internal_ShowAchievementsUI();
}

VELKO_API_OVERLOAD(GameCenterPlatform, void, ShowLeaderboardUI, (), "ShowLeaderboardUI")
{
    Internal_ShowLeaderboardUI();
}

VELKO_API_METHOD_ROW(GameCenterPlatform, "ResetAllAchievements", &GameCenterPlatform::ResetAllAchievements)
void GameCenterPlatform::ResetAllAchievements(BoolCallback* callback)
{
    s_ResetAchievements = callback;
    Internal_ResetAllAchievements();
}

VELKO_API_METHOD_ROW(GameCenterPlatform, "ShowDefaultAchievementCompletionBanner", &GameCenterPlatform::ShowDefaultAchievementCompletionBanner)
void GameCenterPlatform::ShowDefaultAchievementCompletionBanner(bool value)
{
    Internal_ShowDefaultAchievementBanner(value);
}

VELKO_API_METHOD_ROW(GameCenterPlatform, "ShowLeaderboardUI",
                     (static_cast<void (*)(ScriptString*, TimeScope)>(&GameCenterPlatform::ShowLeaderboardUI)))
void GameCenterPlatform::ShowLeaderboardUI(ScriptString* leaderboardID, TimeScope timeScope)
{
    Internal_ShowSpecificLeaderboardUI(leaderboardID, int32_t(timeScope));
}

VELKO_API(GameCenterPlatform, ILeaderboard*, CreateLeaderboard, (), "CreateLeaderboard")
{
    return Leaderboard::New();
}

VELKO_API(GameCenterPlatform, IAchievement*, CreateAchievement, (), "CreateAchievement")
{
    return Achievement::New();
}

// The bridge's answers.
VELKO_API_METHOD_ROW(GameCenterPlatform, "AuthenticateCallbackWrapper", &GameCenterPlatform::AuthenticateCallbackWrapper)
void GameCenterPlatform::AuthenticateCallbackWrapper(int32_t result)
{
    if (s_AuthenticateCallback == nullptr)
        return;
    PopulateLocalUser();
    s_AuthenticateCallback->Invoke(result == 1);
}

VELKO_API_METHOD_ROW(GameCenterPlatform, "ClearFriends", &GameCenterPlatform::ClearFriends)
void GameCenterPlatform::ClearFriends(int32_t size)
{
    EnsureSocialStatics();
    SafeClearArray(s_friends, size);
}

VELKO_API_METHOD_ROW(GameCenterPlatform, "SetFriends", &GameCenterPlatform::SetFriends)
void GameCenterPlatform::SetFriends(GcUserProfileData data, int32_t number)
{
    EnsureSocialStatics();
    data.AddToArray(s_friends, number);
}

VELKO_API_METHOD_ROW(GameCenterPlatform, "SetFriendImage", &GameCenterPlatform::SetFriendImage)
void GameCenterPlatform::SetFriendImage(Texture2D* texture, int32_t number)
{
    EnsureSocialStatics();
    SafeSetUserImage(s_friends, texture, number);
}

VELKO_API_METHOD_ROW(GameCenterPlatform, "TriggerFriendsCallbackWrapper", &GameCenterPlatform::TriggerFriendsCallbackWrapper)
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

VELKO_API_METHOD_ROW(GameCenterPlatform, "ClearUsers", &GameCenterPlatform::ClearUsers)
void GameCenterPlatform::ClearUsers(int32_t size)
{
    EnsureSocialStatics();
    SafeClearArray(s_users, size);
}

VELKO_API_METHOD_ROW(GameCenterPlatform, "SetUser", &GameCenterPlatform::SetUser)
void GameCenterPlatform::SetUser(GcUserProfileData data, int32_t number)
{
    EnsureSocialStatics();
    data.AddToArray(s_users, number);
}

VELKO_API_METHOD_ROW(GameCenterPlatform, "SetUserImage", &GameCenterPlatform::SetUserImage)
void GameCenterPlatform::SetUserImage(Texture2D* texture, int32_t number)
{
    EnsureSocialStatics();
    SafeSetUserImage(s_users, texture, number);
}

VELKO_API_METHOD_ROW(GameCenterPlatform, "TriggerUsersCallbackWrapper", &GameCenterPlatform::TriggerUsersCallbackWrapper)
void GameCenterPlatform::TriggerUsersCallbackWrapper()
{
    EnsureSocialStatics();
    if (s_UsersCallback != nullptr)
        s_UsersCallback->Invoke(reinterpret_cast<Trellis::ScriptArrayOf<IUserProfile*>*>(s_users));
}

VELKO_API_METHOD_ROW(GameCenterPlatform, "ClearAchievementDescriptions", &GameCenterPlatform::ClearAchievementDescriptions)
void GameCenterPlatform::ClearAchievementDescriptions(int32_t size)
{
    EnsureSocialStatics();
    if (s_adCache == nullptr || int64_t(s_adCache->Length()) != size)
        s_adCache = static_cast<Trellis::ScriptArrayOf<AchievementDescription*>*>(
            Trellis::NewArray(Trellis::ClassOf<AchievementDescription>(), intptr_t(size)));
}

VELKO_API_METHOD_ROW(GameCenterPlatform, "SetAchievementDescription", &GameCenterPlatform::SetAchievementDescription)
void GameCenterPlatform::SetAchievementDescription(GcAchievementDescriptionData data, int32_t number)
{
    EnsureSocialStatics();
    if (s_adCache == nullptr)
        RaiseNullReferenceException("%s", "");
    // A negative number becomes an index past the end: the range error.
    s_adCache->At(static_cast<size_t>(number)) = data.ToAchievementDescription();
}

VELKO_API_METHOD_ROW(GameCenterPlatform, "SetAchievementDescriptionImage", &GameCenterPlatform::SetAchievementDescriptionImage)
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

VELKO_API_METHOD_ROW(GameCenterPlatform, "TriggerAchievementDescriptionCallback", &GameCenterPlatform::TriggerAchievementDescriptionCallback)
void GameCenterPlatform::TriggerAchievementDescriptionCallback()
{
    EnsureSocialStatics();
    if (s_AchievementDescriptionLoaderCallback == nullptr || s_adCache == nullptr)
        return;
    if (s_adCache->Length() == 0)
        SocialLog("No achivevement descriptions returned");
    s_AchievementDescriptionLoaderCallback->Invoke(reinterpret_cast<Trellis::ScriptArrayOf<IAchievementDescription*>*>(s_adCache));
}

VELKO_API_METHOD_ROW(GameCenterPlatform, "AchievementCallbackWrapper", &GameCenterPlatform::AchievementCallbackWrapper)
void GameCenterPlatform::AchievementCallbackWrapper(Trellis::ScriptArrayOf<GcAchievementData>* result)
{
    if (s_AchievementLoaderCallback == nullptr)
        return;
    if (result == nullptr)
        RaiseNullReferenceException("%s", "");
    if (result->Length() == 0)
        SocialLog("No achivevements returned");
    Trellis::ScriptArrayOf<IAchievement*>* achievements = NewSocialArray<IAchievement, Achievement>(result->Length());
    for (size_t i = 0; i < result->Length(); ++i)
        achievements->Data()[i] = result->Data()[i].ToAchievement();
    s_AchievementLoaderCallback->Invoke(achievements);
}

VELKO_API_METHOD_ROW(GameCenterPlatform, "ProgressCallbackWrapper", &GameCenterPlatform::ProgressCallbackWrapper)
void GameCenterPlatform::ProgressCallbackWrapper(bool success)
{
    if (s_ProgressCallback != nullptr)
        s_ProgressCallback->Invoke(success);
}

VELKO_API_METHOD_ROW(GameCenterPlatform, "ScoreCallbackWrapper", &GameCenterPlatform::ScoreCallbackWrapper)
void GameCenterPlatform::ScoreCallbackWrapper(bool success)
{
    if (s_ScoreCallback != nullptr)
        s_ScoreCallback->Invoke(success);
}

VELKO_API_METHOD_ROW(GameCenterPlatform, "ScoreLoaderCallbackWrapper", &GameCenterPlatform::ScoreLoaderCallbackWrapper)
void GameCenterPlatform::ScoreLoaderCallbackWrapper(Trellis::ScriptArrayOf<GcScoreData>* result)
{
    if (s_ScoreLoaderCallback != nullptr)
        s_ScoreLoaderCallback->Invoke(ScoresOf(result));
}

VELKO_API_METHOD_ROW(GameCenterPlatform, "LeaderboardCallbackWrapper", &GameCenterPlatform::LeaderboardCallbackWrapper)
void GameCenterPlatform::LeaderboardCallbackWrapper(bool success)
{
    if (s_LeaderboardCallback != nullptr)
        s_LeaderboardCallback->Invoke(success);
}

VELKO_API_METHOD_ROW(GameCenterPlatform, "TriggerResetAchievementCallback", &GameCenterPlatform::TriggerResetAchievementCallback)
void GameCenterPlatform::TriggerResetAchievementCallback(bool result)
{
    if (s_ResetAchievements != nullptr)
        s_ResetAchievements->Invoke(result);
}

VELKO_API_METHOD_ROW(GameCenterPlatform, "SafeClearArray", &GameCenterPlatform::SafeClearArray)
void GameCenterPlatform::SafeClearArray(Trellis::ScriptArrayOf<UserProfile*>*& array, int32_t size)
{
    if (array == nullptr || int64_t(array->Length()) != size)
        array = static_cast<Trellis::ScriptArrayOf<UserProfile*>*>(Trellis::NewArray(Trellis::ClassOf<UserProfile>(), intptr_t(size)));
}

VELKO_API_METHOD_ROW(GameCenterPlatform, "SafeSetUserImage", &GameCenterPlatform::SafeSetUserImage)
void GameCenterPlatform::SafeSetUserImage(Trellis::ScriptArrayOf<UserProfile*>*& array, Texture2D* texture, int32_t number)
{
    if (texture == nullptr)
    {
        SocialLog("Invalid texture when setting user image");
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
VELKO_API_INTERNAL(GameCenterPlatform, void, Internal_Authenticate, ())
{
    GameCenterBridge::Authenticate();
}
VELKO_API_INTERNAL(GameCenterPlatform, bool, Internal_Authenticated, ())
{
    return GameCenterBridge::Authenticated();
}
VELKO_API_INTERNAL(GameCenterPlatform, ScriptString*, Internal_UserName, ())
{
    return NewSocialString(GameCenterBridge::UserName());
}
VELKO_API_INTERNAL(GameCenterPlatform, ScriptString*, Internal_UserID, ())
{
    return NewSocialString(GameCenterBridge::UserID());
}
VELKO_API_INTERNAL(GameCenterPlatform, bool, Internal_Underage, ())
{
    return GameCenterBridge::Underage();
}
VELKO_API_INTERNAL(GameCenterPlatform, Texture2D*, Internal_UserImage, ())
{
    return GameCenterBridge::UserImage();
}
VELKO_API_INTERNAL(GameCenterPlatform, void, Internal_LoadFriends, ())
{
    GameCenterBridge::LoadFriends();
}
VELKO_API_INTERNAL(GameCenterPlatform, void, Internal_LoadAchievementDescriptions, ())
{
    GameCenterBridge::LoadAchievementDescriptions();
}
VELKO_API_INTERNAL(GameCenterPlatform, void, Internal_LoadAchievements, ())
{
    GameCenterBridge::LoadAchievements();
}
VELKO_API_INTERNAL_AS(GameCenterPlatform, void, Internal_ReportProgress, (ScriptString * id, double progress), "Internal_ReportProgress",
                      void (*)(ICallString, double))
{
    GameCenterBridge::ReportProgress(SocialUtf8(id), progress);
}
VELKO_API_INTERNAL_AS(GameCenterPlatform, void, Internal_ReportScore, (int64_t score, ScriptString* category), "Internal_ReportScore",
                      void (*)(int64_t, ICallString))
{
    GameCenterBridge::ReportScore(score, SocialUtf8(category));
}
VELKO_API_INTERNAL_AS(GameCenterPlatform, void, Internal_LoadScores, (ScriptString * category), "Internal_LoadScores",
                      void (*)(ICallString))
{
    GameCenterBridge::LoadScores(SocialUtf8(category));
}
VELKO_API_INTERNAL(GameCenterPlatform, void, Internal_ShowAchievementsUI, ())
{
    GameCenterBridge::ShowAchievementsUI();
}
VELKO_API_INTERNAL(GameCenterPlatform, void, Internal_ShowLeaderboardUI, ())
{
    GameCenterBridge::ShowLeaderboardUI();
}
VELKO_API_INTERNAL(GameCenterPlatform, void, Internal_LoadUsers, (Trellis::ScriptArrayOf<ScriptString*> * userIds))
{
    GameCenterBridge::LoadUsers(userIds);
}
VELKO_API_INTERNAL(GameCenterPlatform, void, Internal_ResetAllAchievements, ())
{
    GameCenterBridge::ResetAllAchievements();
}
VELKO_API_INTERNAL(GameCenterPlatform, void, Internal_ShowDefaultAchievementBanner, (bool value))
{
    GameCenterBridge::ShowDefaultAchievementBanner(value);
}
VELKO_API_INTERNAL_AS(GameCenterPlatform, void, Internal_ShowSpecificLeaderboardUI, (ScriptString * leaderboardID, int32_t timeScope),
                      "Internal_ShowSpecificLeaderboardUI", void (*)(ICallString, int32_t))
{
    GameCenterBridge::ShowSpecificLeaderboardUI(SocialUtf8(leaderboardID), timeScope);
}

// GcLeaderboard.
GcLeaderboard::~GcLeaderboard()
{
    GameCenterBridge::DisposeLeaderboard(this);
}

GcLeaderboard* GcLeaderboard::New(Leaderboard* board)
{
    GcLeaderboard* made = Trellis::New<GcLeaderboard>();
    made->Construct(board);
    return made;
}

VELKO_API(GcLeaderboard, void, Construct, (Leaderboard * board), ".ctor")
{
    m_InternalLeaderboard = 0;
    m_GenericLeaderboard = board;
}

VELKO_API(GcLeaderboard, bool, Contains, (Leaderboard * board), "Contains")
{
    return m_GenericLeaderboard == board;
}

VELKO_API(GcLeaderboard, void, SetScores, (Trellis::ScriptArrayOf<GcScoreData> * scoreDatas), "SetScores")
{
    if (m_GenericLeaderboard != nullptr)
        m_GenericLeaderboard->SetScores(ScoresOf(scoreDatas));
}

VELKO_API(GcLeaderboard, void, SetLocalScore, (GcScoreData scoreData), "SetLocalScore")
{
    if (m_GenericLeaderboard != nullptr)
        m_GenericLeaderboard->SetLocalUserScore(scoreData.ToScore());
}

VELKO_API(GcLeaderboard, void, SetMaxRange, (uint32_t maxRange), "SetMaxRange")
{
    if (m_GenericLeaderboard != nullptr)
        m_GenericLeaderboard->SetMaxRange(maxRange);
}

VELKO_API(GcLeaderboard, void, SetTitle, (ScriptString * title), "SetTitle")
{
    if (m_GenericLeaderboard != nullptr)
        m_GenericLeaderboard->SetTitle(title);
}

VELKO_API_CALL_AS(GcLeaderboard, "Internal_LoadScores", &GcLeaderboard::Internal_LoadScores,
                  void (*)(ScriptingObjectPtr, ICallString, int32_t, int32_t, int32_t, int32_t))
void GcLeaderboard::Internal_LoadScores(ScriptString* category, int32_t from, int32_t count, int32_t playerScope, int32_t timeScope)
{
    GameCenterBridge::LoadLeaderboardScores(this, SocialUtf8(category), from, count, playerScope, timeScope);
}

VELKO_API_CALL_AS(GcLeaderboard, "Internal_LoadScoresWithUsers", &GcLeaderboard::Internal_LoadScoresWithUsers,
                  void (*)(ScriptingObjectPtr, ICallString, int32_t, Trellis::ScriptArrayOf<ScriptString*>*))
void GcLeaderboard::Internal_LoadScoresWithUsers(ScriptString* category, int32_t timeScope, Trellis::ScriptArrayOf<ScriptString*>* userIDs)
{
    GameCenterBridge::LoadLeaderboardScoresWithUsers(this, SocialUtf8(category), timeScope, userIDs);
}

VELKO_API_CALL_AS(GcLeaderboard, "Loading", &GcLeaderboard::Loading, bool (*)(ScriptingObjectPtr))
bool GcLeaderboard::Loading()
{
    return GameCenterBridge::LeaderboardLoading(this);
}

VELKO_API_CALL_AS(GcLeaderboard, "Dispose", &GcLeaderboard::Dispose, void (*)(ScriptingObjectPtr))
void GcLeaderboard::Dispose()
{
    GameCenterBridge::DisposeLeaderboard(this);
}
} // namespace VelkoEngine::SocialPlatforms::GameCenter

namespace GameCenterPlatformFile
{
namespace
{
using namespace VelkoEngine::SocialPlatforms;
using namespace VelkoEngine::SocialPlatforms::GameCenter;
template <class T> using GameCenterReg = Trellis::ClassRegistrationOf<T>;

template <class T> void SocialActionMembers(Trellis::ClassBuilder<SocialAction<T>>& c)
{
    c.Sealed();
    c.Field("m_Target", &SocialAction<T>::m_Target, Trellis::kFieldAttrPrivate);
    c.Field("m_Next", &SocialAction<T>::m_Next, Trellis::kFieldAttrPrivate);
    c.template Method<&SocialAction<T>::Invoke>("Invoke");
}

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
        c.template Implements<ISocialPlatform>();
        const uint32_t kPrivate = Trellis::kFieldAttrPrivate;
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

const InternalCallTable* GetSocialPlatformInternalCallTables(int& outCount)
{
    static const InternalCallTable tables[] = {
        ScriptApiInternalCalls<VelkoEngine::SocialPlatforms::GameCenter::GameCenterPlatform>(
            "VelkoEngine.SocialPlatforms.GameCenter.GameCenterPlatform"),
        ScriptApiInternalCalls<VelkoEngine::SocialPlatforms::GameCenter::GcLeaderboard>(
            "VelkoEngine.SocialPlatforms.GameCenter.GcLeaderboard"),
    };
    outCount = static_cast<int>(std::size(tables));
    return tables;
}
