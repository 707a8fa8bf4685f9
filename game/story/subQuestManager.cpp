// The pond's sub-quest: the fish fed, the breakable appears; once it is
// broken the quest moves on and the sub starts its animation.
#include "game/GameScripts.h"
#include "game/story/Quests.h"
#include "game/story/StoryScriptSupport.h"
#include "game/world/SlotKeys.h"
#include "scripting-api/Animation/Animation.h"

namespace subQuestManagerFile {
using namespace StoryScripts;

// subtractFood counts the food down and, at zero, swaps the placeholder for the breakable. Update
// watches for the breakable to be gone and then starts doFinalTasks a single time, guarded by
// finishedQuest. That coroutine writes the quest progress and the flag to the slot kept in Start,
// shows the bubbles and, after a pause, tells the sub to start.
struct subQuestManager : VelkoEngine::TrellisBehaviour
{
    int32_t questId = 0;
    int32_t questStage = 2;
    Trellis::ScriptString* requiredItem = nullptr;
    int32_t foodTotal = 0;
    GameObject* breakable = nullptr;
    GameObject* placeholder = nullptr;
    GameObject* sub = nullptr;
    GameObject* bubbles = nullptr;
    bool finishedQuest = false;
    int32_t saveNum = 0;

    void Start() { saveNum = CurrentSlot(); }

    void subtractFood()
    {
        // From a foodTotal of 3, the calls leave 2, 1 and 0, and the third shows the breakable.
        // Further calls go below zero and only repeat the same switch while the breakable lives.
        foodTotal -= 1;
        // Once the breakable is gone the sub-quest is over: more food shows
        // nothing.
        if (foodTotal > 0 || !Alive(breakable))
            return;
        Print("next part of sub quest should start");
        breakable->SetActive(true);
        if (Alive(placeholder))
            placeholder->SetActive(false);
    }

    void Update()
    {
        // A breakable that was never set counts as broken too, so the final tasks would then run
        // on the first Update.
        if (Alive(breakable) || finishedQuest)
            return;
        // Set before the coroutine starts, so later Updates do not start it again.
        finishedQuest = true;
        StartCoroutine(doFinalTasks());
    }

    ScriptEnumerator* doFinalTasks()
    {
        SlotPreferences& preferences = GetScriptPreferences();
        // Progress and flag are written ahead of the wait, so they do not depend on this object
        // lasting through it.
        WriteQuestProgress(preferences, saveNum, questId, questStage);
        SetQuestFlag(preferences, saveNum, ToText(requiredItem));
        if (Alive(bubbles))
            bubbles->SetActive(true);
        co_yield VelkoEngine::WaitForSeconds::New(1.5f);
        Broadcast(sub, "startAnimation");
    }
};

const GameScript<subQuestManager> s_SubQuestManager("subQuestManager", [](auto& c) {
    c.Field("questId", &subQuestManager::questId);
    c.Field("questStage", &subQuestManager::questStage);
    c.Field("requiredItem", &subQuestManager::requiredItem);
    c.Field("foodTotal", &subQuestManager::foodTotal);
    c.Field("breakable", &subQuestManager::breakable);
    c.Field("placeholder", &subQuestManager::placeholder);
    c.Field("sub", &subQuestManager::sub);
    c.Field("bubbles", &subQuestManager::bubbles);
    c.Field("finishedQuest", &subQuestManager::finishedQuest);
    c.Field("saveNum", &subQuestManager::saveNum);
    c.template Method<&subQuestManager::subtractFood>("subtractFood");
    c.template Method<&subQuestManager::doFinalTasks>("doFinalTasks");
});
} // namespace subQuestManagerFile
