// A platform that carries the deer while it stands on it, and may tell
// another object when the deer gets on and off.
#include "game/GameScripts.h"
#include "game/world/SlotKeys.h"
#include "game/world/Traps.h"
#include "game/world/WorldScriptSupport.h"
#include "scripting-api/Physics/Physics.h"

namespace platformMoverFile
{
using namespace WorldScripts;
using VelkoEngine::Collider;

// A rider is carried by making it a child of the platform, so it moves along with the platform's
// transform. It is let go when it leaves the trigger or drops below the platform's height.
struct platformMover : VelkoEngine::TrellisBehaviour
{
    bool messageTrigger = false;
    Trellis::ScriptString* enterMessage = nullptr;
    Trellis::ScriptString* exitMessage = nullptr;
    GameObject* messageTarget = nullptr;
    GameObject* target = nullptr;
    // False for the first quarter second after Start; PlatformTakesRider receives it with each
    // touch.
    bool canHappen = false;
    int32_t saveNum = 0;

    ScriptEnumerator* Start()
    {
        saveNum = CurrentSlot();
        co_yield VelkoEngine::WaitForSeconds::New(0.25f);
        canHappen = true;
    }

    // Sends nothing when messageTrigger is off or the message is unset, so both callers can pass
    // their field unchecked.
    void Notify(Trellis::ScriptString* message)
    {
        if (messageTrigger && message != nullptr)
            Send(messageTarget, ToText(message).c_str());
    }

    void OnTriggerEnter(Collider* other)
    {
        if (!Object::op_Implicit(other))
            return;
        Transform* rider = other->get_transform();
        // The rule weighs the rider's height against the platform's, along with the start delay
        // and the tag; a refused collider keeps its parent.
        if (!PlatformTakesRider(rider->position().y, get_transform()->position().y, canHappen, ObjectTag(other)))
            return;
        rider->set_parent(get_transform());
        target = other->get_gameObject();
        Notify(enterMessage);
    }

    void Update()
    {
        if (!Object::op_Implicit(target))
            return;
        Transform* rider = target->get_transform();
        // Height alone decides here, without waiting for the trigger exit: with the platform at
        // 4.0, a rider at 3.9 is released.
        if (rider->position().y < get_transform()->position().y)
        {
            rider->set_parent(nullptr);
            target = nullptr;
        }
    }

    void OnTriggerExit(Collider* other)
    {
        if (!Object::op_Implicit(other))
            return;
        Transform* rider = other->get_transform();
        // Only a collider that is still this platform's child goes on. One that was never taken,
        // or that Update has already released, must not lose another parent or set off the exit
        // message.
        if (rider->parent() != get_transform())
            return;
        rider->set_parent(nullptr);
        // The rider is sent the deer type stored for the slot that Start read into saveNum.
        Send(other->get_gameObject(), "getScale", Boxed<int32_t>(PlayerPrefs::GetInt(Text(SlotKey("deerType", saveNum)))));
        Notify(exitMessage);
    }
};

const GameScript<platformMover> s_PlatformMover("platformMover", [](auto& c) {
    c.Field("messageTrigger", &platformMover::messageTrigger);
    c.Field("enterMessage", &platformMover::enterMessage);
    c.Field("exitMessage", &platformMover::exitMessage);
    c.Field("messageTarget", &platformMover::messageTarget);
    c.Field("target", &platformMover::target);
    c.Field("canHappen", &platformMover::canHappen);
    c.Field("saveNum", &platformMover::saveNum);
});
} // namespace platformMoverFile
