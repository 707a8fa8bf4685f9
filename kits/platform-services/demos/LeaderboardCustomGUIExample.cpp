// A leaderboard drawn by the screen itself: friends' or global scores
// loaded, ranks 1 to 9 of the chosen collection as table rows.
#include <string>

#include "Runtime/Simulation/Scripting/ScriptBehaviourRegistration.h"
#include "kits/platform-services/GameCenterManager.h"
#include "kits/platform-services/PavrelPopUpManager.h"
#include "kits/platform-services/demos/BaseIOSFeaturePreview.h"
#include "scripting-api/Rendering/RenderingScriptClasses.h"
#include "scripting-api/gui/GUI.h"

namespace LeaderboardCustomGUIExampleFile
{
using VelkoEngine::GUI;
using VelkoEngine::Rect;

// Loading and showing are separate. The load buttons start a request, OnScoresListLoaded keeps the
// leaderboard when it succeeds, and OnGUI draws rows from whatever is kept, for the collection
// chosen at that moment.
struct LeaderboardCustomGUIExample : VelkoEngine::TrellisBehaviour
{
    // The load, the lookup after it and the challenge all use this one identifier. If they
    // differed, the rows would come from another board than the one loaded.
    static constexpr const char* leaderboardId = "your.leaderboard2.id.here";

    // Made readable when the scene gives none.
    VelkoEngine::GUIStyle* headerStyle = nullptr;
    VelkoEngine::GUIStyle* boardStyle = nullptr;
    // Null until the first successful load, and OnGUI draws no rows while it is. A later load that
    // fails leaves the earlier board in place.
    std::shared_ptr<GK_Leaderboard> loadedLeaderboard;
    // Decides which scores the rows show. The load buttons do not change it: after "Load Global
    // Scores" the table still shows friends until the other collection is chosen.
    GK_CollectionType displayCollection = GK_CollectionType::FRIENDS;

    void Awake()
    {
        // A style that is already set is kept; the default fills in for a missing one.
        if (headerStyle == nullptr)
            headerStyle = PreviewTitleStyle();
        if (boardStyle == nullptr)
            boardStyle = PreviewTitleStyle();
        // Both subscriptions stand before Init at the end of this method, so that an answer
        // brought about by Init finds its handler.
        GameCenterManager::OnAuthFinished.Add(&OnAuthFinished);
        // The lambda keeps the number of the screen and not its address, because the event list
        // can outlive the screen.
        const int32_t self = PreviewInstanceId(this);
        GameCenterManager::OnScoresListLoaded.Add(
            [self](const PAV_Result& result)
            {
                // Null when the screen is gone; the result is then dropped, where a stored pointer
                // would have been left dangling.
                if (LeaderboardCustomGUIExample* screen = PreviewScreenOf<LeaderboardCustomGUIExample>(self))
                    screen->OnScoresListLoaded(result);
            });
        GameCenterManager::Init();
    }

    // A button tinted green while its collection is the one shown.
    bool CollectionButton(const Rect& place, const char* caption, GK_CollectionType collection)
    {
        // The colour is a setting shared by everything drawn after it, so it is saved here and put
        // back below. Without that, the green would spread to the headings and rows.
        const VelkoEngine::Color before = GUI::color();
        if (displayCollection == collection)
            GUI::set_color(VelkoEngine::Color(0.0f, 1.0f, 0.0f, 1.0f));
        // The press is held in a variable so that the colour can be restored before returning.
        const bool pressed = GUI::Button(place, PreviewScriptText(caption));
        GUI::set_color(before);
        return pressed;
    }

