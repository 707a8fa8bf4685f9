// An urn that catches fire.
#include "game/GameScripts.h"
#include "game/world/mechanisms/Traps.h"
#include "game/world/WorldScriptSupport.h"
#include "scripting-api/Network/Network.h"
#include "scripting-api/Physics/Physics.h"

namespace urnFireFile
{
using namespace WorldScripts;

struct urnFire : VelkoEngine::TrellisBehaviour
{
    Ref<GameObject> fire = nullptr;
    Ref<VelkoEngine::CapsuleCollider> capCol = nullptr;

    void Start() { capCol = OwnComponent<VelkoEngine::CapsuleCollider>(this, "CapsuleCollider"); }

    // The two parts are independent: without a fire object the collider still grows, and without a
    // collider the fire still shows. Calling it again sets the same values.
    void lightFire()
    {
        if (fire)
            fire->SetActive(true);
        if (capCol)
            capCol->set_height(11.0f);
    }
    // The entry registered as an RPC below; lightFire itself carries no such attribute and acts on
    // this machine.
    void networkLightFire() { lightFire(); }

    void FixedUpdate()
    {
        // The body is looked up on each physics step, and an urn without one is left alone.
        // HeldSlide gets the whole velocity and its result replaces all three components, whether
        // or not the fire is lit.
        Ref body = OwnComponent<VelkoEngine::Rigidbody>(this, "Rigidbody");
        if (!body)
            return;
        const Vector3 v = body->velocity();
        const SlideVelocity held = HeldSlide(SlideVelocity{v.x, v.y, v.z});
        body->set_velocity(Vector3(held.x, held.y, held.z));
    }
};

const GameScript<urnFire> s_UrnFire("urnFire", [](auto& c) {
    c.Field("fire", &urnFire::fire);
    c.Field("capCol", &urnFire::capCol);
    c.template Method<&urnFire::lightFire>("lightFire");
    c.template Method<&urnFire::networkLightFire>("networkLightFire").template Attribute<VelkoEngine::RPC>();
});
} // namespace urnFireFile
