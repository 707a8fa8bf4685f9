// The game service end to end on this machine: the facade's calls, the
// kit's database and answers, and the answers' work in the facade.
#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

#include "Platform/Services/GameCenterPlugin.h"
#include "Platform/Services/ServicesStore.h"
#include "Platform/Trellis/TrellisException.h"
#include "Runtime/Simulation/Scripting/ScriptingBackend.h"
#include "kits/platform-services/demos/BaseIOSFeaturePreview.h"
#include "scripting-api/Object/GameObject.h"
#include "tests/kits/platform-services/ServicesTestSupport.h"

namespace GameCenterTestsFile
{
using namespace ServicesTestSupport;

// Keeps the order and any duplicates, so a test can compare the whole sequence of answers and not
// just check that one is there.
std::vector<std::string> Methods(const std::vector<Answer>& answers)
{
    std::vector<std::string> methods;
    for (const Answer& answer : answers)
        methods.push_back(answer.method);
    return methods;
}

// Returns the first answer of that method, or null if there is none. The pointer points into the
// given vector, so the vector must be a named one that outlives its use.
const Answer* Find(const std::vector<Answer>& answers, const std::string& method)
{
    for (const Answer& answer : answers)
        if (answer.method == method)
            return &answer;
    return nullptr;
}

using GameCenter = ServicesTest;

// Signing in only queues answers; the facade's state changes when Deliver passes them on. The test
// therefore checks the raw payloads first and the facade afterwards.
TEST_F(GameCenter, SignInAnswersThePlayerItsAchievementsAndItsInformation)
{
    _initGameCenter();
    const std::vector<Answer> answers = TakeAnswers();
    EXPECT_EQ(Methods(answers), (std::vector<std::string>{"onAuthenticateLocalPlayer", "onAchievementsLoaded", "OnUserInfoLoadedEvent"}));
    EXPECT_EQ(answers[0].payload, "G:Tester,Tester,Tester");
    EXPECT_EQ(answers[1].payload, "");
    EXPECT_EQ(answers[2].payload, "G:Tester|Tester|Tester");
    int authenticated = 0;
    // A success adds 1 and a failure 100, so a total of 1 proves one success and no failure. One
    // of each would give 101.
    GameCenterManager::OnAuthFinished.Add([&](const PAV_Result& result) { authenticated += result.IsSucceeded() ? 1 : 100; });
    Deliver(answers);
    EXPECT_EQ(authenticated, 1);
    EXPECT_TRUE(GameCenterManager::IsPlayerAuthenticated());
    // The achievement answer had an empty payload, and an empty list does not count as loaded
    // information.
    EXPECT_FALSE(GameCenterManager::IsAchievementsInfoLoaded());
    ASSERT_NE(GameCenterManager::Player(), nullptr);
    EXPECT_EQ(GameCenterManager::Player()->Id(), "G:Tester");
}

TEST_F(GameCenter, InitMakesOneObjectAndOneSignIn)
{
    GameCenterManager::Init();
    GameCenterManager::Init();
    const std::vector<Answer> answers = TakeAnswers();
    // Init was called twice, so a count of 2 here would mean that the second call signed in again.
    EXPECT_EQ(std::count_if(answers.begin(), answers.end(), [](const Answer& a) { return a.method == "onAuthenticateLocalPlayer"; }), 1);
    EXPECT_TRUE(GameCenterManager::IsInitialized());
    EXPECT_TRUE(GameCenterInvitations::HasInstance());
}

TEST_F(GameCenter, AchievementsAndScoresAreKeptAcrossARestart)
{
    _initGameCenter();
    _submitAchievement(100.0f, "fawnRaised", true);
    _submitAchievement(40.0f, "elder", false);
    _reportScore("1234", "bestDistance");
    // Drops the answers of the first session, so the list found below can only come from the
    // reopened database.
    TakeAnswers();
    // A new process: the database opened again.
    Services::CloseServicesStore();
    _initGameCenter();
    const std::vector<Answer> answers = TakeAnswers();
    const Answer* list = Find(answers, "onAchievementsLoaded");
    ASSERT_NE(list, nullptr);
    // Each achievement takes three fields: its identifier, an empty one and the percentage with
    // six decimals. Both values submitted before the store was closed are there.
    EXPECT_EQ(list->payload, "fawnRaised,,100.000000,elder,,40.000000");
    Deliver(answers);
    EXPECT_TRUE(GameCenterManager::IsAchievementsInfoLoaded());
    EXPECT_EQ(GameCenterManager::GetAchievementProgress("elder"), 40.0f);
    _getLeaderboardScore("bestDistance", 2, 1);
    EXPECT_EQ(Methods(TakeAnswers()), (std::vector<std::string>{"OnLeaderboardMaxRangeUpdate", "onLeaderboardScore"}));
}

// Follows one achievement through three submissions. 50 is a rise and is answered, 30 is below the
// stored 50 and gives no answer, and 150 is limited to 100, which is again a rise.
TEST_F(GameCenter, ProgressOnlyRisesAndIsAnsweredWhenItDoes)
{
    _initGameCenter();
    TakeAnswers();
    _submitAchievement(50.0f, "elder", true);
    EXPECT_EQ(Methods(TakeAnswers()), std::vector<std::string>{"onAchievementProgressChanged"});
    _submitAchievement(30.0f, "elder", true);
    EXPECT_TRUE(TakeAnswers().empty());
    _submitAchievement(150.0f, "elder", true);
    const std::vector<Answer> answers = TakeAnswers();
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].payload, "elder,100.000000");
    // An identifier that would split the record is refused.
    _submitAchievement(100.0f, "bad,id", true);
    EXPECT_TRUE(TakeAnswers().empty());
}