    void OnGUI()
    {
        GUI::Label(Rect(10, 20, 400, 40), PreviewScriptText("Custom Leaderboard GUI Example"), headerStyle);
        if (GUI::Button(Rect(400, 10, 150, 50), PreviewScriptText("Load Friends Scores")))
            GameCenterManager::LoadScore(leaderboardId, 1, 10, GK_TimeSpan::ALL_TIME, GK_CollectionType::FRIENDS);
        if (GUI::Button(Rect(600, 10, 150, 50), PreviewScriptText("Load Global Scores")))
            GameCenterManager::LoadScore(leaderboardId, 50, 150, GK_TimeSpan::ALL_TIME, GK_CollectionType::GLOBAL);
        // The choice changes after the button has been drawn, so the green tint moves to it on the
        // next pass. No new load is started, since the kept board is asked by collection.
        if (CollectionButton(Rect(800, 10, 170, 50), "Displaying Global Scores", GK_CollectionType::GLOBAL))
            displayCollection = GK_CollectionType::GLOBAL;
        if (CollectionButton(Rect(800, 70, 170, 50), "Displaying Friends Scores", GK_CollectionType::FRIENDS))
            displayCollection = GK_CollectionType::FRIENDS;
        // The x positions 10, 100, 200, 400 and 550 are repeated by the cells of the rows below; a
        // column that moves must be changed in both places.
        const struct
        {
            float x;
            const char* head;
        } heads[] = {{10, "rank"}, {100, "score"}, {200, "playerId"}, {400, "name "}, {550, "avatar "}};
        for (const auto& head : heads)
            GUI::Label(Rect(head.x, 90, 100, 40), PreviewScriptText(head.head), boardStyle);
        // Leaves before the rows but after the buttons and headings, so a load can still be
        // started on an empty table.
        if (loadedLeaderboard == nullptr)
            return;
        for (int32_t rank = 1; rank < 10; ++rank)
        {
            // Null when the board holds no score for this rank in the chosen collection. The rank
            // is skipped and its place stays blank, because the height is worked out from the rank
            // and not from a count of rows drawn.
            const std::shared_ptr<GK_Score> score = loadedLeaderboard->GetScore(rank, GK_TimeSpan::ALL_TIME, displayCollection);
            if (score == nullptr)
                continue;
            // Rank 1 stands at 160 and rank 9 at 720, one row every 70. The headings at 90 are 40
            // high and end at 130, clear of the first row.
            const float y = float(90 + 70 * rank);
            GUI::Label(Rect(10, y, 100, 40), PreviewScriptText(std::to_string(rank)), boardStyle);
            GUI::Label(Rect(100, y, 100, 40), PreviewScriptText(std::to_string(score->GetLongScore())), boardStyle);
            GUI::Label(Rect(200, y, 100, 40), PreviewScriptText(score->playerId()), boardStyle);
            // A player who is not known leaves the name and avatar cells empty, while the rank,
            // the score and the challenge button need just the identifier and are drawn all the
            // same.
            if (const std::shared_ptr<GK_Player> player = GameCenterManager::GetPlayerById(score->playerId()))
            {
                GUI::Label(Rect(400, y, 100, 40), PreviewScriptText(player->Alias()), boardStyle);
                // The photo is 50 high and starts 15 above the row's text: for rank 1 it spans 145
                // to 195, and the next one begins at 215.
                if (VelkoEngine::Texture2D* photo = player->SmallPhoto())
                    GUI::DrawTexture(Rect(550, float(70 * rank + 75), 50, 50), photo);
                else
                    GUI::Label(Rect(550, y, 100, 40), PreviewScriptText("no photo "), boardStyle);
            }
            if (GUI::Button(Rect(650, y, 100, 30), PreviewScriptText("Challenge")))
                GameCenterManager::IssueLeaderboardChallenge(leaderboardId, "Your message here", score->playerId());
        }
    }

    void OnScoresListLoaded(const PAV_Result& result)
    {
        if (result.IsSucceeded())
        {
            Pavrel::AlwaysLog("Scores loaded");
            // The result carries no scores to the screen; the board is fetched by its identifier
            // once the load has succeeded.
            loadedLeaderboard = GameCenterManager::GetLeaderboard(leaderboardId);
        }
        else
            Pavrel::AlwaysLog("Failed to load scores");
    }

    // Static, so the answer can be shown without the screen. A missing player gives empty text
    // after "ID: " and "Name: " instead of a null access.
    static void OnAuthFinished(const PAV_Result& result)
    {
        if (result.IsSucceeded())
        {
            const std::shared_ptr<GK_Player>& player = GameCenterManager::Player();
            PavrelPopUpManager::showMessage("Player Authed ", "ID: " + (player != nullptr ? player->Id() : std::string()) +
                                                                  "\nName: " + (player != nullptr ? player->DisplayName() : std::string()));
        }
        else
            PavrelPopUpManager::showMessage("Game Center ", "Player authentication failed");
    }
};

// The empty function offers no fields, so the styles and the chosen collection are not filled
// through this registration.
const ScriptBehaviourRegistration<LeaderboardCustomGUIExample>
    s_LeaderboardCustomGUIExampleScript("KitScripts.dll", "", "LeaderboardCustomGUIExample", [](auto&) {});
} // namespace LeaderboardCustomGUIExampleFile
