// The lobby's host, join and start items.
#include "game/GameScripts.h"
#include "game/world/WorldScriptSupport.h"
#include "scripting-api/Input/Input.h"

namespace connectionMouseFile
{
using namespace WorldScripts;
using VelkoEngine::Input;

// One script serves all three items; the flags, registered as fields below, decide which message a
// click sends to the manager.
struct connectionMouse : VelkoEngine::TrellisBehaviour
{
    bool isHost = false;
    bool isClient = false;
    bool isStart = false;
    GameObject* manager = nullptr;
    bool over = false;

    void OnMouseEnter() { over = true; }
    void OnMouseExit() { over = false; }

    void Update()
    {
        // Acts on the release of the button while the pointer is over the item, wherever the press
        // began.
        if (!Input::GetMouseButtonUp(0) || !over)
            return;
        // The three tests are separate, not alternatives: an item with several flags set sends
        // each of its messages, in this order, and one with none set sends nothing.
        if (isHost)
            Send(manager, "gotStart");
        if (isClient)
            Send(manager, "gotCheck");
        if (isStart)
            Send(manager, "gotLoadGame");
    }
};

const GameScript<connectionMouse> s_ConnectionMouse("connectionMouse",
                                                    [](auto& c)
                                                    {
                                                        c.Field("isHost", &connectionMouse::isHost);
                                                        c.Field("isClient", &connectionMouse::isClient);
                                                        c.Field("isStart", &connectionMouse::isStart);
                                                        c.Field("manager", &connectionMouse::manager);
                                                        c.Field("over", &connectionMouse::over);
                                                    });
} // namespace connectionMouseFile
