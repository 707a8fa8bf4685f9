// The inventory's drop zone: a carried item let go of over it drops.
#include "game/GameScripts.h"
#include "game/menu/MenuScriptSupport.h"
#include "scripting-api/Input/Input.h"

namespace multiplayerDropFile {
using namespace MenuScripts;

struct multiplayerDrop : VelkoEngine::TrellisBehaviour
{
    bool over = false;

    void OnMouseEnter() { over = true; }
    void OnMouseExit() { over = false; }

    void Update()
    {
        if (over && Input::GetMouseButtonUp(0))
            SendMessageUpwards(Text("mouseDrop"), nullptr, VelkoEngine::SendMessageOptions::DontRequireReceiver);
    }
};

const GameScript<multiplayerDrop> s_MultiplayerDrop("multiplayerDrop", [](auto& c) { c.Field("over", &multiplayerDrop::over); });
} // namespace multiplayerDropFile
