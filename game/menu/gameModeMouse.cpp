// A game mode button of the title menu under the pointer: a release over
// it chooses that mode. The answers to the question before a new game over
// a slot that holds anything are buttons of the same kind, named for their
// answer.
#include "game/GameScripts.h"
#include "game/menu/MenuScriptSupport.h"
#include "game/menu/TitleMenu.h"
#include "game/menu/pointerOver.h"
#include "scripting-api/Input/Input.h"

namespace gameModeMouseFile {
using namespace MenuElements;

const Color kModePointerPressed(0.0f, 0.25f, 0.5f, 0.25f);

struct gameModeMouse : pointerOver
{
    void OnMouseDown() { Tint(OwnTexture(this), kModePointerPressed); }

    void Update()
    {
        if (!Input::GetMouseButtonUp(0))
            return;
        Tint(OwnTexture(this), kMenuNormal);
        if (over)
            Broadcast(menu, "gameModeSelected", Text(NameOf(gameObject())));
    }
};

const GameScript<gameModeMouse, pointerOver> s_GameModeMouse("gameModeMouse");
} // namespace gameModeMouseFile
