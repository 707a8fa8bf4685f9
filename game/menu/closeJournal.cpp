// The journal's close button: it closes the journal and the inventory
// behind it.
#include "game/GameScripts.h"
#include "game/menu/MenuScriptSupport.h"

namespace closeJournalFile {
using namespace MenuScripts;

struct closeJournal : VelkoEngine::TrellisBehaviour
{
    bool over = false;

    void OnMouseEnter() { over = true; }
    void OnMouseExit() { over = false; }
    void OnMouseDown()
    {
        // The two messages travel in opposite directions: the broadcast goes down from the
        // grandparent to reach its other children, while turnOffJournal climbs from this button.
        // Without a grandparent the first is skipped and the journal's message still goes out.
        Transform* parent = transform()->parent();
        Transform* grandparent = Alive(parent) ? parent->parent() : nullptr;
        if (Alive(grandparent))
            Broadcast(grandparent->gameObject(), "checkInventoryState");
        SendMessageUpwards(Text("turnOffJournal"), nullptr, VelkoEngine::SendMessageOptions::DontRequireReceiver);
    }
};

const GameScript<closeJournal> s_CloseJournal("closeJournal", [](auto& c) { c.Field("over", &closeJournal::over); });
} // namespace closeJournalFile
