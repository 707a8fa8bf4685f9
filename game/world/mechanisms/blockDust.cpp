// A pushed block that slides no faster than a walk, raising dust as it
// goes; the antler light pulls it along.
#include "game/GameScripts.h"
#include "game/world/mechanisms/TrapScriptSupport.h"
#include "game/world/mechanisms/Traps.h"
#include "game/world/WorldScriptSupport.h"
#include "scripting-api/Audio/Audio.h"
#include "scripting-api/ParticleSystem/ParticleSystem.h"
#include "scripting-api/Physics/Physics.h"

namespace blockDustFile
{
using namespace WorldScripts;
using TrapScripts::BodyOf;
using VelkoEngine::Rigidbody;

// Copies the engine's vector into the plain type that the rules in Traps take.
SlideVelocity Slide(const Vector3& v)
{
    return SlideVelocity{v.x, v.y, v.z};
}

// Update limits the speed and switches the effects, while OnTriggerStay supplies the pull. The two
// share nothing but the rigid body's velocity.
struct blockDust : VelkoEngine::TrellisBehaviour
{
    Ref<GameObject> blockDust = nullptr;
    // Whether dust and sound are running now; BlockDustOn needs it to decide the next state.
    bool isOn = false;

    // Null when no dust object is set, the engine type is not found or the object has no particle
    // system, so callers test the result.
    VelkoEngine::ParticleSystem* Dust()
    {
        static Trellis::ScriptSystemType* type = EngineType("ParticleSystem");
        if (!blockDust || type == nullptr)
            return nullptr;
        return static_cast<VelkoEngine::ParticleSystem*>(blockDust->GetComponent(type));
    }

    void Start()
    {
        if (Ref dust = Dust())
            dust->Stop();
        if (Ref<Rigidbody> body = BodyOf(gameObject()))
            body->set_drag(1.0f);
    }

    void Update()
    {
        Ref<Rigidbody> body = BodyOf(gameObject());
        if (!body)
            return;
        const Vector3 v = body->velocity();
        // Judged on the velocity before it is limited, so a fast fall still counts as a fall.
        const bool on = BlockDustOn(isOn, Slide(v));
        // Acting on changes alone keeps the sound and the dust from being restarted on every frame
        // of a slide.
        if (on != isOn)
        {
            isOn = on;
            if (Ref<AudioSource> sound = OwnComponent<AudioSource>(this, "AudioSource"))
                on ? sound->Play() : sound->Stop();
            if (Ref dust = Dust())
                on ? dust->Play() : dust->Stop();
        }
        const SlideVelocity held = HeldSlide(Slide(v));
        // The body is written to only when the limit changed something: x = 5 becomes 3, and a
        // rising y becomes 0. HeldSlide leaves z alone, so z needs no test.
        if (held.x != v.x || held.y != v.y)
            body->set_velocity(Vector3(held.x, held.y, held.z));
    }

    void OnTriggerStay(Ref<Collider> other)
    {
        if (!other || ObjectTag(other) != "antlerlight")
            return;
        Ref<Rigidbody> body = BodyOf(gameObject());
        if (!body)
            return;
        const Vector3 v = body->velocity();
        // The pull is towards the light, to the right when both are at the same x. Its speed of 3
        // is the most HeldSlide allows, so the next Update does not cut it.
        const float toward = other->transform()->position().x >= transform()->position().x ? 3.0f : -3.0f;
        body->set_velocity(Vector3(toward, v.y, v.z));
    }
};

const GameScript<blockDust> s_BlockDust("blockDust", [](auto& c) {
    c.Field("blockDust", &blockDust::blockDust);
    c.Field("isOn", &blockDust::isOn);
});
} // namespace blockDustFile
