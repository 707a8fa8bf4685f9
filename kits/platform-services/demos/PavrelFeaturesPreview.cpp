/*
 * Draws the menu of demonstration scenes and loads the one whose button is pressed. Each OnGUI
 * pass resets the layout and then makes the title and button calls in screen order, so moving a
 * call moves its button. Awake also makes sure that one back button exists to lead back from the
 * opened scene.
 */
#include "kits/platform-services/demos/PavrelFeaturesPreview.h"

#include "Platform/Trellis/TrellisRuntime.h"
#include "Runtime/Objects/BaseClasses/BaseObject.h"
#include "Runtime/Simulation/Scripting/ScriptBehaviourRegistration.h"
#include "Runtime/Simulation/Scripting/ScriptingBackend.h"
#include "Runtime/Simulation/Scripting/TrellisBehaviour.h"
#include "kits/platform-services/demos/PavrelPreviewBackButton.h"
#include "scripting-api/Application/Application.h"
#include "scripting-api/Object/GameObject.h"
#include "scripting-api/Rendering/RenderingScriptClasses.h"
#include "scripting-api/gui/GUI.h"

using VelkoEngine::GUI;
using VelkoEngine::Rect;

PavrelPreviewBackButton* PavrelFeaturesPreview::Back()
{
    return PreviewScreenOf<PavrelPreviewBackButton>(back);
}

// Awake runs again when the menu scene is loaded again, while the back button survives scene
// loads. The early return keeps a second one from being stacked on the first.
void PavrelFeaturesPreview::Awake()
{
    if (Back() != nullptr)
        return;
    back = PreviewInstanceId(PavrelPreviewBackButton::Create());
}

void PavrelFeaturesPreview::OnGUI()
{
    // The scene is found by this exact name, which is independent of the label: "P2P Game Example"
    // opens "Peer-To-PeerGameExample". A renamed scene must be changed here too.
    const auto open = [](const char* scene) { VelkoEngine::Application::LoadLevel(PreviewScriptText(scene)); };
    UpdateToStartPos();
    Title("Game Center Examples");
    if (FirstButton("Basic Features"))
        open("GameCenterGeneral");
    if (NextButton("Friends Load Example"))
        open("FriendsLoadExample");
    if (NextButton("Custom Leaderboard GUI"))
        open("CustomLeaderboardGUIExample");

    MenuTitleAfterRow("Main Features");
    if (FirstButton("iAd App Network"))
        open("iAdExample");
    if (NextButton("iAd No Coding Example"))
        open("iAdNoCodingExample");
    if (NextRowButton("iCloud"))
        open("iCloudExampleScene");
    if (NextButton("Social Posting"))
        open("SocialPostingExample");
    if (NextButton("Local And Push Notifications"))
        open("NotificationExample");

    MenuTitleAfterRow("Networking");
    if (FirstButton("TBM Multiplayer Example"))
        open("TMB_Multiplayer_Example");
    if (NextButton("RTM Multiplayer Example"))
        open("RTM_Multiplayer_Example");
    if (NextButton("P2P Game Example"))
        open("Peer-To-PeerGameExample");

    // The heading's own text, its second "Features" included: not a typo to mend.
    MenuTitleAfterRow("Additional Features Features");
    if (FirstButton("Native Popups and Events"))
        open("PopUpsAndAppEventsHandler");
    if (NextButton("Media Player API"))
        open("MediaExample");
    if (NextButton("Pavrel Actions"))
        open("NativeIOSActionsExample");
}

namespace
{
// The empty lambda registers no fields or named methods; the base class is given as the second
// type.
const ScriptBehaviourRegistration<PavrelFeaturesPreview, BaseIOSFeaturePreview>
    s_PavrelFeaturesPreviewScript("KitScripts.dll", "", "PavrelFeaturesPreview", [](auto&) {});
} // namespace
