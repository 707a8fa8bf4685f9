// What moves the quests on in the world: quest items and relics the deer
// picks up, invisible triggers it walks into, and the small sub-quests (a
// rescue, an area cleared of skunks, fish fed in a pond), with a message
// sender scene content fires by name.
#include "game/GameScripts.h"
#include "game/story/Quests.h"
#include "game/story/StoryScriptSupport.h"
#include "game/world/SlotKeys.h"
#include "scripting-api/Animation/Animation.h"
#include "scripting-api/Math/Random.h"
#include "scripting-api/Application/Time.h"
#include "scripting-api/Rendering/Camera.h"

namespace
{
using namespace StoryScripts;
using VelkoEngine::Collider;

// Returns null for a dead object or an unknown type. When an object has several colliders only one
// is returned, so the callers' IgnoreCollision covers just that one.
Collider* FirstColliderOf(GameObject* object)
{
    static Trellis::ScriptSystemType* type = EngineType("Collider");
    return Alive(object) && type != nullptr ? static_cast<Collider*>(object->GetComponent(type)) : nullptr;
}

// The HUD's pickup notice, started where `position` is on the gameplay
// camera's screen.
void ShowPickupNotice(GameObject* cam, GameObject* notice, VelkoEngine::Texture* picture, const Vector3& position)
{
    // Looked up once and reused by later pickups.
    static Trellis::ScriptSystemType* cameraType = EngineType("Camera");
    auto* camera = Alive(cam) && cameraType != nullptr ? static_cast<VelkoEngine::Camera*>(cam->GetComponent(cameraType)) : nullptr;
    const float width = float(VelkoEngine::Screen::width()), height = float(VelkoEngine::Screen::height());
    // Tested before the projection, since both the camera and non-zero screen sizes are needed for
    // it. A failure is logged and costs the player only the notice.
    if (!Alive(camera) || width <= 0.0f || height <= 0.0f)
    {
        PrintError("questItem: no gameplay camera to place the item's notice");
        return;
    }
    const Vector3 screen = camera->WorldToScreenPoint(position);
    GameObject* shown = InstantiateAt(notice, Vector3(screen.x / width, screen.y / height, 0.0f));
    // The picture is set on the new copy, so one notice prefab can serve items with different
    // pictures.
    if (GUITexture* texture = TextureOf(shown); Alive(texture))
        texture->set_texture(picture);
}

// A pickup that saves its flag and quest stage before it destroys itself. On the next load Start
// compares the saved progress with questId and questStage and removes the item if the quest has
// moved past them.
struct questItem : VelkoEngine::TrellisBehaviour
{
    Trellis::ScriptString* itemName = nullptr;
    VelkoEngine::Texture* guiTxtr = nullptr;
    GameObject* guiAnimation = nullptr;
    GameObject* takeParticle = nullptr;
    int32_t questId = 0;
    int32_t questStage = 2;
    bool isRelic = false;
    int32_t relicNumber = 0;
    GameObject* cam = nullptr;
    // Off until Start's wait is over and off again from the first touch, so the item can be taken
    // only inside that window.
    bool canPickup = false;
    GameObject* target = nullptr;
    int32_t saveNum = 0;

    ScriptEnumerator* Start()
    {
        // Must come before the progress is read, or the item would be judged by slot 0, the
        // field's default.
        saveNum = CurrentSlot();
        if (QuestPassed(ReadQuestProgress(GetScriptPreferences(), saveNum), questId, questStage))
            Object::Destroy(get_gameObject());
        target = FindTagged("Player");
        Collider* own = FirstColliderOf(get_gameObject());
        Collider* deer = FirstColliderOf(target);
        if (Alive(own) && Alive(deer))
            VelkoEngine::Physics::IgnoreCollision(deer, own);
        cam = Find("001 - Camera/Gameplay Camera");
        co_yield VelkoEngine::WaitForSeconds::New(0.5f);
        canPickup = true;
    }

    void Update()
    {
        static Trellis::ScriptSystemType* bodyType = EngineType("Rigidbody");
        auto* body = EngineComponent<VelkoEngine::Rigidbody>(this, bodyType);
        // Items without a Rigidbody don't fall, so there is nothing to limit.
        if (!Alive(body))
            return;
        Vector3 velocity = body->velocity();
        // Limits the fall to 15 units a second, which keeps a long drop from building up ever more
        // speed. The velocity is written back only when it was changed.
        if (velocity.y < -15.0f)
        {
            velocity.y = -15.0f;
            body->set_velocity(velocity);
        }
    }

