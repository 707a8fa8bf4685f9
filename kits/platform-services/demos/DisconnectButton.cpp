/*
 * Shows a "Disconnect" button near the upper left corner and leaves the match when it is pressed.
 * Start must run before OnGUI, since it sets the rectangle that OnGUI draws.
 */
#include "kits/platform-services/demos/DisconnectButton.h"

#include "Runtime/Simulation/Scripting/ScriptBehaviourRegistration.h"
#include "kits/platform-services/GameCenter_RTM.h"
#include "kits/platform-services/demos/BaseIOSFeaturePreview.h"
#include "scripting-api/gui/GUI.h"

namespace PeerToPeerGame
{
using VelkoEngine::GUI;
using VelkoEngine::Rect;

void DisconnectButton::Start()
{
    w = float(VelkoEngine::Screen::width()) * 0.2f;
    h = float(VelkoEngine::Screen::height()) * 0.1f;
    // The margins are a tenth of the button's own size: a 1000 by 800 screen gives a 200 by 80
    // button at 20, 8.
    r = Rect(w * 0.1f, h * 0.1f, w, h);
}

void DisconnectButton::OnGUI()
{
    if (GUI::Button(r, PreviewScriptText("Disconnect")))
        GameCenter_RTM::instance()->Disconnect();
}

const ScriptBehaviourRegistration<DisconnectButton> s_DisconnectButtonScript("KitScripts.dll", "", "DisconnectButton", [](auto&) {});
} // namespace PeerToPeerGame
