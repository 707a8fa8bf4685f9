// The title menu's multiplayer button: a fresh slot 0, then the lobby.
#include "game/GameScripts.h"
#include "game/world/multiplayer/MultiplayerScriptSupport.h"
#include "game/world/WorldScriptSupport.h"
#include "scripting-api/Application/Application.h"
#include "scripting-api/Input/Input.h"

namespace multiplayerButtonFile
{
using namespace WorldScripts;
using MultiplayerScripts::FreshMultiplayerSlot;
using VelkoEngine::Input;

// Remembers whether the mouse is over the object and, when the left button is released there,
// prepares the slot and loads the lobby.
struct multiplayerButton : VelkoEngine::TrellisBehaviour
{
    bool over = false;

    void OnMouseEnter() { over = true; }
    void OnMouseExit() { over = false; }

    void Update()
    {
        // The slot call stands last so that it runs only on a release over the button, not every
        // frame; if it returns false, the menu stays.
        if (Input::GetMouseButtonUp(0) && over && FreshMultiplayerSlot(false))
            VelkoEngine::Application::LoadLevel(Text("multiplayerMenu"));
    }
};

const GameScript<multiplayerButton> s_MultiplayerButton("multiplayerButton",
                                                        [](auto& c) { c.Field("over", &multiplayerButton::over); });
} // namespace multiplayerButtonFile