TEST_F(GameCenter, ScoresAreReportedAsTextInBothForms)
{
    _initGameCenter();
    TakeAnswers();
    const struct
    {
        // The double form sends hundredths, rounded to the nearest whole number with halves going
        // away from zero. 12.345 becomes 1234.5 and then 1235, -0.005 becomes -0.5 and then -1,
        // and 99.994 becomes 9999.4 and then 9999.
        double score;
        const char* payload;
    } doubles[] = {{12.345, "bestDistance,1235"}, {-0.005, "bestDistance,-1"}, {0.0, "bestDistance,0"}, {99.994, "bestDistance,9999"}};
    for (const auto& c : doubles)
    {
        GameCenterManager::ReportScore(c.score, "bestDistance");
        const std::vector<Answer> answers = TakeAnswers();
        ASSERT_EQ(answers.size(), 1u);
        EXPECT_EQ(answers[0].payload, c.payload) << c.score;
    }
    // The cast selects the whole-number form, which does not scale: 1234 stays 1234, where the
    // double form would send 123400.
    GameCenterManager::ReportScore(int64_t(1234), "bestDistance");
    EXPECT_EQ(TakeAnswers().at(0).payload, "bestDistance,1234");
    // The lowest 64-bit value must survive as text, which fails if the sign is dropped and the
    // rest negated.
    GameCenterManager::ReportScore(INT64_MIN, "bestDistance");
    EXPECT_EQ(TakeAnswers().at(0).payload, "bestDistance,-9223372036854775808");
    // In hundredths this is 1e19, above the largest 64-bit integer of about 9.22e18, so the call
    // throws instead of sending a wrapped number.
    EXPECT_THROW(GameCenterManager::ReportScore(1e17, "bestDistance"), Trellis::OverflowException);
    // Text after the digits makes the whole score invalid. It is answered as a failure and not
    // stored as 12.
    _reportScore("12 apples", "bestDistance");
    EXPECT_EQ(TakeAnswers().at(0).method, "onScoreSubmittedFailed");
}

