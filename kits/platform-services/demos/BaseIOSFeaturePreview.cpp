#include "kits/platform-services/demos/BaseIOSFeaturePreview.h"

#include "Platform/Trellis/TrellisRuntime.h"
#include "Runtime/Scripting/ScriptBehaviourRegistration.h"
#include "scripting-api/Application/Application.h"
#include "scripting-api/Object/GameObject.h"
#include "scripting-api/Rendering/RenderingScriptClasses.h"
#include "scripting-api/gui/GUI.h"

using VelkoEngine::GUI;
using VelkoEngine::Rect;

namespace
{
Trellis::ScriptString* PreviewText(const std::string& text)
{
    return Trellis::NewStringLen(text.data(), text.size());
}
} // namespace

void BaseIOSFeaturePreview::InitStyles()
{
    style = VelkoEngine::GUIStyle::New();
    style->normal()->set_textColor(VelkoEngine::Color(1.0f, 1.0f, 1.0f, 1.0f));
    style->set_fontSize(16);
    style->set_fontStyle(VelkoEngine::FontStyle::BoldAndItalic);
    style->set_alignment(VelkoEngine::TextAnchor::UpperLeft);
    style->set_wordWrap(true);
}

void BaseIOSFeaturePreview::Title(const std::string& text)
{
    GUI::Label(Rect(StartX, StartY, float(VelkoEngine::Screen::width()), 40.0f), PreviewText(text), style);
}

bool BaseIOSFeaturePreview::ButtonAtCursor(const std::string& caption)
{
    return GUI::Button(Rect(StartX, StartY, float(buttonWidth), float(buttonHeight)), PreviewText(caption));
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

PavrelPreviewBackButton* PavrelPreviewBackButton::Create()
{
    VelkoEngine::GameObject* holder = VelkoEngine::GameObject::New(PreviewText("BackButton"));
    return static_cast<PavrelPreviewBackButton*>(holder->AddComponent(Trellis::GetSystemType(Trellis::ClassOf<PavrelPreviewBackButton>())));
}

void PavrelPreviewBackButton::Awake()
{
    VelkoEngine::Object::DontDestroyOnLoad(get_gameObject());
    initialSceneName = VelkoEngine::Application::loadedLevelName();
}

void PavrelPreviewBackButton::OnGUI()
{
    const std::string loaded = Trellis::StringToUTF8(VelkoEngine::Application::loadedLevelName());
    if (initialSceneName == nullptr || loaded == Trellis::StringToUTF8(initialSceneName))
        return;
    const VelkoEngine::Color before = GUI::color();
    GUI::set_color(VelkoEngine::Color(0.0f, 1.0f, 0.0f, 1.0f));
    if (GUI::Button(Rect(float(VelkoEngine::Screen::width()) - 144.0f, 24.0f, 120.0f, 48.0f), PreviewText("Back")))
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
const ScriptBehaviourRegistration<PavrelPreviewBackButton, BaseIOSFeaturePreview>
    s_PavrelPreviewBackButtonScript("KitScripts.dll", "", "PavrelPreviewBackButton", [](auto&) {});
} // namespace
