// A check box of the options panel under the pointer: a release over it
// ticks or clears its row.
#include "game/GameScripts.h"
#include "game/menu/MenuScriptSupport.h"
#include "game/menu/optionsPointer.h"

namespace checkboxMouseFile {
using namespace MenuElements;

struct checkboxMouse : optionsPointer
{
    int32_t controllerPos = 0;

    void Update()
    {
        if (Released())
            SendMessageUpwards(Text("updateCheckbox"), Boxed<int32_t>(controllerPos), VelkoEngine::SendMessageOptions::DontRequireReceiver);
    }
};

const GameScript<checkboxMouse> s_CheckboxMouse("checkboxMouse", [](auto& c) {
    c.Field("controllerPos", &checkboxMouse::controllerPos);
    c.Field("over", &checkboxMouse::over);
});
} // namespace checkboxMouseFile
