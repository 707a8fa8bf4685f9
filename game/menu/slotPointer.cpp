// A slot of the inventory screen under the pointer: grid slots pick up and
// put down stacks, bar slots too; both name themselves to the inventory.
#include "game/GameScripts.h"
#include "game/menu/ItemBar.h"
#include "game/menu/PauseMenu.h"
#include "game/menu/slotPointer.h"
#include "scripting-api/Input/Input.h"

namespace slotPointerFile {
using namespace MenuElements;
using VelkoEngine::Input;

const GameScript<slotPointer> s_SlotPointer("slotPointer", [](auto& c) { c.Field("over", &slotPointer::over); });
} // namespace slotPointerFile
