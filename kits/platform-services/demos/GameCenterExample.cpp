// The game service's demonstration screen: sign-in, leaderboards and scores,
// achievements, challenges and the identity signature, each a button.
#include <string>

#include "Platform/Trellis/TrellisRuntime.h"
#include "Runtime/Simulation/Scripting/ScriptBehaviourRegistration.h"
#include "kits/platform-services/GameCenterManager.h"
#include "kits/platform-services/PavrelPopUpManager.h"
#include "kits/platform-services/demos/BaseIOSFeaturePreview.h"
#include "scripting-api/Rendering/RenderingScriptClasses.h"
#include "scripting-api/gui/GUI.h"

namespace
{
using VelkoEngine::GUI;
using VelkoEngine::Rect;

Trellis::ScriptString* ExampleText(const std::string& text)
{
    return Trellis::NewStringLen(text.data(), text.size());
}

std::string ExampleFloat(float value)
{
    return Pavrel::FloatToText(value);
}

// OnGUI draws the whole screen in each pass and starts a request when a button is pressed; the
// answers come back later through static handlers. Those hold no pointer to the screen, so they
// can run after it is gone, and whatever they need or leave behind is kept in static members.
struct GameCenterExample : BaseIOSFeaturePreview
{
    // Shared by both leaderboards' report buttons, which add one before sending: from 200 the
    // first score reported is 201, the next 202, whichever board it goes to.
    int32_t hiScore = 200;
    Trellis::ScriptString* leaderBoardId = ExampleText("your.ios.leaderbord1.id");
    Trellis::ScriptString* leaderBoardId2 = ExampleText("your.ios.leaderbord2.id");
    Trellis::ScriptString* TEST_ACHIEVEMENT_1_ID = ExampleText("your.achievement.id1.here");
    Trellis::ScriptString* TEST_ACHIEVEMENT_2_ID = ExampleText("your.achievement.id2.here");

    // Kept for the process, not the screen, so that a screen opened again does not add the same
    // handlers a second time and have each answer handled twice.
    static inline bool IsInitialized = false;
    // Written by OnPlayerScoreLoaded and read by the title in OnGUI; it stays zero until a score
    // for the second leaderboard has arrived.
    static inline int64_t LB2BestScores = 0;
    // The handlers are subscribed once a process and outlive the screen
    // that subscribed them: they keep its second leaderboard.
    static inline std::string s_SubscribedBoard2;

    // These four convert the script strings on each call, so a changed identifier takes effect at
    // the next use, except where Awake has already passed it on.
    std::string Board1() const { return Trellis::StringToUTF8(leaderBoardId); }
    std::string Board2() const { return Trellis::StringToUTF8(leaderBoardId2); }
    std::string Id1() const { return Trellis::StringToUTF8(TEST_ACHIEVEMENT_1_ID); }
    std::string Id2() const { return Trellis::StringToUTF8(TEST_ACHIEVEMENT_2_ID); }

    void Awake()
    {
        // A later screen stops here, so the registered achievements and s_SubscribedBoard2 remain
        // those of the first screen even if its own identifiers differ.
        if (IsInitialized)
            return;
        // Must be set before Init, because OnAuthFinished asks for this board's score as soon as
        // sign-in succeeds.
        s_SubscribedBoard2 = Board2();
        GameCenterManager::RegisterAchievement(Id1());
        GameCenterManager::RegisterAchievement(Id2());
        // The handlers are added ahead of Init, so that an answer arriving during that call finds
        // them in place.
        GameCenterManager::OnAchievementsProgress.Add(&HandleOnAchievementsProgress);
        GameCenterManager::OnAchievementsReset.Add([](const PAV_Result&) { Pavrel::AlwaysLog("All Achievements were reset"); });
        GameCenterManager::OnPlayerScoreLoaded.Add(&HandleOnPlayerScoreLoaded);
        GameCenterManager::OnPlayerScoreLoaded.Add(&OnPlayerScoreLoaded);
        GameCenterManager::OnAuthFinished.Add(&OnAuthFinished);
        GameCenterManager::OnAchievementsLoaded.Add(&OnAchievementsLoaded);
        GameCenterManager::Init();
        IsInitialized = true;
    }

