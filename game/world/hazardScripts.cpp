// Dangerous and moving bits of the world: thorns that hurt one victim every
// half second, fires that rain puts out (light karma) or that vanish with
// their ground, thrown coconuts, falling bullets and spinning projectiles.
#include <optional>

#include "game/GameScripts.h"
#include "game/world/Hazards.h"
#include "game/world/HostCalls.h"
#include "game/world/WorldScriptSupport.h"
#include "scripting-api/Application/Time.h"
#include "scripting-api/Physics/Physics.h"

namespace
{
using namespace WorldScripts;
using VelkoEngine::Collider;

// The timing and the choice of victims belong to ThornVolume; this script feeds it time and
// contacts and turns its answer into damage, knockback and blood.
struct hurtTrigger : VelkoEngine::TrellisBehaviour
{
    GameObject* blood = nullptr;
    float counter = 0.0f;
    bool canHurt = true;
    GameObject* cam = nullptr;
    std::optional<ThornVolume> volume;

    // Copies one way, from the volume to the script's fields. Writing to counter or canHurt from
    // elsewhere has no effect on the thorns and is overwritten at the next Mirror.
    void Mirror()
    {
        counter = Volume().Counter();
        canHurt = Volume().CanHurt();
    }

    // Creates the volume on first use, so Update and OnTriggerStay can come in either order
    // without a Start.
    ThornVolume& Volume()
    {
        if (!volume)
            volume.emplace();
        return *volume;
    }

    void Update()
    {
        cam = Find("001 - Camera/Gameplay Camera");
        Volume().Update(VelkoEngine::Time::deltaTime());
        Mirror();
    }

    void OnTriggerStay(Collider* other)
    {
        if (!Object::op_Implicit(other))
            return;
        GameObject* victim = other->get_gameObject();
        // Touch is called for whatever stays in the trigger and returns kNone when nobody is to be
        // hurt. Mirror runs before that early return, so the fields follow the volume in both
        // cases.
        const ThornVolume::Victim kind = Volume().Touch(ToText(victim->get_tag()), NameOf(victim));
        Mirror();
        if (kind == ThornVolume::Victim::kNone)
            return;
        Transform* own = get_transform();
        Transform* parent = own->parent();
        // Thorns under a parent use the parent's position as their reference for the blood; those
        // without one use their own.
        const Vector3 reference = Object::op_Implicit(parent) ? parent->position() : own->position();
        const Vector3 other_at = victim->get_transform()->position();
        if (kind == ThornVolume::Victim::kDeer)
        {
            Broadcast(victim, "OnDamage", Boxed<int32_t>(1));
            Broadcast(cam, "startShaking", Boxed<float>(0.33f));
        }
        else if (kind == ThornVolume::Victim::kAnimal)
            Broadcast(victim, "gotHit", Boxed<int32_t>(1));
        else
        {
            // The host hurts the boss on every peer; a client leaves it to
            // the host.
            const SharedObjectRole role = SharedRoleOf(other);
            if (role == SharedObjectRole::kHost)
                CallOnView(victim, "thornsHit", VelkoEngine::RPCMode::All, {Boxed<int32_t>(8)});
            else if (role == SharedObjectRole::kLocal)
                Broadcast(victim, "thornsHit", Boxed<int32_t>(8));
            // Knockback is sent on this peer in every role, even where a client leaves the damage
            // to the host. The side is taken from the thorns' own position, not the parent's:
            // thorns at x 5 send a victim at 7 to the right, and one at exactly 5 also goes right.
            Send(victim, other_at.x >= own->position().x ? "knockbackRight" : "knockbackLeft");
        }
        // Blood appears halfway between the two: a reference at (2, 0) and a victim at (4, 2) give
        // (3, 1).
        InstantiateAt(blood, (reference + other_at) * 0.5f);
    }
};

struct fire : VelkoEngine::TrellisBehaviour
{
    bool isDousing = false;
    Vector3 origScale;
    float goTime = 0.0f;
    float raycastCounter = 0.0f;
    VelkoEngine::RaycastHit hit{};
    // Empty until Start has run; Update does nothing before that.
    std::optional<Fire> flame;

    void Start()
    {
        origScale = get_transform()->localScale();
        flame.emplace();
    }

    // Only raises the flag, which Update passes to the flame. A call that comes before Start is
    // therefore not lost.
    void doDouse() { isDousing = true; }

    void OnTriggerEnter(Collider* other)
    {
        if (Object::op_Implicit(other) && ToText(other->get_gameObject()->get_tag()) == "rain")
            isDousing = true;
    }

