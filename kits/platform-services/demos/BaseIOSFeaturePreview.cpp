#include "kits/platform-services/demos/BaseIOSFeaturePreview.h"

#include "Platform/Trellis/TrellisRuntime.h"
#include "Runtime/Objects/BaseClasses/BaseObject.h"
#include "Runtime/Simulation/Scripting/ScriptBehaviourRegistration.h"
#include "Runtime/Simulation/Scripting/ScriptingBackend.h"
#include "Runtime/Simulation/Scripting/TrellisBehaviour.h"
#include "scripting-api/Application/Application.h"
#include "scripting-api/Object/GameObject.h"
#include "scripting-api/Rendering/RenderingScriptClasses.h"
#include "scripting-api/gui/GUI.h"

using VelkoEngine::GUI;
using VelkoEngine::Rect;

Trellis::ScriptString* PreviewScriptText(const std::string& text)
{
    return Trellis::NewStringLen(text.data(), text.size());
}

VelkoEngine::GUIStyle* PreviewTitleStyle()
{
    VelkoEngine::GUIStyle* made = VelkoEngine::GUIStyle::New();
    made->normal()->set_textColor(VelkoEngine::Color(1.0f, 1.0f, 1.0f, 1.0f));
    made->set_fontSize(16);
    made->set_fontStyle(VelkoEngine::FontStyle::BoldAndItalic);
    made->set_alignment(VelkoEngine::TextAnchor::UpperLeft);
    made->set_wordWrap(true);
    return made;
}

void BaseIOSFeaturePreview::InitStyles()
{
    style = PreviewTitleStyle();
}

void BaseIOSFeaturePreview::Title(const std::string& text)
{
    GUI::Label(Rect(StartX, StartY, float(VelkoEngine::Screen::width()), 40.0f), PreviewScriptText(text), style);
}

bool BaseIOSFeaturePreview::ButtonAtCursor(const std::string& caption)
{
    return GUI::Button(Rect(StartX, StartY, float(buttonWidth), float(buttonHeight)), PreviewScriptText(caption));
}

bool BaseIOSFeaturePreview::FirstButton(const std::string& caption)
{
    StartY += YLableStep;
    return ButtonAtCursor(caption);
}

bool BaseIOSFeaturePreview::NextButton(const std::string& caption)
{
    StartX += XButtonStep;
    return ButtonAtCursor(caption);
}

bool BaseIOSFeaturePreview::NextRowButton(const std::string& caption)
{
    StartX = XStartPos;
    StartY += YButtonStep;
    return ButtonAtCursor(caption);
}

void BaseIOSFeaturePreview::TitleAfterRow(const std::string& text)
{
    StartX = XStartPos;
    StartY += YButtonStep + YLableStep;
    Title(text);
}

void BaseIOSFeaturePreview::MenuTitleAfterRow(const std::string& text)
{
    StartX = XStartPos;
    StartY += 2 * YLableStep;
    Title(text);
}

PavrelPreviewBackButton* PavrelFeaturesPreview::Back()
{
    return PreviewScreenOf<PavrelPreviewBackButton>(back);
}

void PavrelFeaturesPreview::Awake()
{
    if (Back() != nullptr)
        return;
    back = PreviewInstanceId(PavrelPreviewBackButton::Create());
}

void PavrelFeaturesPreview::OnGUI()
{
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

PavrelPreviewBackButton* PavrelPreviewBackButton::Create()
{
    VelkoEngine::GameObject* holder = VelkoEngine::GameObject::New(PreviewScriptText("BackButton"));
    return static_cast<PavrelPreviewBackButton*>(holder->AddComponent(Trellis::GetSystemType(Trellis::ClassOf<PavrelPreviewBackButton>())));
}

void PavrelPreviewBackButton::Awake()
{
    VelkoEngine::Object::DontDestroyOnLoad(gameObject());
    initialSceneName = VelkoEngine::Application::loadedLevelName();
}

void PavrelPreviewBackButton::OnGUI()
{
    const std::string loaded = Trellis::StringToUTF8(VelkoEngine::Application::loadedLevelName());
    if (initialSceneName == nullptr || loaded == Trellis::StringToUTF8(initialSceneName))
        return;
    const VelkoEngine::Color before = GUI::color();
    GUI::set_color(VelkoEngine::Color(0.0f, 1.0f, 0.0f, 1.0f));
    if (GUI::Button(Rect(float(VelkoEngine::Screen::width()) - 144.0f, 24.0f, 120.0f, 48.0f), PreviewScriptText("Back")))
        VelkoEngine::Application::LoadLevel(initialSceneName);
    GUI::set_color(before);
}

namespace
{
const ScriptBehaviourRegistration<BaseIOSFeaturePreview>
    s_BaseIOSFeaturePreviewScript("KitScripts.dll", "", "BaseIOSFeaturePreview",
                                  [](auto& c)
                                  {
                                      c.Field("buttonWidth", &BaseIOSFeaturePreview::buttonWidth);
                                      c.Field("buttonHeight", &BaseIOSFeaturePreview::buttonHeight);
                                      c.Field("StartY", &BaseIOSFeaturePreview::StartY);
                                      c.Field("StartX", &BaseIOSFeaturePreview::StartX);
                                      c.Field("XStartPos", &BaseIOSFeaturePreview::XStartPos);
                                      c.Field("YStartPos", &BaseIOSFeaturePreview::YStartPos);
                                      c.Field("XButtonStep", &BaseIOSFeaturePreview::XButtonStep);
                                      c.Field("YButtonStep", &BaseIOSFeaturePreview::YButtonStep);
                                      c.Field("YLableStep", &BaseIOSFeaturePreview::YLableStep);
                                  });
const ScriptBehaviourRegistration<PavrelFeaturesPreview, BaseIOSFeaturePreview>
    s_PavrelFeaturesPreviewScript("KitScripts.dll", "", "PavrelFeaturesPreview", [](auto&) {});
const ScriptBehaviourRegistration<PavrelPreviewBackButton, BaseIOSFeaturePreview>
    s_PavrelPreviewBackButtonScript("KitScripts.dll", "", "PavrelPreviewBackButton", [](auto&) {});
} // namespace
