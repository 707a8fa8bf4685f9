// The fancy people: walking into a trigger brings a man and a woman running
// in; one of them can be given a flower, which makes a heart appear over
// the other; a thief takes the flower, the heart breaks, the people follow
// the deer and the church opens.
#include "game/GameScripts.h"
#include "game/story/Quests.h"
#include "game/story/StoryFigures.h"
#include "game/story/StoryScriptSupport.h"
#include "scripting-api/Application/Time.h"
#include "scripting-api/Rendering/RenderingScriptClasses.h"

#include <cmath>

namespace
{
using namespace StoryScripts;
using VelkoEngine::Collider;

// Plays the church scene through small scripts that reach each other by message name.
// moveFancyPeople starts it: when the deer enters its trigger it saves the quest step and sends
// doRunIn to both people. flowerTrigger broadcasts presentFlower, which a person with
// holdingFlower set answers by showing the flower, switching fancyAnimator to its hold texture and
// waking the heart through heartHolder. stealFlower sends lostFlower upwards; the holder passes it
// on to heartHolder, where a fancyPeople with hasHeart set sends breakHeart to heartObject.
// Message texts have to match the names given to Method.
VelkoEngine::Renderer* OwnRenderer(VelkoEngine::Component* self)
{
    static Trellis::ScriptSystemType* type = EngineType("Renderer");
    return EngineComponent<VelkoEngine::Renderer>(self, type);
}

void ShowTexture(VelkoEngine::Component* self, VelkoEngine::Texture* texture)
{
    VelkoEngine::Renderer* renderer = OwnRenderer(self);
    if (!Alive(renderer) || texture == nullptr)
        return;
    // Skips the write when the material already has this texture; fancyAnimator calls this every
    // frame while the flower is held, so repeat calls with holdTexture change nothing.
    if (VelkoEngine::Material* material = renderer->material(); Alive(material) && material->mainTexture() != texture)
        material->set_mainTexture(texture);
}

Collider* OwnCollider(VelkoEngine::Component* self)
{
    static Trellis::ScriptSystemType* type = EngineType("Collider");
    return EngineComponent<Collider>(self, type);
}

struct moveFancyPeople : VelkoEngine::TrellisBehaviour
{
    GameObject* fancyMan = nullptr;
    GameObject* fancyWoman = nullptr;
    GameObject* spawnPoint = nullptr;
    int32_t questId = 0;
    int32_t questStage = 0;
    Trellis::ScriptString* requiredTask = nullptr;
    // Set on the first deer contact and not cleared here; a second entry during the one second
    // before the object is destroyed would otherwise run the people in twice.
    bool didSpawn = false;
    int32_t saveNum = 0;

    void Start() { saveNum = CurrentSlot(); }

    void OnTriggerEnter(Collider* other)
    {
        if (didSpawn || DeerOf(other) == nullptr)
            return;
        didSpawn = true;
        StartCoroutine(spawnPeople());
    }

    void RunIn(GameObject* person)
    {
        Send(person, "doRunIn");
        if (Alive(person) && Alive(spawnPoint))
            person->get_transform()->set_position(spawnPoint->get_transform()->position());
    }

