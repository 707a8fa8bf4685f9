// The witch's fireball: it grows in her hand, homes on the deer for 0.4 s,
// and a hit turns the deer into a toad.
#include "game/GameScripts.h"
#include "game/story/QuestTalker.h"
#include "scripting-api/Application/Time.h"
#include "scripting-api/Audio/Audio.h"
#include "scripting-api/Rendering/RenderingScriptClasses.h"

namespace witchFireballFile {
using namespace StoryScripts;

// Update has two phases, parted by shotBall. First the ball grows to full size; then it plays its
// sound, leaves its parent if it has a target, and flies along dir, which Aim renews during the
// homing time. The flight ends in Burst, either when the controller's velocity shows a stop or
// when the deer is touched. getTarget and returnTo are sent by name after the ball is made.
struct witchFireball : VelkoEngine::TrellisBehaviour
{
    GameObject* impactParticle = nullptr;
    float speed = 14.0f;
    VelkoEngine::AudioClip* shotSound = nullptr;
    bool shotBall = false;
    float homingCounter = 0.0f;
    float scale = 0.0f;
    GameObject* target = nullptr;
    GameObject* returnTarget = nullptr;
    VelkoEngine::CharacterController* controller = nullptr;
    // Flight direction: length one, or zero when the ball sits on its target.
    Vector3 dir;

    void Start() { controller = EngineComponent<VelkoEngine::CharacterController>(this, ControllerType()); }

    void getTarget(GameObject* aimed) { target = aimed; }
    void returnTo(GameObject* witch) { returnTarget = witch; }

    void Aim()
    {
        if (!Alive(target))
            return;
        const Vector3 to = target->transform()->position() - transform()->position();
        // Too short a distance gives no usable direction, so zero is used instead.
        dir = to.magnitude() > 0.00001f ? to.normalized() : Vector3(0.0f, 0.0f, 0.0f);
    }

    void Burst()
    {
        InstantiateAt(impactParticle, transform()->position());
        Object::Destroy(gameObject());
    }

    void Update()
    {
        Transform* transform = this->transform();
        const float dt = VelkoEngine::Time::deltaTime();
        if (scale < 1.0f && !shotBall)
        {
            // At 2.2 a second, full size takes about 0.45 s.
            scale += 2.2f * dt;
            if (scale >= 1.0f)
            {
                static Trellis::ScriptSystemType* audioType = EngineType("AudioSource");
                if (auto* source = EngineComponent<VelkoEngine::AudioSource>(this, audioType); Alive(source) && shotSound != nullptr)
                    source->PlayOneShot(shotSound);
                shotBall = true;
                // The last step can overshoot, so the size is set back to exactly 1.
                scale = 1.0f;
                if (Alive(target))
                {
                    // Done before the parent is read below, so a freed ball gets the plain scale.
                    transform->set_parent(nullptr);
                    Aim();
                }
            }
            Vector3 local(scale, scale, scale);
            if (Transform* parent = transform->parent(); Alive(parent))
            {
                const Vector3 by = parent->localScale();
                // Dividing by the parent's scale cancels it: at size 0.5 under a parent of 2, the
                // local scale is 0.25 and the ball still looks 0.5 wide. A zero axis falls back to
                // the plain size to avoid dividing by zero.
                local = Vector3(by.x != 0.0f ? scale / by.x : scale, by.y != 0.0f ? scale / by.y : scale, by.z != 0.0f ? scale / by.z : scale);
            }
            transform->set_localScale(local);
        }
        if (!shotBall)
            return;
        homingCounter += dt;
        // At speed 14 the ball steers for about 5.6 units; after that dir stays as it was last
        // aimed.
        if (homingCounter < 0.4f)
            Aim();
        if (!Alive(controller))
            return;
        controller->Move(dir * (dt * speed));
        const Vector3 velocity = controller->velocity();
        // Zero on either axis counts as a hit. The velocity is the outcome of the Move above, so
        // this has to follow it.
        if (velocity.x == 0.0f || velocity.y == 0.0f)
            Burst();
    }

    void OnTriggerEnter(VelkoEngine::Collider* other)
    {
        // A ball still growing in the hand does the deer no harm.
        if (!shotBall)
            return;
        GameObject* deer = DeerOf(other);
        if (deer == nullptr)
            return;
        Send(deer, "turnToToad");
        // Puts the witch's dodgeCounter back to zero, so her tiring starts over.
        Send(returnTarget, "resetCounter");
        Burst();
    }
};

const GameScript<witchFireball> s_WitchFireball("witchFireball", [](auto& c) {
    c.Field("impactParticle", &witchFireball::impactParticle);
    c.Field("speed", &witchFireball::speed);
    c.Field("shotSound", &witchFireball::shotSound);
    c.Field("shotBall", &witchFireball::shotBall);
    c.Field("homingCounter", &witchFireball::homingCounter);
    c.Field("scale", &witchFireball::scale);
    c.Field("target", &witchFireball::target);
    c.Field("returnTarget", &witchFireball::returnTarget);
    c.Field("controller", &witchFireball::controller);
    c.Field("dir", &witchFireball::dir);
    // The witch sends these two names as text, so a rename has to be made on both sides.
    c.template Method<&witchFireball::getTarget>("getTarget");
    c.template Method<&witchFireball::returnTo>("returnTo");
});
} // namespace witchFireballFile
