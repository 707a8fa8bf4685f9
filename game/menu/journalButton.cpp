// The inventory's journal button: pressed while the game is paused, it
// opens the journal over the inventory.
#include "game/GameScripts.h"
#include "game/menu/MenuScriptSupport.h"
#include "scripting-api/Application/Time.h"

namespace journalButtonFile {
using namespace MenuScripts;

struct journalButton : VelkoEngine::TrellisBehaviour
{
    GameObject* journal = nullptr;
    bool over = false;

    void OnMouseEnter() { over = true; }
    void OnMouseExit() { over = false; }
    void OnMouseDown()
    {
        if (VelkoEngine::Time::timeScale() != 0.0f)
            return;
        SendMessageUpwards(Text("turnOffInventory"), Boxed<bool>(false), VelkoEngine::SendMessageOptions::DontRequireReceiver);
        Send(journal, "turnOnJournal");
    }
};

const GameScript<journalButton> s_JournalButton("journalButton", [](auto& c) {
    c.Field("journal", &journalButton::journal);
    c.Field("over", &journalButton::over);
});
} // namespace journalButtonFile
