// The title menu's back button: releasing the pointer over it goes back a
// page.
#include "game/GameScripts.h"
#include "game/menu/MenuScriptSupport.h"
#include "game/menu/pointerOver.h"

namespace backButtonFile {
using namespace MenuElements;

struct backButton : pointerOver
{
    void Start() { menu = Find("GUI/menu"); }

    void OnMouseUp()
    {
        if (over)
            Broadcast(menu, "pressedBackButton");
    }
};

const GameScript<backButton, pointerOver> s_BackButton("backButton");
} // namespace backButtonFile
