// The pointer hidden when idle, on the object kept across scenes.
#include "game/GameScripts.h"
#include "game/menu/GuiElementFaders.h"
#include "game/menu/MenuScriptSupport.h"
#include "scripting-api/Application/SystemInfo.h"
#include "scripting-api/Application/Time.h"
#include "scripting-api/Input/Input.h"

namespace mouseManagerFile {
using namespace MenuScripts;

// Feeds frame time and horizontal mouse movement to a PointerIdle, which decides when the cursor
// hides or returns; the two fields carry its state from frame to frame.
struct mouseManager : VelkoEngine::TrellisBehaviour
{
    bool mouseOn = true;
    float mouseCounter = 0.0f;

    void Awake() { Object::DontDestroyOnLoad(gameObject()); }

    void Update()
    {
        PointerIdle idle{mouseOn, mouseCounter};
        bool hide = false, show = false;
        idle.Step(VelkoEngine::Time::deltaTime(), Input::GetAxis("mousex") != 0.0f, hide, show);
        mouseOn = idle.mouseOn;
        mouseCounter = idle.mouseCounter;
        // With neither flag set the cursor is left as it is. Hide alone passes false, and show
        // wins if both are set.
        if (hide || show)
            VelkoEngine::Cursor::set_visible(show);
    }
};

const GameScript<mouseManager> s_MouseManager("mouseManager", [](auto& c) {
    c.Field("mouseOn", &mouseManager::mouseOn);
    c.Field("mouseCounter", &mouseManager::mouseCounter);
});
} // namespace mouseManagerFile
