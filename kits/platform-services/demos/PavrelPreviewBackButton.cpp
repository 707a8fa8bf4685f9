/*
 * Shows a green button that returns to the scene in which it was made. Create puts the component
 * on an object of its own, Awake keeps that object across scene loads and notes the current scene,
 * and OnGUI draws only while another scene is loaded.
 */
#include "kits/platform-services/demos/PavrelPreviewBackButton.h"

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
    // The names are compared as text, since two script strings with equal content can be different
    // objects.
    const std::string loaded = Trellis::StringToUTF8(VelkoEngine::Application::loadedLevelName());
    if (initialSceneName == nullptr || loaded == Trellis::StringToUTF8(initialSceneName))
        return;
    const VelkoEngine::Color before = GUI::color();
    GUI::set_color(VelkoEngine::Color(0.0f, 1.0f, 0.0f, 1.0f));
    // On a screen 1024 wide the button starts at 880 and ends at 1000, which leaves a margin of 24
    // on the right.
    if (GUI::Button(Rect(float(VelkoEngine::Screen::width()) - 144.0f, 24.0f, 120.0f, 48.0f), PreviewScriptText("Back")))
        VelkoEngine::Application::LoadLevel(initialSceneName);
    // The GUI colour is shared by all controls, so the old one is put back.
    GUI::set_color(before);
}

namespace
{
const ScriptBehaviourRegistration<PavrelPreviewBackButton, BaseIOSFeaturePreview>
    s_PavrelPreviewBackButtonScript("KitScripts.dll", "", "PavrelPreviewBackButton", [](auto&) {});
} // namespace
