// The input mode follows the last control used: the keys or a
// controller's stick.
#include "game/GameScripts.h"
#include "game/world/WorldScriptSupport.h"
#include "scripting-api/Input/Input.h"

namespace checkControllerFile
{
using namespace WorldScripts;

// Start loads the stored mode, Update watches for the other kind of control, and Use changes field
// and preference together.
struct checkController : VelkoEngine::TrellisBehaviour
{
    int32_t usingController = 0;

    void Start() { usingController = PlayerPrefs::GetInt(Text("usingController")); }

    void Update()
    {
        // Tested only in controller mode, so key releases in key mode write nothing.
        if ((VelkoEngine::Input::GetButtonUp("key1left") || VelkoEngine::Input::GetButtonUp("key1right")) && usingController == 1)
            Use(0);
        const float stick = VelkoEngine::Input::GetAxis("p1horizontal");
        // A push of 0.3 either way switches; 0.25 exactly does not.
        if ((stick > 0.25f || stick < -0.25f) && usingController == 0)
            Use(1);
    }

    // Both copies must change together, or the next scene's Start would load a stale mode.
    void Use(int32_t mode)
    {
        PlayerPrefs::SetInt(Text("usingController"), mode);
        usingController = mode;
    }
};

const GameScript<checkController> s_CheckController("checkController",
                                                    [](auto& c) { c.Field("usingController", &checkController::usingController); });
} // namespace checkControllerFile
