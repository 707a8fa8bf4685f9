// A lobby item naming a slot: tells the manager which one was clicked.
#include "game/GameScripts.h"
#include "game/world/WorldScriptSupport.h"
#include "scripting-api/Input/Input.h"

namespace connectMouseFile
{
using namespace WorldScripts;
using VelkoEngine::Input;

struct connectMouse : VelkoEngine::TrellisBehaviour
{
    GameObject* manager = nullptr;
    // Holds between the enter and exit events, so Update can combine it with the button.
    bool over = false;

    void OnMouseEnter() { over = true; }
    void OnMouseExit() { over = false; }

    void Update()
    {
        // The release is what counts: a button pressed elsewhere and let go over the item also
        // sends. The object's own name is the argument, so renaming the object changes what the
        // manager is told.
        if (Input::GetMouseButtonUp(0) && over)
            Send(manager, "connectSlot", Text(NameOf(gameObject())));
    }
};

const GameScript<connectMouse> s_ConnectMouse("connectMouse",
                                              [](auto& c)
                                              {
                                                  c.Field("manager", &connectMouse::manager);
                                                  c.Field("over", &connectMouse::over);
                                              });
} // namespace connectMouseFile
