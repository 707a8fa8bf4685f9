// A platform that carries the deer while it stands on it, and may tell
// another object when the deer gets on and off.
#include "game/GameScripts.h"
#include "game/world/SlotKeys.h"
#include "game/world/mechanisms/Traps.h"
#include "game/world/WorldScriptSupport.h"
#include "scripting-api/Physics/Physics.h"

namespace platformMoverFile
{
using namespace WorldScripts;

// Carries a rider by making it a child of the platform, so it moves along with no further work.
// OnTriggerEnter attaches it if PlatformTakesRider agrees, and it is let go either in
// OnTriggerExit or in Update once it sinks below the platform. Optional messages tell another
// object about getting on and off.
struct platformMover : VelkoEngine::TrellisBehaviour
{
    bool messageTrigger = false;
    Trellis::ScriptString* enterMessage = nullptr;
    Trellis::ScriptString* exitMessage = nullptr;
    GameObject* messageTarget = nullptr;
    Ref<GameObject> target = nullptr;
    bool canHappen = false;
    int32_t saveNum = 0;

    ScriptEnumerator* Start()
    {
        saveNum = CurrentSlot();
        // canHappen stays false for the first quarter second and is passed to the boarding test,
        // which can thus tell contacts made at load from later ones.
        co_yield VelkoEngine::WaitForSeconds::New(0.25f);
        canHappen = true;
    }

    void Notify(Trellis::ScriptString* message)
    {
        // Both the switch and a message text are needed; with either absent the platform still
        // carries the rider and only the notice is left out.
        if (messageTrigger && message != nullptr)
            Send(messageTarget, ToText(message).c_str());
    }

    void OnTriggerEnter(Ref<Collider> other)
    {
        if (!other)
            return;
        Transform* rider = other->transform();
        if (!PlatformTakesRider(rider->position().y, transform()->position().y, canHappen, ObjectTag(other)))
            return;
        rider->set_parent(transform());
        target = other->gameObject();
        Notify(enterMessage);
    }

    void Update()
    {
        if (!target)
            return;
        Transform* rider = target->transform();
        // Compares the two origins, not the colliders' edges. This way out sends neither getScale
        // nor the exit message, and a later trigger exit sends none either, because the parent no
        // longer matches.
        if (rider->position().y < transform()->position().y)
        {
            rider->set_parent(nullptr);
            target = nullptr;
        }
    }

    void OnTriggerExit(Ref<Collider> other)
    {
        if (!other)
            return;
        Transform* rider = other->transform();
        // Lets go only of what is still attached here, so a passing object that never boarded
        // keeps its own parent.
        if (rider->parent() != transform())
            return;
        rider->set_parent(nullptr);
        // The preference is read on leaving, so a deerType changed during the ride is sent with
        // its new value.
        Send(other->gameObject(), "getScale", Boxed<int32_t>(PlayerPrefs::GetInt(Text(SlotKey("deerType", saveNum)))));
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