TEST_F(GameCenter, TheLeaderboardIsReadBackRankedWithTheLocalPlayersRank)
{
    // Another player of this machine first.
    Services::GetServicesSettings().playerAlias = "Other";
    _initGameCenter();
    _reportScore("500", "bestDistance");
    // The store is closed and the alias changed before the next sign-in, so the second session
    // plays as G:Tester on the same database.
    Services::CloseServicesStore();
    Services::GetServicesSettings().playerAlias = "Tester";
    _initGameCenter();
    _reportScore("300", "bestDistance");
    // A lower score after 300 must not replace it; the list below still shows 300 for this player.
    _reportScore("200", "bestDistance");
    // Delivers the sign-in too, so the facade knows its local player before the list arrives and
    // can pick out that player's score.
    Deliver(TakeAnswers());
    GameCenterManager::LoadScore("bestDistance", 1, 10, GK_TimeSpan::ALL_TIME, GK_CollectionType::GLOBAL);
    const std::vector<Answer> answers = TakeAnswers();
    const Answer* list = Find(answers, "onLeaderboardScoreListLoaded");
    ASSERT_NE(list, nullptr);
    // After the leading fields come groups of identifier, score and rank: G:Other with 500 at rank
    // 1, then G:Tester with 300 at rank 2.
    EXPECT_EQ(list->payload, "bestDistance,2,1,G:Other,500,1,G:Tester,300,2,");
    int loaded = 0;
    // Only successes are added, so a failed result would leave the count at 0.
    GameCenterManager::OnScoresListLoaded.Add([&](const PAV_Result& result) { loaded += result.IsSucceeded(); });
    Deliver(answers);
    EXPECT_EQ(loaded, 1);
    const std::shared_ptr<GK_Leaderboard> board = GameCenterManager::GetLeaderboard("bestDistance");
    ASSERT_NE(board, nullptr);
    EXPECT_EQ(board->Info()->MaxRange, 2);
    const std::shared_ptr<GK_Score> mine = board->GetCurrentPlayerScore(GK_TimeSpan::ALL_TIME, GK_CollectionType::GLOBAL);
    ASSERT_NE(mine, nullptr);
    EXPECT_EQ(mine->GetLongScore(), 300);
    EXPECT_EQ(mine->rank(), 2);
    // The other player was made known before the list named it.
    ASSERT_NE(GameCenterManager::GetPlayerById("G:Other"), nullptr);
    EXPECT_EQ(GameCenterManager::GetPlayerById("G:Other")->Alias(), "Other");
}

// A leaderboard without scores is a valid result and not an error. The facade still has a board
// under that name afterwards, with an empty table.
TEST_F(GameCenter, AnEmptyScoreListSucceedsAndChangesNoTable)
{
    _initGameCenter();
    Deliver(TakeAnswers());
    GameCenterManager::LoadScore("nothing", 1, 10, GK_TimeSpan::TODAY, GK_CollectionType::FRIENDS);
    const std::vector<Answer> answers = TakeAnswers();
    EXPECT_EQ(Find(answers, "onLeaderboardScoreListLoaded")->payload, "nothing,0,0,");
    Deliver(answers);
    EXPECT_TRUE(GameCenterManager::GetLeaderboard("nothing")->SocsialCollection.TodayScores.empty());
}

// Requests saved before a sign-in wait as text. Delivering the sign-in answer sends them and
// empties the cache, and a second sign-in checks that nothing is sent again.
TEST_F(GameCenter, OfflineRequestsAreCachedInOrderAndSentOnceAtTheNextSignIn)
{
    PavrelSettings::Instance().UseGCRequestCaching = true;
    PAV_CacheManager::SaveAchievementRequest("fawnRaised", 100.0f);
    PAV_CacheManager::SaveAchievementRequest("elder", 12.5f);
    // Entries are joined by a bar, and an ampersand separates the identifier from its percentage.
    // The order of saving is kept.
    EXPECT_EQ(PAV_CacheManager::SavedData(), "fawnRaised&100|elder&12.5");
    _initGameCenter();
    Deliver(TakeAnswers());
    EXPECT_EQ(PAV_CacheManager::SavedData(), "");
    // The re-sent requests reached the database: without a banner, once.
    const std::vector<Answer> sent = TakeAnswers();
    EXPECT_EQ(Methods(sent), (std::vector<std::string>{"onAchievementProgressChanged", "onAchievementProgressChanged"}));
    // The facade learns the new progress only from these answers, which the last check of this
    // test depends on.
    Deliver(sent);
    _initGameCenter();
    Deliver(TakeAnswers());
    EXPECT_TRUE(TakeAnswers().empty());
    EXPECT_EQ(GameCenterManager::GetAchievementProgress("elder"), 12.5f);
}

TEST_F(GameCenter, MalformedCachedRequestsAreSkipped)
{
    // Only the first and last entries are usable. The others lack an identifier, lack a
    // percentage, or have one that is not a number; 1e2 is read as 100.
    PAV_CacheManager::SetSavedData("good&50|&10|noPercent|bad&ten|last&1e2");
    _initGameCenter();
    Deliver(TakeAnswers());
    const std::vector<Answer> sent = TakeAnswers();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].payload, "good,50.000000");
    EXPECT_EQ(sent[1].payload, "last,100.000000");
    // The skipped entries are removed as well, so they are not tried again at each sign-in.
    EXPECT_EQ(PAV_CacheManager::SavedData(), "");
}

// Relies on UseGCRequestCaching being off by default, since the test does not set it. Saving is
// then ignored without an error.
TEST_F(GameCenter, WithCachingOffNothingIsCached)
{
    PAV_CacheManager::SaveAchievementRequest("fawnRaised", 100.0f);
    EXPECT_EQ(PAV_CacheManager::SavedData(), "");
}

