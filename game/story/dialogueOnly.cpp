// The talking character of the story: it speaks and may hand out an item
// or send a message after the talk, once or every time.
#include "game/GameScripts.h"
#include "game/story/QuestTalker.h"
#include "scripting-api/Audio/Audio.h"

namespace dialogueOnlyFile {
using namespace StoryScripts;

// Update starts a talk through setupDialogue, which picks the lines and sends them off. The answer
// comes back by name: stoppedTalking after a full conversation, which hands out the item and
// message, or cutShort after a broken one.
struct dialogueOnly : QuestTalker
{
    int32_t questId = 0;
    int32_t questStage = 0;
    Trellis::ScriptString* itemString = nullptr;
    StringArray* dialogue = nullptr;
    GameObject* itemAfterTalking = nullptr;
    Trellis::ScriptString* messageAfterTalking = nullptr;
    bool getOnlyOnce = false;
    bool talkOnlyOnce = false;
    StringArray* postDialogue = nullptr;
    VelkoEngine::AudioClip* itemSound = nullptr;
    GameObject* itemParticle = nullptr;
    // When false, questId and questStage are not used: Start does not withdraw the character and
    // its talk records no progress.
    bool isInQuestline = true;

    void Start()
    {
        StartTalker();
        if (isInQuestline && QuestTalkerWithdrawn(Progress(), questId, questStage))
        {
            itemAfterTalking = nullptr;
            canTalk = false;
        }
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
        isTalking = true;
        // The flag is read again for each talk while canTalk holds; afterwards state keeps its
        // last value, which still helps to choose the lines below.
        if (canTalk)
            state = ReadQuestFlag(GetScriptPreferences(), saveNum, ToText(itemString));
        switch (TalkerDialogue(canTalk, state, LineCount(postDialogue) > 0))
        {
        case QuestDialogue::kNone:
            // No lines were sent, so no stoppedTalking will arrive to clear the flag set above.
            isTalking = false;
            break;
        case QuestDialogue::kPost:
            SendLines(postDialogue);
            break;
        default:
            SendLines(dialogue);
            // Progress is written as the lines are sent, not when they have been read, so a talk
            // that is cut short counts too.
            if (isInQuestline)
                WriteQuestProgress(GetScriptPreferences(), saveNum, questId, questStage);
            break;
        }
    }

    ScriptEnumerator* stoppedTalking()
    {
        // isTalking stays set for another 0.1 s after the box reports the end, and the item and
        // message wait as long.
        co_yield VelkoEngine::WaitForSeconds::New(0.1f);
        isTalking = false;
        // state is still what setupDialogue read before the talk. With 0 the item and message are
        // given; with 1 the character stops talking for good and broadcasts deleteKey to its own
        // object.
        if (state == 0)
        {
            if (Alive(itemAfterTalking))
                spawnItem();
            if (!ToText(messageAfterTalking).empty())
                doMessage();
        }
        if (state == 1)
        {
            canTalk = false;
            Broadcast(gameObject(), "deleteKey");
        }
        // Reached only after a full conversation, so a talk that was cut short does not use up the
        // single chance.
        if (talkOnlyOnce)
            canTalk = false;
    }

    void cutShort() { isTalking = false; }

    void spawnItem()
    {
        SpawnAt(itemAfterTalking, itemSound, itemParticle);
        // Forgetting the object makes the Alive test in stoppedTalking fail, so later talks spawn
        // nothing.
        if (getOnlyOnce)
            itemAfterTalking = nullptr;
    }

    void doMessage()
    {
        Broadcast(gameObject(), ToText(messageAfterTalking).c_str());
        if (getOnlyOnce)
            messageAfterTalking = Text("");
    }
};

const GameScript<dialogueOnly> s_DialogueOnly("dialogueOnly", [](auto& c) {
    c.Field("questId", &dialogueOnly::questId);
    c.Field("questStage", &dialogueOnly::questStage);
    c.Field("itemString", &dialogueOnly::itemString);
    c.Field("dialogue", &dialogueOnly::dialogue);
    c.Field("itemAfterTalking", &dialogueOnly::itemAfterTalking);
    c.Field("messageAfterTalking", &dialogueOnly::messageAfterTalking);
    c.Field("getOnlyOnce", &dialogueOnly::getOnlyOnce);
    c.Field("talkOnlyOnce", &dialogueOnly::talkOnlyOnce);
    c.Field("postDialogue", &dialogueOnly::postDialogue);
    c.Field("itemSound", &dialogueOnly::itemSound);
    c.Field("itemParticle", &dialogueOnly::itemParticle);
    c.Field("isInQuestline", &dialogueOnly::isInQuestline);
    // Registers the fields inherited from QuestTalker beside this script's own.
    QuestTalker::AddTalkerFields(c);
    c.template Method<&dialogueOnly::setupDialogue>("setupDialogue");
    c.template Method<&dialogueOnly::stoppedTalking>("stoppedTalking");
    c.template Method<&dialogueOnly::cutShort>("cutShort");
    c.template Method<&dialogueOnly::spawnItem>("spawnItem");
    c.template Method<&dialogueOnly::doMessage>("doMessage");
});
} // namespace dialogueOnlyFile
