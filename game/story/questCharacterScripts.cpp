// The story's characters: the quest giver, who asks for an item or a task
// and rewards it; the talking character, who speaks and may hand out an
// item; and the talk prompt above them.
#include "game/GameScripts.h"
#include "game/RendererSwitch.h"
#include "game/story/QuestTalker.h"
#include "scripting-api/Application/Time.h"
#include "scripting-api/Audio/Audio.h"
#include "scripting-api/Rendering/RenderingScriptClasses.h"

namespace StoryScripts
{
// Creates the effect and the prefab on the character's own spot and plays the sound through the
// character's AudioSource. npcManager uses it for rewards and dialogueOnly for items handed out
// after a talk.
void QuestTalker::SpawnAt(GameObject* prefab, VelkoEngine::AudioClip* sound, GameObject* effect)
{
    // The type is looked up on the first call and kept for later ones, shared by each character
    // that spawns something.
    static Trellis::ScriptSystemType* audioType = EngineType("AudioSource");
    if (sound != nullptr)
        if (auto* source = EngineComponent<VelkoEngine::AudioSource>(this, audioType); Alive(source))
            source->PlayOneShot(sound);
    // The position is read once, so the effect and the prefab share exactly the same point.
    const Vector3 at = get_transform()->position();
    InstantiateAt(effect, at);
    InstantiateAt(prefab, at);
}
} // namespace StoryScripts

namespace
{
using namespace StoryScripts;

// A talk runs in two halves. Update sees the request and setupDialogue picks the lines from
// canTalk and the saved item flag; once the talk is over, stoppedTalking moves the quest on.
// `state` and spokePost carry the choice from the first half to the second, so both must be set
// before any lines are sent.
struct npcManager : QuestTalker
{
    Trellis::ScriptString* requiredItem = nullptr;
    bool itemIsCommon = false;
    Trellis::ScriptString* postBroadcast = nullptr;
    int32_t questId = 0;
    // Stage saved after a talk that ends without the item. With the defaults, that talk writes
    // stage 1 and a later talk with the item flag at 1 writes completedStage, 2.
    int32_t firstStage = 1;
    StringArray* firstDialogue = nullptr;
    GameObject* activateItem = nullptr;
    int32_t completedStage = 2;
    StringArray* completedDialogue = nullptr;
    StringArray* postDialogue = nullptr;
    GameObject* rewardObject = nullptr;
    VelkoEngine::AudioClip* itemSound = nullptr;
    GameObject* itemParticle = nullptr;

    // The item counts as held when this flag reads 1. It belongs to the save slot in saveNum,
    // which is why Start calls StartTalker before reading it.
    int32_t Flag() { return ReadQuestFlag(GetScriptPreferences(), saveNum, ToText(requiredItem)); }

    void Start()
    {
        StartTalker();
        state = Flag();
        // Decided from saved progress, so a giver whose quest is already behind the player stays
        // retired after the scene is loaded again.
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
        // Sent before the flag is read below, so a flag that a receiver writes during the call
        // already counts in this talk.
        if (itemIsCommon)
            Broadcast(Find("GUI"), "checkForCommon", requiredItem);
        isTalking = true;
        // A retired giver keeps its last state; Complete has cleared canTalk by then, and the flag
        // no longer matters.
        if (canTalk)
            state = Flag();
        switch (QuestGiverDialogue(canTalk, state, LineCount(postDialogue) > 0))
        {
        case QuestDialogue::kNone:
            // No lines go out in this case, so isTalking is taken back at once instead of being
            // left for stoppedTalking.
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
        // Recorded before the lines are sent, because stoppedTalking relies on it to tell a post
        // dialogue from one that may change the quest.
        spokePost = post;
        SendLines(lines);
    }

    // Coroutine for the end of a talk. It judges by the `state` that setupDialogue read, not by a
    // fresh read, so an item gained during the talk doesn't complete the quest until the giver is
    // spoken to again.
    ScriptEnumerator* stoppedTalking()
    {
        // isTalking stays true for this tenth of a second after the talk ends.
        co_yield VelkoEngine::WaitForSeconds::New(0.1f);
        isTalking = false;
        // Nothing follows a post dialogue: a character the quest has passed
        // would otherwise move the quest back to its own.
        if (spokePost)
            co_return;
        if (state == 1)
            Complete();
        else
        {
            // Reached whenever the item flag was not 1, so each further talk without the item
            // writes firstStage again and switches activateItem on again.
            WriteQuestProgress(GetScriptPreferences(), saveNum, questId, firstStage);
            if (Alive(activateItem))
                activateItem->SetActive(true);
        }
    }

    // Pays out and closes the quest. The reward test needs canTalk still true, so it has to come
    // before the line that clears it; a second call would then spawn no reward.
    void Complete()
    {
        if (Alive(rewardObject) && canTalk)
            spawnReward();
        canTalk = false;
        WriteQuestProgress(GetScriptPreferences(), saveNum, questId, completedStage);
        // showKey registers a method under this name that destroys the talk prompt and switches
        // its script off, so a finished giver no longer invites a talk.
        Send(get_gameObject(), "deleteKey");
        if (!ToText(postBroadcast).empty())
            Broadcast(get_gameObject(), ToText(postBroadcast).c_str());
    }

    // Ends a talk without its consequences: no stage is written and no reward is given, so the
    // player has to talk again to move the quest.
    void cutShort() { isTalking = false; }

    void spawnReward() { SpawnAt(rewardObject, itemSound, itemParticle); }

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
} // namespace

namespace
{
using namespace StoryScripts;

// A speaker whose talk can hand out an item, send a message and set the quest stage. With
// isInQuestline false it neither withdraws at the start nor touches the saved progress.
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
    bool isInQuestline = true;

