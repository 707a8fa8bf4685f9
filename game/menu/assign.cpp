// A bar slot of the inventory screen under the pointer: it takes and sets
// the stack assigned to it.
#include "game/GameScripts.h"
#include "game/menu/MenuScriptSupport.h"
#include "game/menu/slotPointer.h"

namespace assignFile {
using namespace MenuElements;

struct assign : slotPointer
{
    void Update() { Pointer("takeAssign", "setAssign"); }
};

const GameScript<assign, slotPointer> s_Assign("assign");
} // namespace assignFile
