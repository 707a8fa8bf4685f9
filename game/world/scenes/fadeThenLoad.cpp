// An overlay that covers the screen when told to and then loads the scene
// it was given.
#include "game/GameScripts.h"
#include "game/menu/MenuScriptSupport.h"
#include "game/world/scenes/SceneFadeOverlay.h"
#include "game/world/scenes/SceneFades.h"
#include "scripting-api/Application/Application.h"

namespace fadeThenLoadFile
{
using namespace MenuScripts;
using SceneFadeScripts::RaiseOverlay;

// Sits idle until fadeToLoad hands it a scene name, then raises the overlay from Update and loads
// that scene once RaiseOverlay returns true.
struct fadeThenLoad : VelkoEngine::TrellisBehaviour
{
    bool fadeIn = false;
    Trellis::ScriptString* levelForLoad = nullptr;

    void Update()
    {
        // The flag is tested first, so RaiseOverlay is not called at all before a fade is asked
        // for.
        if (fadeIn && RaiseOverlay(this, FadeToLoadStep))
            VelkoEngine::Application::LoadLevel(levelForLoad);
    }

    void fadeToLoad(Trellis::ScriptString* level)
    {
        // A second call during the fade swaps the scene to load.
        fadeIn = true;
        levelForLoad = level;
    }
};

const GameScript<fadeThenLoad> s_FadeThenLoad("fadeThenLoad", [](auto& c) {
    c.Field("fadeIn", &fadeThenLoad::fadeIn);
    c.Field("levelForLoad", &fadeThenLoad::levelForLoad);
    c.template Method<&fadeThenLoad::fadeToLoad>("fadeToLoad");
});
} // namespace fadeThenLoadFile