TEST_F(GameCenter, TheDeviceStoreKeepsTheHighestProgress)
{
    // With this setting on, progress is read from the device's own store and needs no sign-in or
    // delivered answer.
    PavrelSettings::Instance().UsePPForAchievements = true;
    GameCenterManager::RegisterAchievement("elder");
    GameCenterManager::SaveAchievementProgress("elder", 50.0f);
    // 30 is lower than the stored 50 and is ignored.
    GameCenterManager::SaveAchievementProgress("elder", 30.0f);
    EXPECT_EQ(GameCenterManager::GetAchievementProgress("elder"), 50.0f);
    // Writing the field directly shows where Progress() reads from: it returns the stored 50 and
    // not the 80 in the field.
    GameCenterManager::Achievements()[0]->_progress = 80.0f;
    EXPECT_EQ(GameCenterManager::Achievements()[0]->Progress(), 50.0f);
    // The reset must clear both places, the device store and the _progress field, so each is
    // checked on its own.
    GameCenterManager::ResetAchievements();
    EXPECT_EQ(GameCenterManager::GetStoredAchievementProgress("elder"), 0.0f);
    EXPECT_EQ(GameCenterManager::Achievements()[0]->_progress, 0.0f);
    // Empties the queue so that no answer is left over when the test ends.
    TakeAnswers();
}

// Sends each of seven methods five short or oddly separated payloads, 35 calls in all. None may
// fire the two counted events, and none may end the test with an exception.
TEST_F(GameCenter, AnswersWithTooFewFieldsAreSkipped)
{
    int fired = 0;
    GameCenterManager::OnPlayerScoreLoaded.Add([&](const GK_PlayerScoreLoadedResult&) { ++fired; });
    GameCenterManager::OnAchievementsProgress.Add([&](const GK_AchievementProgressResult&) { ++fired; });
    for (const char* method : {"onAuthenticateLocalPlayer", "onLeaderboardScore", "onAchievementProgressChanged", "OnUserInfoLoadedEvent",
                               "OnLeaderboardMaxRangeUpdate", "OnUserPhotoLoadedEvent", "OnUserPhotoLoadFailedEvent"})
        for (const char* payload : {"", "x", "x,y", "a|b", "a,b,c,d"})
            GameCenterManager::HandleAnswer(method, payload);
    EXPECT_EQ(fired, 0);
    // A payload such as a,b,c,d has enough fields to pass as a sign-in, so being signed in is
    // allowed here. Being signed in without a player is not.
    EXPECT_FALSE(GameCenterManager::IsPlayerAuthenticated() && GameCenterManager::Player() == nullptr);
}

// No sign-in comes first. The request must still be answered, with an error text, so that a caller
// waiting for the friends gets a result.
TEST_F(GameCenter, FriendsNeedASignIn)
{
    _PAV_RetrieveFriends();
    const std::vector<Answer> answers = TakeAnswers();
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].payload, "0|User has to be authenticated to perform friends load operation");
}

TEST_F(GameCenter, RecipientsAndInvitationsFindTheirPlayers)
{
    // Makes P:2 known to the facade, which is where the lookups below find their players. P:9 is
    // left unknown on purpose.
    GameCenterManager::HandleAnswer("OnUserInfoLoadedEvent", "P:2|Doe|Doe");
    std::vector<std::string> ids;
    std::vector<std::shared_ptr<GK_Player>> players;
    // Starts as RealTime, so the TurnBased expected after the first answer can only have been set
    // by the handler.
    GK_MatchType type = GK_MatchType::RealTime;
    GameCenterInvitations::ActionPlayerRequestedMatchWithRecipients.Add(
        [&](GK_MatchType t, const std::vector<std::string>& i, const std::vector<std::shared_ptr<GK_Player>>& p)
        {
            type = t;
            ids = i;
            players = p;
        });
    // Identifiers are separated by bars up to the word endofline, which is not itself a recipient.
    // The _TBM ending selects a turn-based match, and _RTM a real-time one.
    GameCenterInvitations::HandleAnswer("OnPlayerRequestedMatchWithRecipients_TBM", "P:2|P:9|endofline");
    EXPECT_EQ(type, GK_MatchType::TurnBased);
    EXPECT_EQ(ids, (std::vector<std::string>{"P:2", "P:9"}));
    ASSERT_EQ(players.size(), 2u);
    EXPECT_NE(players[0], nullptr);
    // An unknown player keeps its place as a null, so players[i] always belongs to ids[i].
    // Handlers have to check for null.
    EXPECT_EQ(players[1], nullptr);
    // The end word alone means no recipients. Both lists must come back empty, replacing those of
    // the previous answer.
    GameCenterInvitations::HandleAnswer("OnPlayerRequestedMatchWithRecipients_RTM", "endofline");
    EXPECT_EQ(type, GK_MatchType::RealTime);
    EXPECT_TRUE(ids.empty() && players.empty());
    // The second field is looked up among the known players to give the sender, and the last one
    // becomes the player attributes.
    const GK_Invite invite("inv7|P:2|3|255");
    EXPECT_EQ(invite.Sender()->Alias(), "Doe");
    EXPECT_EQ(invite.PlayerAttributes(), 255);
}

