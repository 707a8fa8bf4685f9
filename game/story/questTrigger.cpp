// An invisible trigger the deer walks into: it sets its quest flag and
// moves the quest on, once.
#include "game/GameScripts.h"
#include "game/story/Quests.h"
#include "game/story/StoryScriptSupport.h"
#include "game/world/SlotKeys.h"
#include "scripting-api/Animation/Animation.h"

namespace questTriggerFile {
using namespace StoryScripts;

// Start takes the slot's quest progress and, after a quarter of a second, removes the object if
// that progress is already past questId and questStage. Otherwise the object waits for the deer,
// whose entry writes the flag and the new progress under saveNum and then destroys the object.
struct questTrigger : VelkoEngine::TrellisBehaviour
{
    Trellis::ScriptString* triggerName = nullptr;
    int32_t questId = 0;
    int32_t questStage = 2;
    bool canReuse = true;
    int32_t saveNum = 0;

    ScriptEnumerator* Start()
    {
        saveNum = CurrentSlot();
        // The progress is read before the wait, so the test after it judges the state the scene
        // began with.
        const QuestProgress progress = ReadQuestProgress(GetScriptPreferences(), saveNum);
        Print(std::to_string(progress.num) + " " + std::to_string(progress.stage));
        co_yield VelkoEngine::WaitForSeconds::New(0.25f);
        if (QuestPassed(progress, questId, questStage))
            Object::Destroy(gameObject());
    }

    void OnTriggerEnter(Collider* other)
    {
        // Anything but the deer is ignored and leaves the trigger in place.
        if (DeerOf(other) == nullptr)
            return;
        SlotPreferences& preferences = GetScriptPreferences();
        SetQuestFlag(preferences, saveNum, ToText(triggerName));
        WriteQuestProgress(preferences, saveNum, questId, questStage);
        Object::Destroy(gameObject());
    }

    // Called by name; with canReuse at its default of true it leaves the object alone.
    void alreadyUsed()
    {
        if (!canReuse)
            Object::Destroy(gameObject());
    }
};

const GameScript<questTrigger> s_QuestTrigger("questTrigger", [](auto& c) {
    c.Field("triggerName", &questTrigger::triggerName);
    c.Field("questId", &questTrigger::questId);
    c.Field("questStage", &questTrigger::questStage);
    c.Field("canReuse", &questTrigger::canReuse);
    c.Field("saveNum", &questTrigger::saveNum);
    c.template Method<&questTrigger::alreadyUsed>("alreadyUsed");
});
} // namespace questTriggerFile
