// The witch: her first words start a fight; she throws a fireball every
// 2.8 s that grows in her hand and homes on the deer for 0.4 s, and a hit
// turns the deer into a toad and starts her count again. After 30 s
// without a hit she tires, and her second words give the reward. Also the
// bobbing of small things.
#include "game/GameScripts.h"
#include "game/story/QuestTalker.h"
#include "game/story/StoryFigures.h"
#include "scripting-api/Application/Time.h"
#include "scripting-api/Audio/Audio.h"
#include "scripting-api/Rendering/RenderingScriptClasses.h"

namespace
{
using namespace StoryScripts;

// A null texture, or a renderer or material that is gone, leaves the last picture on show, so
// callers need no check of their own.
void ShowMainTexture(VelkoEngine::Component* self, VelkoEngine::Texture* texture)
{
    static Trellis::ScriptSystemType* type = EngineType("Renderer");
    auto* renderer = EngineComponent<VelkoEngine::Renderer>(self, type);
    if (!Alive(renderer) || texture == nullptr)
        return;
    if (VelkoEngine::Material* material = renderer->material(); Alive(material))
        material->set_mainTexture(texture);
}

// Two flags carry her through the story. With both false, talking gives firstDialogue, and its end
// sets isAttacking. While that is set, Update runs the fight. Tiring sets didAttack and clears
// isAttacking, so the next talk gives completedDialogue, and its end gives the reward and clears
// canTalk.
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
    float dodgeCounter = 0.0f;
    float attackCounter = 2.0f;

    void Start()
    {
        StartTalker();
        // A save already past this quest stage must not offer the fight or the reward again, so
        // talk is shut from the start.
        if (QuestPassed(Progress(), questId, questStage))
        {
            canTalk = false;
            Broadcast(get_gameObject(), "deleteKey");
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
        // The step works on copies of the two counters, so both must be written back after it, or
        // the fight would never get further in time.
        WitchFight fight{dodgeCounter, attackCounter};
        const WitchFight::Step step = fight.Advance(VelkoEngine::Time::deltaTime());
        dodgeCounter = fight.dodgeCounter;
        attackCounter = fight.attackCounter;
        // The throw runs as a coroutine, so its wind-up does not hold up Update. One already begun
        // when she tires still releases its ball, as doAttack does not look at isAttacking.
        if (step.throwNow)
            StartCoroutine(doAttack());
        if (step.tired)
        {
            // Nothing in this struct clears didAttack again, so the next talk takes the completed
            // lines and the fight is not started a second time.
            didAttack = true;
            isAttacking = false;
            Broadcast(get_gameObject(), "activateKey");
            Broadcast(get_gameObject(), "tiredAnimation");
        }
    }

    // Once lines are sent, isTalking stays set until stoppedTalking or cutShort clears it; with
    // canTalk false it is cleared at once and no lines go out.
    void setupDialogue()
    {
        isTalking = true;
        if (!canTalk)
        {
            isTalking = false;
            return;
        }
        SendLines(didAttack ? completedDialogue : firstDialogue);
    }

    // Runs after either dialogue, and didAttack tells which one ended: false means the first
    // words, so the fight starts; true means the second, so the reward is due. isTalking stays set
    // for a further 0.1 s in both cases.
    ScriptEnumerator* stoppedTalking()
    {
        co_yield VelkoEngine::WaitForSeconds::New(0.1f);
        isTalking = false;
        if (!didAttack)
        {
            isAttacking = true;
            Broadcast(get_gameObject(), "deactivateKey");
            co_return;
        }
        // canTalk guards the reward as well: it is cleared just below, so a repeated call spawns
        // nothing more.
        if (Alive(rewardObject) && canTalk)
            SpawnAt(rewardObject, itemSound, itemParticle);
        canTalk = false;
        Send(get_gameObject(), "deleteKey");
    }

    // Ends the talk with neither fight nor reward. didAttack and canTalk stay as they were, so the
    // same words can be given again.
    void cutShort() { isTalking = false; }

    ScriptEnumerator* doAttack()
    {
        Broadcast(get_gameObject(), "doingAttack");
        co_yield VelkoEngine::WaitForSeconds::New(0.25f);
        // Checked after the wait, not before it, because the hand's object may be destroyed during
        // the 0.25 s; then no ball is made.
        if (!Alive(projPos))
            co_return;
        GameObject* ball = InstantiateAt(projectile, projPos->get_transform()->position());
        // The ball needs both at once: the target to aim at when it is fully grown, and the witch
        // as the receiver of resetCounter if it hits.
        Send(ball, "getTarget", target);
        Send(ball, "returnTo", get_gameObject());
    }

    // Called by name when a fireball hits. Only the dodge time restarts; attackCounter runs on, so
    // a hit does not shift the rhythm of her throws.
    void resetCounter() { dodgeCounter = 0.0f; }
};

// The strings are the names under which messages find the methods, such as "resetCounter" from the
// fireball, so a name changed here must change at its senders too.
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
    c.template Method<&witchOneBehavior::resetCounter>("resetCounter");
});

