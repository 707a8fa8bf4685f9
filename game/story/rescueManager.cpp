// The rescue sub-quest's goal: a friendly deer led into it is rescued.
#include "game/GameScripts.h"
#include "game/story/StoryScriptSupport.h"
#include "game/world/SlotKeys.h"

namespace rescueManagerFile {
using namespace StoryScripts;

// Start keeps the slot number, and a friendly deer entering stores 1 under that slot's rescueDeer
// key; a second deer just writes the same 1 again.
struct rescueManager : VelkoEngine::TrellisBehaviour
{
    int32_t saveNum = 0;

    void Start() { saveNum = CurrentSlot(); }

    void OnTriggerEnter(Collider* other)
    {
        // The whole name has to match, "(Clone)" included.
        if (!Alive(other) || NameOf(other->gameObject()) != "DeerFriendly(Clone)")
            return;
        Print("deers were rescued");
        GetScriptPreferences().SetInt(SlotKey("rescueDeer", saveNum), 1);
    }
};

const GameScript<rescueManager> s_RescueManager("rescueManager", [](auto& c) { c.Field("saveNum", &rescueManager::saveNum); });
} // namespace rescueManagerFile
