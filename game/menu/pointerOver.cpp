// The pointer over one of the menu's elements.
#include "game/GameScripts.h"
#include "game/menu/pointerOver.h"

namespace pointerOverFile {
using namespace MenuElements;

const GameScript<pointerOver> s_PointerOver("pointerOver", [](auto& c) {
    c.Field("menu", &pointerOver::menu);
    c.Field("over", &pointerOver::over);
});
} // namespace pointerOverFile
