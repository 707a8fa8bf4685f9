// The pause menu's way to the title: the world is saved first.
#include "Core/Utilities/PlayerPrefs.h"
#include "game/GameScripts.h"
#include "game/menu/MenuElements.h"
#include "game/menu/MenuScriptSupport.h"
#include "scripting-api/Application/Application.h"
#include "scripting-api/Application/Time.h"

namespace goToMenuFile {
using namespace MenuElements;

struct goToMenu : VelkoEngine::TrellisBehaviour
{
    bool over = false;

    void OnMouseEnter() { over = true; }
    void OnMouseExit() { over = false; }
    void OnMouseUp()
    {
        if (!over || VelkoEngine::Time::timeScale() != 0.0f)
            return;
        SaveTheWorld();
        PlayerPrefsSync();
        VelkoEngine::Application::LoadLevel(Text("mainMenu"));
    }
};

const GameScript<goToMenu> s_GoToMenu("goToMenu", [](auto& c) { c.Field("over", &goToMenu::over); });
} // namespace goToMenuFile
