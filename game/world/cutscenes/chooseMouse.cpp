// A choice scene's pointer item: after a wait, a click on it tells the
// levels above it which was chosen.
#include "game/GameScripts.h"
#include "game/world/WorldScriptSupport.h"
#include "scripting-api/Input/Input.h"
#include "scripting-api/Math/Color.h"
#include "scripting-api/Rendering/RenderingScriptClasses.h"

namespace chooseMouseFile
{
using namespace WorldScripts;
using VelkoEngine::Color;

// Turns a mouse release over its object into a message for the objects above it. OnMouseEnter and
// OnMouseExit maintain over, Update reads it when the button comes up, and the two choose flags
// decide which message goes out. Start is a coroutine that makes the overlay transparent after
// eight seconds.
struct chooseMouse : VelkoEngine::TrellisBehaviour
{
    bool chooseDeer = false;
    bool chooseHuman = false;
    bool over = false;

    ScriptEnumerator* Start()
    {
        co_yield VelkoEngine::WaitForSeconds::New(8.0f);
        if (Ref overlay = OwnComponent<VelkoEngine::GUITexture>(this, "GUITexture"))
        {
            Color color = overlay->color();
            color.a = 0.0f;
            overlay->set_color(color);
        }
    }

    void OnMouseEnter() { over = true; }
    void OnMouseExit() { over = false; }

    void Update()
    {
        // The button-up test holds just for the frame of the release, so one click sends one round
        // of messages.
        if (!VelkoEngine::Input::GetMouseButtonUp(0) || !over)
            return;
        // The walk begins at the item's own transform, so scripts on the item hear the message
        // too, and it ends above the root, where parent is null.
        for (Ref<Transform> level = transform(); level; level = level->parent())
        {
            if (chooseDeer)
                Send(level->gameObject(), "choseDeer");
            if (chooseHuman)
                Send(level->gameObject(), "choseHuman");
        }
    }
};

const GameScript<chooseMouse> s_ChooseMouse("chooseMouse", [](auto& c) {
    c.Field("chooseDeer", &chooseMouse::chooseDeer);
    c.Field("chooseHuman", &chooseMouse::chooseHuman);
    c.Field("over", &chooseMouse::over);
});
} // namespace chooseMouseFile
