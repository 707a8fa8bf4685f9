// On each slot of the bar: touching it selects it.
#include "game/GameScripts.h"
#include "game/menu/MenuScriptSupport.h"

namespace itemBarMouseFile {
using namespace MenuScripts;

struct itemBarMouse : VelkoEngine::TrellisBehaviour
{
    void OnMouseEnter()
    {
        SendMessageUpwards(Text("switchAssign"), Text(NameOf(gameObject())), VelkoEngine::SendMessageOptions::DontRequireReceiver);
    }
};

const GameScript<itemBarMouse> s_ItemBarMouse("itemBarMouse");
} // namespace itemBarMouseFile
