// The blocks' small events and triggers: lost objects to bring back for
// light karma, triggers that switch objects or send a message, ice that
// melts when what held it is gone, the eagle's young, spinning trinkets, an
// urn that catches fire, and a guard against what fell out of the world.
#include "game/GameScripts.h"
#include "game/world/Traps.h"
#include "game/world/WorldEvents.h"
#include "game/world/WorldScriptSupport.h"
#include "scripting-api/Application/Time.h"
#include "scripting-api/Math/Random.h"
#include "scripting-api/Network/Network.h"
#include "scripting-api/Physics/Physics.h"
#include "scripting-api/Rendering/RenderingScriptClasses.h"

namespace
{
using namespace WorldScripts;
using VelkoEngine::Collider;

// Upwards: this object, then each parent in turn.
void SendUpwards(Transform* from, const char* message)
{
    // The walk ends when parent() yields nothing, as it does above the root. From an object two
    // levels below the root the message is sent three times: to the object, to its parent and to
    // the root.
    for (Transform* level = from; Object::op_Implicit(level); level = level->parent())
        Send(level->get_gameObject(), message);
}

// Waits until the listed objects have been brought back, then swaps two objects, pays karma and
// removes itself. Start gives the listed objects this object as the address for their reports;
// eventNode stores it and later sends "lostObject" back to it.
struct eventManager : VelkoEngine::TrellisBehaviour
{
    GameObject* placeholderObject = nullptr;
    GameObject* finishedObject = nullptr;
    // Null means there is no event: Start returns before it registers a node or sets objectCount.
    GameObjectArray* objectsToDestroy = nullptr;
    float activateDelay = 0.0f;
    int32_t objectCount = 0;
    LostObjectsEvent event;

    void Start()
    {
        if (objectsToDestroy == nullptr)
            return;
        for (size_t i = 0; i < objectsToDestroy->Length(); ++i)
        {
            // The address must go out before a node can report, so it is sent while the event is
            // still being counted. Each array slot adds one node: a list of three makes three
            // AddNode calls before objectCount is first read.
            Send(objectsToDestroy->Data()[i], "eventObject", get_gameObject());
            event.AddNode();
        }
        // A copy of the event's count, refreshed here and in lostObject. Writing to it does not
        // change when the event ends, because that decision comes from Close().
        objectCount = event.Open();
    }

    // Runs once for each report. The reports that do not close the event refresh the count and
    // stop; the one that does goes on through the delay to the reward.
    ScriptEnumerator* lostObject()
    {
        // Close() changes the event, so its answer is kept first and Open() is read afterwards.
        // That way objectCount already reflects this report.
        const bool last = event.Close();
        objectCount = event.Open();
        if (!last)
            co_return;
        co_yield VelkoEngine::WaitForSeconds::New(activateDelay);
        // Tested after the wait rather than before it, since either object may be unset or may
        // have been destroyed during the delay.
        if (Object::op_Implicit(finishedObject))
            finishedObject->SetActive(true);
        if (Object::op_Implicit(placeholderObject))
            placeholderObject->SetActive(false);
        Broadcast(Find("GUI"), "addLightKarma", Boxed<float>(4.0f));
        // Comes last because the steps above still use this component's fields.
        Object::Destroy(get_gameObject());
    }
};

// The reporting half of eventManager: a lost object that tells its manager when a collider with
// the right tag touches it.
struct eventNode : VelkoEngine::TrellisBehaviour
{
    Trellis::ScriptString* triggerTag = Text("triggerobject");
    GameObject* eventTarget = nullptr;

    // Called by message from eventManager's Start. It replaces whatever target the field held
    // before.
    void eventObject(GameObject* manager) { eventTarget = manager; }