// A process killed while it writes leaves a database that opens, with every
// score it wrote either whole or absent.
TEST_F(GameCenter, AKillDuringWritesLosesNoFinishedChange)
{
    const std::string path = Services::GetServicesSettings().databasePath;
    // The pipe is made before the fork so that both processes share it. The child uses it to say
    // that enough writes are done.
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0)
    {
        // The child opens a store object of its own on the same file, so the writes under test
        // belong only to the process that gets killed.
        Services::ServicesStore store;
        std::string error;
        // _exit ends the child without running the test program's exit handlers, which belong to
        // the parent.
        if (!store.Open(path, error))
            _exit(2);
        // The loop has no end of its own; the parent's SIGKILL stops it, at whatever point of a
        // write it has reached.
        for (int64_t i = 1;; ++i)
        {
            // The scores rise with each turn, so the best one stored shows how far the child got.
            // The byte is sent only after the call for 20 has returned.
            store.ReportScore("P:1", "bestDistance", i, i);
            if (i == 20)
                (void)!write(ready[1], "r", 1);
        }
    }
    char byte = 0;
    ASSERT_EQ(read(ready[0], &byte, 1), 1);
    // Gives the child 20 ms to go on writing, so the kill lands among writes and not right after
    // the signal.
    usleep(20000);
    kill(child, SIGKILL);
    int status = 0;
    // Waits until the child is really gone, so that its hold on the database file has ended before
    // the parent opens it.
    waitpid(child, &status, 0);
    close(ready[0]);
    close(ready[1]);
    Services::ServicesStore store;
    std::string error;
    ASSERT_TRUE(store.Open(path, error)) << error;
    std::vector<Services::ScoreRow> rows;
    int32_t ranked = 0;
    ASSERT_TRUE(store.Scores("bestDistance", Services::ScoreWindow::AllTime, INT64_MAX, 1, 1, rows, ranked));
    ASSERT_EQ(rows.size(), 1u);
    // Score 20 was finished before the parent was told, so it may not be lost. How many later ones
    // survive depends on timing, hence a lower bound and not an exact value.
    EXPECT_GE(rows[0].score, 20);
}
} // namespace GameCenterTestsFile

