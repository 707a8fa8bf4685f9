// An icicle that shakes when hit or passed under, falls and shatters on the
// ground or on the deer.
#include "game/GameScripts.h"
#include "game/world/mechanisms/Oxygen.h"
#include "game/world/WorldScriptSupport.h"
#include "scripting-api/Application/Time.h"
#include "scripting-api/Physics/Physics.h"

namespace iceFallFile
{
using namespace WorldScripts;

// Takes an icicle from hanging to shaking to falling to broken. A hit or a startFall call leads to
// Shake, which sets the falling flag after its wait; from then on Update moves the icicle down by
// the speed an IcicleFall works out. The ride ends in Break, either when that model says the fall
// is done or when the deer touches the icicle.
struct iceFall : VelkoEngine::TrellisBehaviour
{
    int32_t damageAmount = 4;
    GameObject* breakParticle = nullptr;
    bool falling = false;
    bool shaking = false;
    // Only y is written here; x and z keep their starting values.
    Vector3 vel;
    float origY = 0.0f;
    float origX = 0.0f;
    Ref<VelkoEngine::CharacterController> controller = nullptr;
    float counter = 0.0f;
    IcicleFall fall;

    void Start()
    {
        controller = EngineComponent<VelkoEngine::CharacterController>(this, ControllerType());
        const Vector3 at = transform()->position();
        origY = at.y;
        origX = at.x;
    }

    ScriptEnumerator* Shake(float wait)
    {
        shaking = true;
        co_yield VelkoEngine::WaitForSeconds::New(wait);
        falling = true;
        shaking = false;
    }
    // The amount is ignored: a hit of any size brings the icicle down after the same wait.
    void gotHit(int32_t) { StartCoroutine(Shake(IcicleFall::kHitWait)); }
    // Hands the enumerator back instead of starting it as gotHit does, so the caller has to run
    // it.
    ScriptEnumerator* startFall() { return Shake(IcicleFall::kPassWait); }

    void Break()
    {
        InstantiateAt(breakParticle, transform()->position());
        Object::Destroy(gameObject());
    }

    void Update()
    {
        Transform* transform = this->transform();
        if (shaking)
        {
            const Vector3 at = transform->position();
            // Each x is worked out from origX and the clock, not from the last position, so the
            // shaking can't drift sideways.
            transform->set_position(Vector3(IcicleFall::ShakeX(origX, VelkoEngine::Time::time()), at.y, at.z));
        }
        if (!falling)
            return;
        const float dt = VelkoEngine::Time::deltaTime();
        vel.y = fall.Fall(dt);
        counter += dt;
        bool grounded = false;
        // Without a controller grounded stays false, and the end of the fall rests on Done alone.
        // Either way the step is speed times frame time: -6 over 0.02 s moves it 0.12 down.
        if (controller)
        {
            controller->Move(vel * dt);
            grounded = controller->isGrounded();
        }
        else
            transform->set_position(transform->position() + vel * dt);
        if (fall.Done(grounded))
            Break();
    }

    // Falling isn't tested, so a deer that touches the icicle while it still hangs is hurt and
    // breaks it too.
    void OnTriggerEnter(VelkoEngine::Collider* other)
    {
        if (!EnteredByDeer(other))
            return;
        Broadcast(other->gameObject(), "OnDamage", Boxed<int32_t>(damageAmount));
        Break();
    }
};

const GameScript<iceFall> s_IceFall("iceFall", [](auto& c) {
    c.Field("damageAmount", &iceFall::damageAmount);
    c.Field("breakParticle", &iceFall::breakParticle);
    c.Field("falling", &iceFall::falling);
    c.Field("shaking", &iceFall::shaking);
    c.Field("vel", &iceFall::vel);
    c.Field("origY", &iceFall::origY);
    c.Field("origX", &iceFall::origX);
    c.Field("controller", &iceFall::controller);
    c.Field("counter", &iceFall::counter);
    c.template Method<&iceFall::gotHit>("gotHit");
    c.template Method<&iceFall::startFall>("startFall");
});
} // namespace iceFallFile
