// The place on the screen where a carried power is let go of.
#include "game/GameScripts.h"
#include "game/menu/ItemBar.h"
#include "game/menu/MenuScriptSupport.h"
#include "game/menu/PauseMenu.h"
#include "game/menu/slotPointer.h"
#include "scripting-api/Input/Input.h"

namespace inventoryMouseFile {
using namespace MenuElements;

struct inventoryMouse : slotPointer
{
    void OnMouseEnter() { over = true; }
    void OnMouseDown() { Tell("removePower"); }
    void Update()
    {
        if (over && Input::GetMouseButtonUp(0))
            Tell("removePower");
    }
};

const GameScript<inventoryMouse, slotPointer> s_InventoryMouse("inventoryMouse");
} // namespace inventoryMouseFile
