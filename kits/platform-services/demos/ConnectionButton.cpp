/*
 * Shows a "Find Match" button in the middle of the screen and asks the game service for a match
 * when it is pressed. Start works out the rectangle from the screen size once, and OnGUI draws and
 * tests it in each pass.
 */
#include "kits/platform-services/demos/ConnectionButton.h"

#include "Runtime/Simulation/Scripting/ScriptBehaviourRegistration.h"
#include "kits/platform-services/GameCenter_RTM.h"
#include "kits/platform-services/demos/BaseIOSFeaturePreview.h"
#include "scripting-api/gui/GUI.h"

namespace PeerToPeerGame
{
using VelkoEngine::GUI;
using VelkoEngine::Rect;

void ConnectionButton::Start()
{
    const float width = float(VelkoEngine::Screen::width()), height = float(VelkoEngine::Screen::height());
    w = width * 0.2f;
    h = height * 0.1f;
    // Half of the space left over goes to each side: on a screen 1000 wide the button is 200 wide
    // and starts at 400.
    r = Rect((width - w) * 0.5f, (height - h) * 0.5f, w, h);
}

void ConnectionButton::OnGUI()
{
    if (GUI::Button(r, PreviewScriptText("Find Match")))
        GameCenter_RTM::instance()->FindMatch(2, 2, "", {});
}

const ScriptBehaviourRegistration<ConnectionButton> s_ConnectionButtonScript("KitScripts.dll", "", "ConnectionButton", [](auto&) {});
} // namespace PeerToPeerGame
