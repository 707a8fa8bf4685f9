// The scene's touch tracker: it reads the platform's touches into the
// shared records every frame, and only one may be in a scene.
#include "game/controls/VCTouchController.h"
#include "game/GameScripts.h"

namespace VirtualControlScripts
{
const GameScript<VCTouchController> s_VCTouchController("VCTouchController",
                                                        [](auto& c) { c.Field("multitouch", &VCTouchController::multitouch); });

VCTouchController* VCUtils::AddTouchController(GameObject* go)
{
    return AddGameScript<VCTouchController>(go, "VCTouchController");
}
} // namespace VirtualControlScripts
