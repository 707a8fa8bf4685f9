// On the deer: loose bodies it runs into move off at its push speed.
#include "game/GameScripts.h"
#include "game/world/mechanisms/Breakables.h"
#include "game/world/HostCalls.h"
#include "game/world/WorldScriptSupport.h"
#include "scripting-api/Physics/Physics.h"

namespace objectPusherFile
{
using namespace WorldScripts;

// Pushes loose bodies sideways in two ways. A hit from the character controller sets the body's
// speed directly, while on the server a network copy of a deer pushes through its trigger, using
// the velocity that Update last stored in checkVel.
struct objectPusher : VelkoEngine::TrellisBehaviour
{
    float pushPower = 4.0f;
    Vector3 checkVel;

    void OnControllerColliderHit(VelkoEngine::ControllerColliderHit* hit)
    {
        if (hit == nullptr)
            return;
        Ref<VelkoEngine::Collider> collider = hit->collider();
        if (!collider)
            return;
        Ref<VelkoEngine::Rigidbody> body = collider->attachedRigidbody();
        // Bodies under kinematic control aren't moved by velocity, so they are left alone.
        if (!body || body->isKinematic())
            return;
        const Vector3 direction = hit->moveDirection();
        // A move that points clearly downwards, such as y -0.5, is the deer landing or standing on
        // the body, which must not shove it away.
        if (direction.y < -0.3f)
            return;
        // A full move to the right at the default power gives (4, 0, 0); any rise, fall or depth
        // speed the body had is dropped.
        body->set_velocity(Vector3(direction.x * pushPower, 0.0f, 0.0f));
    }

    // The host pushes for another peer's deer too, by the velocity its
    // owner last sent.
    bool RemoteOnHost() { return VelkoEngine::Network::isServer() && IsNetworkCopy(this); }

    void Update()
    {
        if (!RemoteOnHost())
            return;
        Vector3 velocity;
        bool grounded = false;
        // When no motion is available the last known velocity stays in use.
        if (NetworkCopyMotion(this, velocity, grounded))
            checkVel = velocity;
    }

    void OnTriggerStay(Ref<VelkoEngine::Collider> other)
    {
        if (!other || ObjectTag(other) != "triggerobject" || !RemoteOnHost())
            return;
        Ref<VelkoEngine::Rigidbody> body = other->attachedRigidbody();
        if (!body)
            return;
        const float dir = RemotePushDirection(checkVel.x, other->transform()->position().x, transform()->position().x);
        // Unlike the direct push, this one keeps the body's own y and z speed, so a falling body
        // goes on falling.
        const Vector3 v = body->velocity();
        body->set_velocity(Vector3(dir * pushPower, v.y, v.z));
    }

    // Does nothing with the hit, though the name is still registered as an RPC on this script.
    void networkHit(int32_t) {}
};

const GameScript<objectPusher> s_ObjectPusher("objectPusher", [](auto& c) {
    c.Field("pushPower", &objectPusher::pushPower);
    c.Field("checkVel", &objectPusher::checkVel);
    c.template Method<&objectPusher::networkHit>("networkHit").template Attribute<VelkoEngine::RPC>();
});
} // namespace objectPusherFile
