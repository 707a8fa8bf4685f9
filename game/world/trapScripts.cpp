// The blocks' mechanisms: a pressure plate that sets arrow traps off, a
// platform that carries the deer while it stands on it, and a pushed block
// that slides no faster than a walk, raising dust as it goes.
#include "game/GameScripts.h"
#include "game/world/SlotKeys.h"
#include "game/world/Traps.h"
#include "game/world/WorldScriptSupport.h"
#include "scripting-api/Application/Time.h"
#include "scripting-api/Audio/Audio.h"
#include "scripting-api/Network/Network.h"
#include "scripting-api/ParticleSystem/ParticleSystem.h"
#include "scripting-api/Physics/Physics.h"

namespace
{
using namespace WorldScripts;
using VelkoEngine::AudioSource;
using VelkoEngine::Collider;
using VelkoEngine::Rigidbody;

// The type is looked up once. The result can be null for a dead object, an unknown type or an
// object without a body, so callers test it with op_Implicit.
Rigidbody* BodyOf(GameObject* object)
{
    static Trellis::ScriptSystemType* type = EngineType("Rigidbody");
    if (!Object::op_Implicit(object) || type == nullptr)
        return nullptr;
    return static_cast<Rigidbody*>(object->GetComponent(type));
}

SlideVelocity Slide(const Vector3& v)
{
    return SlideVelocity{v.x, v.y, v.z};
}

// Fires its targets when the deer steps on, then sinks. `cycle` holds the real state; `canShoot`,
// `goingDown` and `goingUp` are copies for the registered fields, and Update writes over them each
// frame.
struct pressurePlate : VelkoEngine::TrellisBehaviour
{
    GameObjectArray* targets = nullptr;
    VelkoEngine::AudioClip* triggerSound = nullptr;
    bool canShoot = true;
    float localY = 0.0f;
    bool goingDown = false;
    bool goingUp = false;
    PressurePlateCycle cycle;

    void Start()
    {
        // The resting height must be read before the plate first moves, since the cycle is built
        // from it.
        localY = get_transform()->localPosition().y;
        cycle = PressurePlateCycle(localY);
    }

    void OnTriggerEnter(Collider* other)
    {
        // Step comes last in the test so that only the deer's entry reaches the cycle.
        if (!Object::op_Implicit(other) || !TagIsDeer(ObjectTag(other)) || !cycle.Step())
            return;
        canShoot = false;
        AudioSource* sound = OwnComponent<AudioSource>(this, "AudioSource");
        if (!Object::op_Implicit(sound) || targets == nullptr)
        {
            // Disarmed but jammed: it never sinks nor arms again.
            PrintError("pressurePlate: no audio source or no targets on '" + NameOf(get_gameObject()) + "'");
            return;
        }
        if (triggerSound != nullptr)
            sound->PlayOneShot(triggerSound);
        // An arrowShot on a target answers to this name. An empty array fires nothing, yet the
        // plate still sinks.
        for (size_t i = 0; i < targets->Length(); ++i)
            Broadcast(targets->Data()[i], "shootArrow");
        cycle.Sink();
        goingDown = true;
    }

    void Update()
    {
        Transform* transform = get_transform();
        const Vector3 at = transform->localPosition();
        // The cycle turns the present height into the next one. The transform is written only when
        // that differs, and only y changes.
        const float y = cycle.Update(at.y, VelkoEngine::Time::deltaTime());
        if (y != at.y)
            transform->set_localPosition(Vector3(at.x, y, at.z));
        canShoot = cycle.CanShoot();
        goingDown = cycle.GoingDown();
        goingUp = cycle.GoingUp();
    }
};

// Shoots two arrows from its own position, one each way along x. In a network game a client that
// gets the message plays the sound but makes no arrows; that is left to the server.
struct arrowShot : VelkoEngine::TrellisBehaviour
{
    GameObject* arrow = nullptr;
    VelkoEngine::AudioClip* arrowSound = nullptr;
    float arrowSpeed = 25.0f;

    GameObject* Make()
    {
        const Vector3 at = get_transform()->position();
        // shootArrow returns early on a client, so not being the server here means a game off the
        // network, where a local copy is enough. A server's arrow has to appear on the clients
        // too.
        if (!VelkoEngine::Network::isServer())
            return InstantiateAt(arrow, at);
        return static_cast<GameObject*>(VelkoEngine::Network::Instantiate(arrow, at, VelkoEngine::Quaternion::identity(), 0));
    }

    void shootArrow()
    {
        if (arrowSound != nullptr)
            if (AudioSource* sound = OwnComponent<AudioSource>(this, "AudioSource"); Object::op_Implicit(sound))
                sound->PlayOneShot(arrowSound);
        if (VelkoEngine::Network::isClient())
            return;
        GameObject* left = Make();
        GameObject* right = Make();
        // With the default speed the pair gets -25 and 25 along x; the y and z of each body's
        // velocity are kept.
        const float speeds[] = {-arrowSpeed, arrowSpeed};
        GameObject* arrows[] = {left, right};
        for (int i = 0; i < 2; ++i)
        {
            Rigidbody* body = BodyOf(arrows[i]);
            if (!Object::op_Implicit(body))
            {
                PrintError("arrowShot: the arrow has no rigid body");
                return;
            }
            const Vector3 v = body->velocity();
            body->set_velocity(Vector3(speeds[i], v.y, v.z));
        }
    }
};

// Carries a rider by making it the platform's child. OnTriggerEnter attaches it; either
// OnTriggerExit or a fall below the platform, seen in Update, lets it go.
struct platformMover : VelkoEngine::TrellisBehaviour
{
    bool messageTrigger = false;
    Trellis::ScriptString* enterMessage = nullptr;
    Trellis::ScriptString* exitMessage = nullptr;
    GameObject* messageTarget = nullptr;
    GameObject* target = nullptr;
    // Start turns this on after 0.25 seconds, and PlatformTakesRider is given its value with each
    // entry.
    bool canHappen = false;
    int32_t saveNum = 0;