    void Start()
    {
        StartTalker();
        if (isInQuestline && QuestTalkerWithdrawn(Progress(), questId, questStage))
        {
            // Cleared along with canTalk because stoppedTalking spawns the item without looking at
            // canTalk; a post dialogue would otherwise still hand it out.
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
        if (canTalk)
            state = ReadQuestFlag(GetScriptPreferences(), saveNum, ToText(itemString));
        switch (TalkerDialogue(canTalk, state, LineCount(postDialogue) > 0))
        {
        case QuestDialogue::kNone:
            isTalking = false;
            break;
        case QuestDialogue::kPost:
            SendLines(postDialogue);
            break;
        default:
            SendLines(dialogue);
            // The stage is saved as soon as the lines are sent, unlike in npcManager, which waits
            // for the end of the talk. Cutting the talk short therefore doesn't undo it.
            if (isInQuestline)
                WriteQuestProgress(GetScriptPreferences(), saveNum, questId, questStage);
            break;
        }
    }

    ScriptEnumerator* stoppedTalking()
    {
        co_yield VelkoEngine::WaitForSeconds::New(0.1f);
        isTalking = false;
        // A flag of 0 gives the item and the message; a flag of 1 retires the character and its
        // prompt instead. Any other value does neither.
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
            Broadcast(get_gameObject(), "deleteKey");
        }
        if (talkOnlyOnce)
            canTalk = false;
    }

    void cutShort() { isTalking = false; }

    void spawnItem()
    {
        SpawnAt(itemAfterTalking, itemSound, itemParticle);
        // Dropping the reference makes the Alive test in stoppedTalking fail next time. It isn't
        // saved, so it holds only for this instance of the script.
        if (getOnlyOnce)
            itemAfterTalking = nullptr;
    }

    void doMessage()
    {
        Broadcast(get_gameObject(), ToText(messageAfterTalking).c_str());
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
    QuestTalker::AddTalkerFields(c);
    c.template Method<&dialogueOnly::setupDialogue>("setupDialogue");
    c.template Method<&dialogueOnly::stoppedTalking>("stoppedTalking");
    c.template Method<&dialogueOnly::cutShort>("cutShort");
    c.template Method<&dialogueOnly::spawnItem>("spawnItem");
    c.template Method<&dialogueOnly::doMessage>("doMessage");
});

// Gives null for a dead object or an unknown type, so callers still have to test the result.
VelkoEngine::Renderer* RendererOf(GameObject* object)
{
    static Trellis::ScriptSystemType* type = EngineType("Renderer");
    if (!Alive(object) || type == nullptr)
        return nullptr;
    return static_cast<VelkoEngine::Renderer*>(object->GetComponent(type));
}

// The talk prompt over a character while the deer is near; it hides once
// the deer asks to talk and never shows mirrored.
struct showKey : VelkoEngine::TrellisBehaviour
{
    GameObject* key = nullptr;
    bool keyOn = false;
    float origX = 0.0f;
    // Masks the drawing only. keyOn is tracked meanwhile, so after activateKey the prompt can
    // return without the deer entering again.
    bool canUseKey = true;

    void Start()
    {
        if (!Alive(key))
            return;
        origX = key->get_transform()->localScale().x;
        if (VelkoEngine::Renderer* renderer = RendererOf(key); Alive(renderer))
            renderer->set_enabled(false);
    }

    void Update()
    {
        if (!Alive(key))
            return;
        DrawOnlyWhileShown(RendererOf(key), canUseKey && keyOn);
        // Read after the drawing call, so the press takes effect on the next Update. The prompt
        // then stays off until the deer enters the trigger again.
        if (Input::GetButtonDown("key1down"))
            keyOn = false;
        Transform* transform = key->get_transform();
        Vector3 scale = transform->localScale();
        // Mirroring the key along with the character cancels out when the key is its child: with
        // the character at x -1 and origX 0.5, the key gets -0.5, and the product is 0.5 again.
        scale.x = get_transform()->localScale().x >= 0.0f ? origX : -origX;
        transform->set_localScale(scale);
    }

    void OnTriggerEnter(VelkoEngine::Collider* other)
    {
        if (DeerOf(other) != nullptr)
            keyOn = true;
    }

    void OnTriggerExit(VelkoEngine::Collider* other)
    {
        if (DeerOf(other) != nullptr)
            keyOn = false;
    }

    void deleteKey()
    {
        if (Alive(key))
            Object::Destroy(key);
        // Stops Update from running on for a prompt that no longer exists.
        set_enabled(false);
    }

    void deactivateKey() { canUseKey = false; }
    void activateKey() { canUseKey = true; }
};

const GameScript<showKey> s_ShowKey("showKey", [](auto& c) {
    c.Field("key", &showKey::key);
    c.Field("keyOn", &showKey::keyOn);
    c.Field("origX", &showKey::origX);
    c.Field("canUseKey", &showKey::canUseKey);
    c.template Method<&showKey::deleteKey>("deleteKey");
    c.template Method<&showKey::deactivateKey>("deactivateKey");
    c.template Method<&showKey::activateKey>("activateKey");
});
} // namespace
