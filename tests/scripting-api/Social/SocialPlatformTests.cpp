// The social platform of the game service and its records, against the local
// services kit on a database of the test's own.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include "Platform/Services/ServicesKit.h"
#include "Platform/Services/ServicesStore.h"
#include "Platform/Trellis/TrellisClass.h"
#include "Platform/Trellis/TrellisInternalCalls.h"
#include "Platform/Trellis/TrellisRegistration.h"
#include "Platform/Trellis/TrellisRuntime.h"
#include "scripting-api/Rendering/RenderingScriptClasses.h"
#include "scripting-api/Social/GameCenterBridge.h"
#include "scripting-api/Social/GameCenterPlatform.h"
#include "tests/scripting-api/Object/ObjectTestWorld.h"

namespace SocialPlatformTestsFile
{
using namespace VelkoEngine::SocialPlatforms;
using namespace VelkoEngine::SocialPlatforms::GameCenter;
using Impl::Leaderboard;
using VelkoScript::Lang::DateTime;
namespace Bridge = VelkoEngine::GameCenterBridge;

// Shared log for the callbacks below, which are plain functions or lambdas without captures and so
// have no place of their own to store a result. ResetRun empties it before and after a test, and
// an expected vector therefore checks the order of arrival as well as the values.
std::vector<std::string>& Answers()
{
    static std::vector<std::string> answers;
    return answers;
}

// The unnamed first parameter is the delegate's target, which BoolAnswer leaves null.
void OnBool(Trellis::ScriptObject*, bool value)
{
    Answers().push_back(value ? "true" : "false");
}

// Logs one entry per array, with the elements' class names joined by "; ". A null array and an
// empty one both give "[]", so that answer doesn't tell them apart. The elements themselves must
// not be null, because their class is read without a check.
template <class Interface> void OnArray(Trellis::ScriptObject*, Trellis::ScriptArrayOf<Interface*>* values)
{
    std::string text = "[";
    for (size_t i = 0; values != nullptr && i < values->Length(); ++i)
    {
        // The name comes from the object's own class and not from Interface, so an array of
        // IAchievement logs "[Achievement]".
        auto* value = reinterpret_cast<Trellis::ScriptObject*>(values->Data()[i]);
        text += (i == 0 ? "" : "; ") + std::string(value->m_Class->GetName());
    }
    Answers().push_back(text + "]");
}

// Makes a new delegate per call, but they all lead to OnBool. When a test hands several of them
// out, the log shows the order of the answers and not which operation gave them.
GameCenterPlatform::BoolCallback* BoolAnswer()
{
    return GameCenterPlatform::BoolCallback::New(&OnBool, nullptr);
}

// Turns a null string into the word "null", so a comparison with "" passes just for a real empty
// string.
std::string Utf8(Trellis::ScriptString* text)
{
    return text != nullptr ? Trellis::StringToUTF8(text) : "null";
}

// Gives a test its own database folder, fresh service settings and cleared static state. The
// platform, the bridge and the store keep state outside the fixture object, so a new fixture alone
// would not separate one test from the next.
class SocialPlatformTest : public ObjectBindingTest
{
protected:
    void SetUp() override
    {
        ObjectBindingTest::SetUp();
        // The process id keeps test processes that run side by side apart. Tests within one
        // process share the name, so whatever is left in the folder is removed before it is
        // created again.
        m_Folder = std::filesystem::temp_directory_path() / ("velko-social-" + std::to_string(getpid()));
        std::filesystem::remove_all(m_Folder);
        std::filesystem::create_directories(m_Folder);
        // The whole settings object is replaced first, so a field changed by an earlier test
        // cannot carry over. The alias set below is what the sign-in turns into the name "Tester"
        // and the id "G:Tester".
        Services::GetServicesSettings() = Services::ServicesSettings();
        Services::GetServicesSettings().databasePath = (m_Folder / "services.sqlite").string();
        Services::GetServicesSettings().playerAlias = "Tester";
        ResetRun();
    }
    void TearDown() override
    {
        // The reset closes the store before the folder with its database file is deleted, and the
        // base fixture goes last because it was set up first.
        ResetRun();
        Services::GetServicesSettings() = Services::ServicesSettings();
        std::filesystem::remove_all(m_Folder);
        ObjectBindingTest::TearDown();
    }
    // Static because it touches just state that lives outside the fixture. Any new static state
    // that one test could leave behind for another belongs here, as both SetUp and TearDown rely
    // on this list.
    static void ResetRun()
    {
        Bridge::ResetGameCenterBridge();
        Services::CloseServicesStore();
        Services::SetSignedInPlayer("");
        GameCenterPlatform::ResetForTests();
        Answers().clear();
    }
    // Signs in through the platform and delivers the queued answer.
    GameCenterPlatform* SignedIn()
    {
        // Leaves the "true" of the sign-in in the log. Tests that compare the whole log afterwards
        // clear it first.
        GameCenterPlatform* platform = GameCenterPlatform::New();
        platform->Authenticate(platform->localUser(), BoolAnswer());
        DrainQueue();
        return platform;
    }
    // Reads the count again after each delivery, so callbacks that are queued while another one is
    // being delivered go out too. The report that reloads the achievements first depends on this.
    static void DrainQueue()
    {
        while (Bridge::GetQueuedGameCenterCallbackCount() > 0)
            Bridge::ProcessGameCenterCallbacks();
    }

