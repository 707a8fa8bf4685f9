// Doors and teleporters: a trigger that carries the deer to its destination
// under a quick fade, moves the camera with it, tells the deer's controls a
// door was used and the weather whether the deer went in or out; an
// outside door is also a save point in the normal mode.
#include <cmath>

#include "game/GameScripts.h"
#include "game/world/mechanisms/Doors.h"
#include "game/world/SlotKeys.h"
#include "game/world/WorldScriptSupport.h"
#include "scripting-api/Application/Time.h"
#include "scripting-api/Input/Input.h"
#include "scripting-api/Physics/Physics.h"
#include "scripting-api/Rendering/RenderingScriptClasses.h"

namespace doorTeleporterFile
{
using namespace WorldScripts;
using VelkoEngine::Input;

// The engine type is looked up on the first call and shared by all doors after that.
VelkoEngine::Renderer* RendererOf(GameObject* object)
{
    static Trellis::ScriptSystemType* type = EngineType("Renderer");
    return ComponentOfType<VelkoEngine::Renderer>(object, type);
}

void ShowRenderer(GameObject* object, bool shown)
{
    if (Ref<VelkoEngine::Renderer> renderer = RendererOf(object))
        renderer->set_enabled(shown);
}

// The deer's collider, or null for anything else.
GameObject* DeerOf(Ref<VelkoEngine::Collider> other)
{
    if (!other)
        return nullptr;
    GameObject* object = other->gameObject();
    const std::string tag = ToText(object->tag());
    return tag == "Player" || tag == "invisible" ? object : nullptr;
}

// A teleport starts in one of three ways: a key or stick in OnTriggerStay, a tap seen by Update
// and passed through doDoor, or mere contact in OnTriggerEnter when enterOnTouch is set. All of
// them end in doTeleport, which does the fade and the move.
struct doorTeleporter : VelkoEngine::TrellisBehaviour
{
    Ref<GameObject> destination = nullptr;
    Ref<GameObject> arrow = nullptr;
    // Set on a door seen from outdoors: using it sends "wentIndoors", and stepping into it can
    // store a checkpoint.
    bool outsideDoor = false;
    bool insideDoor = false;
    // Starts the teleport on contact, without any key and without asking the latch.
    bool enterOnTouch = false;
    bool arrowOn = false;
    // Set by an accepted tap and cleared on the first frame with no finger on the screen, so one
    // press of the screen does not use the door again on later frames.
    bool mobilePressed = false;
    // This and useCounter are copies of the latch's state, refreshed by Update; the decisions in
    // this struct read the latch itself.
    bool canUseDoor = false;
    float useCounter = 0.0f;
    bool playerHere = false;
    // The deer now in the trigger. Update needs it because a tap, unlike a trigger message, brings
    // no collider along.
    Ref<GameObject> target = nullptr;
    DoorLatch latch;

    void Start()
    {
        // The door's own renderer is hidden for good, while the arrow's comes back whenever the
        // deer stands in the trigger.
        ShowRenderer(gameObject(), false);
        ShowRenderer(arrow, false);
    }

    void Update()
    {
        if (arrowOn && arrow)
        {
            Transform* transform = arrow->transform();
            const Vector3 at = transform->localPosition();
            // Bobs the arrow around a local height of 1.5 by a sixth of a unit, between about 1.33
            // and 1.67, once every 0.79 s or so.
            transform->set_localPosition(Vector3(at.x, std::sin(8.0f * VelkoEngine::Time::time()) / 6.0f + 1.5f, at.z));
        }
        // Must come before the returns below, or the latch would not run while no finger is on the
        // screen.
        latch.Update(VelkoEngine::Time::deltaTime());
        canUseDoor = latch.Armed();
        useCounter = latch.Counter();

        const int32_t touches = Input::touchCount();
        if (touches < 1)
        {
            mobilePressed = false;
            return;
        }
        if (mobilePressed)
            return;
        const int32_t width = VelkoEngine::Screen::width();
        for (int32_t i = 0; i < touches; ++i)
        {
            const VelkoEngine::Touch touch = Input::GetTouch(i);
            // The finger has to be lifted in the middle third while the deer is in the trigger; a
            // tap made elsewhere in the level does nothing.
            if (IsDoorTap(touch.position().x, width, touch.phase() == VelkoEngine::TouchPhase::Ended) && target &&
                playerHere)
            {
                mobilePressed = true;
                StartCoroutine(doDoor(target));
            }
        }
    }

    // Reached by name from the door at the other end. The copies are cleared along with the latch
    // so that they agree before the next Update.
    void resetUseDoor()
    {
        latch.Reset();
        canUseDoor = false;
        useCounter = 0.0f;
    }

