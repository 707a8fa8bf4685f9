// The game service's friends screen: the friends list loaded, one row per
// known friend with its challenges, and challenges to all of them.
#include <string>

#include "Runtime/Simulation/Scripting/ScriptBehaviourRegistration.h"
#include "kits/platform-services/GameCenterManager.h"
#include "kits/platform-services/PavrelPopUpManager.h"
#include "kits/platform-services/demos/BaseIOSFeaturePreview.h"
#include "scripting-api/Rendering/RenderingScriptClasses.h"
#include "scripting-api/gui/GUI.h"

namespace GameCenterFriendLoadExampleFile
{
using VelkoEngine::GUI;
using VelkoEngine::Rect;

// Signs in from Awake, then shows just a title and a load button until a friends list has arrived.
// The load's answer finds its way back to the screen by instance identifier, while the sign-in
// answer goes to a static handler that needs no screen.
struct GameCenterFriendLoadExample : VelkoEngine::TrellisBehaviour
{
    // The screens' own identifiers; the achievement's ends with a blank.
    static constexpr const char* ChallengeLeaderboard = "your.leaderboard2.id.here";
    static constexpr const char* ChallengeAchievement = "your.achievement.id.here ";

    // Made readable when the scene gives none.
    VelkoEngine::GUIStyle* headerStyle = nullptr;
    // Used for the column headings and the cells alike; headerStyle is for the screen's title
    // only.
    VelkoEngine::GUIStyle* boardStyle = nullptr;
    // Set by a successful load and not cleared afterwards, so a later failed load leaves the rows
    // on display.
    bool renderFriendsList = false;

    void Awake()
    {
        if (headerStyle == nullptr)
            headerStyle = PreviewTitleStyle();
        if (boardStyle == nullptr)
            boardStyle = PreviewTitleStyle();
        GameCenterManager::OnAuthFinished.Add(&HandleOnAuthFinished);
        GameCenterManager::Init();
    }

    void OnGUI()
    {
        GUI::Label(Rect(10, 20, 400, 40), PreviewScriptText("Friend List Load Example"), headerStyle);
        if (GUI::Button(Rect(300, 10, 150, 50), PreviewScriptText("Load Friends")))
        {
            // The identifier is captured in place of the pointer because the screen may be
            // destroyed before the answer comes; the lookup then gives null and the answer is
            // dropped.
            const int32_t self = PreviewInstanceId(this);
            // The handler needs its own subscription key, which is known only once Add has
            // returned. The shared box lets the lambda hold it now and read the number later.
            auto key = std::make_shared<int>(0);
            *key = GameCenterManager::OnFriendsListLoaded.Add(
                [self, key](const PAV_Result& result)
                {
                    // Removed before the screen is looked up, so the subscription goes even when
                    // there is no screen left to tell.
                    GameCenterManager::OnFriendsListLoaded.Remove(*key);
                    if (GameCenterFriendLoadExample* screen = PreviewScreenOf<GameCenterFriendLoadExample>(self))
                        screen->OnFriendsListLoaded(result);
                });
            GameCenterManager::RetrieveFriends();
        }
        if (!renderFriendsList)
            return;
        if (GUI::Button(Rect(500, 10, 180, 50), PreviewScriptText("Leaberboard Challenge All")))
            GameCenterManager::IssueLeaderboardChallenge(ChallengeLeaderboard, "Your message here", GameCenterManager::FriendsList());
        if (GUI::Button(Rect(730, 10, 180, 50), PreviewScriptText("Achievement Challenge All")))
            GameCenterManager::IssueAchievementChallenge(ChallengeAchievement, "Your message here", GameCenterManager::FriendsList());
        GUI::Label(Rect(10, 90, 100, 40), PreviewScriptText("id"), boardStyle);
        GUI::Label(Rect(150, 90, 100, 40), PreviewScriptText("name"), boardStyle);
        GUI::Label(Rect(300, 90, 100, 40), PreviewScriptText("avatar "), boardStyle);
        // Rows count from 1 because the headings take the place of row 0 at 90: the first friend
        // stands at 160, the second at 230.
        int i = 1;
        // A copy: a button's challenge may not change the list it walks.
        const std::vector<std::string> friends = GameCenterManager::FriendsList();
        for (const std::string& id : friends)
        {
            const std::shared_ptr<GK_Player> player = GameCenterManager::GetPlayerById(id);
            // Skipping before the count goes up means a friend the manager does not know leaves no
            // gap between the rows.
            if (player == nullptr)
                continue;
            const float y = float(90 + 70 * i);
            GUI::Label(Rect(10, y, 100, 40), PreviewScriptText(player->Id()), boardStyle);
            GUI::Label(Rect(150, y, 100, 40), PreviewScriptText(player->Alias()), boardStyle);
            // The picture is 50 high and starts 15 above the row's text: in the first row it runs
            // from 145 to 195, clear of the next one at 215.
            if (VelkoEngine::Texture2D* photo = player->SmallPhoto())
                GUI::DrawTexture(Rect(300, float(70 * i + 75), 50, 50), photo);
            else
                GUI::Label(Rect(300, y, 100, 40), PreviewScriptText("no photo "), boardStyle);
            // Challenges this row's player alone, where the buttons at the top pass the whole
            // friends list.
            if (GUI::Button(Rect(450, y, 150, 30), PreviewScriptText("Challenge Leaderboard")))
                GameCenterManager::IssueLeaderboardChallenge(ChallengeLeaderboard, "Your message here", player->Id());
            if (GUI::Button(Rect(650, y, 150, 30), PreviewScriptText("Challenge Achievement")))
                GameCenterManager::IssueAchievementChallenge(ChallengeAchievement, "Your message here", player->Id());
            ++i;
        }
    }

    void OnFriendsListLoaded(const PAV_Result& result)
    {
        // A failed load changes nothing on the screen and shows no message.
        if (result.IsSucceeded())
            renderFriendsList = true;
    }

    static void HandleOnAuthFinished(const PAV_Result& result)
    {
        if (result.IsSucceeded())
            Pavrel::AlwaysLog("Player Authed");
        else
            PavrelPopUpManager::showMessage("Game Center ", "Player authentication failed");
    }
};

const ScriptBehaviourRegistration<GameCenterFriendLoadExample>
    s_GameCenterFriendLoadExampleScript("KitScripts.dll", "", "GameCenterFriendLoadExample", [](auto&) {});
} // namespace GameCenterFriendLoadExampleFile