    void OnTriggerEnter(Collider* other)
    {
        // The collider is tested first because ObjectTag needs one to ask. The tag must match
        // triggerTag exactly, including upper and lower case.
        if (!Object::op_Implicit(other) || ObjectTag(other) != ToText(triggerTag))
            return;
        // The report goes out before the node is destroyed, and destroying it keeps a later touch
        // from counting the same object again.
        Send(eventTarget, "lostObject");
        Object::Destroy(get_gameObject());
    }
};

// Switches its target at the first entry of the deer and then disables itself. The enabled flag is
// the record of having been used, which is why OnTriggerEnter tests it.
struct activateTrigger : VelkoEngine::TrellisBehaviour
{
    GameObject* target = nullptr;
    bool activateOnEnter = false;
    bool deactivateOnEnter = false;

    void OnTriggerEnter(Collider* other)
    {
        if (!EnteredByDeer(other) || !get_enabled())
            return;
        // The target's own flag goes in, not whether its parents are active, together with the two
        // wishes from the fields. A missing target changes nothing, yet the trigger still counts
        // as used.
        if (Object::op_Implicit(target))
            target->SetActive(SwitchedActive(target->get_activeSelf(), activateOnEnter, deactivateOnEnter));
        set_enabled(false);
    }
};

// Sends a named message to its target when the deer enters. With oneTimeUse set it disables itself
// afterwards; otherwise it stays enabled and sends again at the next entry.
struct messageTrigger : VelkoEngine::TrellisBehaviour
{
    Trellis::ScriptString* message = nullptr;
    GameObject* targetObject = nullptr;
    bool oneTimeUse = true;

    void OnTriggerEnter(Collider* other)
    {
        if (!EnteredByDeer(other) || !get_enabled())
            return;
        if (Object::op_Implicit(targetObject) && message != nullptr)
            Send(targetObject, ToText(message).c_str());
        // Outside the check above, so a trigger without a target or message is used up as well.
        if (oneTimeUse)
            set_enabled(false);
    }
};

// Turns the deer's entry and exit into "startRise" and "stopRise". It holds no target: the
// messages climb the hierarchy, so the receiver may sit on this object or on an ancestor.
struct bellyTrigger : VelkoEngine::TrellisBehaviour
{
    void OnTriggerEnter(Collider* other)
    {
        if (EnteredByDeer(other))
            SendUpwards(get_transform(), "startRise");
    }
    void OnTriggerExit(Collider* other)
    {
        if (EnteredByDeer(other))
            SendUpwards(get_transform(), "stopRise");
    }
};

// Fades its object out and destroys it once the node that held it no longer exists. A node that
// was never set counts as gone, so such ice starts melting at its first Update.
struct meltIce : VelkoEngine::TrellisBehaviour
{
    GameObject* node = nullptr;
    // Stays true once set. As a registered field it can also start the melting while the node
    // still exists.
    bool isMelting = false;

    void Update()
    {
        if (!Object::op_Implicit(node))
            isMelting = true;
        if (!isMelting)
            return;
        auto* renderer = OwnComponent<VelkoEngine::Renderer>(this, "Renderer");
        // Without a renderer or material there is no alpha to fade, so the object stays and the
        // next frame tries again.
        if (!Object::op_Implicit(renderer) || !Object::op_Implicit(renderer->material()))
            return;
        VelkoEngine::Material* material = renderer->material();
        VelkoEngine::Color color = material->color();
        bool gone = false;
        // Returns the alpha for this frame and reports through `gone` when the fade is over. The
        // colour is written back in either case, before the object is destroyed.
        color.a = MeltAlpha(color.a, VelkoEngine::Time::deltaTime(), gone);
        material->set_color(color);
        if (gone)
            Object::Destroy(get_gameObject());
    }
};

// Waits until none of the three young exist, then tells the eagle, removes the two water blockers
// and destroys its own object, so the sequence is not repeated in later frames.
struct babyManager : VelkoEngine::TrellisBehaviour
{
    GameObject* baby1 = nullptr;
    GameObject* baby2 = nullptr;
    GameObject* baby3 = nullptr;
    GameObject* waterBlocker1 = nullptr;
    GameObject* waterBlocker2 = nullptr;
    GameObject* eagleBoss = nullptr;

