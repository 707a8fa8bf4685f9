// The quest giver of the story: it asks for an item or a task, rewards it
// once done and then says its last words.
#include "game/GameScripts.h"
#include "game/story/QuestTalker.h"
#include "scripting-api/Audio/Audio.h"

namespace npcManagerFile {
using namespace StoryScripts;

// Runs one quest giver from talk to reward. Update asks TalkRequested and calls setupDialogue,
// which reads the quest flag into state and picks one of three sets of lines to send. When the
// talk ends, stoppedTalking acts on that state: 1 completes the quest, any other value writes
// firstStage and shows activateItem, and post lines change nothing. canTalk is worked out in Start
// and cleared by Complete, and cutShort ends a talk without touching the quest.
struct npcManager : QuestTalker
{
    Trellis::ScriptString* requiredItem = nullptr;
    bool itemIsCommon = false;
    Trellis::ScriptString* postBroadcast = nullptr;
    int32_t questId = 0;
    int32_t firstStage = 1;
    StringArray* firstDialogue = nullptr;
    GameObject* activateItem = nullptr;
    int32_t completedStage = 2;
    StringArray* completedDialogue = nullptr;
    StringArray* postDialogue = nullptr;
    GameObject* rewardObject = nullptr;
    VelkoEngine::AudioClip* itemSound = nullptr;
    GameObject* itemParticle = nullptr;

    int32_t Flag() { return ReadQuestFlag(GetScriptPreferences(), saveNum, ToText(requiredItem)); }

    void Start()
    {
        // Runs before Flag and Progress, since saveNum is inherited and no line here sets it.
        StartTalker();
        state = Flag();
        canTalk = QuestGiverCanTalk(Progress(), questId, completedStage);
    }

    void Update()
    {
        if (TalkRequested())
            setupDialogue();
    }

    void OnTriggerEnter(VelkoEngine::Collider* other) { TalkerEnter(other); }
    void OnTriggerExit(VelkoEngine::Collider* other) { TalkerExit(other); }

    void setupDialogue()
    {
        // Goes out before the flag is read, so a change the GUI makes while handling it counts in
        // this same talk.
        if (itemIsCommon)
            Broadcast(Find("GUI"), "checkForCommon", requiredItem);
        isTalking = true;
        if (canTalk)
            state = Flag();
        switch (QuestGiverDialogue(canTalk, state, LineCount(postDialogue) > 0))
        {
        case QuestDialogue::kNone:
            // No lines go out, so no stoppedTalking would follow to clear isTalking.
            isTalking = false;
            break;
        case QuestDialogue::kPost:
            sendPostDialogue();
            break;
        case QuestDialogue::kFirst:
            sendFirstDialogue();
            break;
        case QuestDialogue::kCompleted:
            sendCompletedDialogue();
            break;
        }
    }

    void sendFirstDialogue() { Speak(firstDialogue, false); }
    void sendCompletedDialogue() { Speak(completedDialogue, false); }
    void sendPostDialogue() { Speak(postDialogue, true); }

    void Speak(StringArray* lines, bool post)
    {
        // Noted before the lines go out, because stoppedTalking reads it once they are done.
        spokePost = post;
        SendLines(lines);
    }

    ScriptEnumerator* stoppedTalking()
    {
        co_yield VelkoEngine::WaitForSeconds::New(0.1f);
        isTalking = false;
        // Nothing follows a post dialogue: a character the quest has passed
        // would otherwise move the quest back to its own.
        if (spokePost)
            co_return;
        // state is the flag as last read before the lines were sent: an item found during the talk
        // counts at the next one. With the default stages, state 0 writes stage 1 and state 1
        // writes stage 2.
        if (state == 1)
            Complete();
        else
        {
            WriteQuestProgress(GetScriptPreferences(), saveNum, questId, firstStage);
            if (Alive(activateItem))
                activateItem->SetActive(true);
        }
    }

    void Complete()
    {
        // canTalk guards the reward and is cleared just after, so a second call does not spawn it
        // again.
        if (Alive(rewardObject) && canTalk)
            spawnReward();
        canTalk = false;
        WriteQuestProgress(GetScriptPreferences(), saveNum, questId, completedStage);
        Send(gameObject(), "deleteKey");
        if (!ToText(postBroadcast).empty())
            Broadcast(gameObject(), ToText(postBroadcast).c_str());
    }

    void cutShort() { isTalking = false; }

    void spawnReward() { SpawnAt(rewardObject, itemSound, itemParticle); }

    // Set by Speak for each talk; unlike the other fields declared here it is not registered
    // below.
    bool spokePost = false;
};

const GameScript<npcManager> s_NpcManager("npcManager", [](auto& c) {
    c.Field("requiredItem", &npcManager::requiredItem);
    c.Field("itemIsCommon", &npcManager::itemIsCommon);
    c.Field("postBroadcast", &npcManager::postBroadcast);
    c.Field("questId", &npcManager::questId);
    c.Field("firstStage", &npcManager::firstStage);
    c.Field("firstDialogue", &npcManager::firstDialogue);
    c.Field("activateItem", &npcManager::activateItem);
    c.Field("completedStage", &npcManager::completedStage);
    c.Field("completedDialogue", &npcManager::completedDialogue);
    c.Field("postDialogue", &npcManager::postDialogue);
    c.Field("rewardObject", &npcManager::rewardObject);
    c.Field("itemSound", &npcManager::itemSound);
    c.Field("itemParticle", &npcManager::itemParticle);
    QuestTalker::AddTalkerFields(c);
    c.template Method<&npcManager::setupDialogue>("setupDialogue");
    c.template Method<&npcManager::sendFirstDialogue>("sendFirstDialogue");
    c.template Method<&npcManager::sendCompletedDialogue>("sendCompletedDialogue");
    c.template Method<&npcManager::sendPostDialogue>("sendPostDialogue");
    c.template Method<&npcManager::stoppedTalking>("stoppedTalking");
    c.template Method<&npcManager::cutShort>("cutShort");
    c.template Method<&npcManager::spawnReward>("spawnReward");
});
} // namespace npcManagerFile
