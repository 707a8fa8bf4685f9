// A save-slot panel of the title menu under the pointer: a release over it
// chooses that slot.
#include "game/GameScripts.h"
#include "game/menu/MenuScriptSupport.h"
#include "game/menu/TitleMenu.h"
#include "game/menu/pointerOver.h"
#include "scripting-api/Input/Input.h"

namespace saveSlotMouseFile {
using namespace MenuElements;

struct saveSlotMouse : pointerOver
{
    int32_t slotNum = 0;

    void Start() { slotNum = SlotOfPanel(NameOf(gameObject())); }
    void OnMouseDown() { Tint(OwnTexture(this), kSlotPressed); }

    void Update()
    {
        if (!Input::GetMouseButtonUp(0))
            return;
        Tint(OwnTexture(this), kMenuNormal);
        if (over)
            Broadcast(menu, "choseSlot", Boxed(slotNum));
    }
};

const GameScript<saveSlotMouse, pointerOver> s_SaveSlotMouse("saveSlotMouse",
                                                             [](auto& c) { c.Field("slotNum", &saveSlotMouse::slotNum); });
} // namespace saveSlotMouseFile