namespace GameCenterTestsFile
{
TEST_F(GameCenter, LifecycleEventsReachTheSubscribersOnlyOnceSubscribed)
{
    // Posted before Subscribe, this event must leave no answer, neither now nor later: the two
    // answers counted below come from the two later posts.
    Services::PostApplicationEvent("applicationDidBecomeActive");
    EXPECT_TRUE(TakeAnswers().empty());
    PavrelAppEvents::instance()->Subscribe();
    int active = 0;
    PavrelAppEvents::OnApplicationDidBecomeActive.Add([&] { ++active; });
    Services::PostApplicationEvent("applicationDidBecomeActive");
    Services::PostApplicationEvent("applicationDidBecomeActive");
    const std::vector<Answer> answers = TakeAnswers();
    // Two equal events give two answers; they are not merged into one.
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_EQ(answers[0].object, "PavrelAppEvents");
    EXPECT_EQ(answers[0].payload, "null");
    for (const Answer& answer : answers)
        PavrelAppEvents::HandleAnswer(answer.method);
    EXPECT_EQ(active, 2);
    PavrelUtility::SetApplicationBagesNumber(0);
    EXPECT_EQ(Services::GetApplicationBadgeNumber(), 0);
    PavrelUtility::SetApplicationBagesNumber(4);
    EXPECT_EQ(Services::GetApplicationBadgeNumber(), 4);
    // Puts the badge back to 0, since the number is kept outside the PavrelAppEvents state that is
    // reset below.
    PavrelUtility::SetApplicationBagesNumber(0);
    PavrelAppEvents::ResetForTests();
}

// A demonstration screen's handler that takes its own subscription away:
// two presses before the answer make two subscriptions, the answer runs
// both and takes both away, and the next answer runs none.
TEST_F(GameCenter, AScreensOneShotHandlerRunsOnceForEachSubscription)
{
    // Static because the handlers are passed as plain function pointers, which cannot capture a
    // local variable. It is set to 0 by hand since a static keeps its value if the test is
    // repeated in one process.
    static int s_Runs;
    s_Runs = 0;
    PAV_Event<const PAV_Result&> event;
    int kept = 0;
    event.Add([&](const PAV_Result&) { ++kept; });
    PreviewSubscribeOnce(event, +[](const PAV_Result&) { ++s_Runs; });
    PreviewSubscribeOnce(event, +[](const PAV_Result&) { ++s_Runs; });
    EXPECT_EQ(event.Count(), 4u) << "the empty handler, the kept one and two one-shot ones";
    // Both one-shot handlers remove themselves while the event is still calling its handlers.
    // Neither removal may make it skip the other, so s_Runs reaches 2 and the count falls from 4
    // to 2.
    event.Invoke(PAV_Result(true));
    EXPECT_EQ(s_Runs, 2);
    EXPECT_EQ(event.Count(), 2u);
    // Only the empty handler and the kept one are left, so s_Runs stays at 2 while kept rises to
    // 2.
    event.Invoke(PAV_Result(true));
    EXPECT_EQ(s_Runs, 2);
    EXPECT_EQ(kept, 2) << "a one-shot handler takes only its own subscription away";
}

// The demonstration screen acts on the leaderboards its scene names: signed
// in, it loads the player's score on the scene's second leaderboard. The
// screen wakes once a process, so it wakes in a child process of its own.
TEST_F(GameCenter, TheDemonstrationScreenUsesTheLeaderboardItsSceneNames)
{
    // The child reports through its exit code: 0 if the score was asked for, 1 if not, 2 if the
    // class or its field is not found, and 3 if the component cannot be added.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0)
    {
        Trellis::ScriptClass* screen = Trellis::FindClass(Trellis::FindImage("KitScripts.dll"), "", "GameCenterExample");
        ScriptingFieldPtr board2 = screen != nullptr ? ScriptingClassGetFieldFromName(screen, "leaderBoardId2") : nullptr;
        if (board2 == nullptr)
            _exit(2);
        // Loaded inactive, its field set from the scene, then woken.
        VelkoEngine::GameObject* holder = VelkoEngine::GameObject::New(Trellis::NewString("Game Center Example"));
        // Must come before AddComponent. On an active object the screen would wake at once, before
        // its leaderboard name is set.
        holder->SetActive(false);
        VelkoEngine::Component* component = holder->AddComponent(Trellis::GetSystemType(screen));
        if (component == nullptr)
            _exit(3);
        *reinterpret_cast<Trellis::ScriptString**>(reinterpret_cast<char*>(component) + ScriptingFieldGetOffset(board2)) =
            Trellis::NewString("meadow.bestDistance");
        // Wakes the screen, which now finds the name in its field.
        holder->SetActive(true);
        // Delivers the sign-in answers, to which the screen reacts by loading the score. The
        // answers to that request are the ones the loop below takes.
        Deliver(TakeAnswers());
        bool asked = false;
        // rfind from position 0 compares only the start of the payload, so the name must be the
        // whole first field, up to the bar.
        for (const Answer& answer : TakeAnswers())
            asked = asked || (answer.method == "OnLeaderboardMaxRangeUpdate" && answer.payload.rfind("meadow.bestDistance|", 0) == 0);
        _exit(asked ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    // Separates a child that was ended by a signal from one that returned a code, since
    // WEXITSTATUS has a meaning only for the latter.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST_F(GameCenter, TheSettingsHaveTheirDefaultsWithoutAResource)
{
    const PavrelSettings& settings = PavrelSettings::Instance();
    EXPECT_EQ(settings.AppleId, "XXXXXXXXX");
    EXPECT_EQ(settings.MaxImageLoadSize, 512);
    EXPECT_EQ(settings.JPegCompressionRate, 0.8f);
    // Compares addresses: each call must give the same object, or a setting changed through one
    // reference would not be seen through another.
    EXPECT_EQ(&settings, &PavrelSettings::Instance());
}
} // namespace GameCenterTestsFile
