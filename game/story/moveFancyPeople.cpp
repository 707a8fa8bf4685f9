// The trigger that brings the fancy man and woman running in from the
// spawn point while their quest is on.
#include "game/GameScripts.h"
#include "game/story/Quests.h"
#include "game/story/StoryScriptSupport.h"
#include "game/world/SlotKeys.h"

namespace moveFancyPeopleFile {
using namespace StoryScripts;

// Saves a quest step and sends two people running in, once, when the deer enters the trigger.
// OnTriggerEnter lets the first contact through and starts spawnPeople, which writes the progress
// and flag for the current slot, calls RunIn for the man and then the woman, and destroys the
// trigger. The quest is written without being checked first, so questId, questStage and
// requiredTask decide what is stored.
struct moveFancyPeople : VelkoEngine::TrellisBehaviour
{
    GameObject* fancyMan = nullptr;
    GameObject* fancyWoman = nullptr;
    GameObject* spawnPoint = nullptr;
    int32_t questId = 0;
    int32_t questStage = 0;
    Trellis::ScriptString* requiredTask = nullptr;
    bool didSpawn = false;
    int32_t saveNum = 0;

    void Start() { saveNum = CurrentSlot(); }

    void OnTriggerEnter(Collider* other)
    {
        if (didSpawn || DeerOf(other) == nullptr)
            return;
        // Set before the coroutine starts, as the trigger stays alive for about a second and could
        // be entered again.
        didSpawn = true;
        StartCoroutine(spawnPeople());
    }

    void RunIn(GameObject* person)
    {
        Send(person, "doRunIn");
        if (Alive(person) && Alive(spawnPoint))
            person->transform()->set_position(spawnPoint->transform()->position());
    }

    ScriptEnumerator* spawnPeople()
    {
        SlotPreferences& preferences = GetScriptPreferences();
        WriteQuestProgress(preferences, saveNum, questId, questStage);
        SetQuestFlag(preferences, saveNum, ToText(requiredTask));
        co_yield VelkoEngine::WaitForSeconds::New(0.5f);
        RunIn(fancyMan);
        co_yield VelkoEngine::WaitForSeconds::New(0.5f);
        RunIn(fancyWoman);
        // Comes after both waits, 0.5 s and 0.5 s, because the coroutine belongs to this object.
        Object::Destroy(gameObject());
    }
};

const GameScript<moveFancyPeople> s_MoveFancyPeople("moveFancyPeople", [](auto& c) {
    c.Field("fancyMan", &moveFancyPeople::fancyMan);
    c.Field("fancyWoman", &moveFancyPeople::fancyWoman);
    c.Field("spawnPoint", &moveFancyPeople::spawnPoint);
    c.Field("questId", &moveFancyPeople::questId);
    c.Field("questStage", &moveFancyPeople::questStage);
    c.Field("requiredTask", &moveFancyPeople::requiredTask);
    c.Field("didSpawn", &moveFancyPeople::didSpawn);
    c.Field("saveNum", &moveFancyPeople::saveNum);
    c.template Method<&moveFancyPeople::spawnPeople>("spawnPeople");
});
} // namespace moveFancyPeopleFile
