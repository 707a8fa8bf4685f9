// A cutscene's end: after its delay, or once skipped, the overlay covers
// the screen and the next scene loads.
#include "game/GameScripts.h"
#include "game/menu/MenuScriptSupport.h"
#include "game/world/scenes/SceneFadeOverlay.h"
#include "game/world/scenes/SceneFades.h"
#include "scripting-api/Application/Application.h"
#include "scripting-api/Input/Input.h"

namespace cutsceneEndFile
{
using namespace MenuScripts;
using SceneFadeScripts::RaiseOverlay;
using VelkoEngine::KeyCode;

// canFade is the one switch: the delay and a skip turn it on, and the finished fade turns it off
// and loads.
struct cutsceneEnd : VelkoEngine::TrellisBehaviour
{
    float delay = 40.0f;
    Trellis::ScriptString* loadScene = nullptr;
    bool canFade = false;

    ScriptEnumerator* Start()
    {
        co_yield VelkoEngine::WaitForSeconds::New(delay);
        canFade = true;
    }

    void Update()
    {
        // From alpha 0, a quarter of the elapsed time per frame passes 0.75 after about three
        // seconds. While canFade is false the overlay is not touched.
        if (canFade && RaiseOverlay(this, CutsceneFadeStep))
        {
            canFade = false;
            loadLevel();
        }
        // Comes after the fade step, so a skip shows from the next frame on.
        if (Input::GetButtonDown("p1jump") || Input::GetKeyDown(KeyCode::Space) || Input::GetMouseButtonDown(0))
            canFade = true;
    }

    // Also registered by name below, so it can be called without a fade.
    void loadLevel() { VelkoEngine::Application::LoadLevel(loadScene); }
};

const GameScript<cutsceneEnd> s_CutsceneEnd("cutsceneEnd", [](auto& c) {
    c.Field("delay", &cutsceneEnd::delay);
    c.Field("loadScene", &cutsceneEnd::loadScene);
    c.Field("canFade", &cutsceneEnd::canFade);
    c.template Method<&cutsceneEnd::loadLevel>("loadLevel");
});
} // namespace cutsceneEndFile
