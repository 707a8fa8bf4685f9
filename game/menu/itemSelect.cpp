// A grid slot of the inventory screen under the pointer: it picks up and
// puts down stacks.
#include "game/GameScripts.h"
#include "game/menu/MenuScriptSupport.h"
#include "game/menu/slotPointer.h"

namespace itemSelectFile {
using namespace MenuElements;

struct itemSelect : slotPointer
{
    void Update() { Pointer("selectedItem", "droppedItem"); }
};

const GameScript<itemSelect, slotPointer> s_ItemSelect("itemSelect");
} // namespace itemSelectFile