    ScriptEnumerator* spawnPeople()
    {
        SlotPreferences& preferences = GetScriptPreferences();
        // Progress and flag are written before the first wait, so they are in place even if the
        // scene ends during the run-in.
        WriteQuestProgress(preferences, saveNum, questId, questStage);
        SetQuestFlag(preferences, saveNum, ToText(requiredTask));
        co_yield VelkoEngine::WaitForSeconds::New(0.5f);
        RunIn(fancyMan);
        co_yield VelkoEngine::WaitForSeconds::New(0.5f);
        RunIn(fancyWoman);
        // The man comes 0.5 s after the trigger and the woman at 1.0 s. This object runs the
        // coroutine, so it goes last: destroyed before the second wait ended, it would leave the
        // woman outside.
        Object::Destroy(get_gameObject());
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

struct fancyPeople : VelkoEngine::TrellisBehaviour
{
    bool holdingFlower = false;
    GameObject* flowerItem = nullptr;
    GameObject* heartHolder = nullptr;
    GameObject* churchTrigger = nullptr;
    bool hasHeart = false;
    GameObject* heartObject = nullptr;
    float distanceFromDeer = 4.0f;
    float speed = 6.0f;
    float runInTime = 1.0f;
    float yVel = 0.0f;
    float xMove = 0.0f;
    VelkoEngine::CharacterController* controller = nullptr;
    GameObject* target = nullptr;
    // Stays false until lostFlower has waited its 0.5 s, so a target met earlier is remembered but
    // not yet followed.
    bool followTarget = false;
    float origX = 0.0f;
    bool inChurch = false;
    bool churchRun = false;

    void Start()
    {
        controller = EngineComponent<VelkoEngine::CharacterController>(this, ControllerType());
        // Keeps the size without the sign, so Face(origX) and Face(-origX) mirror the figure
        // without resizing it: a start scale of -1.5 gives 1.5, and facing left sets -1.5 again.
        origX = std::fabs(get_transform()->localScale().x);
    }

    void Face(float x)
    {
        Transform* transform = get_transform();
        Vector3 scale = transform->localScale();
        scale.x = x;
        transform->set_localScale(scale);
    }

    ScriptEnumerator* doRunIn()
    {
        // inChurch stays true after the run, while churchRun lasts for runInTime, 1 s by default;
        // Update hands both to FancyPersonSpeed, so the two phases can have different speeds.
        inChurch = true;
        churchRun = true;
        Face(origX);
        co_yield VelkoEngine::WaitForSeconds::New(runInTime);
        churchRun = false;
    }

    void Update()
    {
        if (!Alive(controller))
            return;
        const float dt = VelkoEngine::Time::deltaTime();
        // On the ground a steady -3 keeps pressing the controller down; in the air the fall gains
        // 50 units per second each second. With dt 0.02, leaving a ledge gives -4, then -5.
        yVel = controller->isGrounded() ? -3.0f : yVel - 50.0f * dt;
        bool faceLeft = false;
        const float ownX = get_transform()->position().x;
        const float targetX = Alive(target) ? target->get_transform()->position().x : ownX;
        // The old xMove goes in and the new one comes out, so the speed can depend on the last
        // frame; faceLeft is filled in by the call.
        xMove = FancyPersonSpeed(inChurch, churchRun, followTarget && Alive(target), speed, ownX, targetX, distanceFromDeer, xMove, faceLeft);
        if (faceLeft)
            Face(-origX);
        controller->Move(Vector3(xMove * dt, yVel * dt, 0.0f));
    }

    void OnTriggerEnter(Collider* other)
    {
        if (!Alive(other))
            return;
        // The first deer to touch the trigger becomes the target and is kept as long as it lives;
        // a later deer replaces it only once it is gone.
        if (!Alive(target))
            if (GameObject* deer = DeerOf(other))
                target = deer;
        const std::string tag = ToText(other->get_gameObject()->get_tag());
        Collider* own = OwnCollider(this);
        // Characters with these tags pass through the person instead of pushing against it. The
        // own != other test keeps the collider from being paired with itself.
        if ((tag == "Player" || tag == "invisible" || tag == "Enemy" || tag == "Friendly") && Alive(own) && own != other)
            VelkoEngine::Physics::IgnoreCollision(other, own);
    }

    void presentFlower()
    {
        // The broadcast from flowerTrigger can reach both people, so the one without the flower
        // drops out here.
        if (!holdingFlower)
            return;
        if (Alive(flowerItem))
            flowerItem->SetActive(true);
        // Here holdingFlower is the name of fancyAnimator's method, not the bool above; it
        // switches the figure to the hold texture.
        Broadcast(get_gameObject(), "holdingFlower");
        Broadcast(heartHolder, "activateHeart");
    }

    ScriptEnumerator* lostFlower()
    {
        // The chain runs from the holder to heartHolder and ends at a person whose holdingFlower
        // is false. A person there with hasHeart set then breaks the heart.
        if (holdingFlower)
            Send(heartHolder, "lostFlower");
        if (hasHeart)
            Send(heartObject, "breakHeart");
        co_yield VelkoEngine::WaitForSeconds::New(0.5f);
        followTarget = true;
        if (Alive(churchTrigger))
            churchTrigger->SetActive(true);
    }
};

const GameScript<fancyPeople> s_FancyPeople("fancyPeople", [](auto& c) {
    c.Field("holdingFlower", &fancyPeople::holdingFlower);
    c.Field("flowerItem", &fancyPeople::flowerItem);
    c.Field("heartHolder", &fancyPeople::heartHolder);
    c.Field("churchTrigger", &fancyPeople::churchTrigger);
    c.Field("hasHeart", &fancyPeople::hasHeart);
    c.Field("heartObject", &fancyPeople::heartObject);
    c.Field("distanceFromDeer", &fancyPeople::distanceFromDeer);
    c.Field("speed", &fancyPeople::speed);
    c.Field("runInTime", &fancyPeople::runInTime);
    c.Field("yVel", &fancyPeople::yVel);
    c.Field("xMove", &fancyPeople::xMove);
    c.Field("controller", &fancyPeople::controller);
    c.Field("target", &fancyPeople::target);
    c.Field("followTarget", &fancyPeople::followTarget);
    c.Field("origX", &fancyPeople::origX);
    c.Field("inChurch", &fancyPeople::inChurch);
    c.Field("churchRun", &fancyPeople::churchRun);
    c.template Method<&fancyPeople::doRunIn>("doRunIn");
    c.template Method<&fancyPeople::presentFlower>("presentFlower");
    c.template Method<&fancyPeople::lostFlower>("lostFlower");
});

struct fancyAnimator : VelkoEngine::TrellisBehaviour
{
    TextureArray* runTextures = nullptr;
    TextureArray* idleTextures = nullptr;
    VelkoEngine::Texture* holdTexture = nullptr;
    VelkoEngine::CharacterController* controller = nullptr;
    float counter = 0.0f;
    float xVel = 0.0f;
    int32_t i = 0;
    float frameRate = 12.0f;
    bool isHoldingFlower = false;

    void Start() { controller = EngineComponent<VelkoEngine::CharacterController>(this, ControllerType()); }

    void Run(TextureArray* textures, float rate)
    {
        // StoryFlipBook is a throwaway copy of counter and i: without writing both back the
        // animation would start over on each frame.
        StoryFlipBook book{counter, i};
        bool restarted = false;
        const int32_t frame = book.Step(VelkoEngine::Time::deltaTime(), rate, textures != nullptr ? textures->Length() : 0, restarted);
        counter = book.counter;
        i = book.i;
        if (frame >= 0)
            ShowTexture(this, TextureAt(textures, frame));
    }

    void Update()
    {
        if (isHoldingFlower)
        {
            ShowTexture(this, holdTexture);
            return;
        }
        if (!Alive(controller))
            return;
        xVel = std::fabs(controller->velocity().x);
        const bool grounded = controller->isGrounded();
        // Ground speeds above 0 and up to 0.5 match no branch, so the last texture stays; standing
        // still plays at half rate, 6 instead of 12.
        if (xVel > 0.5f && grounded)
            Run(runTextures, frameRate);
        else if (xVel == 0.0f && grounded)
            Run(idleTextures, frameRate / 2.0f);
        else if (!grounded)
            ShowTexture(this, TextureAt(runTextures, 0));
    }

    void holdingFlower() { isHoldingFlower = true; }
    void lostFlower() { isHoldingFlower = false; }
};

const GameScript<fancyAnimator> s_FancyAnimator("fancyAnimator", [](auto& c) {
    c.Field("runTextures", &fancyAnimator::runTextures);
    c.Field("idleTextures", &fancyAnimator::idleTextures);
    c.Field("holdTexture", &fancyAnimator::holdTexture);
    c.Field("controller", &fancyAnimator::controller);
    c.Field("counter", &fancyAnimator::counter);
    c.Field("xVel", &fancyAnimator::xVel);
    c.Field("i", &fancyAnimator::i);
    c.Field("frameRate", &fancyAnimator::frameRate);
    c.Field("isHoldingFlower", &fancyAnimator::isHoldingFlower);
    c.template Method<&fancyAnimator::holdingFlower>("holdingFlower");
    c.template Method<&fancyAnimator::lostFlower>("lostFlower");
});

struct flowerTrigger : VelkoEngine::TrellisBehaviour
{
    GameObject* triggerObject = nullptr;
    GameObject* takeParticle = nullptr;

    void OnTriggerEnter(Collider* other)
    {
        if (DeerOf(other) == nullptr)
            return;
        Broadcast(triggerObject, "presentFlower");
        InstantiateAt(takeParticle, get_transform()->position());
        Object::Destroy(get_gameObject());
    }
};

const GameScript<flowerTrigger> s_FlowerTrigger("flowerTrigger", [](auto& c) {
    c.Field("triggerObject", &flowerTrigger::triggerObject);
    c.Field("takeParticle", &flowerTrigger::takeParticle);
});

struct stealFlower : VelkoEngine::TrellisBehaviour
{
    void OnTriggerEnter(Collider* other)
    {
        if (DeerOf(other) == nullptr)
            return;
        // It is the deer entering that sets this off. The message climbs from this object to its
        // parents, where both fancyPeople and fancyAnimator have a lostFlower; DontRequireReceiver
        // lets it pass quietly when nobody answers.
        SendMessageUpwards(Text("lostFlower"), nullptr, VelkoEngine::SendMessageOptions::DontRequireReceiver);
        Object::Destroy(get_gameObject());
    }
};

const GameScript<stealFlower> s_StealFlower("stealFlower");

struct heartBroken : VelkoEngine::TrellisBehaviour
{
    TextureArray* heartTextures = nullptr;
    bool isBroken = false;
    float counter = 0.0f;
    int32_t i = 0;

    void Start()
    {
        // Only the renderer goes off, not the object, so activateHeart can still be received and
        // run its wait.
        if (VelkoEngine::Renderer* renderer = OwnRenderer(this); Alive(renderer))
            renderer->set_enabled(false);
    }

    ScriptEnumerator* activateHeart()
    {
        co_yield VelkoEngine::WaitForSeconds::New(1.0f);
        if (VelkoEngine::Renderer* renderer = OwnRenderer(this); Alive(renderer))
            renderer->set_enabled(true);
    }

    void breakHeart() { isBroken = true; }

    void Update()
    {
        if (!isBroken)
            return;
        StoryFlipBook book{counter, i};
        bool restarted = false;
        const int32_t frame = book.Step(VelkoEngine::Time::deltaTime(), 10.0f, heartTextures != nullptr ? heartTextures->Length() : 0, restarted);
        counter = book.counter;
        i = book.i;
        // One pass only: when the strip wraps round, the heart is destroyed before the first frame
        // can show again.
        if (restarted)
        {
            Object::Destroy(get_gameObject());
            return;
        }
        if (frame >= 0)
            ShowTexture(this, TextureAt(heartTextures, frame));
    }
};

const GameScript<heartBroken> s_HeartBroken("heartBroken", [](auto& c) {
    c.Field("heartTextures", &heartBroken::heartTextures);
    c.Field("isBroken", &heartBroken::isBroken);
    c.Field("counter", &heartBroken::counter);
    c.Field("i", &heartBroken::i);
    c.template Method<&heartBroken::activateHeart>("activateHeart");
    c.template Method<&heartBroken::breakHeart>("breakHeart");
});
} // namespace
