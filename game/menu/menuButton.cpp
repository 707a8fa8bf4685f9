// A button of the title menu under the pointer: continue, new game,
// network game, options or quit.
#include "game/GameScripts.h"
#include "game/menu/MenuScriptSupport.h"
#include "game/menu/TitleMenu.h"
#include "game/menu/pointerOver.h"
#include "scripting-api/Application/Application.h"
#include "scripting-api/Input/Input.h"

namespace menuButtonFile {
using namespace MenuElements;

// Tints the button while it is pressed and carries out its action on release. The pointerOver base
// supplies over and menu, and Update turns one of the flags into a broadcast, a level load or
// quitting.
const Color kPointerPressed(0.25f, 0.25f, 0.25f, 1.0f);
const Color kPointerReleased(0.5f, 0.5f, 0.5f, 1.0f);

struct menuButton : pointerOver
{
    bool continueButton = false;
    bool newGameButton = false;
    bool multiplayerButton = false;
    bool optionsButton = false;
    bool quitButton = false;
    GameObject* options = nullptr;

    void OnMouseDown() { Tint(OwnTexture(this), kPointerPressed); }

    void Update()
    {
        // Every button sees each release, wherever the pointer is, so the tint goes back even
        // after the pointer has been dragged off. The action then depends on where the release
        // happens, not on where the press began.
        if (!Input::GetMouseButtonUp(0))
            return;
        Tint(OwnTexture(this), kPointerReleased);
        if (!over)
            return;
        // The first flag set wins: with both continueButton and newGameButton on, only the load
        // message goes out.
        if (continueButton)
            Broadcast(menu, "gotLoadGameButton");
        else if (newGameButton)
            Broadcast(menu, "gotNewGameButton");
        else if (multiplayerButton)
            VelkoEngine::Application::LoadLevel(Text("multiplayerMenu"));
        else if (optionsButton)
        {
            Broadcast(menu, "usingOptions");
            Broadcast(options, "turnOnOptions");
        }
        else if (quitButton)
            VelkoEngine::Application::Quit();
    }
};

const GameScript<menuButton, pointerOver> s_MenuButton("menuButton", [](auto& c) {
    c.Field("continueButton", &menuButton::continueButton);
    c.Field("newGameButton", &menuButton::newGameButton);
    c.Field("multiplayerButton", &menuButton::multiplayerButton);
    c.Field("optionsButton", &menuButton::optionsButton);
    c.Field("quitButton", &menuButton::quitButton);
    c.Field("options", &menuButton::options);
});
} // namespace menuButtonFile
