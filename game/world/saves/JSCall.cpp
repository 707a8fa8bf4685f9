// The game service's test panel: a score and an achievement sent to the
// bridge on its own object. It sends placeholders, so it refuses to run
// outside a test scene.
#include "game/GameScripts.h"
#include "game/world/saves/AchievementCounters.h"
#include "game/world/WorldScriptSupport.h"
#include "scripting-api/Application/Application.h"
#include "scripting-api/gui/GUI.h"

namespace JSCallFile
{
using namespace WorldScripts;

struct JSCall : VelkoEngine::TrellisBehaviour
{
    void Require(const char* message, Trellis::ScriptObject* argument = nullptr)
    {
        gameObject()->SendMessage(Text(message), argument, VelkoEngine::SendMessageOptions::RequireReceiver);
    }

    void Start()
    {
        const std::string scene = ToText(VelkoEngine::Application::loadedLevelName());
        if (!TestPanelAllowed(scene))
        {
            PrintError("JSCall: the game service's test panel runs only in a test scene, not in '" + scene + "'");
            set_enabled(false);
            return;
        }
        Require("InitGameCneter");
    }

    void OnGUI()
    {
        using VelkoEngine::GUI;
        using VelkoEngine::Rect;
        if (GUI::Button(Rect(10.0f, 10.0f, 150.0f, 40.0f), Text("Submit Score")))
            SubmitScorePressed();
        if (GUI::Button(Rect(10.0f, 60.0f, 150.0f, 40.0f), Text("Submit Achievement")))
            SubmitAchievementPressed();
    }

    // The panel's two buttons.
    void SubmitScorePressed()
    {
        if (enabled())
            Require("SubmitScore", Boxed<int32_t>(100));
    }
    void SubmitAchievementPressed()
    {
        if (enabled())
            Require("SubmitAchievement", Text(TestPanelAchievement()));
    }
};

const GameScript<JSCall> s_JSCall("JSCall", [](auto& c) {
    c.template Method<&JSCall::SubmitScorePressed>("SubmitScorePressed");
    c.template Method<&JSCall::SubmitAchievementPressed>("SubmitAchievementPressed");
});
} // namespace JSCallFile