    void Update()
    {
        // An unset slot counts as gone. With baby2 and baby3 empty, the loss of baby1 alone is
        // enough.
        if (Object::op_Implicit(baby1) || Object::op_Implicit(baby2) || Object::op_Implicit(baby3))
            return;
        Broadcast(eagleBoss, "babiesDied");
        if (Object::op_Implicit(waterBlocker1))
            Object::Destroy(waterBlocker1);
        if (Object::op_Implicit(waterBlocker2))
            Object::Destroy(waterBlocker2);
        Object::Destroy(get_gameObject());
    }
};

struct cubeSpinner : VelkoEngine::TrellisBehaviour
{
    float ySpeed = 0.0f;
    float zSpeed = 0.0f;

    void Start()
    {
        const int32_t a = VelkoEngine::Random::Range(-180, 0);
        const int32_t b = VelkoEngine::Random::Range(-180, 0);
        get_transform()->set_eulerAngles(Vector3(0.0f, float(a), float(b)));
        // Start overwrites both speeds, so values given to these fields beforehand do not last.
        ySpeed = VelkoEngine::Random::Range(80.0f, 120.0f);
        zSpeed = VelkoEngine::Random::Range(40.0f, 80.0f);
    }

    void Update()
    {
        const float dt = VelkoEngine::Time::deltaTime();
        Transform* transform = get_transform();
        // Speeds are in degrees per second: at ySpeed 100 and a frame of 0.02 seconds, y grows by
        // 2 degrees. The x angle receives no addition.
        transform->set_eulerAngles(transform->eulerAngles() + Vector3(0.0f, ySpeed * dt, zSpeed * dt));
    }
};

// Lights its fire on request and corrects its body's velocity in each physics step. The collider
// is looked up once in Start, so a lightFire before that changes the height only if the field was
// already set.
struct urnFire : VelkoEngine::TrellisBehaviour
{
    GameObject* fire = nullptr;
    VelkoEngine::CapsuleCollider* capCol = nullptr;

    void Start() { capCol = OwnComponent<VelkoEngine::CapsuleCollider>(this, "CapsuleCollider"); }

    void lightFire()
    {
        if (Object::op_Implicit(fire))
            fire->SetActive(true);
        if (Object::op_Implicit(capCol))
            capCol->set_height(11.0f);
    }
    // The entry for network calls: its registration below carries the RPC attribute, while
    // lightFire is registered without it for local callers.
    void networkLightFire() { lightFire(); }

    void FixedUpdate()
    {
        auto* body = OwnComponent<VelkoEngine::Rigidbody>(this, "Rigidbody");
        if (!Object::op_Implicit(body))
            return;
        const Vector3 v = body->velocity();
        // The full velocity goes through HeldSlide and the result replaces it, so forces applied
        // elsewhere pass through this filter at the next step.
        const SlideVelocity held = HeldSlide(SlideVelocity{v.x, v.y, v.z});
        body->set_velocity(Vector3(held.x, held.y, held.z));
    }
};

// Looks below itself about every three seconds and destroys itself, or its parent, when the ray
// meets nothing.
struct checkForDestroy : VelkoEngine::TrellisBehaviour
{
    bool destroyParent = false;
    float counter = 0.0f;
    VelkoEngine::RaycastHit hit{};

    void Update()
    {
        counter += VelkoEngine::Time::deltaTime();
        // With frames of 0.5 seconds the sixth brings the counter to 3.0, which still returns; the
        // seventh makes it 3.5 and checks. The reset to zero drops the extra 0.5.
        if (counter <= 3.0f)
            return;
        counter = 0.0f;
        // The ray below runs against this transform's own up axis, so its direction turns with the
        // object.
        Transform* transform = get_transform();
        // Nothing under it, however far: it fell out of the world.
        if (VelkoEngine::Physics::Raycast(transform->position(), transform->up() * -1.0f, hit))
            return;
        Transform* parent = transform->parent();
        // With destroyParent set but no parent present, the object itself is destroyed instead.
        if (destroyParent && Object::op_Implicit(parent))
            Object::Destroy(parent->get_gameObject());
        else
            Object::Destroy(get_gameObject());
    }
};

// Moves `object` to this transform, not the other way round: x and y come from here, z stays the
// object's own.
struct platformFollow : VelkoEngine::TrellisBehaviour
{
    GameObject* object = nullptr;
    float yOffset = 0.0f;

