// The witch: her first words start a fight; she throws a fireball every
// 2.8 s and a hit starts her count again. After 30 s without a hit she
// tires, and her second words give the reward.
#include "game/GameScripts.h"
#include "game/story/QuestTalker.h"
#include "game/story/StoryFigures.h"
#include "scripting-api/Application/Time.h"
#include "scripting-api/Audio/Audio.h"

namespace witchOneBehaviorFile {
using namespace StoryScripts;

// Two flags carry the story: with neither set she gives her first words, isAttacking means the
// fight is on, and didAttack means it is over and her second words are due. Update asks for talk
// and, in a fight, advances WitchFight, which says when to throw and when she tires.
// stoppedTalking moves the story on after each talk: the first time it starts the fight, the
// second time it gives the reward and closes the talk for good.
struct witchOneBehavior : QuestTalker
{
    StringArray* firstDialogue = nullptr;
    StringArray* completedDialogue = nullptr;
    GameObject* rewardObject = nullptr;
    GameObject* projectile = nullptr;
    GameObject* projPos = nullptr;
    int32_t questId = 9;
    int32_t questStage = 1;
    VelkoEngine::AudioClip* itemSound = nullptr;
    GameObject* itemParticle = nullptr;
    bool didAttack = false;
    bool isAttacking = false;
    // Time without a hit; the fireball sets it back through resetCounter.
    float dodgeCounter = 0.0f;
    float attackCounter = 2.0f;

    void Start()
    {
        StartTalker();
        // If the quest is already past this stage she keeps silent and her prompt is removed.
        if (QuestPassed(Progress(), questId, questStage))
        {
            canTalk = false;
            Broadcast(gameObject(), "deleteKey");
        }
    }

    void OnTriggerEnter(VelkoEngine::Collider* other) { TalkerEnter(other); }
    void OnTriggerExit(VelkoEngine::Collider* other) { TalkerExit(other); }

    void Update()
    {
        // Talk requests wait while she fights; any touch in the middle
        // latches.
        if (TalkRequested(isAttacking, true))
            setupDialogue();
        if (!isAttacking)
            return;
        // The fight object lasts for one step, so both counters are copied back or no time would
        // add up.
        WitchFight fight{dodgeCounter, attackCounter};
        const WitchFight::Step step = fight.Advance(VelkoEngine::Time::deltaTime());
        dodgeCounter = fight.dodgeCounter;
        attackCounter = fight.attackCounter;
        if (step.throwNow)
            StartCoroutine(doAttack());
        // Tested apart from the throw, so one step can do both.
        if (step.tired)
        {
            // From here on setupDialogue picks the second words and stoppedTalking leads to the
            // reward.
            didAttack = true;
            isAttacking = false;
            // Undoes the deactivateKey sent when the fight began, so the prompt can show again.
            Broadcast(gameObject(), "activateKey");
            Broadcast(gameObject(), "tiredAnimation");
        }
    }

    void setupDialogue()
    {
        isTalking = true;
        if (!canTalk)
        {
            // With talk closed, the flag is taken back and no lines are sent.
            isTalking = false;
            return;
        }
        SendLines(didAttack ? completedDialogue : firstDialogue);
    }

    ScriptEnumerator* stoppedTalking()
    {
        // isTalking stays set for a tenth of a second after the words end.
        co_yield VelkoEngine::WaitForSeconds::New(0.1f);
        isTalking = false;
        if (!didAttack)
        {
            isAttacking = true;
            Broadcast(gameObject(), "deactivateKey");
            co_return;
        }
        // canTalk is still true on the first pass and is cleared just below, so a later call finds
        // it false and gives no second reward.
        if (Alive(rewardObject) && canTalk)
            SpawnAt(rewardObject, itemSound, itemParticle);
        canTalk = false;
        Send(gameObject(), "deleteKey");
    }

    // Ends the talk without starting the fight or giving the reward.
    void cutShort() { isTalking = false; }

    ScriptEnumerator* doAttack()
    {
        Broadcast(gameObject(), "doingAttack");
        // The attack pictures get a quarter of a second before the ball appears.
        co_yield VelkoEngine::WaitForSeconds::New(0.25f);
        if (!Alive(projPos))
            co_return;
        GameObject* ball = InstantiateAt(projectile, projPos->transform()->position());
        // Target and sender go out right after the ball is made, well within its 0.45 s of growth,
        // because it needs the target at full size to leave its parent.
        Send(ball, "getTarget", target);
        Send(ball, "returnTo", gameObject());
    }

    // A hit 25 s into the count means another full 30 s before she tires.
    void resetCounter() { dodgeCounter = 0.0f; }
};

const GameScript<witchOneBehavior> s_WitchOneBehavior("witchOneBehavior", [](auto& c) {
    c.Field("firstDialogue", &witchOneBehavior::firstDialogue);
    c.Field("completedDialogue", &witchOneBehavior::completedDialogue);
    c.Field("rewardObject", &witchOneBehavior::rewardObject);
    c.Field("projectile", &witchOneBehavior::projectile);
    c.Field("projPos", &witchOneBehavior::projPos);
    c.Field("questId", &witchOneBehavior::questId);
    c.Field("questStage", &witchOneBehavior::questStage);
    c.Field("itemSound", &witchOneBehavior::itemSound);
    c.Field("itemParticle", &witchOneBehavior::itemParticle);
    c.Field("didAttack", &witchOneBehavior::didAttack);
    c.Field("isAttacking", &witchOneBehavior::isAttacking);
    c.Field("dodgeCounter", &witchOneBehavior::dodgeCounter);
    c.Field("attackCounter", &witchOneBehavior::attackCounter);
    QuestTalker::AddTalkerFields(c);
    c.template Method<&witchOneBehavior::setupDialogue>("setupDialogue");
    c.template Method<&witchOneBehavior::stoppedTalking>("stoppedTalking");
    c.template Method<&witchOneBehavior::cutShort>("cutShort");
    c.template Method<&witchOneBehavior::doAttack>("doAttack");
    // The fireball sends this name as text, so both must stay the same.
    c.template Method<&witchOneBehavior::resetCounter>("resetCounter");
});
} // namespace witchOneBehaviorFile