    void Update()
    {
        if (!flame)
            return;
        const float dt = VelkoEngine::Time::deltaTime();
        if (isDousing)
            flame->Douse();
        const bool out = flame->Update(dt);
        goTime = flame->GoTime();
        // The scale is computed from the size stored in Start, not from the current one, so the
        // factor does not multiply up from frame to frame.
        if (isDousing)
            get_transform()->set_localScale(origScale * flame->Scale());
        // Only a fire that was put out earns karma. The return keeps the ground check below from
        // running on a fire that is already going.
        if (out)
        {
            Broadcast(Find("GUI"), "addLightKarma", Boxed<float>(Fire::kLightKarma));
            Object::Destroy(get_gameObject());
            return;
        }
        // A fire whose ground went away goes with it.
        raycastCounter += dt;
        // The ground is checked about every five seconds instead of each frame, so a fire can
        // outlast its ground by that long. This way out gives no karma.
        if (raycastCounter > 5.0f)
        {
            raycastCounter = 0.0f;
            Transform* transform = get_transform();
            if (!VelkoEngine::Physics::Raycast(transform->position(), transform->up() * -1.0f, hit))
                Object::Destroy(get_gameObject());
        }
    }
};

// The thrower calls distance to set the fixed launch speed; vel gathers the fall separately, and
// Update adds the two for each move.
struct coconutBehavior : VelkoEngine::TrellisBehaviour
{
    GameObject* breakParticle = nullptr;
    Vector3 speed;
    Vector3 vel;
    VelkoEngine::CharacterController* controller = nullptr;

    void Start() { controller = EngineComponent<VelkoEngine::CharacterController>(this, ControllerType()); }

    // The thrower's offset to its target; only x is used.
    void distance(Vector3 offset)
    {
        // An offset of 4 gives a speed of 8 sideways and -1 vertically.
        speed.x = 2.0f * offset.x;
        speed.y = 0.5f * offset.x - 3.0f;
    }

    void Update()
    {
        const float dt = VelkoEngine::Time::deltaTime();
        Transform* transform = get_transform();
        const Vector3 euler = transform->eulerAngles();
        transform->set_eulerAngles(Vector3(euler.x, euler.y, euler.z + 360.0f * dt));
        // A client's copy of the host's coconut only spins.
        if (SharedRoleOf(this) == SharedObjectRole::kClient || !Object::op_Implicit(controller))
            return;
        // Gravity builds up in vel, and the sum is scaled by dt to become a step. With a speed of
        // (8, -1) and a dt of 0.02, the first frame brings vel.y to -1 and moves the coconut by
        // (0.16, -0.04).
        vel.y += -50.0f * dt;
        controller->Move(Vector3(speed.x, vel.y + speed.y, 0.0f) * dt);
        // Tested after the move, so the coconut breaks in the same frame in which it lands.
        if (controller->isGrounded())
            doDestroy();
    }

    // Only one peer breaks a shared coconut: the host does it through the network calls, and a
    // client does nothing, even when this is called by name.
    void doDestroy()
    {
        switch (SharedRoleOf(this))
        {
        case SharedObjectRole::kLocal:
            InstantiateAt(breakParticle, get_transform()->position());
            Object::Destroy(get_gameObject());
            break;
        case SharedObjectRole::kHost:
            if (Object::op_Implicit(breakParticle))
                VelkoEngine::Network::Instantiate(breakParticle, get_transform()->position(), VelkoEngine::Quaternion::identity(), 0);
            VelkoEngine::Network::Destroy(get_gameObject());
            break;
        case SharedObjectRole::kClient:
            break;
        }
    }
};

struct bullet : VelkoEngine::TrellisBehaviour
{
    ScriptEnumerator* Start()
    {
        // The bullet flies for a quarter of a second before gravity is switched on, so it goes
        // straight at first and then drops.
        co_yield VelkoEngine::WaitForSeconds::New(0.25f);
        static Trellis::ScriptSystemType* bodyType = EngineType("Rigidbody");
        auto* body = EngineComponent<VelkoEngine::Rigidbody>(this, bodyType);
        if (!Object::op_Implicit(body))
        {
            PrintError("bullet: no rigid body on " + NameOf(get_gameObject()));
            co_return;
        }
        body->set_useGravity(true);
    }
};

struct spinProjectile : VelkoEngine::TrellisBehaviour
{
    // Degrees per second around z; at 90 a full turn takes four seconds.
    float speed = 90.0f;

    void Update()
    {
        Transform* transform = get_transform();
        const Vector3 euler = transform->eulerAngles();
        transform->set_eulerAngles(Vector3(euler.x, euler.y, euler.z + speed * VelkoEngine::Time::deltaTime()));
    }
};

const GameScript<hurtTrigger> s_HurtTrigger("hurtTrigger", [](auto& c) {
    c.Field("blood", &hurtTrigger::blood);
    c.Field("counter", &hurtTrigger::counter);
    c.Field("canHurt", &hurtTrigger::canHurt);
    c.Field("cam", &hurtTrigger::cam);
});
const GameScript<fire> s_Fire("fire", [](auto& c) {
    c.Field("isDousing", &fire::isDousing);
    c.Field("origScale", &fire::origScale);
    c.Field("goTime", &fire::goTime);
    c.Field("raycastCounter", &fire::raycastCounter);
    c.Field("hit", &fire::hit);
    c.template Method<&fire::doDouse>("doDouse");
});
const GameScript<coconutBehavior> s_Coconut("coconutBehavior", [](auto& c) {
    c.Field("breakParticle", &coconutBehavior::breakParticle);
    c.Field("speed", &coconutBehavior::speed);
    c.Field("vel", &coconutBehavior::vel);
    c.Field("controller", &coconutBehavior::controller);
    c.template Method<&coconutBehavior::distance>("distance");
    c.template Method<&coconutBehavior::doDestroy>("doDestroy");
});
const GameScript<bullet> s_Bullet("bullet");
const GameScript<spinProjectile> s_Spin("spinProjectile", [](auto& c) { c.Field("speed", &spinProjectile::speed); });
} // namespace