    ScriptEnumerator* Start()
    {
        saveNum = CurrentSlot();
        co_yield VelkoEngine::WaitForSeconds::New(0.25f);
        canHappen = true;
    }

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
        // A rider at 4.9 under a platform at 5 is released here, with neither `exitMessage` nor
        // "getScale" sent. An OnTriggerExit that follows finds the parent gone and returns.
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
        if (rider->parent() != get_transform())
            return;
        rider->set_parent(nullptr);
        // Sent after the parent is cleared, so the rider no longer hangs on the platform when it
        // gets the message. The value is the deer type stored for the slot that Start read.
        Send(other->get_gameObject(), "getScale", Boxed<int32_t>(PlayerPrefs::GetInt(Text(SlotKey("deerType", saveNum)))));
        Notify(exitMessage);
    }
};

struct blockDust : VelkoEngine::TrellisBehaviour
{
    // The field has the struct's own name, and inside the struct the plain name means the field.
    // C++ allows this only while the struct declares no constructor.
    GameObject* blockDust = nullptr;
    bool isOn = false;

    VelkoEngine::ParticleSystem* Dust()
    {
        static Trellis::ScriptSystemType* type = EngineType("ParticleSystem");
        if (!Object::op_Implicit(blockDust) || type == nullptr)
            return nullptr;
        return static_cast<VelkoEngine::ParticleSystem*>(blockDust->GetComponent(type));
    }

    void Start()
    {
        if (auto* dust = Dust(); Object::op_Implicit(dust))
            dust->Stop();
        if (Rigidbody* body = BodyOf(get_gameObject()); Object::op_Implicit(body))
            body->set_drag(1.0f);
    }

    void Update()
    {
        Rigidbody* body = BodyOf(get_gameObject());
        if (!Object::op_Implicit(body))
            return;
        const Vector3 v = body->velocity();
        const bool on = BlockDustOn(isOn, Slide(v));
        // Sound and dust are switched only on a change; calling Play each frame would keep
        // restarting the sound.
        if (on != isOn)
        {
            isOn = on;
            if (AudioSource* sound = OwnComponent<AudioSource>(this, "AudioSource"); Object::op_Implicit(sound))
                on ? sound->Play() : sound->Stop();
            if (auto* dust = Dust(); Object::op_Implicit(dust))
                on ? dust->Play() : dust->Stop();
        }
        // HeldSlide works on the velocity read at the top, and the body is written only if x or y
        // came back different.
        const SlideVelocity held = HeldSlide(Slide(v));
        if (held.x != v.x || held.y != v.y)
            body->set_velocity(Vector3(held.x, held.y, held.z));
    }

    void OnTriggerStay(Collider* other)
    {
        if (!Object::op_Implicit(other) || ObjectTag(other) != "antlerlight")
            return;
        Rigidbody* body = BodyOf(get_gameObject());
        if (!Object::op_Implicit(body))
            return;
        const Vector3 v = body->velocity();
        // The block is drawn towards the tagged object: with that at x 12 and the block at 10 it
        // gets 3, with that at 9 it gets -3, and equal positions count as right. Keeping y lets
        // the block go on falling.
        const float toward = other->get_transform()->position().x >= get_transform()->position().x ? 3.0f : -3.0f;
        body->set_velocity(Vector3(toward, v.y, v.z));
    }
};

const GameScript<pressurePlate> s_PressurePlate("pressurePlate", [](auto& c) {
    c.Field("targets", &pressurePlate::targets);
    c.Field("triggerSound", &pressurePlate::triggerSound);
    c.Field("canShoot", &pressurePlate::canShoot);
    c.Field("localY", &pressurePlate::localY);
    c.Field("goingDown", &pressurePlate::goingDown);
    c.Field("goingUp", &pressurePlate::goingUp);
});
const GameScript<arrowShot> s_ArrowShot("arrowShot", [](auto& c) {
    c.Field("arrow", &arrowShot::arrow);
    c.Field("arrowSound", &arrowShot::arrowSound);
    c.Field("arrowSpeed", &arrowShot::arrowSpeed);
    // pressurePlate broadcasts this name, so both strings must change together.
    c.template Method<&arrowShot::shootArrow>("shootArrow");
});
const GameScript<platformMover> s_PlatformMover("platformMover", [](auto& c) {
    c.Field("messageTrigger", &platformMover::messageTrigger);
    c.Field("enterMessage", &platformMover::enterMessage);
    c.Field("exitMessage", &platformMover::exitMessage);
    c.Field("messageTarget", &platformMover::messageTarget);
    c.Field("target", &platformMover::target);
    c.Field("canHappen", &platformMover::canHappen);
    c.Field("saveNum", &platformMover::saveNum);
});
const GameScript<blockDust> s_BlockDust("blockDust", [](auto& c) {
    c.Field("blockDust", &blockDust::blockDust);
    c.Field("isOn", &blockDust::isOn);
});
} // namespace