    void OnGUI()
    {
        // The helpers below move the cursor as they draw; without this reset the layout would
        // start lower in each pass.
        UpdateToStartPos();
        const float width = float(VelkoEngine::Screen::width());
        // The player's details are placed by fixed numbers, apart from the cursor, and are left
        // out while there is no player.
        if (const std::shared_ptr<GK_Player>& player = GameCenterManager::Player())
        {
            GUI::Label(Rect(100, 10, width, 40), ExampleText("ID: " + player->Id()));
            GUI::Label(Rect(100, 20, width, 40), ExampleText("Name: " + player->DisplayName()));
            GUI::Label(Rect(100, 30, width, 40), ExampleText("Alias: " + player->Alias()));
            if (VelkoEngine::Texture2D* photo = player->SmallPhoto())
                GUI::DrawTexture(Rect(10, 10, 75, 75), photo);
        }
        // Leaves room for the player's details whether or not they are drawn: by default the title
        // stands at 10 + 120 = 130, below the photo, which ends at 85.
        StartY += 3 * YLableStep;
        Title("Game Center Leaderboards");
        if (FirstButton("Show Leaderboards"))
            GameCenterManager::ShowLeaderboards();
        if (NextButton("Load Sets Info"))
        {
            // Subscribed on the press and before the request, so the answer is caught even if it
            // comes during the call. The handler takes itself away when it runs, so later loads
            // are not logged twice.
            PreviewSubscribeOnce(GameCenterManager::OnLeaderboardSetsInfoLoaded, &OnLeaderboardSetsInfoLoaded);
            GameCenterManager::LoadLeaderboardSetInfo();
        }
        if (NextRowButton("Show Leaderboard 1"))
            GameCenterManager::ShowLeaderboard(Board1());
        if (NextButton("Report Score LB 1"))
            GameCenterManager::ReportScore(int64_t(++hiScore), Board1());
        if (NextButton("Get Score LB 1"))
            GameCenterManager::LoadCurrentPlayerScore(Board1(), GK_TimeSpan::ALL_TIME, GK_CollectionType::GLOBAL);
        // The text is built again in each pass, so a score stored by the handler shows without any
        // further step.
        TitleAfterRow("Leaderboard #2, user best score: " + std::to_string(LB2BestScores));
        if (FirstButton("Show Leader Board2"))
            GameCenterManager::ShowLeaderboard(Board2());
        if (NextButton("Show Leaderboard 2 Today"))
            GameCenterManager::ShowLeaderboard(Board2(), GK_TimeSpan::TODAY);
        if (NextButton("Report Score LB2"))
        {
            ++hiScore;
            // The first leaderboard's button adds no such handler, so its report is logged only if
            // it finishes while a subscription made here is still waiting.
            PreviewSubscribeOnce(GameCenterManager::OnScoreSubmitted, &OnScoreSubmitted);
            GameCenterManager::ReportScore(int64_t(hiScore), Board2());
        }
        if (NextButton("Get Score LB 2"))
            GameCenterManager::LoadCurrentPlayerScore(Board2(), GK_TimeSpan::ALL_TIME, GK_CollectionType::GLOBAL);
        if (NextButton("Send Challenge"))
            GameCenterManager::IssueLeaderboardChallenge(Board2(), "Here's a tiny challenge for you");
        TitleAfterRow("Game Center Achievements");
        if (FirstButton("Show Achievements"))
            GameCenterManager::ShowAchievements();
        if (NextButton("Reset Achievements"))
            GameCenterManager::ResetAchievements();
        // Builds on the progress held so far: at 10 a press submits 12.432, and further presses go
        // on from there. The next button submits the same 88.66 each time.
        if (NextButton("Submit Achievements1"))
            GameCenterManager::SubmitAchievement(GameCenterManager::GetAchievementProgress(Id1()) + 2.432f, Id1());
        if (NextButton("Submit Achievements2"))
            GameCenterManager::SubmitAchievement(88.66f, Id2(), false);
        if (NextButton("Send Challenge"))
            GameCenterManager::IssueAchievementChallenge(Id1(), "Here's a tiny challenge for you");
        TitleAfterRow("More");
        if (FirstButton("Retrieve Signature"))
        {
            GameCenterManager::RetrievePlayerSignature();
            PreviewSubscribeOnce(GameCenterManager::OnPlayerSignatureRetrieveResult, &OnPlayerSignatureRetrieveResult);
        }
    }

    static void OnAchievementsLoaded(const PAV_Result& result)
    {
        Pavrel::AlwaysLog("OnAchievementsLoaded");
        // Logged before the test below, so a failed load leaves a trace as well.
        Pavrel::AlwaysLog(result.IsSucceeded() ? "True" : "False");
        if (!result.IsSucceeded())
            return;
        Pavrel::AlwaysLog("Achievements were loaded from iOS Game Center");
        for (const auto& tpl : GameCenterManager::Achievements())
            Pavrel::AlwaysLog(tpl->Id + ":  " + ExampleFloat(tpl->Progress()));
    }

    static void HandleOnAchievementsProgress(const GK_AchievementProgressResult& result)
    {
        // The achievement's info is read only after success; a failed submission is passed over
        // without a message.
        if (result.IsSucceeded())
            Pavrel::AlwaysLog(result.info()->Id + ":  " + ExampleFloat(result.info()->Progress()));
    }

    // The caller must have checked that the result succeeded, because the loaded score is
    // dereferenced here without a test.
    static void ShowScore(const GK_PlayerScoreLoadedResult& result)
    {
        const GK_Score& score = *result.loadedScore();
        PavrelPopUpManager::showMessage("Leaderboard " + score.leaderboardId(),
                                        "Score: " + score.score() + "\nRank:" + std::to_string(score.rank()));
    }

    static void HandleOnPlayerScoreLoaded(const GK_PlayerScoreLoadedResult& result)
    {
        if (result.IsSucceeded())
            ShowScore(result);
    }