// Picks the witch's picture from two messages she broadcasts: doingAttack starts the attack set,
// and tiredAnimation replaces the idle set from then on, as nothing here clears isTired.
struct witchOneAnimator : VelkoEngine::TrellisBehaviour
{
    TextureArray* idleTextures = nullptr;
    TextureArray* attackTextures = nullptr;
    TextureArray* tiredTextures = nullptr;
    float counter = 0.0f;
    float frameRate = 8.0f;
    int32_t i = 0;
    bool isAttacking = false;
    bool isTired = false;

    static size_t Count(TextureArray* textures) { return textures != nullptr ? textures->Length() : 0; }

    void Update()
    {
        WitchFlipBook book{counter, i, isAttacking};
        // Kept from before the step, because the step works on its own copy of the flag and may
        // end the attack.
        const bool attacking = isAttacking;
        const int32_t frame = book.Step(VelkoEngine::Time::deltaTime(), frameRate, Count(attackTextures), Count(idleTextures));
        counter = book.counter;
        i = book.i;
        isAttacking = book.isAttacking;
        if (frame < 0)
            return;
        // The attack set shows only if the attack was running both before and after the step; on
        // the frame that ends it, the resting set is already used. The tired set's length is not
        // given to the step, so its frames follow the length of idleTextures.
        TextureArray* shown = attacking && isAttacking ? attackTextures : isTired ? tiredTextures : idleTextures;
        ShowMainTexture(this, TextureAt(shown, frame));
    }

    // Sets the stepping back to zero along with the flag, so an attack does not begin at whatever
    // frame the idle set had reached.
    void doingAttack()
    {
        isAttacking = true;
        i = 0;
        counter = 0.0f;
    }

    void tiredAnimation() { isTired = true; }
};

const GameScript<witchOneAnimator> s_WitchOneAnimator("witchOneAnimator", [](auto& c) {
    c.Field("idleTextures", &witchOneAnimator::idleTextures);
    c.Field("attackTextures", &witchOneAnimator::attackTextures);
    c.Field("tiredTextures", &witchOneAnimator::tiredTextures);
    c.Field("counter", &witchOneAnimator::counter);
    c.Field("frameRate", &witchOneAnimator::frameRate);
    c.Field("i", &witchOneAnimator::i);
    c.Field("isAttacking", &witchOneAnimator::isAttacking);
    c.Field("isTired", &witchOneAnimator::isTired);
    c.template Method<&witchOneAnimator::doingAttack>("doingAttack");
    c.template Method<&witchOneAnimator::tiredAnimation>("tiredAnimation");
});

// shotBall splits its life in two. While false, the ball grows, does not move itself and passes
// over the deer without effect; once true, it flies, can hit and no longer grows.
struct witchFireball : VelkoEngine::TrellisBehaviour
{
    GameObject* impactParticle = nullptr;
    float speed = 14.0f;
    VelkoEngine::AudioClip* shotSound = nullptr;
    bool shotBall = false;
    float homingCounter = 0.0f;
    float scale = 0.0f;
    GameObject* target = nullptr;
    GameObject* returnTarget = nullptr;
    VelkoEngine::CharacterController* controller = nullptr;
    Vector3 dir;

    void Start() { controller = EngineComponent<VelkoEngine::CharacterController>(this, ControllerType()); }

    void getTarget(GameObject* aimed) { target = aimed; }
    void returnTo(GameObject* witch) { returnTarget = witch; }

    // With the target gone, dir keeps its last value and the ball flies straight on. Within
    // 0.00001 of the target the direction becomes zero, which avoids dividing by a length of
    // almost nothing.
    void Aim()
    {
        if (!Alive(target))
            return;
        const Vector3 to = target->get_transform()->position() - get_transform()->position();
        dir = to.magnitude() > 0.00001f ? to.normalized() : Vector3(0.0f, 0.0f, 0.0f);
    }

