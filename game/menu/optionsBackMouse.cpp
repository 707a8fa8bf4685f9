// The options panel's way back under the pointer.
#include "game/GameScripts.h"
#include "game/menu/MenuScriptSupport.h"
#include "game/menu/optionsPointer.h"

namespace optionsBackMouseFile {
using namespace MenuElements;

// On a frame where Released() holds, sends backToMenu up through the parent objects, the name
// under which optionsManager registers its way out; no receiver is required.
struct optionsBackMouse : optionsPointer
{
    void Update()
    {
        if (Released())
            SendMessageUpwards(Text("backToMenu"), nullptr, VelkoEngine::SendMessageOptions::DontRequireReceiver);
    }
};

const GameScript<optionsBackMouse> s_OptionsBackMouse("optionsBackMouse", [](auto& c) { c.Field("over", &optionsBackMouse::over); });
} // namespace optionsBackMouseFile