    void OnTriggerStay(VelkoEngine::Collider* other)
    {
        // Input is ignored unless time runs at its normal rate, so a paused or slowed game does
        // not use doors.
        if (VelkoEngine::Time::timeScale() != 1.0f || !latch.Armed())
            return;
        // A stick or pad counts once pushed past three quarters of its way, so a slight drift does
        // not open the door.
        const bool use = Input::GetButtonDown("key1down") || Input::GetAxis("p1vertical") > 0.75f ||
                         Input::GetAxis("win-dpad-vert") > 0.75f || Input::GetAxis("lin-dpad-vert") > 0.75f || Input::GetKeyDown(356);
        if (!use)
            return;
        if (GameObject* deer = DeerOf(other))
            StartCoroutine(doTeleport(deer));
    }

    void OnTriggerEnter(VelkoEngine::Collider* other)
    {
        GameObject* deer = DeerOf(other);
        if (deer == nullptr)
            return;
        if (enterOnTouch)
            StartCoroutine(doTeleport(deer));
        arrowOn = true;
        ShowRenderer(arrow, true);
        // The order of the test matters: StoreDoorCheckpoint writes to the preferences, so it must
        // run for outside doors alone. The save happens on stepping into the trigger, whether or
        // not the door is then used.
        if (outsideDoor && StoreDoorCheckpoint(GetScriptPreferences(), CurrentSlot()))
            Broadcast(Find("GUI"), "savedGameFade");
        playerHere = true;
        target = deer;
    }

    void OnTriggerExit(VelkoEngine::Collider* other)
    {
        if (DeerOf(other) == nullptr)
            return;
        arrowOn = false;
        ShowRenderer(arrow, false);
        playerHere = false;
        // Dropping the deer here stops a later tap from teleporting it from a distance.
        target = nullptr;
    }

    // The far door is reset before the move so that its latch starts counting afresh. The deer
    // arrives about 0.475 s later: 0.1 s here and 0.375 s in doTeleport.
    ScriptEnumerator* doDoor(GameObject* other)
    {
        Send(destination, "resetUseDoor");
        co_yield VelkoEngine::WaitForSeconds::New(0.1f);
        StartCoroutine(doTeleport(other));
    }

    ScriptEnumerator* doTeleport(Ref<GameObject> other)
    {
        GameObject* fader = Find("GUI/essenceFader");
        Ref<GameObject> camera = Find("001 - Camera/Gameplay Camera");
        GameObject* generators = Find("Generators");
        // The fade starts before the wait below, so that the jump of deer and camera happens under
        // it.
        Send(fader, "fastFadeIn");
        Broadcast(other, "usedDoor");
        for (const char* notice : DoorWeatherNotices(insideDoor, outsideDoor))
            Broadcast(generators, notice);
        co_yield VelkoEngine::WaitForSeconds::New(0.375f);
        // Without a destination the deer stays where it is.
        if (!other || !destination)
        {
            PrintError("doorTeleporter: " + NameOf(gameObject()) + " has no destination");
            // This early way out has to undo the fade as well, or the fader would stay in.
            Send(fader, "fastFadeOut");
            co_return;
        }
        // One unit above the destination's origin: a destination at (10, 4, 0) puts the deer at
        // (10, 5, 0).
        const Vector3 arrival = destination->transform()->position() + Vector3(0.0f, 1.0f, 0.0f);
        other->transform()->set_position(arrival);
        if (camera)
        {
            Transform* view = camera->transform();
            // The camera takes x and y from the arrival point but keeps its own z: from z = -12 it
            // ends at (10, 5, -12) in the same example.
            const Vector3 at = view->position();
            view->set_position(Vector3(arrival.x, at.y, at.z));
            view->set_position(Vector3(arrival.x, arrival.y, at.z));
        }
        Send(fader, "fastFadeOut");
        co_yield nullptr;
    }
};

const GameScript<doorTeleporter> s_DoorTeleporter("doorTeleporter",
                                                  [](auto& c)
                                                  {
                                                      c.Field("destination", &doorTeleporter::destination);
                                                      c.Field("arrow", &doorTeleporter::arrow);
                                                      c.Field("outsideDoor", &doorTeleporter::outsideDoor);
                                                      c.Field("insideDoor", &doorTeleporter::insideDoor);
                                                      c.Field("enterOnTouch", &doorTeleporter::enterOnTouch);
                                                      c.Field("arrowOn", &doorTeleporter::arrowOn);
                                                      c.Field("mobilePressed", &doorTeleporter::mobilePressed);
                                                      c.Field("canUseDoor", &doorTeleporter::canUseDoor);
                                                      c.Field("useCounter", &doorTeleporter::useCounter);
                                                      c.Field("playerHere", &doorTeleporter::playerHere);
                                                      c.Field("target", &doorTeleporter::target);
                                                      // The string must match the one doDoor sends to its
                                                      // destination.
                                                      c.template Method<&doorTeleporter::resetUseDoor>("resetUseDoor");
                                                      c.template Method<&doorTeleporter::doDoor>("doDoor");
                                                      c.template Method<&doorTeleporter::doTeleport>("doTeleport");
                                                  });
} // namespace doorTeleporterFile