    void Update()
    {
        if (!Object::op_Implicit(object))
            return;
        Transform* followed = object->get_transform();
        const Vector3 here = get_transform()->position();
        const Vector3 there = followed->position();
        // With this transform at (4, 2, 0), yOffset 1.5 and the object at z -3, the object lands
        // at (4, 3.5, -3).
        followed->set_position(Vector3(here.x, here.y + yOffset, there.z));
    }
};

// Field and method names are given as text. "lostObject" has to stay equal to the string eventNode
// sends, just as "eventObject" below has to match the one sent in Start.
const GameScript<eventManager> s_EventManager("eventManager", [](auto& c) {
    c.Field("placeholderObject", &eventManager::placeholderObject);
    c.Field("finishedObject", &eventManager::finishedObject);
    c.Field("objectsToDestroy", &eventManager::objectsToDestroy);
    c.Field("activateDelay", &eventManager::activateDelay);
    c.Field("objectCount", &eventManager::objectCount);
    c.template Method<&eventManager::lostObject>("lostObject");
});
const GameScript<eventNode> s_EventNode("eventNode", [](auto& c) {
    c.Field("triggerTag", &eventNode::triggerTag);
    c.Field("eventTarget", &eventNode::eventTarget);
    c.template Method<&eventNode::eventObject>("eventObject");
});
const GameScript<activateTrigger> s_ActivateTrigger("activateTrigger", [](auto& c) {
    c.Field("target", &activateTrigger::target);
    c.Field("activateOnEnter", &activateTrigger::activateOnEnter);
    c.Field("deactivateOnEnter", &activateTrigger::deactivateOnEnter);
});
const GameScript<messageTrigger> s_MessageTrigger("messageTrigger", [](auto& c) {
    c.Field("message", &messageTrigger::message);
    c.Field("targetObject", &messageTrigger::targetObject);
    c.Field("oneTimeUse", &messageTrigger::oneTimeUse);
});
const GameScript<bellyTrigger> s_BellyTrigger("bellyTrigger");
const GameScript<meltIce> s_MeltIce("meltIce", [](auto& c) {
    c.Field("node", &meltIce::node);
    c.Field("isMelting", &meltIce::isMelting);
});
const GameScript<babyManager> s_BabyManager("babyManager", [](auto& c) {
    c.Field("baby1", &babyManager::baby1);
    c.Field("baby2", &babyManager::baby2);
    c.Field("baby3", &babyManager::baby3);
    c.Field("waterBlocker1", &babyManager::waterBlocker1);
    c.Field("waterBlocker2", &babyManager::waterBlocker2);
    c.Field("eagleBoss", &babyManager::eagleBoss);
});
const GameScript<cubeSpinner> s_CubeSpinner("cubeSpinner", [](auto& c) {
    c.Field("ySpeed", &cubeSpinner::ySpeed);
    c.Field("zSpeed", &cubeSpinner::zSpeed);
});
const GameScript<urnFire> s_UrnFire("urnFire", [](auto& c) {
    c.Field("fire", &urnFire::fire);
    c.Field("capCol", &urnFire::capCol);
    c.template Method<&urnFire::lightFire>("lightFire");
    c.template Method<&urnFire::networkLightFire>("networkLightFire").template Attribute<VelkoEngine::RPC>();
});
const GameScript<checkForDestroy> s_CheckForDestroy("checkForDestroy", [](auto& c) {
    c.Field("destroyParent", &checkForDestroy::destroyParent);
    c.Field("counter", &checkForDestroy::counter);
});
const GameScript<platformFollow> s_PlatformFollow("platformFollow", [](auto& c) {
    c.Field("object", &platformFollow::object);
    c.Field("yOffset", &platformFollow::yOffset);
});
} // namespace