    static void OnPlayerScoreLoaded(const GK_PlayerScoreLoadedResult& result)
    {
        if (!result.IsSucceeded())
            return;
        ShowScore(result);
        const GK_Score& score = *result.loadedScore();
        char text[64];
        // Seventeen significant digits are enough for a double to read back as the same value, and
        // the longest such text fits well within 64 bytes.
        std::snprintf(text, sizeof text, "%.17g", score.GetDoubleScore());
        Pavrel::AlwaysLog(std::string("double score representation: ") + text);
        Pavrel::AlwaysLog("long score representation: " + std::to_string(score.GetLongScore()));
        // Scores of any board come through here, but only the second board's is kept. The
        // comparison uses the static copy because a static handler has no screen whose field it
        // could read.
        if (score.leaderboardId() == s_SubscribedBoard2)
        {
            Pavrel::AlwaysLog("Updating leaderboard 2 score");
            LB2BestScores = score.GetLongScore();
        }
    }

    static void OnScoreSubmitted(const PAV_Result& result)
    {
        Pavrel::AlwaysLog(result.IsSucceeded() ? "Score Submitted" : "Score Submit Failed");
    }

    static void OnAuthFinished(const PAV_Result& result)
    {
        // The return keeps the failed case away from the code below, which uses the player without
        // testing for null.
        if (!result.IsSucceeded())
        {
            PavrelPopUpManager::showMessage("Game Center ", "Player authentication failed");
            return;
        }
        const std::shared_ptr<GK_Player>& player = GameCenterManager::Player();
        PavrelPopUpManager::showMessage("Player Authed ", "ID: " + player->Id() + "\nAlias: " + player->Alias());
        // The answer goes to OnPlayerScoreLoaded, which stores it, so the second leaderboard's
        // title gets its best score after sign-in without a button press.
        GameCenterManager::LoadCurrentPlayerScore(s_SubscribedBoard2, GK_TimeSpan::ALL_TIME, GK_CollectionType::GLOBAL);
    }

    static void OnLeaderboardSetsInfoLoaded(const PAV_Result& result)
    {
        Pavrel::AlwaysLog("OnLeaderboardSetsInfoLoaded");
        // A failure only skips the logging: the code below still goes on with any sets the manager
        // already holds.
        if (result.IsSucceeded())
            for (const auto& set : GameCenterManager::LeaderboardSets())
            {
                Pavrel::AlwaysLog(set->Title);
                Pavrel::AlwaysLog(set->Identifier);
                Pavrel::AlwaysLog(set->GroupIdentifier);
            }
        // Needed before front(), which has no defined result on an empty list.
        if (GameCenterManager::LeaderboardSets().empty())
            return;
        GK_LeaderboardSet& first = *GameCenterManager::LeaderboardSets().front();
        // The event belongs to this one set, and the one-time handler keeps a reference to it, so
        // the set must still exist when its answer comes. Only the first set's boards are asked
        // for.
        PreviewSubscribeOnce(first.OnLoaderboardsInfoLoaded, &OnSetBoardsLoaded);
        first.LoadLeaderBoardsInfo();
    }

    static void OnSetBoardsLoaded(const PAV_LoadSetLeaderboardsInfoResult& loaded)
    {
        if (loaded.IsSucceeded())
            for (const auto& info : loaded.LeaderBoardsSet()->BoardsInfo())
            {
                Pavrel::AlwaysLog(info->Title);
                Pavrel::AlwaysLog(info->Description);
                Pavrel::AlwaysLog(info->Identifier);
            }
    }

    static void OnPlayerSignatureRetrieveResult(const GK_PlayerSignatureResult& result)
    {
        Pavrel::AlwaysLog("OnPlayerSignatureRetrieveResult");
        if (result.IsSucceeded())
        {
            Pavrel::AlwaysLog("PublicKeyUrl: " + result.PublicKeyUrl());
            // This is the text .NET gives for a byte array; the bytes of the signature and the
            // salt are not written to the log.
            Pavrel::AlwaysLog("Signature: System.Byte[]");
            Pavrel::AlwaysLog("Salt: System.Byte[]");
            Pavrel::AlwaysLog("Timestamp: " + std::to_string(result.Timestamp()));
        }
        else if (result.Error() != nullptr)
        {
            // Reached only when the failed result carries an error object; without one, the
            // handler's name is all that is logged.
            Pavrel::AlwaysLog("Error code: " + std::to_string(result.Error()->Code()));
            Pavrel::AlwaysLog("Error description: " + result.Error()->Description());
        }
    }
};

const ScriptBehaviourRegistration<GameCenterExample, BaseIOSFeaturePreview>
    s_GameCenterExampleScript("KitScripts.dll", "", "GameCenterExample",
                              [](auto& c)
                              {
                                  // The layout fields are registered with BaseIOSFeaturePreview,
                                  // named above as the base, so only this screen's own are listed.
                                  c.Field("hiScore", &GameCenterExample::hiScore);
                                  c.Field("leaderBoardId", &GameCenterExample::leaderBoardId);
                                  c.Field("leaderBoardId2", &GameCenterExample::leaderBoardId2);
                              });
} // namespace