    void Burst()
    {
        InstantiateAt(impactParticle, get_transform()->position());
        Object::Destroy(get_gameObject());
    }

    void Update()
    {
        Transform* transform = get_transform();
        const float dt = VelkoEngine::Time::deltaTime();
        if (scale < 1.0f && !shotBall)
        {
            // Growth from 0 at 2.2 per second takes about 0.45 s. The last step usually
            // overshoots, so scale is set to exactly 1 on release.
            scale += 2.2f * dt;
            if (scale >= 1.0f)
            {
                static Trellis::ScriptSystemType* audioType = EngineType("AudioSource");
                if (auto* source = EngineComponent<VelkoEngine::AudioSource>(this, audioType); Alive(source) && shotSound != nullptr)
                    source->PlayOneShot(shotSound);
                shotBall = true;
                scale = 1.0f;
                if (Alive(target))
                {
                    // The ball leaves its parent before aiming, so it no longer moves along with
                    // it. The parent lookup below then finds none and the full size is used
                    // undivided.
                    transform->set_parent(nullptr);
                    Aim();
                }
            }
            Vector3 local(scale, scale, scale);
            if (Transform* parent = transform->parent(); Alive(parent))
            {
                // Divides out the parent's scale so the ball keeps its own size: at scale 0.5
                // under a parent with x of 2, the local x is 0.25, and 0.25 times 2 is 0.5 again.
                // An axis where the parent has 0 is left undivided. Only the direct parent is
                // counted.
                const Vector3 by = parent->localScale();
                local = Vector3(by.x != 0.0f ? scale / by.x : scale, by.y != 0.0f ? scale / by.y : scale, by.z != 0.0f ? scale / by.z : scale);
            }
            transform->set_localScale(local);
        }
        if (!shotBall)
            return;
        // Counts from the release, in the same frame. Once it reaches 0.4 s dir stays fixed; at
        // the default speed of 14 the ball has then flown about 5.6 units, and leaving its line is
        // enough to dodge it.
        homingCounter += dt;
        if (homingCounter < 0.4f)
            Aim();
        if (!Alive(controller))
            return;
        controller->Move(dir * (dt * speed));
        const Vector3 velocity = controller->velocity();
        if (velocity.x == 0.0f || velocity.y == 0.0f)
            Burst();
    }

    // Anything but the deer is ignored here. A hit tells the deer first, then the witch given
    // through returnTo, and last destroys the ball.
    void OnTriggerEnter(VelkoEngine::Collider* other)
    {
        if (!shotBall)
            return;
        GameObject* deer = DeerOf(other);
        if (deer == nullptr)
            return;
        Send(deer, "turnToToad");
        Send(returnTarget, "resetCounter");
        Burst();
    }
};

const GameScript<witchFireball> s_WitchFireball("witchFireball", [](auto& c) {
    c.Field("impactParticle", &witchFireball::impactParticle);
    c.Field("speed", &witchFireball::speed);
    c.Field("shotSound", &witchFireball::shotSound);
    c.Field("shotBall", &witchFireball::shotBall);
    c.Field("homingCounter", &witchFireball::homingCounter);
    c.Field("scale", &witchFireball::scale);
    c.Field("target", &witchFireball::target);
    c.Field("returnTarget", &witchFireball::returnTarget);
    c.Field("controller", &witchFireball::controller);
    c.Field("dir", &witchFireball::dir);
    c.template Method<&witchFireball::getTarget>("getTarget");
    c.template Method<&witchFireball::returnTo>("returnTo");
});

struct sinWave : VelkoEngine::TrellisBehaviour
{
    float speed = 8.0f;
    float distance = 6.0f;
    bool invert = false;
    float origY = 0.0f;

    // The resting height is taken once. Update works from it and the clock, not from the current
    // height, so the bobbing cannot drift.
    void Start() { origY = get_transform()->localPosition().y; }

    void Update()
    {
        Transform* transform = get_transform();
        // Reading the whole position back keeps x and z as other code has set them; only y is
        // replaced, so moving the object up or down from elsewhere has no lasting effect.
        Vector3 at = transform->localPosition();
        at.y = SinWaveHeight(origY, speed, distance, invert, VelkoEngine::Time::time());
        transform->set_localPosition(at);
    }
};

const GameScript<sinWave> s_SinWave("sinWave", [](auto& c) {
    c.Field("speed", &sinWave::speed);
    c.Field("distance", &sinWave::distance);
    c.Field("invert", &sinWave::invert);
    c.Field("origY", &sinWave::origY);
});
} // namespace