    void OnTriggerEnter(Collider* other)
    {
        if (!canPickup || DeerOf(other) == nullptr)
            return;
        canPickup = false;
        SlotPreferences& preferences = GetScriptPreferences();
        SetQuestFlag(preferences, saveNum, ToText(itemName));
        // Taken once, so the notice and the particle start from the same place.
        const Vector3 at = get_transform()->position();
        ShowPickupNotice(cam, guiAnimation, guiTxtr, at);
        InstantiateAt(takeParticle, at);
        WriteQuestProgress(preferences, saveNum, questId, questStage);
        if (isRelic)
        {
            // Saved per slot. Relics 1 and 6 have extra effects below; the others only store their
            // number.
            preferences.SetInt(SlotKey("relicStage", saveNum), relicNumber);
            if (relicNumber == 1)
                Broadcast(Find("tutorialBox"), "setTutorial", Boxed<VelkoEngine::Vector2>(VelkoEngine::Vector2(11.0f, 1.0f)));
            if (relicNumber == 6 && preferences.GetInt("statuesque") == 0)
            {
                if (GameObject* manager = Find("achievementManager"); Alive(manager))
                    manager->SendMessage(Text("completedAchievement"), Text("statuesque"), VelkoEngine::SendMessageOptions::RequireReceiver);
                preferences.SetInt("statuesque", 1);
            }
        }
        Object::Destroy(get_gameObject());
    }

    void alreadyUsed() {}
};

const GameScript<questItem> s_QuestItem("questItem", [](auto& c) {
    c.Field("itemName", &questItem::itemName);
    c.Field("guiTxtr", &questItem::guiTxtr);
    c.Field("guiAnimation", &questItem::guiAnimation);
    c.Field("takeParticle", &questItem::takeParticle);
    c.Field("questId", &questItem::questId);
    c.Field("questStage", &questItem::questStage);
    c.Field("isRelic", &questItem::isRelic);
    c.Field("relicNumber", &questItem::relicNumber);
    c.Field("cam", &questItem::cam);
    c.Field("canPickup", &questItem::canPickup);
    c.Field("target", &questItem::target);
    c.Field("saveNum", &questItem::saveNum);
    c.template Method<&questItem::alreadyUsed>("alreadyUsed");
});

// An invisible volume that works like a pickup without the item: the deer walking in saves the
// flag and the stage, and the trigger is gone. On load, one whose stage has passed removes itself
// after a quarter of a second.
struct questTrigger : VelkoEngine::TrellisBehaviour
{
    Trellis::ScriptString* triggerName = nullptr;
    int32_t questId = 0;
    int32_t questStage = 2;
    // Consulted only by alreadyUsed. Walking into the trigger destroys it whatever this says.
    bool canReuse = true;
    int32_t saveNum = 0;

    ScriptEnumerator* Start()
    {
        saveNum = CurrentSlot();
        // Read before the wait, so the check after it uses the progress as it stood when the
        // trigger started.
        const QuestProgress progress = ReadQuestProgress(GetScriptPreferences(), saveNum);
        Print(std::to_string(progress.num) + " " + std::to_string(progress.stage));
        co_yield VelkoEngine::WaitForSeconds::New(0.25f);
        if (QuestPassed(progress, questId, questStage))
            Object::Destroy(get_gameObject());
    }

    void OnTriggerEnter(Collider* other)
    {
        if (DeerOf(other) == nullptr)
            return;
        SlotPreferences& preferences = GetScriptPreferences();
        SetQuestFlag(preferences, saveNum, ToText(triggerName));
        WriteQuestProgress(preferences, saveNum, questId, questStage);
        Object::Destroy(get_gameObject());
    }

