// An object kept only at its quest step.
#include "game/GameScripts.h"
#include "game/world/SlotKeys.h"
#include "game/world/mechanisms/Switches.h"
#include "game/world/WorldScriptSupport.h"

namespace checkQuestFile
{
using namespace WorldScripts;

struct checkQuest : VelkoEngine::TrellisBehaviour
{
    int32_t questId = 4;
    int32_t questStage = 1;
    // Overwritten in Start with the current slot, so a value set beforehand has no effect.
    int32_t saveNum = 0;

    void Start()
    {
        saveNum = CurrentSlot();
        // With the defaults, the object stays when the slot's questNum is 4 and its questStage is
        // 1. Setting this object's questStage to 0 keeps it through all of quest 4.
        if (!QuestKeepsObject(questId, questStage, PlayerPrefs::GetInt(Text(SlotKey("questNum", saveNum))),
                              PlayerPrefs::GetInt(Text(SlotKey("questStage", saveNum)))))
        {
            Object::Destroy(gameObject());
            return;
        }
        // The decision is made once, at the start; a quest step reached later does not remove the
        // object.
        set_enabled(false);
    }
};

const GameScript<checkQuest> s_CheckQuest("checkQuest", [](auto& c) {
    c.Field("questId", &checkQuest::questId);
    c.Field("questStage", &checkQuest::questStage);
    c.Field("saveNum", &checkQuest::saveNum);
});
} // namespace checkQuestFile
