// A button of the pause menu under the pointer: resume, the title menu or
// quit.
#include "game/GameScripts.h"
#include "game/menu/MenuElements.h"
#include "game/menu/MenuScriptSupport.h"
#include "game/menu/PauseMenu.h"
#include "scripting-api/Input/Input.h"

namespace pauseButtonsFile {
using namespace MenuElements;

// Turns the pointer on one button into a message for the objects above it. The mouse events keep
// over current and Update reads it: a press over the button dims it, and a release over it sends
// the message its flags choose.
struct pauseButtons : VelkoEngine::TrellisBehaviour
{
    bool isResume = false;
    bool isMenu = false;
    bool isQuit = false;
    bool over = false;

    void OnMouseEnter() { over = true; }
    void OnMouseExit() { over = false; }

    void Update()
    {
        if (over && Input::GetMouseButtonDown(0))
            Tint(OwnTexture(this), kPauseDimmed);
        if (!Input::GetMouseButtonUp(0))
            return;
        // The colour comes back on a release anywhere, so a press dragged off the button does not
        // leave it dimmed.
        Tint(OwnTexture(this), kPauseFocused);
        if (!over)
            return;
        // The first set flag wins: isResume with isQuit sends resumeGame, and no flag sends
        // nothing.
        const char* message = isResume ? "resumeGame" : isMenu ? "loadMenu" : isQuit ? "quitGame" : nullptr;
        if (message != nullptr)
            SendMessageUpwards(Text(message), nullptr, VelkoEngine::SendMessageOptions::DontRequireReceiver);
    }
};

const GameScript<pauseButtons> s_PauseButtons("pauseButtons", [](auto& c) {
    c.Field("isResume", &pauseButtons::isResume);
    c.Field("isMenu", &pauseButtons::isMenu);
    c.Field("isQuit", &pauseButtons::isQuit);
    c.Field("over", &pauseButtons::over);
});
} // namespace pauseButtonsFile