    void alreadyUsed()
    {
        if (!canReuse)
            Object::Destroy(get_gameObject());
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

// Marks the rescue as done in the current slot when a rescued deer reaches this volume. It changes
// no quest stage itself.
struct rescueManager : VelkoEngine::TrellisBehaviour
{
    int32_t saveNum = 0;

    void Start() { saveNum = CurrentSlot(); }

    void OnTriggerEnter(Collider* other)
    {
        // Compares the whole name, "(Clone)" included, so renaming the prefab or the spawned copy
        // would stop the rescue from counting.
        if (!Alive(other) || NameOf(other->get_gameObject()) != "DeerFriendly(Clone)")
            return;
        Print("deers were rescued");
        // Another deer arriving writes the same 1 again, so repeats change nothing.
        GetScriptPreferences().SetInt(SlotKey("rescueDeer", saveNum), 1);
    }
};

const GameScript<rescueManager> s_RescueManager("rescueManager", [](auto& c) { c.Field("saveNum", &rescueManager::saveNum); });

// Counts down the area's objects and sets finishString's flag when none are left. Each object has
// to report its own removal through removeObject exactly once, as the array is read only for its
// length.
struct skunkManager : VelkoEngine::TrellisBehaviour
{
    Trellis::ScriptString* finishString = nullptr;
    GameObjectArray* objects = nullptr;
    int32_t amount = 0;
    int32_t saveNum = 0;

    void Start()
    {
        saveNum = CurrentSlot();
        // Overwrites any amount set in the scene. A missing array gives 0, so the first
        // removeObject would finish the task.
        amount = objects != nullptr ? int32_t(objects->Length()) : 0;
    }

    void removeObject()
    {
        // With three objects the count goes 2, 1, 0, and the third call sets the flag.
        amount -= 1;
        if (amount > 0)
            return;
        SetQuestFlag(GetScriptPreferences(), saveNum, ToText(finishString));
        Object::Destroy(get_gameObject());
    }
};

const GameScript<skunkManager> s_SkunkManager("skunkManager", [](auto& c) {
    c.Field("finishString", &skunkManager::finishString);
    c.Field("objects", &skunkManager::objects);
    c.Field("amount", &skunkManager::amount);
    c.Field("saveNum", &skunkManager::saveNum);
    c.template Method<&skunkManager::removeObject>("removeObject");
});

// Runs in two steps. Eaten food counts down through subtractFood until the breakable is shown;
// Update then waits for the breakable to be gone and starts doFinalTasks.
struct subQuestManager : VelkoEngine::TrellisBehaviour
{
    int32_t questId = 0;
    int32_t questStage = 2;
    Trellis::ScriptString* requiredItem = nullptr;
    // Number of pieces still to be eaten, set in the scene. From 3 it goes 2, 1, 0, and the third
    // piece brings up the breakable.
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
        foodTotal -= 1;
        // Once the breakable is gone the sub-quest is over: more food shows
        // nothing.
        if (foodTotal > 0 || !Alive(breakable))
            return;
        Print("next part of sub quest should start");
        breakable->SetActive(true);
        // The placeholder gives way to the breakable in the same call, so the two aren't shown
        // together.
        if (Alive(placeholder))
            placeholder->SetActive(false);
    }

    void Update()
    {
        // The breakable's absence is the signal, so a scene that leaves it unset finishes the
        // sub-quest on the first Update.
        if (Alive(breakable) || finishedQuest)
            return;
        // Set before the coroutine starts, as Update would otherwise start another one each frame
        // while the breakable stays gone.
        finishedQuest = true;
        StartCoroutine(doFinalTasks());
    }

    ScriptEnumerator* doFinalTasks()
    {
        SlotPreferences& preferences = GetScriptPreferences();
        // Progress and flag are saved before the wait, so leaving during the animation's delay
        // doesn't lose the result.
        WriteQuestProgress(preferences, saveNum, questId, questStage);
        SetQuestFlag(preferences, saveNum, ToText(requiredItem));
        if (Alive(bubbles))
            bubbles->SetActive(true);
        co_yield VelkoEngine::WaitForSeconds::New(1.5f);
        // activateAnimation registers a method under this name, which plays the object's default
        // animation once.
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

// One piece of food. A catfish touching it sends eatFishFood, and the piece passes the count up
// the hierarchy to subQuestManager, so it has to sit below that object to be counted.
struct catfishFood : VelkoEngine::TrellisBehaviour
{
    GameObject* particleObject = nullptr;
    bool canEat = false;

    ScriptEnumerator* Start()
    {
        co_yield VelkoEngine::WaitForSeconds::New(0.5f);
        // Food touched in its first half second is left alone and not counted; it takes a new
        // trigger contact to be eaten after that.
        canEat = true;
    }

    void eatFishFood()
    {
        if (!canEat)
            return;
        InstantiateAt(particleObject, get_transform()->position());
        // Sent before the object is destroyed, while it still has its parents. No receiver is
        // required, so food outside a sub-quest can be eaten too.
        SendMessageUpwards(Text("subtractFood"), nullptr, VelkoEngine::SendMessageOptions::DontRequireReceiver);
        Object::Destroy(get_gameObject());
    }
};

const GameScript<catfishFood> s_CatfishFood("catfishFood", [](auto& c) {
    c.Field("particleObject", &catfishFood::particleObject);
    c.Field("canEat", &catfishFood::canEat);
    c.template Method<&catfishFood::eatFishFood>("eatFishFood");
});

// Swims back and forth along x, turning when its controller touches something at the side, and
// eats food it meets. Swim does both the moving and the facing, so direction is decided before
// each call.
struct catfishBehavior : VelkoEngine::TrellisBehaviour
{
    float speed = 0.0f;
    VelkoEngine::CharacterController* controller = nullptr;
    bool goingLeft = false;
    bool canSwitch = true;
    // Seconds since the last turn, counted only while canSwitch is false.
    float switchCounter = 0.0f;
    float origX = 0.0f;

    void Start()
    {
        // The size the scene gave the fish. Swim flips its sign to face left, so it must be read
        // before the first Swim.
        origX = get_transform()->localScale().x;
        controller = EngineComponent<VelkoEngine::CharacterController>(this, ControllerType());
        // Each fish gets its own pace and starting side, so a group doesn't move in step.
        speed = VelkoEngine::Random::Range(1.75f, 3.0f);
        goingLeft = VelkoEngine::Random::Range(0, 2) == 0;
    }

    bool TouchedSides()
    {
        // The flags are bits that can be combined, so masking still finds a side contact when the
        // fish touches the floor as well.
        return Alive(controller) && (int32_t(controller->collisionFlags()) & int32_t(VelkoEngine::Sides)) != 0;
    }

    void Swim(float direction)
    {
        // Scales the step by frame time: at speed 2 and a 0.02 second frame the fish moves 0.04
        // units.
        const float dt = VelkoEngine::Time::deltaTime();
        if (Alive(controller))
            controller->Move(Vector3(direction * speed * dt, 0.0f, 0.0f));
        Transform* transform = get_transform();
        Vector3 scale = transform->localScale();
        // Set from origX each time rather than by negating the current scale, so repeated calls in
        // one direction don't flip the fish back.
        scale.x = direction < 0.0f ? -origX : origX;
        transform->set_localScale(scale);
    }

    void Update()
    {
        if (goingLeft)
        {
            if (canSwitch && TouchedSides())
            {
                goingLeft = false;
                // Blocks further turns for a while. The fish may still be touching the wall it
                // just left, and would otherwise turn back on the spot.
                canSwitch = false;
            }
            Swim(-1.0f);
        }
        // Tests goingLeft again instead of using else, so a turn from left to right runs both Swim
        // calls in that frame. With canSwitch already false, this block can't reverse the turn.
        if (!goingLeft)
        {
            if (canSwitch && TouchedSides())
            {
                goingLeft = true;
                canSwitch = false;
            }
            Swim(1.0f);
        }
        if (!canSwitch)
        {
            switchCounter += VelkoEngine::Time::deltaTime();
            // At 0.1 seconds a frame the counter reads 0.1, 0.2, 0.3, so turning is allowed again
            // after the third frame.
            if (switchCounter > 0.25f)
            {
                switchCounter = 0.0f;
                canSwitch = true;
            }
        }
    }

    void OnTriggerEnter(Collider* other)
    {
        if (!Alive(other))
            return;
        const std::string tag = ToText(other->get_gameObject()->get_tag());
        Collider* own = FirstColliderOf(get_gameObject());
        // Makes the fish pass through the deer and other characters instead of pushing against
        // them. The pair is set on first contact, and the fish's own collider is left out.
        if ((tag == "Player" || tag == "Friendly" || tag == "Enemy") && other != own && Alive(own))
            VelkoEngine::Physics::IgnoreCollision(other, own);
        // Sent to whatever entered, whatever its tag; catfishFood is what answers to this name.
        Broadcast(other->get_gameObject(), "eatFishFood");
    }
};

const GameScript<catfishBehavior> s_CatfishBehavior("catfishBehavior", [](auto& c) {
    c.Field("speed", &catfishBehavior::speed);
    c.Field("controller", &catfishBehavior::controller);
    c.Field("goingLeft", &catfishBehavior::goingLeft);
    c.Field("canSwitch", &catfishBehavior::canSwitch);
    c.Field("switchCounter", &catfishBehavior::switchCounter);
    c.Field("origX", &catfishBehavior::origX);
});

// Plays the object's default animation once, on a startAnimation message such as the one
// subQuestManager sends at its end.
struct activateAnimation : VelkoEngine::TrellisBehaviour
{
    bool canAnimate = true;

    void startAnimation()
    {
        if (!canAnimate)
            return;
        // Cleared before playing, so repeated messages don't restart the animation.
        canAnimate = false;
        static Trellis::ScriptSystemType* type = EngineType("Animation");
        if (auto* animation = EngineComponent<VelkoEngine::Animation>(this, type); Alive(animation))
            animation->PlayDefaultAnimation(VelkoEngine::PlayMode::StopSameLayer);
    }
};

const GameScript<activateAnimation> s_ActivateAnimation("activateAnimation", [](auto& c) {
    c.Field("canAnimate", &activateAnimation::canAnimate);
    c.template Method<&activateAnimation::startAnimation>("startAnimation");
});

struct messageSender : VelkoEngine::TrellisBehaviour
{
    GameObject* targetObject = nullptr;
    Trellis::ScriptString* message = nullptr;

    // Takes no arguments, so scene content that can only call a method by name can still pass a
    // chosen message on to another object.
    void sendTheMessage() { Broadcast(targetObject, ToText(message).c_str()); }
};

const GameScript<messageSender> s_MessageSender("messageSender", [](auto& c) {
    c.Field("targetObject", &messageSender::targetObject);
    c.Field("message", &messageSender::message);
    c.template Method<&messageSender::sendTheMessage>("sendTheMessage");
});
} // namespace
