// A pushed block that slides no faster than a walk, raising dust as it
// goes; the antler light pulls it along.
#include "game/GameScripts.h"
#include "game/world/TrapScriptSupport.h"
#include "game/world/Traps.h"
#include "game/world/WorldScriptSupport.h"
#include "scripting-api/Audio/Audio.h"
#include "scripting-api/ParticleSystem/ParticleSystem.h"
#include "scripting-api/Physics/Physics.h"

namespace blockDustFile
{
using namespace WorldScripts;
using TrapScripts::BodyOf;
using VelkoEngine::AudioSource;
using VelkoEngine::Collider;
using VelkoEngine::Rigidbody;

// Slide turns an engine vector into the plain SlideVelocity that the rules in Traps.h work on.
// Each frame Update reads the body's velocity, switches sound and dust when the sliding state
// changes, and writes back a held velocity if the rule altered it. OnTriggerStay sets the sideways
// speed while the light touches the block, and Update then reads that speed like any other.
SlideVelocity Slide(const Vector3& v)
{
    return SlideVelocity{v.x, v.y, v.z};
}

struct blockDust : VelkoEngine::TrellisBehaviour
{
    GameObject* blockDust = nullptr;
    bool isOn = false;

    VelkoEngine::ParticleSystem* Dust()
    {
        // The type is looked up once and shared by all blocks. Callers must still test the result,
        // since the object may carry no particle system.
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
        // Acting only on a change keeps the sound and dust from being started again on every frame
        // of one slide.
        if (on != isOn)
        {
            isOn = on;
            if (AudioSource* sound = OwnComponent<AudioSource>(this, "AudioSource"); Object::op_Implicit(sound))
                on ? sound->Play() : sound->Stop();
            if (auto* dust = Dust(); Object::op_Implicit(dust))
                on ? dust->Play() : dust->Stop();
        }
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
        // A light at x 5 pulls a block at x 2 with +3, and one at x 0 pulls it with -3. Equal
        // positions count as right.
        const float toward = other->get_transform()->position().x >= get_transform()->position().x ? 3.0f : -3.0f;
        // Only x is replaced, so a falling block keeps its fall.
        body->set_velocity(Vector3(toward, v.y, v.z));
    }
};

const GameScript<blockDust> s_BlockDust("blockDust", [](auto& c) {
    c.Field("blockDust", &blockDust::blockDust);
    c.Field("isOn", &blockDust::isOn);
});
} // namespace blockDustFile