    std::filesystem::path m_Folder;
};

TEST_F(SocialPlatformTest, ScoreHalvesJoinWithTheLowHalfUnsigned)
{
    struct Case
    {
        int32_t high, low;
        int64_t value;
    };
    // The value is high * 2^32 plus the low half read as unsigned. For {-1, -5} that is
    // -4294967296 + 4294967291 = -5. For {0, -1} it is 4294967295, where a sign-extended low half
    // would give -1.
    const Case cases[] = {{0, -1, 4294967295LL}, {-1, -5, -5}, {1, 0, 4294967296LL}, {0, 7, 7}, {INT32_MIN, 0, INT64_MIN}};
    for (const Case& c : cases)
    {
        GcScoreData record = {};
        record.m_Category = Text("distance");
        record.m_ValueHigh = c.high;
        record.m_ValueLow = c.low;
        record.m_PlayerID = Text("G:Tester");
        record.m_FormattedValue = Text("");
        EXPECT_EQ(record.ToScore()->value(), c.value) << c.high << " " << c.low;
    }
}

TEST_F(SocialPlatformTest, TextFormsOfTheSocialObjects)
{
    // The last number is a date in seconds since 1970, so 0 prints as 01/01/1970. In the score
    // record below, 42 is the low half and 0 the high half of the value, and 86400 seconds is one
    // day, printed month first as 01/02/1970.
    GcAchievementData achieved = {Text("firstSteps"), 50.5, 1, 0, 0};
    GcScoreData score = {Text("distance"), 42, 0, 86400, Text("42"), Text("G:Tester"), 3};
    struct Case
    {
        Trellis::ScriptString* text;
        const char* expected;
    };
    // Covers objects made by a default constructor, converted from a record and built from
    // arguments. The default achievement shows year 1, unlike the record whose date is 0, so an
    // unset date and a zero date stay distinct.
    const Case cases[] = {
        {Leaderboard::New()->ToString(),
         "ID: 'Invalid' Title: 'Invalid' Loading: 'False' Range: [1,10] MaxRange: '0' Scores: '0' UserScope: 'Global' TimeScope: "
         "'AllTime' UserFilter: '0"},
        {Impl::Achievement::New()->ToString(), "unknown - 0 - False - False - 01/01/0001 00:00:00"},
        {achieved.ToAchievement()->ToString(), "firstSteps - 50.5 - True - False - 01/01/1970 00:00:00"},
        {score.ToScore()->ToString(), "Rank: '3' Value: '42' Category: 'distance' PlayerID: 'G:Tester' Date: '01/02/1970 00:00:00"},
        {Impl::UserProfile::New()->ToString(), "0 - Uninitialized - False - Offline"},
        {Impl::AchievementDescription::New(Text("a"), Text("T"), nullptr, Text("yes"), Text("no"), true, 5)->ToString(),
         "a - T - yes - no - 5 - True"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Utf8(c.text), c.expected);

    // No date is passed in, so the text is compared up to the date and no further. rfind with
    // position 0 is a prefix test: it returns 0 when the text starts with the pattern.
    const std::string twoArguments = Utf8(Impl::Score::New(Text("distance"), 9)->ToString());
    EXPECT_EQ(twoArguments.rfind("Rank: '-1' Value: '9' Category: 'distance' PlayerID: '0' Date: '", 0), 0u) << twoArguments;

    Leaderboard* broken = Leaderboard::New();
    // ToString reads the score array for its count, so a null array raises instead of printing as
    // zero scores.
    broken->SetScores(nullptr);
    EXPECT_EQ(Raised([&] { broken->ToString(); }).first, "System.NullReferenceException");
}

TEST_F(SocialPlatformTest, RecordsIntoArraysStayInBounds)
{
    // A new array starts with null entries. With length 2 the index 2 is the first one outside,
    // and it must log a message and leave the array untouched.
    auto* users = static_cast<Trellis::ScriptArrayOf<Impl::UserProfile*>*>(Trellis::NewArray(Trellis::ClassOf<Impl::UserProfile>(), 2));
    GcUserProfileData data = {Text("Fawn"), Text("G:Fawn"), 1, nullptr};
    data.AddToArray(users, 2);
    EXPECT_EQ(CountConsole("Index number out of bounds when setting user data"), 1);
    EXPECT_EQ(users->Data()[1], nullptr);
    data.AddToArray(users, 1);
    ASSERT_NE(users->Data()[1], nullptr);
    EXPECT_EQ(Utf8(users->Data()[1]->ToString()), "G:Fawn - Fawn - True - Offline");
    Trellis::ScriptArrayOf<Impl::UserProfile*>* none = nullptr;
    // A bad index is logged, but a null array raises.
    EXPECT_EQ(Raised([&] { data.AddToArray(none, 0); }).first, "System.NullReferenceException");

    // Same size keeps the array and its entries; another size replaces it.
    GameCenterPlatform::New();
    // ClearFriends sets the array's size and has to come before SetFriends, which writes into an
    // existing slot.
    GameCenterPlatform::ClearFriends(1);
    GameCenterPlatform::SetFriends(data, 0);
    Trellis::ScriptArrayOf<Impl::UserProfile*>* kept = GameCenterPlatform::s_friends;
    GameCenterPlatform::ClearFriends(1);
    EXPECT_EQ(GameCenterPlatform::s_friends, kept);
    EXPECT_NE(kept->Data()[0], nullptr);
    GameCenterPlatform::ClearFriends(3);
    EXPECT_NE(GameCenterPlatform::s_friends, kept);

    // One call must log both messages, so the complaint about the missing texture may not end the
    // call before the index is checked.
    GameCenterPlatform::SetFriendImage(nullptr, -1);
    EXPECT_EQ(CountConsole("Invalid texture when setting user image"), 1);
    EXPECT_EQ(CountConsole("User number out of bounds when setting image"), 1);
    // With an empty array even index 0 is outside. Setting an image there logs a message, while
    // setting a description raises.
    GameCenterPlatform::ClearAchievementDescriptions(0);
    GameCenterPlatform::SetAchievementDescriptionImage(nullptr, 0);
    EXPECT_EQ(CountConsole("Achievement description number out of bounds when setting image"), 1);
    GcAchievementDescriptionData description = {};
    EXPECT_EQ(Raised([&] { GameCenterPlatform::SetAchievementDescription(description, 0); }).first, "System.IndexOutOfRangeException");
}

TEST_F(SocialPlatformTest, OperationsBeforeSignInAnswerAtOnce)
{
    GameCenterPlatform* platform = GameCenterPlatform::New();
    platform->LoadAchievements(GameCenterPlatform::AchievementsCallback::New(&OnArray<IAchievement>, nullptr));
    platform->ReportScore(5, Text("distance"), BoolAnswer());
    EXPECT_FALSE(platform->GetLoading(Leaderboard::New()));
    EXPECT_EQ(Answers(), (std::vector<std::string>{"[]", "false"}));
    // One message each from LoadAchievements, ReportScore and GetLoading.
    EXPECT_EQ(CountConsole("Must authenticate first"), 3);
    // The signed-out path still invokes the callback to deliver its empty array, so a null
    // callback raises.
    EXPECT_EQ(Raised([&] { platform->LoadAchievements(nullptr); }).first, "System.NullReferenceException");

    // Friends while signed out: the trigger comes at once with false.
    platform->LoadFriends(nullptr, BoolAnswer());
    EXPECT_EQ(Answers().back(), "false");
    // The answers above came within their calls, with nothing left for a later frame.
    EXPECT_EQ(Bridge::GetQueuedGameCenterCallbackCount(), 0u);
}

TEST_F(SocialPlatformTest, SignInPostAndReadBackThroughTheQueue)
{
    GameCenterPlatform* platform = GameCenterPlatform::New();
    platform->Authenticate(platform->localUser(), BoolAnswer());
    EXPECT_TRUE(Answers().empty()) << "the sign-in answers through the queue";
    ASSERT_EQ(Bridge::GetQueuedGameCenterCallbackCount(), 1u);
    Bridge::ProcessGameCenterCallbacks();
    EXPECT_EQ(Answers(), (std::vector<std::string>{"true"}));
    auto* user = reinterpret_cast<Impl::LocalUser*>(platform->localUser());
    EXPECT_TRUE(user->authenticated());
    EXPECT_EQ(Utf8(user->id()), "G:Tester");
    EXPECT_EQ(Utf8(user->userName()), "Tester");
    // Signed in already: the answer comes within the call.
    platform->Authenticate(nullptr, BoolAnswer());
    EXPECT_EQ(Answers().back(), "true");

    // 2^33 + 7 is 8589934599, with a high half of 2 and a low half of 7. If the high half were
    // lost on the way to the store or back, the value would read as 7.
    const int64_t big = (int64_t(1) << 33) + 7;
    platform->ReportScore(big, Text("distance"), BoolAnswer());
    platform->ReportProgress(Text("firstSteps"), 100.0, BoolAnswer());
    DrainQueue();
    // Two sign-ins, the score and the progress, in that order.
    EXPECT_EQ(Answers(), (std::vector<std::string>{"true", "true", "true", "true"}));

    std::vector<int64_t> values;
    // The lambda below must not capture, so it reaches the local vector through this static
    // pointer. The pointer is set again on each run, before LoadScores, and is valid for this test
    // alone.
    static std::vector<int64_t>* s_values;
    s_values = &values;
    platform->LoadScores(Text("distance"), GameCenterPlatform::ScoresCallback::New(
                                               [](Trellis::ScriptObject*, Trellis::ScriptArrayOf<IScore*>* scores)
                                               {
                                                   for (size_t i = 0; i < scores->Length(); ++i)
                                                       s_values->push_back(reinterpret_cast<Impl::Score*>(scores->Data()[i])->value());
                                               },
                                               nullptr));
    // No queue is drained before this check, so LoadScores by category must have answered within
    // the call. The same holds for LoadAchievements below.
    EXPECT_EQ(values, (std::vector<int64_t>{big}));

    Answers().clear();
    platform->LoadAchievements(GameCenterPlatform::AchievementsCallback::New(&OnArray<IAchievement>, nullptr));
    EXPECT_EQ(Answers(), (std::vector<std::string>{"[Achievement]"}));

    // A board: the scores, the local score and the range arrive on it before
    // the queued completion.
    Leaderboard* board = Leaderboard::New();
    board->set_id(Text("distance"));
    platform->LoadScores(board, BoolAnswer());
    EXPECT_EQ(board->m_Scores->Length(), 1u);
    EXPECT_EQ(board->m_MaxRange, 1u);
    EXPECT_EQ(reinterpret_cast<Impl::Score*>(board->m_LocalUserScore)->value(), big);
    EXPECT_FALSE(platform->GetLoading(board));
    // Cleared after LoadScores has returned. A completion that came too early would be wiped here,
    // and the check after the drain would fail.
    Answers().clear();
    DrainQueue();
    EXPECT_EQ(Answers(), (std::vector<std::string>{"true"}));
}

TEST_F(SocialPlatformTest, ProgressReportsFollowTheCache)
{
    GameCenterPlatform* platform = SignedIn();
    Answers().clear();
    // No cache yet: one answer, after the reload.
    platform->ReportProgress(Text("firstSteps"), 40.0, BoolAnswer());
    DrainQueue();
    EXPECT_EQ(Answers(), (std::vector<std::string>{"true"}));
    EXPECT_EQ(CountConsole("Looking for firstSteps, cache count is 0"), 1);
    // With a cache: the immediate attempt, then the reload's, which finds it done.
    Answers().clear();
    // The first report left 40 in the cache, so 80 passes at once. The reload then finds 80 stored
    // and answers false, because the report is no longer an advance.
    platform->ReportProgress(Text("firstSteps"), 80.0, BoolAnswer());
    DrainQueue();
    EXPECT_EQ(Answers(), (std::vector<std::string>{"true", "false"}));
    // Not above the cached progress: false without a report; a reset keeps
    // the cache.
    Answers().clear();
    // The true belongs to the reset. The report of 60 is still measured against the cached 80, so
    // both of its answers are false.
    GameCenterPlatform::ResetAllAchievements(BoolAnswer());
    platform->ReportProgress(Text("firstSteps"), 60.0, BoolAnswer());
    DrainQueue();
    EXPECT_EQ(Answers(), (std::vector<std::string>{"true", "false", "false"}));
}

TEST_F(SocialPlatformTest, QueuedAnswersComeOnePerFrameOldestFirst)
{
    SignedIn();
    Answers().clear();
    // The callbacks go straight into the platform's static slots, which lets the test queue
    // wrappers by name without a service operation behind them.
    GameCenterPlatform::s_ProgressCallback = BoolAnswer();
    GameCenterPlatform::s_ScoreCallback = GameCenterPlatform::BoolCallback::New(
        [](Trellis::ScriptObject*, bool value) { Answers().push_back(value ? "score true" : "score false"); }, nullptr);
    Bridge::QueueGameCenterCallback("ProgressCallbackWrapper", 1);
    Bridge::QueueGameCenterCallback("ScoreCallbackWrapper", 0);
    Bridge::QueueGameCenterCallback("ProgressCallbackWrapper", 0);
    // The lists are cumulative, with one more answer per frame. Progress answers in the first and
    // third frame, so delivering an answer must leave its callback in the slot.
    const std::vector<std::vector<std::string>> frames = {{"true"}, {"true", "score false"}, {"true", "score false", "false"}};
    for (const std::vector<std::string>& expected : frames)
    {
        Bridge::ProcessGameCenterCallbacks();
        EXPECT_EQ(Answers(), expected);
    }
    // A frame with an empty queue adds nothing.
    Bridge::ProcessGameCenterCallbacks();
    EXPECT_EQ(Answers().size(), 3u);
}

TEST_F(SocialPlatformTest, FriendsAreTheOtherPlayersOfThisMachine)
{
    std::string error;
    Services::PlayerRow other;
    // Adds a second player to the same database before Tester signs in, and this row is what the
    // friend list finds later.
    ASSERT_TRUE(Services::GetServicesStore(error)->SignIn("Doe", other)) << error;
    GameCenterPlatform* platform = SignedIn();
    Answers().clear();
    platform->LoadFriends(nullptr, BoolAnswer());
    EXPECT_TRUE(Answers().empty());
    DrainQueue();
    EXPECT_EQ(Answers(), (std::vector<std::string>{"true"}));
    auto* user = reinterpret_cast<Impl::LocalUser*>(platform->localUser());
    ASSERT_EQ(user->m_Friends->Length(), 1u);
    EXPECT_EQ(Utf8(reinterpret_cast<Impl::UserProfile*>(user->m_Friends->Data()[0])->ToString()), "G:Doe - Doe - True - Offline");

    Answers().clear();
    auto* ids = static_cast<Trellis::ScriptArrayOf<Trellis::ScriptString*>*>(Trellis::NewArray(Trellis::GetStringClass(), 2));
    ids->Data()[0] = Text("G:Doe");
    // An id without a player is left out of the result and leaves no null entry: two ids go in and
    // one profile comes back.
    ids->Data()[1] = Text("G:Nobody");
    platform->LoadUsers(ids, GameCenterPlatform::UsersCallback::New(&OnArray<IUserProfile>, nullptr));
    DrainQueue();
    EXPECT_EQ(Answers(), (std::vector<std::string>{"[UserProfile]"}));
}

TEST_F(SocialPlatformTest, EveryEntryPointResolves)
{
    // Names are looked up without a parameter list. A renamed or unregistered entry point shows up
    // here by name, even if no other test calls it.
    const char* const platformCalls[] = {
        "Internal_Authenticate", "Internal_Authenticated", "Internal_UserName", "Internal_UserID", "Internal_Underage",
        "Internal_UserImage", "Internal_LoadFriends", "Internal_LoadAchievementDescriptions", "Internal_LoadAchievements",
        "Internal_ReportProgress", "Internal_ReportScore", "Internal_LoadScores", "Internal_ShowAchievementsUI",
        "Internal_ShowLeaderboardUI", "Internal_LoadUsers", "Internal_ResetAllAchievements", "Internal_ShowDefaultAchievementBanner",
        "Internal_ShowSpecificLeaderboardUI"};
    for (const char* name : platformCalls)
        EXPECT_NE(Trellis::LookupInternalCall((std::string("VelkoEngine.SocialPlatforms.GameCenter.GameCenterPlatform::") + name).c_str()),
                  nullptr)
            << name;
    for (const char* name : {"Internal_LoadScores", "Internal_LoadScoresWithUsers", "Loading", "Dispose"})
        EXPECT_NE(Trellis::LookupInternalCall((std::string("VelkoEngine.SocialPlatforms.GameCenter.GcLeaderboard::") + name).c_str()),
                  nullptr)
            << name;
    // Signed out: the empty texts, never null.
    EXPECT_EQ(Utf8(GameCenterPlatform::Internal_UserName()), "");
    EXPECT_EQ(Utf8(GameCenterPlatform::Internal_UserID()), "");
    EXPECT_FALSE(GameCenterPlatform::Internal_Authenticated());
}
} // namespace SocialPlatformTestsFile
